#include "Toolkit/Exceptions.h"
#include "UI/QtTestEnvironment.h"
#include "UI/SkyvellApp.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

// Settings that cannot be read stop start-up with an error the user sees, and the
// caller gets the exception instead of the process ending in the terminate handler.
TEST(StartUpFailure, UnreadableSettingsAreShownAndReported) {
    uitest::app();
    testsupport::TempDir support;
    testsupport::writeFile(support.path() / "settings", "UnitDistance\t= { nonsense\n");

    QString title, details;
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->text();
        details = box->informativeText();
        box->accept();
    });
    SkyvellApp app;
    SkyvellApp::Options options;
    options.supportDir = QString::fromStdString(support.path().string());
    EXPECT_THROW(app.start(options), Exception);
    EXPECT_EQ(title, "Skyvell could not start");
    EXPECT_TRUE(details.contains("nonsense")) << details.toStdString();
}
