#include "UI/Platform/QtUIProvider.h"
#include "UI/App/LaunchPanel.h"
#include "UI/App/LaunchProgressListener.h"
#include "UI/Platform/QtMessageArea.h"
#include "UI/QtTestEnvironment.h"

#include <QLabel>

#include <gtest/gtest.h>

TEST(QtUIProvider, SplitPathKeepsTheSlashWithTheFolder) {
    std::string dir, file;
    QtUIProvider::splitPath("/tmp/flights/a.igc", dir, file);
    EXPECT_EQ(dir, "/tmp/flights/");
    EXPECT_EQ(file, "a.igc");
    QtUIProvider::splitPath("a.igc", dir, file);
    EXPECT_EQ(dir, "");
    EXPECT_EQ(file, "a.igc");
}

TEST(QtUIProvider, UnknownPanelAnswerCancels) {
    EXPECT_EQ(QtUIProvider::answerForButton(7), CancelExit);
    EXPECT_EQ(QtUIProvider::answerForButton(SaveAllAndExit), SaveAllAndExit);
}

TEST(QtUIProvider, ExitQuestionButtonsGiveTheirAnswers) {
    QtUIProvider ui;
    const struct {
        const char* button;
        ReallyExitReturn expected;
    } cases[] = {{"Save All Changes", SaveAllAndExit}, {"Exit Anyway", DiscardAllAndExit}, {"Cancel", CancelExit}};
    for (const auto& c : cases) {
        uitest::MessageBoxAnswerer box(c.button);
        EXPECT_EQ(ui.displayExitWithUnsavedDialog(), c.expected) << c.button;
        EXPECT_EQ(box.text, "You have documents with unsaved changes. Do you really want to exit ?");
    }
    uitest::MessageBoxAnswerer box("Close Anyway");
    EXPECT_EQ(ui.displayCloseWithUnsavedDialog(), DiscardAllAndExit);
    EXPECT_EQ(box.text, "This document has not been saved. Do you really want to close it ?");
}

TEST(QtUIProvider, YesNoIsTrueOnlyForYes) {
    QtUIProvider ui;
    {
        uitest::MessageBoxAnswerer yes("Yes");
        EXPECT_TRUE(ui.runYesNoDialog("Question", "Really?"));
    }
    uitest::MessageBoxAnswerer no("No");
    EXPECT_FALSE(ui.runYesNoDialog("Question", "Really?"));
}

TEST(LaunchProgressListener, ShowsValuesAndTexts) {
    LaunchPanel panel("Version test");
    LaunchProgressListener listener(&panel);
    listener.setPosition(27, 100, "Loading maps...");
    EXPECT_EQ(panel.progressValue(), 27);
    EXPECT_EQ(panel.statusText(), "Loading maps...");
    listener.setPosition(30, 100, nullptr);
    EXPECT_EQ(panel.statusText(), "Loading maps...");
    listener.setProgressType(PROGRESS_PERCENT);
    listener.setPosition(1, 4, nullptr);
    EXPECT_EQ(panel.statusText(), "25 %");
    listener.setComplete();
    EXPECT_EQ(panel.progressValue(), 4);
    listener.reset();
    EXPECT_EQ(panel.statusText(), "");
}

TEST(QtMessageArea, MessageFieldAndPopup) {
    QLabel field;
    QtMessageArea area(&field);
    area.displayMessage("Track loaded", 0);
    EXPECT_EQ(field.text(), "Track loaded");
    EXPECT_FALSE(area.isPopupDisplayed());
    area.displayPopup("1234 m");
    EXPECT_TRUE(area.isPopupDisplayed());
    area.resetPopup();
    EXPECT_FALSE(area.isPopupDisplayed());
}
