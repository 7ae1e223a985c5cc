#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Analysis/GraphSeries.h"
#include "AnalysisTestSupport.h"

using analysistest::makeTrack;

namespace {
const float NaN = std::numeric_limits<float>::quiet_NaN();
// Ground at 200 m north of 45.015, no data south of it.
const TerrainHeight terrain = [](double lat, double) { return lat > 45.015 ? 200.0 : NAN; };
}  // namespace

TEST(GraphSeries, AltitudeAgainstTimeInTheUsersUnitWithGaps) {
    auto t = makeTrack({{1000, 45.00, 6, 1000}, {1060, 45.01, 6, NaN}, {1120, 45.02, 6, 1300}, {1180, 45.03, 6, 1200}});
    analysistest::Units feet(2, 1);
    const GraphSamples s = GraphSeries::samples(*t, GraphSeriesKind::Altitude, feet.units, terrain);
    ASSERT_TRUE(s.available);
    EXPECT_EQ(s.xType, GraphTimeScale);
    EXPECT_EQ(s.xTitle, "Time");
    EXPECT_EQ(s.yTitle, "Altitude");
    EXPECT_DOUBLE_EQ(s.maxX, 180);
    ASSERT_EQ(s.x.size(), 4u);
    EXPECT_FLOAT_EQ(s.x[2], 120);
    EXPECT_FLOAT_EQ(s.y[0], 1000 * 3.28083989501f);
    EXPECT_TRUE(std::isnan(s.y[1]));  // a gap, not a drop to 0
    EXPECT_NEAR(s.minY, 3280.84, 0.01);
    EXPECT_NEAR(s.maxY, 4265.09, 0.01);
}

TEST(GraphSeries, RatesHeightAboveGroundAndPressure) {
    auto t = makeTrack({{0, 45.00, 6, 1000}, {10, 45.01, 6, 1020}, {20, 45.02, 6, 1010}, {30, 45.03, 6, 1040}});
    analysistest::Units metric;
    const GraphSamples vz = GraphSeries::samples(*t, GraphSeriesKind::VerticalSpeed, metric.units, terrain);
    ASSERT_TRUE(vz.available);
    EXPECT_FLOAT_EQ(vz.y[0], 2);
    EXPECT_FLOAT_EQ(vz.y[1], -1);
    EXPECT_FLOAT_EQ(vz.y[3], 3);  // the last fix repeats the last segment
    const GraphSamples speed = GraphSeries::samples(*t, GraphSeriesKind::GroundSpeed, metric.units, terrain);
    // The fixes keep single-precision coordinates.
    EXPECT_NEAR(speed.y[0], GTCoordinates::approxDist4d(45, 6, 45.01f, 6) / 10 * 3.6, 1e-3);
    EXPECT_EQ(speed.yTitle, "Ground speed");

    const GraphSamples agl = GraphSeries::samples(*t, GraphSeriesKind::HeightAboveGround, metric.units, terrain);
    ASSERT_TRUE(agl.available);
    EXPECT_TRUE(std::isnan(agl.y[0]) && std::isnan(agl.y[1]));  // no terrain there
    EXPECT_FLOAT_EQ(agl.y[2], 810);
    EXPECT_FLOAT_EQ(agl.y[3], 840);
    EXPECT_DOUBLE_EQ(GraphSeries::value(*t, GraphSeriesKind::HeightAboveGround, 3, terrain), 840);
    EXPECT_TRUE(std::isnan(GraphSeries::value(*t, GraphSeriesKind::HeightAboveGround, 3, nullptr)));

    EXPECT_FALSE(GraphSeries::offers(*t, GraphSeriesKind::PressureAltitude, true));
    EXPECT_FALSE(GraphSeries::offers(*t, GraphSeriesKind::HeightAboveGround, false));
    EXPECT_TRUE(GraphSeries::offers(*t, GraphSeriesKind::VerticalSpeed, false));
    t->setPressureAltitudes({990, 1005, NaN, 1030});
    EXPECT_TRUE(GraphSeries::offers(*t, GraphSeriesKind::PressureAltitude, false));
    const GraphSamples baro = GraphSeries::samples(*t, GraphSeriesKind::PressureAltitude, metric.units, terrain);
    EXPECT_FLOAT_EQ(baro.y[1], 1005);
    EXPECT_TRUE(std::isnan(baro.y[2]));
    EXPECT_DOUBLE_EQ(baro.minY, 990);
}

TEST(GraphSeries, RatesOfADenseLogAreAveragedOverTheWindow) {
    // One fix a second, climbing a whole metre every two seconds, north at 0.0001 deg a second.
    auto t = std::make_unique<Track>();
    for (int i = 0; i <= 20; ++i) {
        auto* p = new TrackPoint(i, 45.0f + 0.0001f * i, 6.0f, 1000.0f + static_cast<float>(i / 2));
        p->setTrack(t.get());
        t->push_back(p);
    }
    ASSERT_DOUBLE_EQ(GraphSeries::RATE_WINDOW, 10.0);
    analysistest::Units metric(2, 2, 4, 4);
    const GraphSamples vz = GraphSeries::samples(*t, GraphSeriesKind::VerticalSpeed, metric.units, terrain);
    EXPECT_FLOAT_EQ(vz.y[10], 0.5);      // (1007 - 1002) m over 10 s, not 0 or 1
    EXPECT_FLOAT_EQ(vz.y[0], 2.0f / 5);  // the window is cut by the start
    EXPECT_DOUBLE_EQ(GraphSeries::value(*t, GraphSeriesKind::VerticalSpeed, 10, terrain), 0.5);
    const GraphSamples speed = GraphSeries::samples(*t, GraphSeriesKind::GroundSpeed, metric.units, terrain);
    EXPECT_NEAR(speed.y[10], GraphSeries::value(*t, GraphSeriesKind::GroundSpeed, 10, terrain), 1e-4);
    EXPECT_NEAR(speed.y[10], GTCoordinates::approxDist4d(45.0005f, 6, 45.0015f, 6) / 10, 1e-3);
    // A window end without altitude: the fix's own segment.
    (*t)[16]->altValid = false;
    EXPECT_DOUBLE_EQ(GraphSeries::value(*t, GraphSeriesKind::VerticalSpeed, 11, terrain), 1.0);
}

TEST(GraphSeries, WhatCannotBePlotted) {
    analysistest::Units metric;
    auto one = makeTrack({{0, 45, 6, 1000}});
    EXPECT_FALSE(GraphSeries::samples(*one, GraphSeriesKind::Altitude, metric.units, terrain).available);
    auto flat = makeTrack({{0, 45, 6, 1000}, {10, 45.1, 6, 1000}, {20, 45.2, 6, 1000}});
    EXPECT_FALSE(GraphSeries::samples(*flat, GraphSeriesKind::Altitude, metric.units, terrain).available);
    auto noAltitude = makeTrack({{0, 45, 6, NaN}, {10, 45.1, 6, NaN}});
    EXPECT_FALSE(GraphSeries::samples(*noAltitude, GraphSeriesKind::Altitude, metric.units, terrain).available);
    // All fixes at one time: plotted against the fix number.
    auto sameTime = makeTrack({{50, 45, 6, 1000}, {50, 45.1, 6, 1100}, {50, 45.2, 6, 1050}});
    const GraphSamples s = GraphSeries::samples(*sameTime, GraphSeriesKind::Altitude, metric.units, terrain);
    ASSERT_TRUE(s.available);
    EXPECT_EQ(s.xType, GraphLinearScale);
    EXPECT_EQ(s.xTitle, "Sample");
    EXPECT_FLOAT_EQ(s.x[2], 2);
    EXPECT_DOUBLE_EQ(s.maxX, 2);
    // ... and its rates, over no time, have no value.
    EXPECT_FALSE(GraphSeries::samples(*sameTime, GraphSeriesKind::VerticalSpeed, metric.units, terrain).available);
}

TEST(GraphSeries, ClickedValueToSample) {
    const std::vector<float> x = {0, 10, 20, 20, 40};
    const struct {
        double v;
        unsigned index;
    } cases[] = {{-5, 0}, {0, 0}, {0.5, 1}, {10, 1}, {15, 2}, {20, 2}, {25, 4}, {40, 4}, {99, 4}};
    for (const auto& c : cases) EXPECT_EQ(GraphSeries::indexAt(x.data(), x.size(), c.v), c.index) << c.v;
    EXPECT_EQ(GraphSeries::indexAt(nullptr, 0, 5), 0u);
}
