// The free-distance search against a dynamic programme over all pairs on the same
// distances, on shapes where its pruning could go wrong: a log that circles and drifts
// (many earlier fixes almost equally far, the near fixes kept over many steps), one that
// stands still then leaves, one that goes back and forth, all fixes equal, one fix.
#include "Analysis/XCFreeDistanceSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Analysis/XCRangeTree.h"
#include "Analysis/XCRounding.h"

namespace {

// The best route's metres: every fix against every earlier one.
double exhaustive(const XCRangeTree& tree) {
    const std::size_t n = tree.size();
    std::vector<double> length(n, 0.0), next(n);
    for (int legs = 0; legs < 4; ++legs) {
        for (std::size_t i = 0; i < n; ++i) {
            next[i] = 0;
            for (std::size_t j = 0; j <= i; ++j)
                next[i] = std::max(next[i], length[j] + xcround::leg(tree.distance(j, i)));
        }
        length.swap(next);
    }
    return *std::max_element(length.begin(), length.end());
}

double legs(const XCRangeTree& tree, const XCCandidate& c) {
    const std::size_t route[] = {c.start, c.tp[0], c.tp[1], c.tp[2], c.finish};
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
        EXPECT_LE(route[k], route[k + 1]);
        sum += xcround::leg(tree.distance(route[k], route[k + 1]));
    }
    return sum;
}

// Positions in metres east and north of 45 N 6 E.
XCVec local(double east, double north) {
    const double metresPerDegree = 111195.0;
    return xcgeo::surfacePoint(45 + north / metresPerDegree, 6 + east / (metresPerDegree * std::cos(45 * M_PI / 180)));
}

std::vector<XCVec> shape(const std::string& name) {
    std::vector<XCVec> p;
    if (name == "circling and drifting") {
        // 3 m a step on circles of 300 m, drifting 40 m a turn, to the metre.
        for (int i = 0; i < 2500; ++i) {
            const double a = i / 100.0;
            p.push_back(local(std::round(300 * std::cos(a) + 0.06 * i), std::round(300 * std::sin(a) + 0.03 * i)));
        }
    } else if (name == "standing then leaving") {
        for (int i = 0; i < 400; ++i) p.push_back(local(0, 0));
        for (int i = 0; i < 600; ++i) p.push_back(local(7.0 * i, 0.5 * (i % 3)));
    } else if (name == "back and forth") {
        for (int i = 0; i < 2000; ++i) p.push_back(local(std::abs((i * 4) % 1600 - 800.0), 0.1 * i));
    } else if (name == "all equal") {
        p.assign(300, local(10, 10));
    } else if (name == "one fix") {
        p.push_back(local(0, 0));
    }
    return p;
}

}  // namespace

TEST(XCFreeDistanceSearch, MatchesAllPairsOnShapesThatDefeatPruning) {
    for (const char* name :
         {"circling and drifting", "standing then leaving", "back and forth", "all equal", "one fix"}) {
        SCOPED_TRACE(name);
        const XCRangeTree tree(shape(name));
        const XCCandidate c = XCFreeDistanceSearch(tree.points(), 1.0).run();
        ASSERT_TRUE(c.found);
        EXPECT_TRUE(c.optimal);
        const double best = exhaustive(tree);
        EXPECT_EQ(legs(tree, c), best);
        EXPECT_DOUBLE_EQ(c.value, xcround::points(best / 1000.0));
    }
}

TEST(XCFreeDistanceSearch, MatchesAllPairsOnRandomWanderings) {
    // Slow turns, stops and sudden reversals within a few hundred metres: the best
    // earlier fix jumps from one part of the log to another while the near fixes serve.
    std::mt19937 rnd(17);
    std::uniform_real_distribution<double> turn(-0.3, 0.3), step(0, 12), unit(0, 1);
    for (int walk = 0; walk < 40; ++walk) {
        std::vector<XCVec> p;
        double east = 0, north = 0, heading = 0;
        for (int i = 0; i < 400; ++i) {
            heading += turn(rnd);
            if (unit(rnd) < 0.02) heading += M_PI;
            const double s = unit(rnd) < 0.1 ? 0.0 : step(rnd);
            east += s * std::cos(heading);
            north += s * std::sin(heading);
            p.push_back(local(east, north));
        }
        const XCRangeTree tree(std::move(p));
        const XCCandidate c = XCFreeDistanceSearch(tree.points(), 1.0).run();
        ASSERT_TRUE(c.found);
        EXPECT_EQ(legs(tree, c), exhaustive(tree)) << "walk " << walk;
    }
}
