#include "UI/App/MainWindow.h"
#include "UI/QtTestEnvironment.h"
#include "UI/View/MouseModeSelector.h"
#include "UI/View/OGLView.h"
#include "UI/Widgets/MessageField.h"

#include <QDockWidget>
#include <QImage>
#include <QMimeData>
#include <QOpenGLContext>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

TEST(OGLView, SoftwareRendererNames) {
    EXPECT_TRUE(OGLView::isSoftwareRendererName("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(OGLView::isSoftwareRendererName("softpipe"));
    EXPECT_FALSE(OGLView::isSoftwareRendererName("Mesa Intel(R) UHD Graphics 620"));
}

TEST(MainWindow, ViewGetsACompatibilityContextAndDraws) {
    ViewPreferences prefs;
    MainWindow w(prefs);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(uitest::waitUntil([&] { return w.view()->context() != nullptr; })) << "no GL context";
    QOpenGLContext* ctx = w.view()->context();
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(ctx->isValid());
    EXPECT_EQ(ctx->format().profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_FALSE(w.view()->rendererName().isEmpty());
    QImage image = w.view()->grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 100);
}

TEST(MainWindow, SelectorDocksAndMessageField) {
    ViewPreferences prefs;
    MainWindow w(prefs);
    EXPECT_EQ(w.modeSelector()->mode(), MouseModeSelector::Rotate);
    QSignalSpy spy(w.modeSelector(), &MouseModeSelector::modeChanged);
    auto* zoomButton = w.modeSelector()->findChild<QToolButton*>("mouseMode3");
    ASSERT_NE(zoomButton, nullptr);
    QTest::mouseClick(zoomButton, Qt::LeftButton);
    EXPECT_EQ(w.modeSelector()->mode(), MouseModeSelector::Zoom);
    EXPECT_EQ(spy.count(), 1);
    for (const char* name : {"informationDock", "graphDock", "playbackDock", "attributesDock"})
        EXPECT_NE(w.findChild<QDockWidget*>(name), nullptr) << name;
    EXPECT_NE(w.messageField(), nullptr);
}

TEST(MainWindow, ModeKeysAndLeavingFullScreen) {
    ViewPreferences prefs;
    MainWindow w(prefs);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const struct {
        Qt::Key key;
        int mode;
    } keys[] = {{Qt::Key_Z, MouseModeSelector::Zoom},
                {Qt::Key_V, MouseModeSelector::Raise},
                {Qt::Key_T, MouseModeSelector::Pan},
                {Qt::Key_R, MouseModeSelector::Rotate}};
    for (const auto& k : keys) {
        QTest::keyClick(w.view(), k.key);
        EXPECT_EQ(w.modeSelector()->mode(), k.mode);
    }
    // "f" outside full-screen mode changes nothing.
    QTest::keyClick(w.view(), Qt::Key_F);
    EXPECT_FALSE(w.isViewFullScreen());
    w.setViewFullScreen(true);
    EXPECT_TRUE(w.isViewFullScreen());
    EXPECT_FALSE(w.messageField()->isVisibleTo(&w));
    QTest::keyClick(w.view(), Qt::Key_Escape);
    EXPECT_FALSE(w.isViewFullScreen());
    EXPECT_TRUE(w.messageField()->isVisibleTo(&w));
}

TEST(MainWindow, OnlyFlightFilesAreDropped) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.igc"), QUrl::fromLocalFile("/tmp/b.GPX"),
                  QUrl::fromLocalFile("/tmp/c.txt"), QUrl("https://example.org/d.igc")});
    EXPECT_EQ(MainWindow::droppableFiles(&mime), (QStringList{"/tmp/a.igc", "/tmp/b.GPX"}));
    QMimeData text;
    text.setText("hello");
    EXPECT_TRUE(MainWindow::droppableFiles(&text).isEmpty());
}
