#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Analysis/GraphAxis.h"

namespace {

std::vector<const AxisMark*> marksOfLevel(const GraphAxis& axis, int level) {
    std::vector<const AxisMark*> out;
    for (const AxisMark& m : axis.getMarks())
        if (m.level == level) out.push_back(&m);
    return out;
}

}  // namespace

TEST(GraphAxis, DivisionSizes) {
    const struct {
        GraphScaleType type;
        double min, max;
        double sizes[3];
    } cases[] = {
        {GraphLinearScale, 0, 1500, {1000, 500, 100}},
        {GraphLinearScale, 800, 1050, {100, 50, 10}},  // 250: log10 2.4 rounds to 2
        {GraphLinearScale, -3, 4, {10, 5, 1}},         // 7: log10 0.85 rounds to 1
        {GraphLinearScale, 0, 0.2, {0.1, 0.05, 0.01}},
        {GraphTimeScale, 0, 60, {3600, 900, 300}},
    };
    for (const auto& c : cases) {
        double sizes[3];
        GraphAxis::divisionSizes(c.type, c.min, c.max, sizes);
        for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(sizes[i], c.sizes[i]) << c.min << ".." << c.max;
    }
}

TEST(GraphAxis, PositionsBelowZeroBelongToTheSameLevels) {
    const double sizes[3] = {1000, 500, 100};
    const struct {
        double v;
        int level;
    } cases[] = {{0, 0}, {1000, 0}, {-2000, 0}, {500, 1}, {-500, 1}, {-100, 2}, {300, 2}, {-1300, 2}, {50, -1}};
    for (const auto& c : cases) EXPECT_EQ(GraphAxis::levelOf(c.v, sizes), c.level) << c.v;
    const double time[3] = {3600, 900, 300};
    EXPECT_EQ(GraphAxis::levelOf(7200.00001, time), 0);
}

TEST(GraphAxis, LabelsAndCrossing) {
    EXPECT_EQ(GraphAxis::labelText(GraphTimeScale, 3600, 3600, 0), "1:00");
    EXPECT_EQ(GraphAxis::labelText(GraphTimeScale, 900, 900, 0), "0:15");
    EXPECT_EQ(GraphAxis::labelText(GraphTimeScale, 0, 3600, 13.5 * 3600), "13:30");
    EXPECT_EQ(GraphAxis::labelText(GraphTimeScale, 25 * 3600, 3600, 0), "1:00");  // the clock of a day
    EXPECT_EQ(GraphAxis::labelText(GraphLinearScale, 1500, 500, 0), "1500");
    EXPECT_EQ(GraphAxis::labelText(GraphLinearScale, -0.0, 500, 0), "0");
    EXPECT_EQ(GraphAxis::labelText(GraphLinearScale, 0.25, 0.05, 0), "0.2");
    EXPECT_EQ(GraphAxis::labelText(GraphLinearScale, 2, 1, 0), "2.0");
    EXPECT_DOUBLE_EQ(GraphAxis::crossing(-3, 4), 0);
    EXPECT_DOUBLE_EQ(GraphAxis::crossing(800, 1050), 800);
    EXPECT_DOUBLE_EQ(GraphAxis::crossing(-9, -2), -2);
}

TEST(GraphAxis, FiveHourFlightOnANarrowPlot) {
    // 245 points for 5 h: an hour is 49 points, a quarter 12.25, five minutes 4.1.
    const GraphAxis axis(GraphTimeScale, 0, 5 * 3600, 245, false, GraphAxis::X_LABEL_SPACING);
    EXPECT_TRUE(axis.level(0).drawTick && axis.level(0).drawLabel);
    EXPECT_TRUE(axis.level(1).drawTick);
    EXPECT_FALSE(axis.level(1).drawLabel);
    EXPECT_FALSE(axis.level(2).drawTick || axis.level(2).drawLabel || axis.level(2).drawGrid);
    EXPECT_TRUE(marksOfLevel(axis, 2).empty());
    const auto hours = marksOfLevel(axis, 0);
    ASSERT_EQ(hours.size(), 6u);  // 0:00 to 5:00
    const char* labels[] = {"0:00", "1:00", "2:00", "3:00", "4:00", "5:00"};
    for (std::size_t i = 0; i < hours.size(); ++i) {
        EXPECT_EQ(hours[i]->label, labels[i]);
        // The axis crosses at 0: no tick there, the label stays.
        EXPECT_EQ(hours[i]->tick, i != 0);
        EXPECT_FALSE(hours[i]->grid);
    }
    const auto quarters = marksOfLevel(axis, 1);
    EXPECT_EQ(quarters.size(), 15u);
    for (const AxisMark* m : quarters) {
        EXPECT_TRUE(m->tick);
        EXPECT_TRUE(m->label.empty());
    }
    EXPECT_TRUE(axis.getUnmatched().empty());
}

TEST(GraphAxis, AltitudeAxisWithGridLines) {
    // 1500 m on 300 points: 1000 m is 200 points, 500 m 100, 100 m 20.
    const GraphAxis axis(GraphLinearScale, 700, 2200, 300, true, GraphAxis::Y_LABEL_SPACING);
    EXPECT_DOUBLE_EQ(axis.getCrossing(), 700);
    std::vector<double> values;
    for (const AxisMark& m : axis.getMarks()) {
        EXPECT_TRUE(m.grid || m.value == 700) << m.value;
        EXPECT_FALSE(m.tick);
        values.push_back(m.value);
    }
    ASSERT_EQ(values.size(), 16u);  // 700, 800, ... 2200
    EXPECT_DOUBLE_EQ(values.front(), 700);
    EXPECT_DOUBLE_EQ(values.back(), 2200);
    EXPECT_EQ(axis.getMarks()[3].level, 0);  // 1000
    EXPECT_EQ(axis.getMarks()[3].label, "1000");
    // A tiny plot draws nothing at all.
    const GraphAxis tiny(GraphLinearScale, 700, 2200, 5, true, GraphAxis::Y_LABEL_SPACING);
    EXPECT_TRUE(tiny.getMarks().empty());
    // Values far from zero do not make the walk run away.
    const GraphAxis far(GraphLinearScale, 1e17, 1e17 + 1000, 300, true, GraphAxis::Y_LABEL_SPACING);
    EXPECT_LE(far.getMarks().size(), 32u);
}
