#include "DemoTerrain.h"

#include "DemoFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace demo {

namespace {

constexpr double EARTH_RADIUS_M = 6371000.0;
constexpr double DEG = M_PI / 180.0;

// Main valley: the floor climbs from west to east; the walls reach the ridges this far out.
constexpr double FLOOR_WEST_M = 560.0;
constexpr double FLOOR_RISE_M = 260.0;
constexpr double WALL_WIDTH_M = 4800.0;
// Mountain heights: the base of the chains and the span of the ridged relief.
constexpr double MOUNTAIN_BASE_M = 700.0;
constexpr double RIDGE_SPAN_M = 2700.0;
constexpr double RIDGE_SCALE_M = 10000.0;
// Spurs and gullies running down the valley walls.
constexpr double RIB_M = 260.0;
// Rock and scree roughness on the slopes.
constexpr double DETAIL_M = 18.0;
constexpr double DETAIL_SCALE_M = 600.0;

double clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }
double smoothstep(double e0, double e1, double v) {
    const double t = clamp01((v - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

}  // namespace

DemoTerrain::DemoTerrain(std::uint64_t seed) : relief(seed), detail(seed * 7 + 1), shape(seed * 13 + 5) {
    lat0 = (north() + south()) / 2;
    lon0 = (west() + east()) / 2;
    metresPerDegLat = EARTH_RADIUS_M * DEG;
    metresPerDegLon = EARTH_RADIUS_M * DEG * std::cos(lat0 * DEG);

    // Side valleys, alternating sides, as they join a big alpine valley.
    sideValleys = {
        {-16500, +1, -12, 15000, 450, 1250}, {-11000, -1, 10, 14000, 500, 1150}, {-2500, +1, 8, 16000, 450, 1350},
        {1500, -1, -15, 13000, 400, 1100},   {8000, +1, 14, 15000, 500, 1250},   {12500, -1, 6, 14000, 450, 1200},
        {17500, +1, -6, 12000, 400, 1100},
    };
}

void DemoTerrain::toLocal(double lat, double lon, double& x, double& y) const {
    x = (lon - lon0) * metresPerDegLon;
    y = (lat - lat0) * metresPerDegLat;
}

void DemoTerrain::toGeo(double x, double y, double& lat, double& lon) const {
    lat = lat0 + y / metresPerDegLat;
    lon = lon0 + x / metresPerDegLon;
}

double DemoTerrain::minX() const { return (west() - lon0) * metresPerDegLon; }
double DemoTerrain::maxX() const { return (east() - lon0) * metresPerDegLon; }
double DemoTerrain::minY() const { return (south() - lat0) * metresPerDegLat; }
double DemoTerrain::maxY() const { return (north() - lat0) * metresPerDegLat; }

double DemoTerrain::valleyAxisY(double x) const {
    return -3500.0 + 1700.0 * std::sin(x / 9000.0 + 0.7) + 500.0 * std::sin(x / 3100.0 + 1.3);
}

double DemoTerrain::valleyFloor(double x) const {
    const double t = clamp01((x - minX()) / (maxX() - minX()));
    return FLOOR_WEST_M + FLOOR_RISE_M * t;
}

double DemoTerrain::mountains(double x, double y) const {
    // Domain warping bends the ridges so that they do not follow the noise lattice.
    const double wx = x + 2500.0 * shape.noise(x / 11000.0, y / 11000.0);
    const double wy = y + 2500.0 * shape.noise(x / 11000.0 + 5.2, y / 11000.0 + 1.3);
    const double r = std::pow(relief.ridged(wx / RIDGE_SCALE_M, wy / RIDGE_SCALE_M, 6, 0.48, 2.1), 1.15);
    // Broad massifs: some groups of peaks stand higher than others.
    const double massif = 0.5 + 0.5 * shape.fbm(x / 30000.0 + 3.1, y / 30000.0 - 2.2, 2);
    return MOUNTAIN_BASE_M + RIDGE_SPAN_M * r * (0.8 + 0.4 * massif);
}

double DemoTerrain::carveSideValley(const SideValley& v, double x, double y, double h) const {
    const double mouthY = valleyAxisY(v.mouthX);
    const double angle = (90.0 * v.side - v.side * v.bearing) * DEG;
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    const double px = x - v.mouthX;
    const double py = y - mouthY;
    const double along = px * ux + py * uy;
    if (along < -1500.0 || along > v.length + 3000.0) return h;
    const double bend =
        v.meander * (std::sin(along / 1500.0 + v.mouthX / 1000.0) + 0.5 * std::sin(along / 610.0 + v.mouthX / 300.0)) *
        std::min(1.0, along / 1500.0);
    const double across = std::fabs(-px * uy + py * ux - bend);
    const double f = clamp01(along / v.length);
    // The floor climbs steeply at first, then evenly up to the cirque at the head.
    const double floor = valleyFloor(v.mouthX) + v.rise * std::pow(f, 1.3);
    // V-shaped, narrowing towards the head.
    const double halfWidth = 700.0 + 1700.0 * (1.0 - f);
    const double t = clamp01((across - 40.0) / halfWidth);
    // Steep at the stream, easing off smoothly into the untouched relief.
    const double profile = std::sin(t * M_PI / 2.0);
    const double ribs =
        1.4 * RIB_M * 4.0 * profile * (1.0 - profile) * shape.fbm(along / 700.0 + v.mouthX / 700.0, across / 2500.0, 3);
    const double carved = floor + std::max(0.0, h - floor) * profile + ribs;
    const double strength = (1.0 - smoothstep(v.length, v.length + 3000.0, along)) * smoothstep(-1500.0, 0.0, along);
    return h + (std::min(h, carved) - h) * strength;
}

double DemoTerrain::heightAt(double x, double y) const {
    const double floor = valleyFloor(x);
    const double signedD = y - valleyAxisY(x);
    const double d = std::fabs(signedD);
    const double t = clamp01((d - FLOOR_HALF_WIDTH_M) / WALL_WIDTH_M);
    // U-shaped glacial valley: steep walls that ease off towards the ridges.
    const double wall = 1.0 - std::pow(1.0 - t, 2.2);
    double h = floor + (std::max(floor, mountains(x, y)) - floor) * wall;
    h += RIB_M * 4.0 * wall * (1.0 - wall) * shape.fbm(x / 1100.0 + 40.0, signedD / 3000.0, 3);
    for (const SideValley& v : sideValleys) h = carveSideValley(v, x, y, h);
    const double aboveFloor = clamp01((h - floor) / 400.0);
    h += DETAIL_M * aboveFloor * detail.fbm(x / DETAIL_SCALE_M, y / DETAIL_SCALE_M, 4);
    // Alluvial plain: a few metres of relief only.
    h += 2.0 * detail.noise(x / 400.0 + 50.0, y / 400.0);
    return h;
}

double DemoTerrain::heightAtGeo(double lat, double lon) const {
    double x, y;
    toLocal(lat, lon, x, y);
    return heightAt(x, y);
}

void DemoTerrain::downhill(double x, double y, double& dx, double& dy) const {
    constexpr double STEP_M = 30.0;
    const double gx = heightAt(x + STEP_M, y) - heightAt(x - STEP_M, y);
    const double gy = heightAt(x, y + STEP_M) - heightAt(x, y - STEP_M);
    const double n = std::hypot(gx, gy);
    if (n < 1e-9) {
        dx = dy = 0;
        return;
    }
    dx = -gx / n;
    dy = -gy / n;
}

const std::vector<std::int16_t>& DemoTerrain::grid() const {
    if (gridCache.empty()) {
        gridCache.resize(static_cast<std::size_t>(ROWS) * COLUMNS);
        for (int r = 0; r < ROWS; ++r) {
            const double lat = north() - r * GRID_STEP_DEG;
            for (int c = 0; c < COLUMNS; ++c) {
                const double lon = west() + c * GRID_STEP_DEG;
                const double h = std::lround(heightAtGeo(lat, lon));
                gridCache[static_cast<std::size_t>(r) * COLUMNS + c] =
                    static_cast<std::int16_t>(std::min(32767.0, std::max(-32767.0, h)));
            }
        }
    }
    return gridCache;
}

double DemoTerrain::gridHeightAtGeo(double lat, double lon) const {
    const std::vector<std::int16_t>& g = grid();
    const double fc = std::min(COLUMNS - 1.0, std::max(0.0, (lon - west()) / GRID_STEP_DEG));
    const double fr = std::min(ROWS - 1.0, std::max(0.0, (north() - lat) / GRID_STEP_DEG));
    const int c = std::min(COLUMNS - 2, static_cast<int>(fc));
    const int r = std::min(ROWS - 2, static_cast<int>(fr));
    const double tx = fc - c;
    const double ty = fr - r;
    auto at = [&](int rr, int cc) { return static_cast<double>(g[static_cast<std::size_t>(rr) * COLUMNS + cc]); };
    const double top = at(r, c) * (1 - tx) + at(r, c + 1) * tx;
    const double bottom = at(r + 1, c) * (1 - tx) + at(r + 1, c + 1) * tx;
    return top * (1 - ty) + bottom * ty;
}

void DemoTerrain::writeDem(const std::string& dir, const std::string& baseName) const {
    std::ostringstream hdr;
    char line[128];
    hdr << "BYTEORDER M\n"
        << "LAYOUT BIL\n";
    hdr << "NROWS " << ROWS << "\n"
        << "NCOLS " << COLUMNS << "\n";
    hdr << "NBANDS 1\n"
        << "NBITS 16\n";
    std::snprintf(line, sizeof line, "ULXMAP %.12f\nULYMAP %.12f\n", west(), north());
    hdr << line;
    std::snprintf(line, sizeof line, "XDIM %.12f\nYDIM %.12f\n", GRID_STEP_DEG, GRID_STEP_DEG);
    hdr << line;
    hdr << "NODATA " << NODATA_VALUE << "\n";

    const std::vector<std::int16_t>& g = grid();
    std::string data(g.size() * 2, '\0');
    for (std::size_t i = 0; i < g.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(g[i]);
        data[2 * i] = static_cast<char>(v >> 8);  // most significant byte first
        data[2 * i + 1] = static_cast<char>(v & 0xFF);
    }
    writeFileAtomically(dir + "/" + baseName + ".dem", data);
    writeFileAtomically(dir + "/" + baseName + ".hdr", hdr.str());
}

}  // namespace demo
