// Cross-country claims: against an exhaustive search on small flights, on flights of
// known shape, on degenerate input, and on real logs against igc-xc-score's results.
#include "Analysis/XCScore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "Analysis/XCRounding.h"
#include "AnalysisTestSupport.h"
#include "Document/SVDocument.h"
#include "Tracks/Track.h"
#include "support/TestSupport.h"

using analysistest::along;
using analysistest::at;
using analysistest::geodesic;

namespace {

const XCClaim* claimNamed(const XCScore& score, const std::string& name) {
    for (const XCClaim& c : score.claims)
        if (c.type.name == name) return &c;
    return nullptr;
}

// The best score of each route type by exhaustive search on geodesics, with the same
// rounding (-1 when no route of the type exists). Free distance by dynamic programming
// over all pairs, triangles by trying every three fixes.
double exhaustive(const std::vector<XCPosition>& p, const XCRouteType& type) {
    const std::size_t n = p.size();
    std::vector<std::vector<double>> d(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) d[i][j] = d[j][i] = geodesic(p[i], p[j]);
    auto leg = [&](std::size_t i, std::size_t j) { return xcround::leg(d[i][j]); };
    if (type.shape == XCShape::FreeDistance) {
        std::vector<double> length(n, 0.0);
        for (int legs = 0; legs < 4; ++legs) {
            std::vector<double> next(n, 0.0);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j <= i; ++j) next[i] = std::max(next[i], length[j] + leg(j, i));
            length = next;
        }
        return xcround::points(type.multiplier * *std::max_element(length.begin(), length.end()) / 1000.0);
    }
    // gap[a][b]: closest pair of a fix up to a and a fix from b on.
    std::vector<std::vector<double>> gap(n, std::vector<double>(n, 0.0));
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = n; b-- > a + 1;) {
            double g = d[a][b];
            if (a > 0) g = std::min(g, gap[a - 1][b]);
            if (b + 1 < n) g = std::min(g, gap[a][b + 1]);
            gap[a][b] = g;
        }
    double best = -1;
    for (std::size_t t1 = 0; t1 < n; ++t1)
        for (std::size_t t3 = t1 + 1; t3 < n; ++t3)
            for (std::size_t t2 = t1; t2 <= t3; ++t2) {
                const double a = leg(t1, t2), b = leg(t2, t3), c = leg(t3, t1), perimeter = a + b + c;
                if (std::min({a, b, c}) < type.minSideFraction * perimeter) continue;
                if (gap[t1][t3] > xcround::leg(type.allowedGap(perimeter))) continue;
                const double penalty = type.gapPenalty(gap[t1][t3]) > 0 ? xcround::leg(gap[t1][t3]) : 0.0;
                best = std::max(best, xcround::points(type.multiplier * (perimeter - penalty) / 1000.0));
            }
    return best;
}

// A flight through a few random corners within 25 km, back near the start or not, with
// fixes every 1.5 km pushed off the legs by up to 300 m.
std::vector<XCPosition> randomFlight(std::mt19937& rnd) {
    std::uniform_real_distribution<double> km(-25, 25), noise(-0.3, 0.3), home(0, 8);
    std::uniform_int_distribution<int> corners(2, 5);
    std::vector<XCPosition> c{at(0, 0)};
    const int k = corners(rnd);
    for (int i = 0; i < k; ++i) c.push_back(at(km(rnd), km(rnd)));
    c.push_back(at(home(rnd), home(rnd)));
    std::vector<XCPosition> fixes = along(c, 1.5);
    for (XCPosition& f : fixes) {
        const XCPosition moved = at(noise(rnd), noise(rnd));
        f.latitude += moved.latitude - 45.0;
        f.longitude += moved.longitude - 6.0;
    }
    return fixes;
}

}  // namespace

TEST(XCScore, EveryRouteTypeMatchesAnExhaustiveSearch) {
    std::mt19937 rnd(2024);
    for (int flight = 0; flight < 12; ++flight) {
        const std::vector<XCPosition> fixes = randomFlight(rnd);
        for (const XCRules& rules : {XCRules::ffvl(), XCRules::xcontest()}) {
            const XCScore score = scoreCrossCountry(fixes, rules);
            for (const XCRouteType& type : rules.types) {
                const double expected = exhaustive(fixes, type);
                const XCClaim* claim = claimNamed(score, type.name);
                SCOPED_TRACE("flight " + std::to_string(flight) + " (" + std::to_string(fixes.size()) + " fixes), " +
                             rules.name + " " + type.name);
                if (expected < 0) {
                    EXPECT_EQ(claim, nullptr);
                    continue;
                }
                ASSERT_NE(claim, nullptr);
                // One rounding step either way: the optimiser's distances and the
                // geodesic can round a leg differently.
                EXPECT_NEAR(claim->score, expected, 0.011 * type.multiplier + 1e-4 * expected);
                EXPECT_LE(claim->start, claim->turnpoints[0]);
                EXPECT_LE(claim->turnpoints[0], claim->turnpoints[1]);
                EXPECT_LE(claim->turnpoints[1], claim->turnpoints[2]);
                EXPECT_LE(claim->turnpoints[2], claim->finish);
                EXPECT_LT(claim->finish, fixes.size());
            }
        }
    }
}

TEST(XCScore, FlightsOfKnownShape) {
    const XCPosition a = at(0, 0), b = at(30, 0), c = at(15, 25.98), flatC = at(20, 6);
    // The last leg of the triangle a-b-c stopped short of a by `km`.
    auto shortOf = [&](double km) { return at(km * 15 / 30.0, km * 25.98 / 30.0); };
    const double equilateral =
        xcround::leg(geodesic(a, b)) + xcround::leg(geodesic(b, c)) + xcround::leg(geodesic(c, a));
    const double flat =
        xcround::leg(geodesic(a, b)) + xcround::leg(geodesic(b, flatC)) + xcround::leg(geodesic(flatC, a));
    struct Case {
        const char* what;
        std::vector<XCPosition> corners;
        XCRules rules;
        const char* type;  // the best claim's route type
        double score;
    };
    const std::vector<Case> cases = {
        {"straight 30 km", {a, b}, XCRules::ffvl(), "Distance 3 points", geodesic(a, b) / 1000},
        {"closed FAI triangle", {a, b, c, a}, XCRules::ffvl(), "Triangle FAI", 1.4 * equilateral / 1000},
        {"closed FAI triangle", {a, b, c, a}, XCRules::xcontest(), "Closed FAI Triangle", 1.6 * equilateral / 1000},
        {"flat triangle", {a, b, flatC, a}, XCRules::ffvl(), "Triangle plat", 1.2 * flat / 1000},
        // 2 km short: within 3 km, not deducted by the FFVL; within 5 %, deducted by XContest.
        {"FAI triangle 2 km open", {a, b, c, shortOf(2)}, XCRules::ffvl(), "Triangle FAI", 1.4 * equilateral / 1000},
        {"FAI triangle 2 km open",
         {a, b, c, shortOf(2)},
         XCRules::xcontest(),
         "Closed FAI Triangle",
         1.6 * (equilateral - 2000) / 1000},
        // 10 km short: beyond the FFVL's 5 %, a free distance; within XContest's 20 %.
        {"FAI triangle 10 km open",
         {a, b, c, shortOf(10)},
         XCRules::ffvl(),
         "Distance 3 points",
         (xcround::leg(geodesic(a, b)) + xcround::leg(geodesic(b, c)) + xcround::leg(geodesic(c, shortOf(10)))) / 1000},
        {"FAI triangle 10 km open",
         {a, b, c, shortOf(10)},
         XCRules::xcontest(),
         "FAI Triangle",
         1.4 * (equilateral - 10000) / 1000},
    };
    for (const Case& k : cases) {
        const XCScore score = scoreCrossCountry(along(k.corners, 0.1), k.rules);
        ASSERT_NE(score.best(), nullptr) << k.what;
        EXPECT_EQ(score.best()->type.name, k.type) << k.what << " " << k.rules.name;
        // Legs are rounded to 10 m each, and a route may gain up to 5 m per leg by it.
        EXPECT_NEAR(score.best()->score, k.score, 0.03 * score.best()->type.multiplier)
            << k.what << " " << k.rules.name;
    }
}

TEST(XCScore, EmptyDegenerateAndInvalidPositions) {
    EXPECT_EQ(scoreCrossCountry(std::vector<XCPosition>{}, XCRules::ffvl()).best(), nullptr);
    const XCScore one = scoreCrossCountry(std::vector<XCPosition>{at(1, 1)}, XCRules::ffvl());
    ASSERT_NE(one.best(), nullptr);
    EXPECT_EQ(one.best()->type.code, "od");
    EXPECT_EQ(one.best()->score, 0.0);
    const XCScore still = scoreCrossCountry(std::vector<XCPosition>(50, at(1, 1)), XCRules::xcontest());
    ASSERT_NE(still.best(), nullptr);
    EXPECT_EQ(still.best()->score, 0.0);
    // Closed at the very fix it started from, a triangle of nothing is still closed.
    EXPECT_EQ(still.claims.size(), XCRules::xcontest().types.size());
    // A triangle of 60 m closed exactly: the accepted gap rounds to 10 m or nothing.
    const std::vector<XCPosition> tiny = along({at(0, 0), at(0.02, 0), at(0.01, 0.017), at(0, 0)}, 0.004);
    const XCRules xcontest = XCRules::xcontest();
    const XCScore small = scoreCrossCountry(tiny, xcontest);
    for (const XCRouteType& type : xcontest.types) {
        const XCClaim* claim = claimNamed(small, type.name);
        ASSERT_NE(claim, nullptr) << type.name;
        EXPECT_NEAR(claim->score, exhaustive(tiny, type), 0.011 * type.multiplier) << type.name;
    }

    // Positions no receiver gives are left out; indices stay the log's.
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    std::vector<XCPosition> fixes = along({at(0, 0), at(10, 0)}, 0.5);
    fixes.insert(fixes.begin() + 5, XCPosition{NaN, 6.0});
    fixes.insert(fixes.begin(), XCPosition{95.0, 6.0});
    fixes.push_back(XCPosition{45.0, 400.0});
    const XCScore score = scoreCrossCountry(fixes, XCRules::ffvl());
    ASSERT_NE(score.best(), nullptr);
    EXPECT_NEAR(score.best()->distance, 10000.0, 25.0);
    EXPECT_EQ(score.best()->start, 1u);
    EXPECT_EQ(score.best()->finish, fixes.size() - 2);
}

TEST(XCScore, RealLogsScoreAsIgcXcScoreDoes) {
    // Best claims igc-xc-score 1.8.0 gives for these files (its command-line tool with
    // scoring=FFVL or scoring=XContest); the target is 0.1 %.
    struct Case {
        const char* file;
        XCRules rules;
        const char* type;
        double score;
    };
    const std::vector<Case> cases = {
        {"igc/0246.igc", XCRules::ffvl(), "fai", 30.69},
        {"igc/0246.igc", XCRules::xcontest(), "fai", 34.56},
        {"igc/skytraxx21-2023-04-15.igc", XCRules::ffvl(), "fai", 7.20},
        {"igc/parse-0-benchmark-0.igc", XCRules::ffvl(), "od", 707.77},
        {"igc/654G6NG1.IGC", XCRules::xcontest(), "fai", 1227.25},
        {"igc/IGC4FuKqf.igc", XCRules::ffvl(), "fai", 165.07},
    };
    for (const Case& k : cases) {
        const auto path = testsupport::sharedData(k.file);
        SKIP_IF_MISSING(path);
        const std::unique_ptr<SVDocument> doc = analysistest::readIgc(path);
        ASSERT_TRUE(doc && doc->getTrackNumber() > 0) << k.file;
        const Track& track = *doc->getTrack(0);
        const XCScore score = scoreCrossCountry(track, k.rules);
        ASSERT_NE(score.best(), nullptr) << k.file;
        EXPECT_EQ(score.best()->type.code, k.type) << k.file << " " << k.rules.name;
        EXPECT_NEAR(score.best()->score, k.score, 1e-3 * k.score) << k.file << " " << k.rules.name;
        EXPECT_LT(score.best()->finish, track.size());
    }
}
