/*
 * Starts the real application once for the whole test suite, on the generated demo flight and two
 * short flights written into a temporary support folder. Each test then reaches the main window's
 * panels, the documents' tracks and the 3D view through static helpers. SetUpTestSuite sets a
 * fault message first and clears it only once the app has started and drawn a frame. SetUp fails
 * every test on that message, so a missing generated fixture gives failed tests rather than a
 * crash. The shared app is released before the support folder.
 */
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
#include "support/TestSupport.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QTest>

#include <cmath>

const char* const FlightAppTest::SHORT_A = "AXXX001\r\nHFDTE120726\r\nHFPLTPILOT:Short A\r\n"
                                           "B1200004627900N00951000EA0150001500\r\n"
                                           "B1200104628100N00951000EA0149001490\r\n"
                                           "B1200204628300N00951000EA0148001480\r\n"
                                           "B1200304628500N00951000EA0147001470\r\n"
                                           "B1200404628700N00951000EA0146001460\r\n"
                                           "B1200504628900N00951000EA0145001450\r\n"
                                           "B1200604629100N00951000EA0144001440\r\n"
                                           "B1200704629300N00951000EA0143001430\r\n"
                                           "B1200804629500N00951000EA0142001420\r\n"
                                           "B1200904629700N00951000EA0141001410\r\n";

const char* const FlightAppTest::SHORT_B = "AXXX001\r\nHFDTE120726\r\nHFPLTPILOT:Short B\r\n"
                                           "B1200054628400N00951600EA0000001400\r\n"
                                           "B1200254628500N00951600EA0000001400\r\n"
                                           "B1200454628600N00951600EA0000001400\r\n"
                                           "B1201054628700N00951600EA0000001400\r\n"
                                           "B1201254628800N00951600EA0000001400\r\n"
                                           "B1201454628900N00951600EA0000001400\r\n";

std::unique_ptr<testsupport::TempDir> FlightAppTest::support;
std::unique_ptr<SkyvellApp> FlightAppTest::app;
std::string FlightAppTest::setUpFault;

void FlightAppTest::SetUpTestSuite() {
    const auto flight = testsupport::generatedFixture("Flights/DemoFlight.igc");
    const auto demoDems = testsupport::generatedFixture("DEMs");
    // Set before any check, so every early return below leaves it set; it is cleared only at the
    // end, once start-up has succeeded.
    setUpFault = "generated fixture missing (the build writes it): " + flight.string();
    // Returning here leaves app null; SetUp's first assertion stops each test before anything uses
    // app.
    if (!std::filesystem::exists(flight) || !std::filesystem::exists(demoDems / "DemoValley.dem")) return;
    support = std::make_unique<testsupport::TempDir>();
    const auto dems = support->path() / "DEMs";
    std::filesystem::create_directories(dems);
    // The DEM header and data go into the support folder's DEMs directory, and the app is pointed
    // at that folder through supportDir.
    for (const char* f : {"DemoValley.hdr", "DemoValley.dem"}) std::filesystem::copy_file(demoDems / f, dems / f);
    testsupport::writeFile(support->path() / "shortA.igc", SHORT_A);
    testsupport::writeFile(support->path() / "shortB.igc", SHORT_B);
    // The app runs on the same Skyvell handle that vm() reads, so the fixture and the app share
    // one view manager.
    app = std::make_unique<SkyvellApp>(Skyvell::handle());
    SkyvellApp::Options options;
    options.supportDir = QString::fromStdString(support->path().string());
    // The order of these files is free: tests find documents by file name, and SetUp only checks
    // that there are three.
    options.files << QString::fromStdString(flight.string()) << QString::fromStdString(support->file("shortA.igc"))
                  << QString::fromStdString(support->file("shortB.igc"));
    app->start(options);
    // A window that is not exposed is only logged; waitForFrame then reports a failure if no frame
    // follows.
    if (!QTest::qWaitForWindowExposed(app->mainWindow())) std::fprintf(stderr, "main window not exposed\n");
    waitForFrame();
    setUpFault.clear();
}

void FlightAppTest::TearDownTestSuite() {
    app.reset();
    support.reset();
}

void FlightAppTest::SetUp() {
    ASSERT_EQ(setUpFault, "");
    ASSERT_EQ(app->documents()->documents().size(), 3u);
}

MainWindow* FlightAppTest::window() { return app->mainWindow(); }
OGLView* FlightAppTest::view() { return window()->view(); }
SVViewManager& FlightAppTest::vm() { return Skyvell::handle().getViewManager(); }

TrackInfoController* FlightAppTest::info() {
    // The dock is found by its object name; qobject_cast gives null if its widget is of another
    // type.
    return qobject_cast<TrackInfoController*>(window()->findChild<QDockWidget*>("informationDock")->widget());
}

SVGraphController* FlightAppTest::graph() {
    return qobject_cast<SVGraphController*>(window()->findChild<QDockWidget*>("graphDock")->widget());
}

PlaybackController* FlightAppTest::playback() { return window()->playback(); }

// Only the base name is compared, so "/tmp/x/shortA.igc" matches "shortA.igc"; the first match
// wins, and the result is nullptr when nothing matches.
SVNSDocument* FlightAppTest::document(const std::string& fileName) {
    for (SVNSDocument* d : app->documents()->documents())
        if (QFileInfo(d->fileName()).fileName().toStdString() == fileName) return d;
    return nullptr;
}

// Each document here holds a single track, taken as track 0.
Track* FlightAppTest::trackOf(SVNSDocument* doc) { return doc->coreDocument()->getTrack(0); }
TrackRender* FlightAppTest::renderOf(SVNSDocument* doc) { return doc->coreDocument()->getTrackRender(0); }

void FlightAppTest::waitForFrame() {
    // The target is one past the count read before update(), so the wait ends only on a frame
    // drawn after the request.
    const long target = view()->framesDrawn() + 1;
    view()->update();
    EXPECT_TRUE(uitest::waitUntil([&] { return view()->framesDrawn() >= target; })) << "no frame drawn";
}

QPointF FlightAppTest::fixInAir(const Track& track, unsigned i) {
    const GTCoordinates& c = track[i]->getPosition();
    const GTPoint p = vm().getProjection().project(c);
    World3D* w = vm().getWorld3D();
    // The altitude is multiplied by the world's vertical scale, so the pixel follows the height
    // exaggeration applied in the 3D world.
    return viewPixelOf(view(), w, p.x, p.y, c.getAlt() * w->getVerticalScale());
}

int FlightAppTest::clickFix(const Track& track, unsigned near) {
    const QPoint p = fixInAir(track, near).toPoint();
    // A fix projected outside the view is never clicked, and the call gives -1.
    if (!view()->rect().contains(p)) return -1;
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, p);
    // Pumping the event loop lets the click be handled before the selection is read.
    uitest::pump(20);
    auto* fix = dynamic_cast<TrackPoint*>(vm().getSelectedObject());
    // The click may hit another fix or object, so the result can differ from near; a hit on
    // another track or a non-fix gives -1.
    return fix && fix->getTrack() == &track ? track.indexOf(fix) : -1;
}
