#include "Toolkit/ScaleTicks.h"
#include "Toolkit/Color.h"
#include "Toolkit/GradientEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::vector<std::string> labels(const ScaleTicks& t) {
    std::vector<std::string> out;
    for (const ScaleTick& tick : t.ticks) out.push_back(tick.label);
    return out;
}

TEST(ScaleTicks, StepsAndLabelsOfTheRulersOfTheGradientEditors) {
    struct Case {
        double from, to;
        double step;
        std::vector<std::string> labels;
    };
    const double fpm = 196.850393701;  // feet per minute in one metre per second
    for (const Case& c :
         {Case{0, 5000, 1000, {"0", "1000", "2000", "3000", "4000", "5000"}},
          Case{-10 * fpm, 10 * fpm, 1000, {"-1000", "0", "1000"}}, Case{-10, 10, 10, {"-10", "0", "10"}},
          Case{0, 5, 1, {"0.0", "1.0", "2.0", "3.0", "4.0", "5.0"}}}) {
        SCOPED_TRACE(c.to);
        // A ruler 200 pixels wide with a margin of 10 on both sides.
        const ScaleTicks t = ScaleTicks::compute(c.from, c.to, 180);
        EXPECT_EQ(t.step, c.step);
        EXPECT_EQ(labels(t), c.labels);
    }
    const ScaleTicks t = ScaleTicks::compute(0, 5000, 180);
    EXPECT_DOUBLE_EQ(t.ticks.front().x, 0);
    EXPECT_DOUBLE_EQ(t.ticks.back().x, 180);
}

TEST(ScaleTicks, CrowdedLabelsAreDroppedFromTheLeft) {
    // The terrain ruler in feet: -32808..29528 over 180 pixels puts a tick every ~29 pixels,
    // closer than a six-character label is wide.
    ScaleTicks t = ScaleTicks::compute(-32808, 29528, 180);
    ASSERT_EQ(t.step, 10000);
    t.dropCrowdedLabels([](const std::string& label) { return 6.0 * label.size(); }, 4);
    EXPECT_EQ(labels(t), (std::vector<std::string>{"-30000", "", "-10000", "0", "10000", ""}));
    // Labels that fit all stay.
    ScaleTicks roomy = ScaleTicks::compute(0, 5000, 180);
    roomy.dropCrowdedLabels([](const std::string& label) { return 6.0 * label.size(); }, 4);
    EXPECT_EQ(labels(roomy), (std::vector<std::string>{"0", "1000", "2000", "3000", "4000", "5000"}));
}

TEST(ScaleTicks, EmptyOrHostileRangesGiveNoTicks) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    for (auto [from, to, length] : std::vector<std::tuple<double, double, double>>{
             {5, 5, 180}, {5, 1, 180}, {0, 5000, 0}, {0, inf, 180}, {nan, 1, 180}, {-1e300, 1e300, 1e-300}}) {
        EXPECT_TRUE(ScaleTicks::compute(from, to, length).ticks.empty()) << from << " " << to << " " << length;
    }
    EXPECT_LE(ScaleTicks::compute(0, 1e9, 1e12).ticks.size(), ScaleTicks::MAX_TICKS);
}

TEST(GradientEdit, DraggedKeysStopAtTheirNeighboursAndAtTheRange) {
    GTColorGradient g;
    g.addColor(GTColor(0, 0, 1, 1), 100);
    g.addColor(GTColor(0, 1, 0, 1), 1000);
    g.addColor(GTColor(1, 0, 0, 1), 3000);
    EXPECT_EQ(GradientEdit::clampKeyPosition(g, 1, 3500, 0, 5000), 3000);  // stops at the next key
    EXPECT_EQ(GradientEdit::clampKeyPosition(g, 1, 50, 0, 5000), 100);     // and at the previous one
    EXPECT_EQ(GradientEdit::clampKeyPosition(g, 1, 2000, 0, 5000), 2000);
    EXPECT_EQ(GradientEdit::clampKeyPosition(g, 0, -400, 0, 5000), 0);     // the first stops at the minimum
    EXPECT_EQ(GradientEdit::clampKeyPosition(g, 2, 9000, 0, 5000), 5000);  // the last at the maximum
    EXPECT_FLOAT_EQ(GradientEdit::valueAtColumn(50, 200, 0, 5000), 1250);
}

}  // namespace
