#include "Elevation/DemBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Binary-exact spacing, so that positions on samples are exact.
constexpr double GRID = 0.125;
constexpr double WEST = 6.0;
constexpr double NORTH = 46.0;
constexpr short M = -9999;

// A block whose samples are given row by row, north row first.
std::unique_ptr<DemBuffer> makeBuffer(const std::vector<short>& samples, int columns, int rows) {
    short* copy = new short[samples.size()];
    std::copy(samples.begin(), samples.end(), copy);
    return std::make_unique<DemBuffer>(GTRectangle(WEST, NORTH, (columns - 1) * GRID, (rows - 1) * GRID), copy, GRID,
                                       GRID, columns, rows);
}

double lonOf(double column) { return WEST + column * GRID; }
double latOf(double row) { return NORTH - row * GRID; }

// 6 x 6 block with varied heights: sample (c, r) = 100 + 7c + 3r + (c*r % 5).
std::vector<short> variedGrid() {
    std::vector<short> s;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) s.push_back(static_cast<short>(100 + 7 * c + 3 * r + (c * r) % 5));
    return s;
}

const Elevation::Interpolation ALL_MODES[] = {Elevation::None, Elevation::Bilinear, Elevation::Bilinear2,
                                              Elevation::Bicubic};

}  // namespace

TEST(DemBuffer, PointOnASampleGivesThatSampleInEveryMode) {
    auto buffer = makeBuffer(variedGrid(), 6, 6);
    const int positions[][2] = {{0, 0}, {2, 3}, {5, 5}, {5, 0}, {1, 4}};
    for (auto mode : ALL_MODES) {
        for (const auto& p : positions) {
            const double fx = p[0];
            const double fy = p[1];
            EXPECT_FLOAT_EQ(buffer->getElevation(latOf(fy), lonOf(fx), mode), buffer->sampleAt(p[0], p[1]))
                << "mode " << mode << " at " << p[0] << "," << p[1];
        }
    }
}

TEST(DemBuffer, CellCentreValuesPerMode) {
    // One 2 x 2 cell: NW 100, NE 200, SW 300, SE 400.
    auto buffer = makeBuffer({100, 200, 300, 400}, 2, 2);
    const double lat = latOf(0.5);
    const double lon = lonOf(0.5);
    EXPECT_FLOAT_EQ(buffer->getElevation(lat, lon, Elevation::None), 100.0f);
    EXPECT_FLOAT_EQ(buffer->getElevation(lat, lon, Elevation::Bilinear), 250.0f);
    EXPECT_FLOAT_EQ(buffer->getElevation(lat, lon, Elevation::Bilinear2), 250.0f);
    // A quarter of the way east on the north edge: the bilinear blend, and the inverse
    // squared distances 1/16, 1/(9/16), 1/(9/16+1), 1/(1/16+1).
    const double lonQ = lonOf(0.25);
    EXPECT_NEAR(buffer->getElevation(latOf(0), lonQ, Elevation::Bilinear), 125.0, 1e-3);
    const double w[4] = {16.0, 16.0 / 9.0, 16.0 / 25.0, 16.0 / 17.0};
    const double expected = (100 * w[0] + 200 * w[1] + 400 * w[2] + 300 * w[3]) / (w[0] + w[1] + w[2] + w[3]);
    EXPECT_NEAR(buffer->getElevation(latOf(0), lonQ, Elevation::Bilinear2), expected, 1e-3);
}

TEST(DemBuffer, BicubicReproducesALinearSlopeInsideAndRepeatsEdgeSamplesOutside) {
    std::vector<short> ramp;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) ramp.push_back(static_cast<short>(10 * c));
    auto buffer = makeBuffer(ramp, 8, 8);
    EXPECT_FLOAT_EQ(buffer->getElevation(latOf(3.5), lonOf(4.5), Elevation::Bicubic), 45.0f);
    // First column: column -1 repeats column 0, so the weights -1/8, 5/8, 5/8, -1/8 meet
    // 0, 0, 10, 20: 3.75, truncated to 3.
    EXPECT_FLOAT_EQ(buffer->getElevation(latOf(3.5), lonOf(0.5), Elevation::Bicubic), 3.0f);
}

TEST(DemBuffer, BicubicMissingSamples) {
    struct Case {
        const char* what;
        short base;
        std::vector<std::pair<int, int>> missing;  // (column, row) of a 4 x 4 block
        float expected;
    };
    // Query at the centre of the middle cell (columns 1-2, rows 1-2): kernel weights per
    // axis -1/8, 5/8, 5/8, -1/8, so each inner sample weighs 25/64.
    const Case cases[] = {
        {"all four corners missing", 100, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, -9999.0f},
        // 100 x (1 - 25/64) + (-10) x 25/64 = 57.03 -> 57
        {"one corner missing, positive blend", 100, {{1, 1}}, 57.0f},
        // 0 x ... + (-10) x 25/64 = -3.9 -> -3, negative with a missing corner
        {"one corner missing, negative blend", 0, {{2, 2}}, -9999.0f},
        {"outer samples missing leave a flat field flat", 100, {{0, 0}, {3, 1}, {2, 3}}, 100.0f},
    };
    for (const Case& c : cases) {
        std::vector<short> grid(16, c.base);
        for (auto [col, row] : c.missing) grid[col + 4 * row] = M;
        auto buffer = makeBuffer(grid, 4, 4);
        EXPECT_FLOAT_EQ(buffer->getElevation(latOf(1.5), lonOf(1.5), Elevation::Bicubic), c.expected) << c.what;
    }
}

TEST(DemBuffer, MissingSamplesTakePartAsTheyAreInTheOtherModes) {
    auto buffer = makeBuffer({M, 100, 100, 100}, 2, 2);
    EXPECT_FLOAT_EQ(buffer->getElevation(latOf(0.25), lonOf(0.25), Elevation::None), -9999.0f);
    EXPECT_NEAR(buffer->getElevation(latOf(0.5), lonOf(0.5), Elevation::Bilinear), (M + 300) / 4.0, 1e-3);
}

TEST(DemBuffer, PointOutsideTheBlockWritesTheErrorLine) {
    auto buffer = makeBuffer(variedGrid(), 6, 6);
    testing::internal::CaptureStderr();
    const float h = buffer->getElevation(latOf(2), lonOf(-0.25), Elevation::Bicubic);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: coordinate out of range"), std::string::npos);
    EXPECT_FLOAT_EQ(h, Elevation::NODATA);
}

TEST(DemBuffer, SamplingIsQuietInsideTheBlock) {
    auto buffer = makeBuffer(variedGrid(), 6, 6);
    testing::internal::CaptureStderr();
    for (double fy = 0; fy <= 5; fy += 0.37)
        for (double fx = 0; fx <= 5; fx += 0.41)
            for (auto mode : ALL_MODES) buffer->getElevation(latOf(fy), lonOf(fx), mode);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

namespace {

// The cubic convolution written out literally: sixteen (weight, value) pairs, their
// normalised sum truncated, with the missing-sample rules.
float referenceBicubic(const std::vector<short>& s, int columns, int rows, double fx, double fy) {
    auto v = [&](int c, int r) {
        return static_cast<int>(s[std::clamp(c, 0, columns - 1) + std::clamp(r, 0, rows - 1) * columns]);
    };
    auto m1 = [](double t) {
        t = std::fabs(t);
        return t * t * t - 2 * t * t + 1;
    };
    auto m2 = [](double t) {
        t = std::fabs(t);
        return -t * t * t + 5 * t * t - 8 * t + 4;
    };
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const double dx = fx - x0, dy = fy - y0;
    const double cw[4] = {m2(1 + dx), m1(dx), m1(1 - dx), m2(2 - dx)};
    const double rw[4] = {m2(1 + dy), m1(dy), m1(1 - dy), m2(2 - dy)};
    bool innerMissing = false, allInnerMissing = true;
    double sum = 0, wsum = 0;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const bool inner = (r == 1 || r == 2) && (c == 1 || c == 2);
            double value = v(x0 - 1 + c, y0 - 1 + r);
            double w = cw[c] * rw[r];
            if (value == M) {
                if (inner) {
                    innerMissing = true;
                    value = -10;
                } else {
                    w = 0;
                    value = 0;
                }
            } else if (inner) {
                allInnerMissing = false;
            }
            sum += w * value;
            wsum += w;
        }
    }
    if (allInnerMissing) return M;
    const int h = static_cast<int>(sum / wsum);
    return (h < 0 && innerMissing) ? M : h;
}

}  // namespace

TEST(DemBuffer, BicubicAgreesWithTheLiteralSumInAnyVisitingOrder) {
    // 40 x 30 rolling relief with a few holes, sampled along rows (as the terrain does), down
    // columns and at random; every answer must match the literal sum (to the metre where the
    // two roundings fall either side of a whole number) and not depend on the order.
    const int columns = 40, rows = 30;
    std::vector<short> grid;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grid.push_back(
                (c * 7 + r * 3) % 41 == 0 ? M : static_cast<short>(800 + 300 * std::sin(c * 0.3) * std::cos(r * 0.2)));
    auto buffer = makeBuffer(grid, columns, rows);

    std::vector<std::pair<double, double>> points;
    for (double fy = 0; fy <= rows - 1; fy += 0.37)
        for (double fx = 0; fx <= columns - 1; fx += 0.29) points.push_back({fx, fy});
    std::vector<float> alongRows;
    int exact = 0;
    for (auto [fx, fy] : points) {
        const float h = buffer->getElevation(latOf(fy), lonOf(fx), Elevation::Bicubic);
        const float ref = referenceBicubic(grid, columns, rows, fx, fy);
        EXPECT_NEAR(h, ref, 1.0f) << fx << "," << fy;
        exact += h == ref;
        alongRows.push_back(h);
    }
    EXPECT_GT(exact, static_cast<int>(points.size() * 99 / 100));

    std::vector<size_t> order(points.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = (i * 7919) % order.size();  // 7919 is prime
    for (size_t i : order) {
        auto [fx, fy] = points[i];
        EXPECT_EQ(buffer->getElevation(latOf(fy), lonOf(fx), Elevation::Bicubic), alongRows[i]) << fx << "," << fy;
    }
}

TEST(DemBuffer, GridSamplingGivesThePointHeightsToTheBit) {
    // Rolling relief with holes; grids with a step that is not a binary fraction, that reach
    // past the block on every side (those points answer NODATA, as single points do) or
    // that lie on the samples.
    const int columns = 37, rows = 29;
    std::vector<short> samples;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            samples.push_back((c * 5 + r * 11) % 47 == 0
                                  ? M
                                  : static_cast<short>(900 + 400 * std::sin(c * 0.37) * std::cos(r * 0.23) + c));
    auto buffer = makeBuffer(samples, columns, rows);
    struct Grid {
        double column, row, step;  // first point (in samples) and step (in samples)
        int across, down;
    };
    const Grid grids[] = {{0.0, 0.0, 0.31, 117, 91}, {-2.3, -1.7, 0.53, 80, 64}, {3.0, 2.0, 1.0, 30, 25}};
    for (Elevation::Interpolation mode : ALL_MODES) {
        for (const Grid& g : grids) {
            const double north = latOf(g.row), west = lonOf(g.column), step = g.step * GRID;
            std::vector<float> grid(static_cast<size_t>(g.across * g.down));
            testing::internal::CaptureStderr();
            buffer->sampleGrid(north, west, step, step, g.across, g.down, mode, grid.data());
            const std::string gridErrors = testing::internal::GetCapturedStderr();
            testing::internal::CaptureStderr();
            int mismatches = 0;
            for (int j = 0; j < g.down; ++j)
                for (int i = 0; i < g.across; ++i) {
                    const float point = buffer->getElevation(north - step * j, west + step * i, mode);
                    const float fromGrid = grid[static_cast<size_t>(j * g.across + i)];
                    // Bit for bit: NODATA and NaN alike.
                    if (std::memcmp(&point, &fromGrid, sizeof point) != 0 && ++mismatches < 5)
                        ADD_FAILURE() << "mode " << mode << " point " << i << "," << j << ": " << point << " vs "
                                      << fromGrid;
                }
            EXPECT_EQ(testing::internal::GetCapturedStderr(), gridErrors) << "mode " << mode;
            EXPECT_EQ(mismatches, 0) << "mode " << mode << " first " << g.column << "," << g.row;
        }
    }
}
