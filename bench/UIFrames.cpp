// Drawing speed of the desktop view on this machine's OpenGL (llvmpipe under
// xvfb): frames per second of the default scene (terrain 100 x 100, a
// 36,000-fix track, 200 waypoints) and with a 500 x 500 terrain mesh, at
// 1024 x 768; the same scene replayed with the camera following the flight
// (frames and fixes a second, the panels following); the time from start-up
// to the first drawn frame of a 100,000-fix flight; and the floor under every
// desktop frame (a view that only clears: Qt's composition and the swap).
// Needs the DEM generator beside the project.
// Run: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_UIFrames
#include "Document/SVDocument.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "UI/App/MainWindow.h"
#include "UI/App/SkyvellApp.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/Panels/PlaybackController.h"
#include "UI/View/OGLView.h"
#include "Waypoint/Waypoint.h"
#include "World/Terrain.h"
#include "World/World3D.h"
#include "support/SampleDems.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QThreadPool>

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int VIEW_WIDTH = 1024;
constexpr int VIEW_HEIGHT = 768;
// The flight area: the DEM tile N42E001 (Pyrenees).
constexpr double LAT0 = 42.20;
constexpr double LON0 = 1.30;

int argc = 1;
char arg0[] = "bench_UIFrames";
char* argv[] = {arg0, nullptr};

struct Session {
    std::unique_ptr<QApplication> qapp;
    std::unique_ptr<QTemporaryDir> support;
    std::unique_ptr<SkyvellApp> app;
    double firstFrameSeconds = NAN;
    double firstFrameSinceProcessStart = NAN;
    SVNSDocument* sceneDoc = nullptr;
    bool ok = false;
};

// Writes an IGC flight of n fixes, one a second, circling over the tile.
void writeBigFlight(const std::string& path, int n) {
    std::ofstream out(path);
    out << "AXXX001\r\nHFDTE150723\r\nHFPLTPILOT:Bench\r\n";
    for (int i = 0; i < n; ++i) {
        const int t = i % 86400;
        const double a = i * 0.002;
        const double lat = LAT0 + 0.15 * std::sin(a) + 0.05 * i / n;
        const double lon = LON0 + 0.2 * std::cos(a);
        const int alt = 1500 + static_cast<int>(800 * std::sin(a * 3));
        const int latMin = static_cast<int>(std::lround((lat - int(lat)) * 60000));
        const int lonMin = static_cast<int>(std::lround((lon - int(lon)) * 60000));
        char line[64];
        std::snprintf(line, sizeof line, "B%02d%02d%02d%02d%05dN%03d%05dEA%05d%05d\r\n", t / 3600, (t / 60) % 60,
                      t % 60, int(lat), latMin, int(lon), lonMin, alt, alt);
        out << line;
    }
}

// Seconds since this process started (Linux: /proc), so that start-up costs
// before main() are counted too.
double secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos) return NAN;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field 22 (start time in clock ticks after boot) is the 20th after the name.
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    double uptime = NAN;
    std::ifstream("/proc/uptime") >> uptime;
    return uptime - std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void waitForFrame(OGLView* view) {
    const long target = view->framesDrawn() + 1;
    while (view->framesDrawn() < target) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The analysis a new document starts in the background (the cross-country claim of its
// track) runs once; the frames are measured after it, on a quiet machine.
void waitForBackgroundWork() {
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
}

Session& session() {
    // Lives until the process ends: the windows must not outlive the application
    // object in static destruction.
    static Session& s = *new Session;
    static bool started = false;
    if (started) return s;
    started = true;
    s.qapp = std::make_unique<QApplication>(argc, argv);
    s.support = std::make_unique<QTemporaryDir>();
    const std::string dems = s.support->filePath("DEMs").toStdString();
    std::filesystem::create_directories(dems);
    QTemporaryDir generated;
    if (!testsupport::makeSampleDemPairs(generated.path().toStdString())) {
        std::fprintf(stderr, "DEM generator missing or failed\n");
        return s;
    }
    for (const char* f : {"N42E001.hdr", "N42E001.dem"})
        std::filesystem::copy_file(generated.filePath(f).toStdString(), dems + "/" + f);
    const std::string big = s.support->filePath("big.igc").toStdString();
    writeBigFlight(big, 100000);

    // Start-up to the first drawn frame of the big flight.
    QElapsedTimer timer;
    timer.start();
    s.app = std::make_unique<SkyvellApp>(Skyvell::handle());
    SkyvellApp::Options options;
    options.supportDir = s.support->path();
    options.files << QString::fromStdString(big);
    s.app->start(options);
    OGLView* view = s.app->mainWindow()->view();
    waitForFrame(view);
    s.firstFrameSeconds = timer.elapsed() / 1000.0;
    s.firstFrameSinceProcessStart = secondsSinceProcessStart();
    if (s.app->documents()->documents().size() != 1 ||
        s.app->documents()->documents().front()->coreDocument()->getTrack(0)->size() != 100000u) {
        std::fprintf(stderr, "big flight not loaded\n");
        return s;
    }
    s.app->documents()->closeAllWithoutAsking();

    // The default scene.
    s.sceneDoc = s.app->documents()->newDocument();
    auto* track = new Track();
    for (int i = 0; i < 36000; ++i) {
        const double a = i * 0.004;
        track->push_back(new TrackPoint(1000 + i, static_cast<float>(LAT0 + 0.12 * std::sin(a) + 0.04 * i / 36000.0),
                                        static_cast<float>(LON0 + 0.16 * std::cos(a)),
                                        static_cast<float>(1500 + 700 * std::sin(a * 5))));
    }
    SVDocument* doc = s.sceneDoc->coreDocument();
    doc->addTrack(track);
    for (int i = 0; i < 200; ++i) {
        GTCoordinates c(LAT0 - 0.15 + 0.3 * (i % 20) / 19.0, LON0 - 0.2 + 0.4 * (i / 20) / 9.0, 0);
        doc->addWaypoint(new WaypointImpl("WP" + std::to_string(i), c), i == 199);
    }
    s.app->mainWindow()->setWindowState(Qt::WindowNoState);
    view->setFixedSize(VIEW_WIDTH, VIEW_HEIGHT);
    s.app->mainWindow()->adjustSize();
    waitForFrame(view);
    s.ok = true;
    return s;
}

// Where a desktop frame's time goes, from the view's own signals: from the redraw
// request to the composition (the event loop, paintGL and the rendering it queued), and
// the composition of the view's texture into the window with the buffer swap (Qt's).
class FrameSplit {
  public:
    explicit FrameSplit(QOpenGLWidget* view) {
        clock.start();
        connections[0] = QObject::connect(view, &QOpenGLWidget::aboutToCompose, [this] { composing = now(); });
        connections[1] = QObject::connect(view, &QOpenGLWidget::frameSwapped, [this] { swapped = now(); });
    }
    ~FrameSplit() {
        for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
    }
    void requested() { request = now(); }
    // After the frame was shown.
    void shown() {
        paintMs += composing - request;
        composeMs += swapped - composing;
        ++frames;
    }
    void report(benchmark::State& state) const {
        if (frames == 0) return;
        state.counters["ms_request_to_compose"] = paintMs / frames;
        state.counters["ms_compose_and_swap"] = composeMs / frames;
    }

  private:
    double now() const { return clock.nsecsElapsed() / 1e6; }
    QElapsedTimer clock;
    QMetaObject::Connection connections[2];
    double request = 0, composing = 0, swapped = 0, paintMs = 0, composeMs = 0;
    long frames = 0;
};

void drawFrames(benchmark::State& state, unsigned meshResolution) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("no scene");
        return;
    }
    OGLView* view = s.app->mainWindow()->view();
    SVViewManager& vm = Skyvell::handle().getViewManager();
    waitForBackgroundWork();
    vm.getTerrain()->setMeshResolution(meshResolution);
    waitForFrame(view);
    long frames = 0;
    FrameSplit split(view);
    const auto start = std::chrono::steady_clock::now();
    const long before = view->framesDrawn();
    for (auto _ : state) {
        // A camera move: the whole static scene is drawn again, as the view
        // does it for a drag (redraw request, then the event loop paints).
        split.requested();
        vm.getWorld3D()->rotate(3, 0);
        vm.getWorld3D()->setNeedsDisplay(false);
        view->update();
        waitForFrame(view);
        view->makeCurrent();
        glFinish();
        view->doneCurrent();
        split.shown();
        ++frames;
    }
    split.report(state);
    if (view->framesDrawn() - before < frames) state.SkipWithError("frames were not drawn");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["fps"] = frames / seconds;
    state.counters["width"] = view->width();
    state.counters["height"] = view->height();
    state.counters["first_frame_100k_s"] = s.firstFrameSeconds;
    // Includes making the DEM files and the flight file the measurement needs.
    state.counters["process_to_first_frame_s"] = s.firstFrameSinceProcessStart;
    state.SetLabel(view->rendererName().toStdString());
}

void BM_DefaultSceneFrames(benchmark::State& state) { drawFrames(state, 100); }
BENCHMARK(BM_DefaultSceneFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_Mesh500Frames(benchmark::State& state) { drawFrames(state, 500); }
BENCHMARK(BM_Mesh500Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The floor under every desktop frame: a QOpenGLWidget of the view's size that only
// clears, alone in its window. What it costs is Qt's composition and the swap, which the
// off-screen frames of bench_SceneBench do not pay.
class ClearOnlyView : public QOpenGLWidget {
  public:
    long frames = 0;

  protected:
    void paintGL() override {
        glClearColor(0.2f, 0.3f, (frames % 10) / 10.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ++frames;
    }
};

void BM_CompositionFloor(benchmark::State& state) {
    session();  // the application object
    ClearOnlyView view;
    view.setFixedSize(VIEW_WIDTH, VIEW_HEIGHT);
    view.show();
    auto frame = [&view] {
        const long target = view.frames + 1;
        view.update();
        while (view.frames < target) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    frame();
    FrameSplit split(&view);
    for (auto _ : state) {
        split.requested();
        frame();
        view.makeCurrent();
        glFinish();
        view.doneCurrent();
        split.shown();
    }
    split.report(state);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompositionFloor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Playback of the default scene's track, one fix a tick, the camera following it: each
// iteration is one drawn frame; the timer's ticks run between them, as in the application.
void BM_PlaybackFrames(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("no scene");
        return;
    }
    OGLView* view = s.app->mainWindow()->view();
    PlaybackController* playback = s.app->mainWindow()->playback();
    SVViewManager& vm = Skyvell::handle().getViewManager();
    waitForBackgroundWork();
    vm.getTerrain()->setMeshResolution(100);
    TrackRender* render = s.sceneDoc->coreDocument()->getTrackRender(0);
    vm.selectObject(render, 0);
    playback->changeSkip(1);
    playback->followControl()->setChecked(true);
    waitForFrame(view);
    playback->startPlay();
    const unsigned firstFix = render->getSelectedPoint();
    const long before = view->framesDrawn();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        waitForFrame(view);
        view->makeCurrent();
        glFinish();
        view->doneCurrent();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const unsigned fixes = render->getSelectedPoint() - firstFix;
    const bool played = playback->isPlaying();
    playback->stopPlay();
    vm.reset3DView();
    if (!played) state.SkipWithError("playback stopped before the end of the measurement");
    state.counters["fps"] = (view->framesDrawn() - before) / seconds;
    state.counters["fixes_per_s"] = fixes / seconds;
    state.counters["width"] = view->width();
    state.counters["height"] = view->height();
    state.SetLabel(view->rendererName().toStdString());
}
BENCHMARK(BM_PlaybackFrames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The work of one playback tick without its drawing: the selection moves, the information
// panel, the graph and the other flights follow, the camera turns (the redraw requests are
// merged by the event loop and not served here).
void BM_PlaybackTick(benchmark::State& state) {
    Session& s = session();
    if (!s.ok) {
        state.SkipWithError("no scene");
        return;
    }
    PlaybackController* playback = s.app->mainWindow()->playback();
    SVViewManager& vm = Skyvell::handle().getViewManager();
    TrackRender* render = s.sceneDoc->coreDocument()->getTrackRender(0);
    playback->changeSkip(1);
    playback->followControl()->setChecked(true);
    vm.selectObject(render, 0);
    for (auto _ : state) {
        if (render->getSelectedPoint() + 1 >= render->getTrack()->size()) vm.selectObject(render, 0);
        playback->playBack();
    }
    vm.reset3DView();
    waitForFrame(s.app->mainWindow()->view());
}
BENCHMARK(BM_PlaybackTick)->Unit(benchmark::kMicrosecond);

}  // namespace
