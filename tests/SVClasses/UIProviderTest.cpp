#include "SVClasses/ConsoleUIProvider.h"
#include "SVClasses/Skyvell.h"

#include <gtest/gtest.h>

namespace {

// Records alerts; also exposes the panel-answer mapping.
class RecordingUI : public ConsoleUIProvider {
  public:
    void runAlertDialog(const std::string& title, const std::string& message) const override {
        alerts.push_back(title + "|" + message);
    }
    static ReallyExitReturn fromPanel(int answer) { return exitReturnFromPanel(answer); }
    mutable std::vector<std::string> alerts;
};

TEST(UIProvider, ConsoleProviderIsTheDefaultAndDeclinesEverything) {
    const UIProvider& ui = UIProvider::get();
    EXPECT_NE(dynamic_cast<const ConsoleUIProvider*>(&ui), nullptr);
    EXPECT_EQ(&Skyvell::handle().getUIProvider(), &ui);

    testing::internal::CaptureStderr();
    ui.runAlertDialog("Title", "Message");
    EXPECT_FALSE(ui.runYesNoDialog("Sure?", "Really"));
    ui.displayError("Failed", "details");
    EXPECT_EQ(ui.displayExitWithUnsavedDialog(), CancelExit);
    EXPECT_EQ(ui.displayCloseWithUnsavedDialog(), CancelExit);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Title\n  Message\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Failed\n  details\n"), std::string::npos) << err;

    std::string dir = "/d/", file = "f.gpx", path = "/p";
    const std::string types[] = {"gpx"}, names[] = {"GPX"}, comments[] = {"GPS eXchange"};
    EXPECT_EQ(ui.displaySaveDialog(dir, file, 1, 0, types, names, comments), -1);
    EXPECT_FALSE(ui.displayOpenDialog(dir, file, {"igc"}));
    EXPECT_FALSE(ui.displayOpenDialog(path, true, true));
    EXPECT_EQ(dir + file + path, "/d/f.gpx/p");
}

TEST(UIProvider, InstalledProviderIsSharedUntilItGoesAway) {
    {
        RecordingUI recording;
        recording.setShared();
        UIProvider::get().runAlertDialog("T", "M");
        EXPECT_EQ(recording.alerts, std::vector<std::string>{"T|M"});
    }
    EXPECT_NE(dynamic_cast<ConsoleUIProvider*>(&UIProvider::get()), nullptr);
}

TEST(UIProvider, PanelAnswersOutsideTheButtonsCancel) {
    EXPECT_EQ(RecordingUI::fromPanel(0), CancelExit);
    EXPECT_EQ(RecordingUI::fromPanel(1), SaveAllAndExit);
    EXPECT_EQ(RecordingUI::fromPanel(2), DiscardAllAndExit);
    testing::internal::CaptureStderr();
    EXPECT_EQ(RecordingUI::fromPanel(1000), CancelExit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Skyvell warning: Error while displaying panel\n");
}

}  // namespace
