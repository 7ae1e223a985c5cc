// Drawing speed of the graph panel's view (GTGraphView) with the samples of a
// 100,000-fix flight, painted into an image the size of a wide graph dock: a
// redraw (the selected fix moved, as on every playback tick), and a new track
// (samples built in the user's units, the curve reduced to the pixel columns,
// painted). Target: a redraw under 10 ms.
// Run: xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_UIPanels
#include "Analysis/GraphSeries.h"
#include "SVClasses/SVUnits.h"
#include "Toolkit/GTProperties.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "UI/Widgets/GTGraphView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int FIXES = 100000;
constexpr int GRAPH_WIDTH = 1200;  // [px] a graph dock across a wide window
constexpr int GRAPH_HEIGHT = 200;

int argc = 1;
char arg0[] = "bench_UIPanels";
char* argv[] = {arg0, nullptr};

QApplication& application() {
    static QApplication& app = *new QApplication(argc, argv);
    return app;
}

// A flight of n fixes a second apart: thermals and glides between 800 and 2600 m.
std::unique_ptr<Track> bigFlight(int n) {
    auto t = std::make_unique<Track>();
    for (int i = 0; i < n; ++i) {
        const double a = i * 0.002;
        auto* p = new TrackPoint(1000 + i, static_cast<float>(42.2 + 0.15 * std::sin(a)),
                                 static_cast<float>(1.3 + 0.2 * std::cos(a)),
                                 static_cast<float>(1700 + 800 * std::sin(a * 3) + 100 * std::sin(i * 0.05)));
        p->setTrack(t.get());
        t->push_back(p);
    }
    return t;
}

struct Graph {
    GTProperties properties;
    SVUnits units{properties};
    std::unique_ptr<Track> track = bigFlight(FIXES);
    GraphSamples samples;
    GTGraphView view;
    QImage image{GRAPH_WIDTH, GRAPH_HEIGHT, QImage::Format_ARGB32_Premultiplied};

    Graph() { view.resize(GRAPH_WIDTH, GRAPH_HEIGHT); }

    void feed() {
        samples = GraphSeries::samples(*track, GraphSeriesKind::Altitude, units, nullptr);
        view.setData(samples.x.data(), samples.y.data(), samples.x.size());
        view.setXRange(samples.minX, samples.maxX);
        view.setYRange(samples.minY, samples.maxY);
        view.setLabels("Time", "Altitude");
        view.setDataTypes(samples.xType, GraphLinearScale);
        view.setDataAvailable(samples.available);
    }

    void paint() {
        QPainter painter(&image);
        view.render(&painter);
    }
};

void BM_GraphRedraw100k(benchmark::State& state) {
    application();
    Graph g;
    g.feed();
    g.paint();
    int fix = 0;
    for (auto _ : state) {
        fix = (fix + 97) % FIXES;
        g.view.setSelectedPoint(fix);
        g.paint();
    }
    state.counters["fixes"] = FIXES;
    state.counters["width"] = GRAPH_WIDTH;
}
BENCHMARK(BM_GraphRedraw100k)->Unit(benchmark::kMillisecond);

void BM_GraphNewTrack100k(benchmark::State& state) {
    application();
    Graph g;
    for (auto _ : state) {
        g.feed();
        g.paint();
    }
    state.counters["fixes"] = FIXES;
}
BENCHMARK(BM_GraphNewTrack100k)->Unit(benchmark::kMillisecond);

}  // namespace
