// The real application on the demo flight over the demo valley (generated at build
// time): start-up on a temporary support folder, the drawn picture, picking with the mouse,
// waypoints by double-click, saving and reopening, quitting with changes.
#include "Document/SVDocument.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "SVClasses/UIProvider.h"
#include "Tracks/Track.h"
#include "UI/App/MainWindow.h"
#include "UI/App/SkyvellApp.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/QtTestEnvironment.h"
#include "UI/View/OGLView.h"
#include "UI/ViewPixel.h"
#include "Waypoint/GeoDB.h"
#include "World/World3D.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Answers the core's dialogs as a test script says.
class ScriptedUIProvider : public UIProvider {
  public:
    // Only the title is recorded. The tests compare these entries to expected messages.
    void runAlertDialog(const std::string& title, const std::string&) const override { alerts.push_back(title); }
    // Every yes/no question is answered no.
    bool runYesNoDialog(const std::string&, const std::string&) const override { return false; }
    // An empty savePath acts as a cancel and returns -1. Otherwise the path is split at its last
    // '/': "/tmp/a/copy.gpx" gives dir "/tmp/a/" and file "copy.gpx". A path with no '/' gives
    // rfind npos, and npos + 1 wraps to 0, so dir is empty and file is the whole path. The format
    // index is returned only when formats are offered.
    int displaySaveDialog(std::string& dir, std::string& file, unsigned count, unsigned, const std::string*,
                          const std::string*, const std::string*) const override {
        if (savePath.empty()) return -1;
        auto slash = savePath.rfind('/');
        dir = savePath.substr(0, slash + 1);
        file = savePath.substr(slash + 1);
        return count > 0 ? saveFormat : 0;
    }
    bool displayOpenDialog(std::string&, std::string&, const std::vector<std::string>&) const override { return false; }
    bool displayOpenDialog(std::string&, bool, bool) const override { return false; }
    // Each call is counted, so a test can check that quitting asked exactly once.
    ReallyExitReturn displayExitWithUnsavedDialog() const override {
        ++exitQuestions;
        return exitAnswer;
    }
    ReallyExitReturn displayCloseWithUnsavedDialog() const override { return closeAnswer; }
    void displayError(const std::string& message, const std::string&) const override { alerts.push_back(message); }

    std::string savePath;
    int saveFormat = 0;
    ReallyExitReturn exitAnswer = CancelExit;
    ReallyExitReturn closeAnswer = CancelExit;
    // These two are mutable because the overrides that change them are const.
    mutable int exitQuestions = 0;
    mutable std::vector<std::string> alerts;
};

struct Rgb {
    int r, g, b;
};

Rgb pixel(const QImage& img, int x, int y) {
    QRgb c = img.pixel(x, y);
    return {qRed(c), qGreen(c), qBlue(c)};
}

}  // namespace

// One application instance serves every test in the suite. It is started once on the demo flight,
// and each test sees what earlier tests left behind, which is why the quitting test must run last.
class EndToEnd : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        flight = testsupport::generatedFixture("Flights/DemoFlight.igc");
        const auto demoDems = testsupport::generatedFixture("DEMs");
        // When the generated files are missing the suite stays without an application, and SetUp
        // then fails each test with the reason.
        if (!std::filesystem::exists(flight) || !std::filesystem::exists(demoDems / "DemoValley.dem")) return;
        support = std::make_unique<testsupport::TempDir>();
        const auto dems = support->path() / "DEMs";
        std::filesystem::create_directories(dems);
        for (const char* f : {"DemoValley.hdr", "DemoValley.dem"}) std::filesystem::copy_file(demoDems / f, dems / f);
        app = std::make_unique<SkyvellApp>(Skyvell::handle());
        SkyvellApp::Options options;
        options.supportDir = QString::fromStdString(support->path().string());
        options.files << QString::fromStdString(flight.string());
        app->start(options);
        // The scripted provider is installed after start and replaces the shared provider. From
        // then on, dialogs raised by the core are answered from its fields.
        scripted = std::make_unique<ScriptedUIProvider>();
        scripted->setShared();
        if (!QTest::qWaitForWindowExposed(app->mainWindow())) std::fprintf(stderr, "main window not exposed\n");
        waitForFrames(1);
    }

    static void TearDownTestSuite() {
        // The application is destroyed first, while the provider and the support folder it was
        // started on still exist.
        app.reset();
        scripted.reset();
        support.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(app) << "generated flight or DEM missing (the build writes them): " << flight;
        // After the quitting test closes the window no document is left. Any later test is skipped
        // rather than failed.
        if (app->documents()->documents().empty()) GTEST_SKIP() << "the application has quit";
        ASSERT_EQ(app->documents()->documents().size(), 1u);
    }

    // n frames are waited for beyond the current count. Without the update call the counter could
    // stay where it is and the wait would time out.
    static void waitForFrames(long n) {
        OGLView* v = app->mainWindow()->view();
        const long target = v->framesDrawn() + n;
        v->update();  // an idle view draws nothing by itself
        EXPECT_TRUE(uitest::waitUntil([&] { return v->framesDrawn() >= target; })) << "no frame drawn";
    }

    static OGLView* view() { return app->mainWindow()->view(); }
    static SVViewManager& vm() { return Skyvell::handle().getViewManager(); }
    static SVNSDocument* doc() { return app->documents()->documents().front(); }
    static Track* track() { return doc()->coreDocument()->getTrack(0); }

    // Where a scene point lands in the view's picture (widget pixels, origin top left).
    static QPointF widgetPixel(double sx, double sy, double sz) {
        return viewPixelOf(view(), vm().getWorld3D(), sx, sy, sz);
    }

    // The fix is projected to scene x and y, and its altitude is multiplied by the world's
    // vertical scale for z. fixOnGround uses the ground height at the same coordinate instead,
    // which is where the shadow is drawn.
    static QPointF fixInAir(unsigned i) {
        const GTCoordinates& c = (*track())[i]->getPosition();
        GTPoint p = vm().getProjection().project(c);
        return widgetPixel(p.x, p.y, c.getAlt() * vm().getWorld3D()->getVerticalScale());
    }

    static QPointF fixOnGround(unsigned i) {
        const GTCoordinates& c = (*track())[i]->getPosition();
        GTPoint p = vm().getProjection().project(c);
        return widgetPixel(p.x, p.y, vm().getWorld3D()->getGroundZValue(c));
    }

    // Index of a fix whose air and ground positions are far apart on screen.
    static unsigned wellSeparatedFix() {
        // Samples run from 10 % to 90 % of the track in steps of n/40. The fix kept is the one
        // whose air and ground points are furthest apart on screen, counting only samples where
        // both lie inside the view. If no sample qualifies the result is 0.
        unsigned best = 0;
        double bestDist = -1;
        const unsigned n = static_cast<unsigned>(track()->size());
        for (unsigned i = n / 10; i < n - n / 10; i += n / 40) {
            QPointF a = fixInAir(i), g = fixOnGround(i);
            const double d = std::hypot(a.x() - g.x(), a.y() - g.y());
            if (d > bestDist && view()->rect().contains(a.toPoint()) && view()->rect().contains(g.toPoint())) {
                bestDist = d;
                best = i;
            }
        }
        return best;
    }

    // As the window system delivers it: press, release, then the double click.
    static void doubleClick(QPoint p) {
        QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, p);
        QTest::mouseDClick(view(), Qt::LeftButton, Qt::NoModifier, p);
        uitest::pump(50);
    }

    // A widget pixel where a click picks a fix of the track.
    static QPoint pickableFix() {
        // Fixes from the middle to the end are tried in steps of n/50. Each is passed through the
        // world's GL selection with the view's context made current. The first whose selection
        // name starts with "Point " is returned; otherwise a null point is returned, which callers
        // assert against.
        World3D* w = vm().getWorld3D();
        const unsigned n = static_cast<unsigned>(track()->size());
        for (unsigned i = n / 2; i < n; i += n / 50) {
            const QPoint p = fixInAir(i).toPoint();
            if (!view()->rect().contains(p)) continue;
            view()->makeCurrent();
            const QPoint gl = view()->toGLPixel(QPointF(p));
            const SelectionResult r = w->select(gl.x(), gl.y());
            view()->doneCurrent();
            if (r.getCount() && r.name.rfind("Point ", 0) == 0) return p;
        }
        return QPoint();
    }

    // A widget pixel over the terrain where no fix or waypoint is picked.
    static QPoint emptyGround() {
        // The middle third of the view is scanned on a 17-pixel grid. GL pixels count from the
        // bottom and in device pixels, so for a height of 600, y = 200 and dpr 2 the probe is gy =
        // 800. A spot is accepted when nothing is picked and the coordinate under it is valid and
        // inside the displayed area.
        World3D* w = vm().getWorld3D();
        const double dpr = view()->devicePixelRatioF();
        for (int y = view()->height() / 3; y < view()->height() * 2 / 3; y += 17)
            for (int x = view()->width() / 3; x < view()->width() * 2 / 3; x += 17) {
                const int gx = int(x * dpr), gy = int((view()->height() - y) * dpr);
                view()->makeCurrent();
                const bool picked = w->select(gx, gy).getCount() != 0;
                const GTCoordinates c = w->getCoordinates(gx, gy);
                view()->doneCurrent();
                if (!picked && c.posValid() && vm().getDisplayedArea().contains(c.getLon(), c.getLat()))
                    return QPoint(x, y);
            }
        return QPoint();
    }

    // These are static, so the application and its folder last across every test of the suite.
    static std::unique_ptr<testsupport::TempDir> support;
    static std::unique_ptr<SkyvellApp> app;
    static std::unique_ptr<ScriptedUIProvider> scripted;
    static std::filesystem::path flight;
};

std::unique_ptr<testsupport::TempDir> EndToEnd::support;
std::unique_ptr<SkyvellApp> EndToEnd::app;
std::unique_ptr<ScriptedUIProvider> EndToEnd::scripted;
std::filesystem::path EndToEnd::flight;

TEST_F(EndToEnd, StartUpOpensTheFlightOverItsTerrain) {
    EXPECT_GT(track()->size(), 1000u);
    EXPECT_TRUE(vm().isProjectionInitialized());
    const GTRectangle& area = vm().getDisplayedArea();
    const GTCoordinates& first = (*track())[0]->getPosition();
    EXPECT_TRUE(area.contains(first.getLon(), first.getLat()));
    // The first track is selected once the document is loaded.
    EXPECT_EQ(vm().getSelectedObjectsNumber(), 1u);
    EXPECT_FALSE(doc()->isEdited());
    EXPECT_TRUE(std::filesystem::exists(support->path() / "settings"));
    // The opened file heads the recent-files list.
    ASSERT_FALSE(app->documents()->recentFiles().isEmpty());
    // The recent list stores the absolute path, so it is compared with the absolute form of the
    // fixture path.
    EXPECT_EQ(app->documents()->recentFiles().first().toStdString(), std::filesystem::absolute(flight).string());
    // Opening it again gives the document already open.
    EXPECT_EQ(app->documents()->openFile(QString::fromStdString(flight.string())), doc());
}

TEST_F(EndToEnd, PictureShowsTerrainTrackAndShadowWhereProjected) {
    waitForFrames(1);
    QImage image = view()->grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    // Kept for a look when the checks below fail.
    image.save(QString::fromStdString((std::filesystem::temp_directory_path() / "skyvell-e2e-view.png").string()));
    // The grabbed image is in device pixels, while the fix positions are in widget pixels. at
    // scales them by the device pixel ratio.
    const double dpr = view()->devicePixelRatioF();
    auto at = [&](QPointF p) { return QPoint(int(p.x() * dpr), int(p.y() * dpr)); };

    // Terrain: the middle of the view is coloured ground, not the grey background.
    int ground = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 16)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; x += 16) {
            Rgb c = pixel(image, x, y);
            // A sample counts as background only when each channel is within 5 of 128.
            if (!(std::abs(c.r - 128) < 6 && std::abs(c.g - 128) < 6 && std::abs(c.b - 128) < 6)) ++ground;
        }
    EXPECT_GT(ground, 50);

    auto brightness = [&](int x, int y) {
        Rgb c = pixel(image, x, y);
        return c.r + c.g + c.b;
    };
    auto inside = [&](QPoint p, int margin) {
        return p.x() >= margin && p.y() >= margin && p.x() < image.width() - margin && p.y() < image.height() - margin;
    };
    // Fixes along the flight: the track line (red, as the first track is selected)
    // passes through each one, and the shadow darkens the ground under it.
    const unsigned n = static_cast<unsigned>(track()->size());
    int airTested = 0, airHits = 0, shadowTested = 0, shadowHits = 0;
    for (unsigned i = n / 10; i < n - n / 10; i += n / 60) {
        const QPoint air = at(fixInAir(i));
        if (inside(air, 3)) {
            ++airTested;
            bool red = false;
            for (int dy = -2; dy <= 2 && !red; ++dy)
                for (int dx = -2; dx <= 2 && !red; ++dx) {
                    Rgb c = pixel(image, air.x() + dx, air.y() + dy);
                    // The check searches a 5×5 box around the projected fix and stops at the first
                    // strongly red pixel: red above 150, green and blue below 80.
                    red = c.r > 150 && c.g < 80 && c.b < 80;
                }
            airHits += red;
        }
        const QPoint shadow = at(fixOnGround(i));
        // Shadows within 6 pixels of their fix are skipped, so the red line is not measured as
        // shadow. The margin of 13 covers the ring below, which reaches 12 pixels out.
        if (inside(shadow, 13) && std::hypot(air.x() - shadow.x(), air.y() - shadow.y()) > 6) {
            ++shadowTested;
            int darkest = 3 * 255;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    darkest = std::min(darkest, brightness(shadow.x() + dx, shadow.y() + dy));
            long around = 0;
            int count = 0;
            // The grid is 5×5 in steps of 6. Dropping the inner 3×3 leaves 16 ring samples, and
            // their mean is the surrounding brightness.
            for (int dy = -12; dy <= 12; dy += 6)
                for (int dx = -12; dx <= 12; dx += 6)
                    if (std::abs(dx) > 6 || std::abs(dy) > 6) {
                        around += brightness(shadow.x() + dx, shadow.y() + dy);
                        ++count;
                    }
            // A hit needs the darkest pixel below 80 % of the ring's mean: with a mean of 400, the
            // darkest must be under 320.
            shadowHits += darkest < 0.8 * around / count;
        }
    }
    ASSERT_GT(airTested, 10);
    EXPECT_GE(airHits, airTested * 8 / 10) << airHits << " of " << airTested << " fixes on the red line";
    ASSERT_GT(shadowTested, 10);
    // The shadow hugs the ground; where the mesh rises above it between samples it hides.
    EXPECT_GE(shadowHits, shadowTested * 3 / 10) << shadowHits << " of " << shadowTested << " shadows seen";
}

TEST_F(EndToEnd, ClickOnAFixSelectsIt) {
    const unsigned n = static_cast<unsigned>(track()->size());
    // The target is fix n/2, or fix n/3 when wellSeparatedFix returns exactly n/2.
    const unsigned target = wellSeparatedFix() == n / 2 ? n / 3 : n / 2;
    // Clearing the selection first means the single selected object afterwards must come from the
    // click.
    vm().selectObject(nullptr, 0);
    ASSERT_EQ(vm().getSelectedObjectsNumber(), 0u);
    const QPointF p = fixInAir(target);
    QTest::mouseClick(view(), Qt::LeftButton, Qt::NoModifier, p.toPoint());
    uitest::pump(50);
    ASSERT_EQ(vm().getSelectedObjectsNumber(), 1u);
    auto* fix = dynamic_cast<TrackPoint*>(vm().getSelectedObject());
    ASSERT_NE(fix, nullptr);
    // Neighbouring fixes can share the pixel.
    const int index = track()->indexOf(fix);
    const QPointF q = fixInAir(static_cast<unsigned>(index));
    EXPECT_LE(std::hypot(q.x() - p.x(), q.y() - p.y()), 4.0) << "picked fix " << index << " for " << target;
}

TEST_F(EndToEnd, DragFromAFixToAnotherLinksThem) {
    const unsigned n = static_cast<unsigned>(track()->size());
    const QPointF a = fixInAir(n / 3);
    const QPointF b = fixInAir(2 * n / 3);
    // The press on a fix selects it, which is what starts the link drag.
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, a.toPoint());
    ASSERT_NE(vm().getSelectedObject(), nullptr);
    waitForFrames(1);
    const long overlayBefore = view()->overlayOnlyFrames();
    // The move is sent with the left button held and no button changing, as a drag. It must set a
    // linked object and start the rubber line.
    QMouseEvent move(QEvent::MouseMove, b, view()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &move);
    EXPECT_NE(vm().getLinkedObject(), nullptr);
    EXPECT_TRUE(vm().getWorld3D()->isDrawingLine());
    // While the line follows the pointer only the overlay is drawn again.
    waitForFrames(1);
    // Exactly one more overlay-only frame is expected: the redraw caused by the moving line.
    EXPECT_EQ(view()->overlayOnlyFrames(), overlayBefore + 1);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, b.toPoint());
    EXPECT_NE(vm().getLinkedObject(), nullptr);
    // After the release the next redraw is a full one.
    vm().getWorld3D()->setNeedsDisplay(true);
    waitForFrames(1);
    EXPECT_EQ(view()->overlayOnlyFrames(), overlayBefore + 1);
}

TEST_F(EndToEnd, CameraDragRotatesAndRightDragRaises) {
    const float phi = vm().getWorld3D()->getView().phi;
    const float cz = vm().getWorld3D()->getView().centerZ;
    // The drag starts at x = 5, at the left edge, and runs 30 pixels down. The test expects this
    // to turn phi by 10 degrees, wrapped into 0–360 by fmod.
    const QPoint from(5, view()->height() / 2);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, 30)),
                     view()->mapToGlobal(QPointF(from + QPoint(0, 30))), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &move);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 30));
    EXPECT_FLOAT_EQ(vm().getWorld3D()->getView().phi, std::fmod(phi + 10.0f, 360.0f));

    QTest::mousePress(view(), Qt::RightButton, Qt::NoModifier, from);
    QMouseEvent raise(QEvent::MouseMove, QPointF(from + QPoint(0, 20)),
                      view()->mapToGlobal(QPointF(from + QPoint(0, 20))), Qt::NoButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view(), &raise);
    QTest::mouseRelease(view(), Qt::RightButton, Qt::NoModifier, from + QPoint(0, 20));
    EXPECT_NE(vm().getWorld3D()->getView().centerZ, cz);
    // The camera is reset so later tests project fixes from the starting view.
    vm().reset3DView();
}

TEST_F(EndToEnd, DoubleClickOnTheGroundAddsAWaypoint) {
    // The first track is selected before the double click on the ground. The click must add one
    // waypoint and mark the document edited.
    vm().selectObject(doc()->coreDocument()->getTrackRender(0), 0);
    const unsigned before = doc()->waypointCount();
    const QPoint p = emptyGround();
    ASSERT_FALSE(p.isNull());
    doubleClick(p);
    EXPECT_EQ(doc()->waypointCount(), before + 1);
    EXPECT_TRUE(doc()->isEdited());
}

TEST_F(EndToEnd, SaveAsGpxThenReopenGivesTheSameTrack) {
    testsupport::TempDir out;
    // Format 0 with this path is what displaySaveDialog returns, and after saving the document is
    // expected to be GPX and unedited.
    scripted->savePath = out.file("copy.gpx");
    scripted->saveFormat = 0;
    SVNSDocument* original = doc();
    ASSERT_TRUE(app->documents()->saveAs(original));
    EXPECT_FALSE(original->isEdited());
    EXPECT_EQ(original->fileType(), DocumentFormat::GPX_TYPE);
    ASSERT_TRUE(std::filesystem::exists(out.path() / "copy.gpx"));

    SVNSDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(QString::fromStdString(out.file("copy.gpx"))));
    Track* a = original->coreDocument()->getTrack(0);
    Track* b = reopened.coreDocument()->getTrack(0);
    ASSERT_EQ(a->size(), b->size());
    // The first, middle and last fixes are compared. Positions must match to 1e-6 degrees,
    // altitude to 0.5, and time exactly.
    for (unsigned i : {0u, static_cast<unsigned>(a->size() / 2), static_cast<unsigned>(a->size() - 1)}) {
        EXPECT_NEAR((*a)[i]->getPosition().getLat(), (*b)[i]->getPosition().getLat(), 1e-6);
        EXPECT_NEAR((*a)[i]->getPosition().getLon(), (*b)[i]->getPosition().getLon(), 1e-6);
        EXPECT_NEAR((*a)[i]->getPosition().getAlt(), (*b)[i]->getPosition().getAlt(), 0.5);
        EXPECT_EQ((*a)[i]->getTime(), (*b)[i]->getTime());
    }
    EXPECT_VALID_GPX_FILE(out.file("copy.gpx"));
}

TEST_F(EndToEnd, FileExportAsKmlWritesTheFlightForGlobeViewers) {
    testsupport::TempDir out;
    scripted->savePath = out.file("flight.kml");
    // The action is found by its object name and triggered the way the menu would trigger it. The
    // path comes from the scripted save dialog.
    QAction* exportKml = app->mainWindow()->findChild<QAction*>("exportKmlAction");
    ASSERT_NE(exportKml, nullptr);
    const bool wasEdited = doc()->isEdited();
    const QString fileName = doc()->fileName();
    exportKml->trigger();
    const std::string kml = testsupport::readFile(out.path() / "flight.kml");
    EXPECT_NE(kml.find("<gx:Track><altitudeMode>absolute</altitudeMode>"), std::string::npos);
    EXPECT_NE(kml.find("<name>" + QFileInfo(fileName).fileName().toStdString() + "</name>"), std::string::npos);
    EXPECT_EQ(kml.substr(kml.size() - 7), "</kml>\n");
    // An export is no save: the document keeps its state and its file.
    EXPECT_EQ(doc()->isEdited(), wasEdited);
    EXPECT_EQ(doc()->fileName(), fileName);
    // Validation with xmllint runs only when the tool answers to --version. Otherwise the check is
    // skipped.
    const std::string check = "xmllint --noout '" + out.file("flight.kml") + "' 2>/dev/null";
    if (std::system("xmllint --version > /dev/null 2>&1") == 0) {
        EXPECT_EQ(std::system(check.c_str()), 0);
    }

    // A folder that refuses the file: the user is told, nothing is left behind.
    scripted->alerts.clear();
    // This folder does not exist, so the export must fail with exactly one alert naming the
    // document.
    scripted->savePath = out.file("no/such/folder/flight.kml");
    exportKml->trigger();
    ASSERT_EQ(scripted->alerts.size(), 1u);
    EXPECT_EQ(scripted->alerts.front(),
              "The document \"" + doc()->displayName().toStdString() + "\" could not be exported.");
    // The path is cleared so later save dialogs behave as cancelled.
    scripted->savePath.clear();
}

TEST_F(EndToEnd, PlainSaveOfAForeignFileWarnsOnce) {
    testsupport::TempDir out;
    const std::string copy = out.file("flight.igc");
    // The flight as another logger wrote it: its own first record.
    const std::string log = testsupport::readFile(flight);
    // Only the first record is replaced. The rest of the log, from its first CR or LF on, is kept,
    // so the copy no longer counts as written by this program.
    testsupport::writeFile(copy, "AXXX001" + log.substr(log.find_first_of("\r\n")));
    SVNSDocument* d = app->documents()->openFile(QString::fromStdString(copy));
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->coreDocument()->isCreatedWithThisProgram());
    QStringList warnings;
    app->documents()->setWarningAsker([&](const QString& m) {
        warnings << m;
        return DocumentController::ChooseContinue;
    });
    // The first save raises the foreign-file warning once. The second save must not raise it
    // again.
    ASSERT_TRUE(app->documents()->save(d));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("You are trying to save a document that was not created with Skyvell."));
    EXPECT_TRUE(app->documents()->save(d));
    EXPECT_EQ(warnings.size(), 1);
    // From here every warning is answered with cancel.
    app->documents()->setWarningAsker([](const QString&) { return DocumentController::ChooseCancel; });
    // Cancelling the warning about waypoints in IGC writes nothing.
    auto* wpt = new WaypointImpl("Take-off", (*d->coreDocument()->getTrack(0))[0]->getPosition());
    d->coreDocument()->addWaypoint(wpt, false);
    // A waypoint makes the IGC save warn that waypoints are not supported, and the cancelled
    // warning makes save return false.
    EXPECT_EQ(d->warningForSave(), SVNSDocument::WaypointsNotSupported);
    EXPECT_FALSE(app->documents()->save(d));
    // Discarding on close lets the edited copy close without being saved.
    scripted->closeAnswer = DiscardAllAndExit;
    EXPECT_TRUE(app->documents()->close(d));
}

TEST_F(EndToEnd, QuittingWithUnsavedChangesAsks) {
    doc()->setEdited(true);
    // With CancelExit the quit stops: exactly one question is asked, and the document stays open.
    scripted->exitAnswer = CancelExit;
    const int asked = scripted->exitQuestions;
    EXPECT_FALSE(app->documents()->closeAllForQuit());
    EXPECT_EQ(scripted->exitQuestions, asked + 1);
    EXPECT_EQ(app->documents()->documents().size(), 1u);
}

TEST_F(EndToEnd, DoubleClickOnAFixCentresTheViewOnIt) {
    const QPoint p = pickableFix();
    ASSERT_FALSE(p.isNull());
    doubleClick(p);
    Waypoint* picked = vm().getSelectedObject();
    ASSERT_NE(picked, nullptr);
    const GTPoint expected = vm().getProjection().project(picked->getPosition());
    // After the double click the camera centre must lie within 1 unit of the picked object's
    // projected position.
    EXPECT_NEAR(vm().getWorld3D()->getView().centerX, expected.x, 1.0);
    EXPECT_NEAR(vm().getWorld3D()->getView().centerY, expected.y, 1.0);
    // The wheel zooms by a tenth of the distance per notch.
    const float distance = vm().getWorld3D()->getView().distance;
    // An angle delta of 120 is one wheel notch. The test expects the distance to become 0.9 times
    // its value, within a relative 1e-4.
    QWheelEvent wheel(QPointF(10, 10), view()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view(), &wheel);
    EXPECT_NEAR(vm().getWorld3D()->getView().distance, distance * 0.9f, distance * 1e-4f);
    vm().reset3DView();
}

namespace {

// A bomb of nested entities (a billion copies of "lol" once expanded): the reader refuses it.
std::string entityBomb() {
    // Level 1 holds ten references to lol, and each higher level holds ten references to the level
    // below. lol9 therefore stands for 10^9 copies, and it is used once, in the waypoint name.
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n <!ENTITY lol \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        const std::string below = level == 1 ? "&lol;" : "&lol" + std::to_string(level - 1) + ";";
        text += " <!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) text += below;
        text += "\">\n";
    }
    return text + "]>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"test\">"
                  "<wpt lat=\"45\" lon=\"6\"><name>&lol9;</name></wpt></gpx>\n";
}

}  // namespace

// The four cases are an empty GPX file, the entity bomb, a text file, and a path that does not
// exist. Each must give either a document with no track, which is then closed, or no document and
// exactly one alert.
TEST_F(EndToEnd, FilesThatCannotBeReadAreReportedAndLeaveTheRestAlone) {
    testsupport::TempDir dir;
    const std::string empty = dir.file("empty.gpx"), bomb = dir.file("bomb.gpx");
    testsupport::writeFile(empty, "");
    testsupport::writeFile(bomb, entityBomb());
    const std::string unknown = dir.file("notes.txt");
    testsupport::writeFile(unknown, "hello");
    for (const std::string& path : std::vector<std::string>{empty, bomb, unknown, dir.file("missing.igc")}) {
        const size_t alerts = scripted->alerts.size();
        SVNSDocument* d = app->documents()->openFile(QString::fromStdString(path));
        if (d) {
            // A tolerant reader may give an empty document; it is a document all the same.
            EXPECT_EQ(d->coreDocument()->getTrackNumber(), 0u) << path;
            scripted->closeAnswer = DiscardAllAndExit;
            EXPECT_TRUE(app->documents()->close(d));
        } else {
            EXPECT_EQ(scripted->alerts.size(), alerts + 1) << path;
        }
    }
    // After all four cases only the demo flight's document remains open.
    EXPECT_EQ(app->documents()->documents().size(), 1u);
}

// Kept last: it closes the documents and the window.
TEST_F(EndToEnd, QuitWritesTheSettingsWithTheDisplayDefaults) {
    // Marking the document unedited lets closing the window quit without asking.
    doc()->setEdited(false);
    EXPECT_TRUE(app->mainWindow()->close());
    EXPECT_TRUE(app->documents()->documents().empty());
    const std::string settings = testsupport::readFile(support->path() / "settings");
    // Each key must appear in the settings file followed by a tab and "= ".
    for (const char* key : {"SVVersion", "ElevationInterpolation", "TrackSelectedColor", "TrackShadowDisplayed",
                            "WaypointColor", "WaypointShape", "VerticalScale"})
        EXPECT_NE(settings.find(std::string(key) + "\t= "), std::string::npos) << key;
}
