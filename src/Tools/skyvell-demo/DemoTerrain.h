// A procedural mountain area: a main valley between two mountain chains, side valleys,
// sharp ridges and peaks, sampled into a DEM file pair of the first header dialect.
#pragma once

#include "DemoNoise.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// A side valley that opens onto the main valley.
struct SideValley {
    double mouthX;   // metres east of the centre where it meets the main valley
    int side;        // +1 runs north, -1 runs south
    double bearing;  // degrees from the side's straight direction, positive eastward
    double length;   // metres from the mouth to the valley head
    double meander;  // amplitude of the bends in metres
    double rise;     // metres the valley floor climbs from mouth to head
};

class DemoTerrain {
  public:
    static constexpr std::uint64_t DEFAULT_SEED = 20260712;
    // DEM grid: 3 arc-seconds, as the common 90 m elevation models.
    static constexpr double GRID_STEP_DEG = 1.0 / 1200.0;
    static constexpr int COLUMNS = 660;
    static constexpr int ROWS = 480;
    static constexpr double WEST_DEG = 9.60;
    static constexpr double NORTH_DEG = 46.70;
    static constexpr int NODATA_VALUE = -32768;

    explicit DemoTerrain(std::uint64_t seed = DEFAULT_SEED);

    double west() const { return WEST_DEG; }
    double north() const { return NORTH_DEG; }
    double east() const { return WEST_DEG + COLUMNS * GRID_STEP_DEG; }
    double south() const { return NORTH_DEG - ROWS * GRID_STEP_DEG; }

    // Local plane in metres: x east, y north of the area's centre.
    void toLocal(double lat, double lon, double& x, double& y) const;
    void toGeo(double x, double y, double& lat, double& lon) const;
    // Extent of the local plane covered by the grid.
    double minX() const;
    double maxX() const;
    double minY() const;
    double maxY() const;

    // Ground height in metres of the continuous model.
    double heightAt(double x, double y) const;
    double heightAtGeo(double lat, double lon) const;
    // Unit vector pointing downhill (zero on flat ground).
    void downhill(double x, double y, double& dx, double& dy) const;

    // The main valley: its axis and its floor height at x.
    double valleyAxisY(double x) const;
    double valleyFloor(double x) const;
    // Distance from the main valley's axis to its flat floor's edge.
    static constexpr double FLOOR_HALF_WIDTH_M = 650.0;

    // Heights of the grid in metres, ROWS x COLUMNS, north row first, west sample first.
    const std::vector<std::int16_t>& grid() const;
    // Bilinear height from the grid (what the elevation files hold).
    double gridHeightAtGeo(double lat, double lon) const;

    // Writes baseName.hdr and baseName.dem into dir (created when missing).
    void writeDem(const std::string& dir, const std::string& baseName) const;

  private:
    double mountains(double x, double y) const;
    double carveSideValley(const SideValley& v, double x, double y, double h) const;

    DemoNoise relief;
    DemoNoise detail;
    DemoNoise shape;
    std::vector<SideValley> sideValleys;
    double lat0, lon0, metresPerDegLat, metresPerDegLon;
    mutable std::vector<std::int16_t> gridCache;
};

}  // namespace demo
