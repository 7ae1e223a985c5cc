#include "SVClasses/Skyvell.h"
#include "Toolkit/Exceptions.h"
#include "UI/App/SkyvellApp.h"
#include "UI/QtTestEnvironment.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

// Settings that cannot be read stop start-up with an error the user sees, and the
// caller gets the exception instead of the process ending in the terminate handler.
TEST(StartUpFailure, UnreadableSettingsAreShownAndReported) {
    uitest::app();
    testsupport::TempDir support;
    testsupport::writeFile(support.path() / "settings", "UnitDistance\t= { nonsense\n");

    uitest::MessageBoxAnswerer alert("OK");
    SkyvellApp app(Skyvell::handle());
    SkyvellApp::Options options;
    options.supportDir = QString::fromStdString(support.path().string());
    EXPECT_THROW(app.start(options), Exception);
    EXPECT_TRUE(alert.answered());
    EXPECT_EQ(alert.text, "Skyvell could not start");
    EXPECT_TRUE(alert.informativeText.contains("nonsense")) << alert.informativeText.toStdString();
}
