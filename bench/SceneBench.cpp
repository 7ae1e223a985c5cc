// Frame rate of the 3D scene in an off-screen context on this machine's renderer (Mesa
// llvmpipe here; LP_NUM_THREADS=0 keeps its rasterising in the calling thread, so that the CPU
// column shows the whole cost of a frame): the default scene (terrain 100 x 100, a 36,000-fix track with its shadow,
// 200 waypoints with labels) at 1024 x 768, the same at mesh resolution 500, picking, and
// the time to the first frame of a 100,000-fix track.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "Elevation/Elevation.h"
#include "TerrainDetailScene.h"
#include "Toolkit/Color.h"
#include "Toolkit/GTProperties.h"
#include "Toolkit/Projection.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "Waypoint/SimpleGeoDB.h"
#include "Waypoint/Waypoint.h"
#include "World/OffscreenGLContext.h"
#include "World/Terrain.h"
#include "World/TextRasterizer.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"
#include "World/World3D.h"

namespace {

constexpr int WIDTH = 1024;
constexpr int HEIGHT = 768;
constexpr double WEST = 6.5, NORTH = 46.5, CELL = 1.0 / 1200;  // 3 arc-second grid
constexpr int DEM_SIZE = 1201;
const GTRectangle AREA(6.8, 46.2, 0.4, 0.4);

// Labels as plain blocks: the cost of the text service itself is not the scene's.
class BlockRasterizer : public TextRasterizer {
  public:
    RGBAImage render(const std::string& text, float, const float[4], const float[4]) override {
        RGBAImage img;
        img.width = static_cast<int>(6 * text.size());
        img.height = 12;
        img.bytes.assign(static_cast<size_t>(img.width * img.height * 4), 200);
        return img;
    }
};

// A DEM of rolling hills in a temporary folder, loaded into the shared catalogue.
class HillsDem {
  public:
    HillsDem() {
        dir = std::filesystem::temp_directory_path() / ("skyvell_scenebench_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        std::ofstream hdr(dir / "hills.hdr");
        hdr << "BYTEORDER M\nNODATA -9999\nULXMAP " << WEST << "\nULYMAP " << NORTH << "\nXDIM " << CELL << "\nYDIM "
            << CELL << "\nNCOLS " << DEM_SIZE << "\nNROWS " << DEM_SIZE << "\n";
        hdr.close();
        std::ofstream dem(dir / "hills.dem", std::ios::binary);
        for (int r = 0; r < DEM_SIZE; ++r) {
            for (int c = 0; c < DEM_SIZE; ++c) {
                double h = 1500 + 800 * std::sin(c * 0.02) * std::cos(r * 0.015) + 200 * std::sin(c * 0.11 + r * 0.07);
                auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(h));
                char bytes[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xff)};
                dem.write(bytes, 2);
            }
        }
        dem.close();
        Elevation::shared().clearBuffers();
        Elevation::shared().scanDir(dir.string());
    }
    ~HillsDem() {
        Elevation::shared().clearBuffers();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

  private:
    std::filesystem::path dir;
};

std::unique_ptr<Track> spiralTrack(int fixes) {
    auto t = std::make_unique<Track>();
    for (int i = 0; i < fixes; ++i) {
        double a = i * 0.01;
        double rad = 0.02 + 0.15 * i / fixes;
        float lat = static_cast<float>(46.0 + rad * std::sin(a));
        float lon = static_cast<float>(7.0 + rad * std::cos(a));
        auto* p = new TrackPoint(1000000 + i, lat, lon, static_cast<float>(2500 + 500 * std::sin(a * 0.1)));
        p->setTrack(t.get());
        t->push_back(p);
    }
    return t;
}

GTColorGradient terrainColours() {
    GTColorGradient g;
    g.addColor(GTColor(0, 1, 1), -500);
    g.addColor(GTColor(0, 1, 0), 0);
    g.addColor(GTColor(0.8f, 0.4f, 0.2f), 1000);
    g.addColor(GTColor(1, 1, 1), 3500);
    return g;
}

// The default scene, drawn the way the view draws it.
struct Scene {
    explicit Scene(unsigned meshResolution, int fixes = 36000, int waypoints = 200) : world(&proj, 5.0f) {
        world.initOpenGL();
        world.setDisplaySize(WIDTH, HEIGHT);
        terrain = std::make_unique<Terrain>(terrainColours(), GTColor(0, 0, 1), &world, settings);
        world.add(terrain.get());
        terrain->setMeshResolution(meshResolution);
        terrain->setArea(AREA);
        track = spiralTrack(fixes);
        trackRender.setWorld(&world);
        trackRender.setTrack(track.get());
        trackRender.setSelected(true);
        world.add(&trackRender);
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> lat(46.0 - 0.19, 46.0 + 0.19), lon(7.0 - 0.19, 7.0 + 0.19);
        for (int i = 0; i < waypoints; ++i) {
            points.push_back(
                std::make_unique<WaypointImpl>("WPT" + std::to_string(i), GTCoordinates(lat(rng), lon(rng), 1000)));
            db.add(points.back().get());
        }
        wptRender = std::make_unique<WaypointsRender>(db, &world);
        wptRender->setSize(5);
        world.add(wptRender.get());
        world.setAngles(30, 300);
        world.centerAround(proj.getProjectedArea(AREA));
        world.setAngles(30, 300);
    }
    ~Scene() {
        world.remove(wptRender.get());
        world.remove(&trackRender);
        world.remove(terrain.get());
    }
    void frame() {
        world.display();
        world.displayDynamic();
        glFinish();
    }

    GTCylindricalEquidistantProjection proj{GTCoordinates(46.0, 7.0, 0.0)};
    GTProperties settings;
    World3D world;
    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<Track> track;
    TrackRender trackRender;
    SimpleGeoDB db;
    std::vector<std::unique_ptr<WaypointImpl>> points;
    std::unique_ptr<WaypointsRender> wptRender;
};

void BM_DefaultSceneFrame(benchmark::State& state) {
    OffscreenGLContext ctx(WIDTH, HEIGHT);
    if (!ctx.valid()) {
        state.SkipWithError(("no OpenGL context: " + ctx.error()).c_str());
        return;
    }
    BlockRasterizer raster;
    TextRasterizer::setShared(&raster);
    HillsDem dem;
    Scene scene(static_cast<unsigned>(state.range(0)));
    // As the view does: a software renderer is detected from Mesa's renderer string.
    std::string renderer = ctx.renderer();
    scene.world.setSWRenderingUsed(renderer.find("llvmpipe") != std::string::npos ||
                                   renderer.find("softpipe") != std::string::npos);
    scene.frame();  // compiles the lists and the labels
    for (auto _ : state) {
        scene.world.rotate(1, 0);
        scene.frame();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = 2.0 * static_cast<double>(state.range(0) * state.range(0));
    state.SetLabel(ctx.renderer());
    TextRasterizer::setShared(nullptr);
}
BENCHMARK(BM_DefaultSceneFrame)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// The ground of a real flight (0: igc/0246.igc over the SRTM tile N42E001) or of the demo
// flight over the demo valley (1), at the full detail (mesh 0) or as the grid (mesh 100,
// 500), turning by a degree a frame once the view needs no finer tile.
void BM_FullDetailFrame(benchmark::State& state) {
    OffscreenGLContext ctx(WIDTH, HEIGHT);
    if (!ctx.valid()) {
        state.SkipWithError(("no OpenGL context: " + ctx.error()).c_str());
        return;
    }
    bench::TerrainDetailScene scene(static_cast<bench::Ground>(state.range(0)), static_cast<unsigned>(state.range(1)),
                                    WIDTH, HEIGHT);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    scene.world().setSWRenderingUsed(ctx.isSoftware());
    scene.refine();
    double triangles = 0;
    for (auto _ : state) {
        scene.world().rotate(1, 0);
        scene.frame();
        triangles += scene.triangles();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] =
        triangles / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetLabel(state.range(1) == 0 ? "full detail" : "grid");
}
BENCHMARK(BM_FullDetailFrame)
    ->ArgNames({"ground", "mesh"})
    ->ArgsProduct({{0, 1}, {0, 100, 500}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// From opening a flight to its first frame: the DEM block, the ground (the grid, or the
// full detail's coarsest tiles) and one frame.
void BM_FirstTerrainFrame(benchmark::State& state) {
    OffscreenGLContext ctx(WIDTH, HEIGHT);
    if (!ctx.valid()) {
        state.SkipWithError(("no OpenGL context: " + ctx.error()).c_str());
        return;
    }
    bench::TerrainDetailScene scene(static_cast<bench::Ground>(state.range(0)), static_cast<unsigned>(state.range(1)),
                                    WIDTH, HEIGHT);
    if (!scene.error().empty()) {
        state.SkipWithError(scene.error().c_str());
        return;
    }
    scene.frame();
    for (auto _ : state) scene.reopen();
    state.SetLabel(state.range(1) == 0 ? "full detail" : "grid");
}
BENCHMARK(BM_FirstTerrainFrame)
    ->ArgNames({"ground", "mesh"})
    ->ArgsProduct({{0, 1}, {0, 100, 500}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Pick(benchmark::State& state) {
    OffscreenGLContext ctx(WIDTH, HEIGHT);
    if (!ctx.valid()) {
        state.SkipWithError(("no OpenGL context: " + ctx.error()).c_str());
        return;
    }
    HillsDem dem;
    Scene scene(100);
    scene.frame();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.world.select(WIDTH / 2, HEIGHT / 2));
        benchmark::DoNotOptimize(scene.world.getCoordinates(WIDTH / 2, HEIGHT / 2));
    }
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMillisecond)->UseRealTime();

// Setting a new area: DEM block, sampling, normals and the display list.
void BM_TerrainRebuild(benchmark::State& state) {
    OffscreenGLContext ctx(WIDTH, HEIGHT);
    if (!ctx.valid()) {
        state.SkipWithError(("no OpenGL context: " + ctx.error()).c_str());
        return;
    }
    HillsDem dem;
    Scene scene(static_cast<unsigned>(state.range(0)), 2, 0);
    for (auto _ : state) {
        scene.terrain->setArea(AREA);
        scene.frame();
    }
}
BENCHMARK(BM_TerrainRebuild)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 100,000-fix flight: from handing the track to the renderer to the first drawn frame.
void BM_FirstFrameOfBigTrack(benchmark::State& state) {
    OffscreenGLContext ctx(WIDTH, HEIGHT);
    if (!ctx.valid()) {
        state.SkipWithError(("no OpenGL context: " + ctx.error()).c_str());
        return;
    }
    HillsDem dem;
    Scene scene(100, 2, 0);
    auto big = spiralTrack(100000);
    scene.frame();
    for (auto _ : state) {
        scene.trackRender.setTrack(big.get());
        scene.frame();
    }
}
BENCHMARK(BM_FirstFrameOfBigTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
