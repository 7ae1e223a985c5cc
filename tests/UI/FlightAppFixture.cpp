#include "UI/FlightAppFixture.h"

#include "Document/SVDocument.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "Tracks/Track.h"
#include "UI/App/MainWindow.h"
#include "UI/App/SkyvellApp.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/Panels/PlaybackController.h"
#include "UI/Panels/SVGraphController.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/QtTestEnvironment.h"
#include "UI/View/OGLView.h"
#include "UI/ViewPixel.h"
#include "World/World3D.h"
#include "support/SampleDems.h"
#include "support/TestSupport.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QTest>

#include <cmath>

const char* const FlightAppTest::SHORT_A = "AXXX001\r\nHFDTE071023\r\nHFPLTPILOT:Short A\r\n"
                                           "B1200004206000N00148000EA0150001500\r\n"
                                           "B1200104206200N00148000EA0149001490\r\n"
                                           "B1200204206400N00148000EA0148001480\r\n"
                                           "B1200304206600N00148000EA0147001470\r\n"
                                           "B1200404206800N00148000EA0146001460\r\n"
                                           "B1200504207000N00148000EA0145001450\r\n"
                                           "B1200604207200N00148000EA0144001440\r\n"
                                           "B1200704207400N00148000EA0143001430\r\n"
                                           "B1200804207600N00148000EA0142001420\r\n"
                                           "B1200904207800N00148000EA0141001410\r\n";

const char* const FlightAppTest::SHORT_B = "AXXX001\r\nHFDTE071023\r\nHFPLTPILOT:Short B\r\n"
                                           "B1200054205500N00149000EA0000001400\r\n"
                                           "B1200254205600N00149000EA0000001400\r\n"
                                           "B1200454205700N00149000EA0000001400\r\n"
                                           "B1201054205800N00149000EA0000001400\r\n"
                                           "B1201254205900N00149000EA0000001400\r\n"
                                           "B1201454206000N00149000EA0000001400\r\n";

std::unique_ptr<testsupport::TempDir> FlightAppTest::support;
std::unique_ptr<SkyvellApp> FlightAppTest::app;
std::string FlightAppTest::skipReason;

void FlightAppTest::SetUpTestSuite() {
    const auto flight = testsupport::sharedData("igc/0246.igc");
    skipReason = "sample flight missing: " + flight.string();
    if (!std::filesystem::exists(flight)) return;
    support = std::make_unique<testsupport::TempDir>();
    const auto dems = support->path() / "DEMs";
    std::filesystem::create_directories(dems);
    testsupport::TempDir generated;
    skipReason = "the sample DEM could not be made";
    if (!testsupport::makeSampleDemPairs(generated.path())) return;
    for (const char* f : {"N42E001.hdr", "N42E001.dem"}) std::filesystem::copy_file(generated.path() / f, dems / f);
    testsupport::writeFile(support->path() / "shortA.igc", SHORT_A);
    testsupport::writeFile(support->path() / "shortB.igc", SHORT_B);
    app = std::make_unique<SkyvellApp>(Skyvell::handle());
    SkyvellApp::Options options;
    options.supportDir = QString::fromStdString(support->path().string());
    options.files << QString::fromStdString(flight.string()) << QString::fromStdString(support->file("shortA.igc"))
                  << QString::fromStdString(support->file("shortB.igc"));
    app->start(options);
    if (!QTest::qWaitForWindowExposed(app->mainWindow())) std::fprintf(stderr, "main window not exposed\n");
    waitForFrame();
    skipReason.clear();
}

void FlightAppTest::TearDownTestSuite() {
    app.reset();
    support.reset();
}

void FlightAppTest::SetUp() {
    if (!skipReason.empty()) GTEST_SKIP() << skipReason;
    ASSERT_EQ(app->documents()->documents().size(), 3u);
}

MainWindow* FlightAppTest::window() { return app->mainWindow(); }
OGLView* FlightAppTest::view() { return window()->view(); }
SVViewManager& FlightAppTest::vm() { return Skyvell::handle().getViewManager(); }

TrackInfoController* FlightAppTest::info() {
    return qobject_cast<TrackInfoController*>(window()->findChild<QDockWidget*>("informationDock")->widget());
}

SVGraphController* FlightAppTest::graph() {
    return qobject_cast<SVGraphController*>(window()->findChild<QDockWidget*>("graphDock")->widget());
}

PlaybackController* FlightAppTest::playback() { return window()->playback(); }

SVNSDocument* FlightAppTest::document(const std::string& fileName) {
    for (SVNSDocument* d : app->documents()->documents())
        if (QFileInfo(d->fileName()).fileName().toStdString() == fileName) return d;
    return nullptr;
}

Track* FlightAppTest::trackOf(SVNSDocument* doc) { return doc->coreDocument()->getTrack(0); }
TrackRender* FlightAppTest::renderOf(SVNSDocument* doc) { return doc->coreDocument()->getTrackRender(0); }

void FlightAppTest::waitForFrame() {
    const long target = view()->framesDrawn() + 1;
    view()->update();
    EXPECT_TRUE(uitest::waitUntil([&] { return view()->framesDrawn() >= target; })) << "no frame drawn";
}

QPointF FlightAppTest::fixInAir(const Track& track, unsigned i) {
    const GTCoordinates& c = track[i]->getPosition();
    const GTPoint p = vm().getProjection().project(c);
    World3D* w = vm().getWorld3D();
    return viewPixelOf(view(), w, p.x, p.y, c.getAlt() * w->getVerticalScale());
}

int FlightAppTest::clickFix(const Track& track, unsigned near) {
    const QPoint p = fixInAir(track, near).toPoint();
    if (!view()->rect().contains(p)) return -1;
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, p);
    uitest::pump(20);
    auto* fix = dynamic_cast<TrackPoint*>(vm().getSelectedObject());
    return fix && fix->getTrack() == &track ? track.indexOf(fix) : -1;
}
