// The samples a graph plots for one track: x the time since the first fix (or the fix
// number when the track has no usable times), y one series in the user's unit: the
// altitude, the barometric altitude, the vertical speed, the ground speed, or the height
// above the terrain. A sample without a value is NaN and leaves a gap in the curve.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Analysis/GraphAxis.h"

class GTLinearUnit;
class SVUnits;
class Track;

enum class GraphSeriesKind { Altitude = 0, PressureAltitude, VerticalSpeed, GroundSpeed, HeightAboveGround };

// Terrain height [m] under a position, NaN where no elevation data covers it.
using TerrainHeight = std::function<double(double latitude, double longitude)>;

struct GraphSamples {
    std::vector<float> x;
    std::vector<float> y;  // NaN: no value at that fix
    GraphScaleType xType = GraphLinearScale;
    std::string xTitle;  // "Time" or "Sample"
    std::string yTitle;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // At least two samples, and both ranges wider than a point.
    bool available = false;
};

class GraphSeries {
  public:
    static constexpr int KIND_COUNT = 5;

    // "Altitude", "Pressure altitude", "Vertical speed", "Ground speed", "Height above ground".
    static const char* title(GraphSeriesKind kind);
    // Whether the track can give the series at all (the barometric one needs a logger
    // that recorded it; height above ground needs a terrain).
    static bool offers(const Track& track, GraphSeriesKind kind, bool hasTerrain);
    // The unit the series is written in.
    static const GTLinearUnit& unit(GraphSeriesKind kind, const SVUnits& units);

    // Rates are averaged over this time around each fix [s]: fix-to-fix rates of a 1 s log
    // with whole-metre altitudes jump by a metre a second and hide the climbs.
    static constexpr double RATE_WINDOW = 10.0;
    // Fixes looked at on each side of a fix for the window (a bound for dense logs).
    static constexpr unsigned MAX_WINDOW_FIXES = 1000;

    // The value at fix `index` in base units (m, m/s), NaN when it has none. Rates are those
    // between the first and the last fix within RATE_WINDOW centred on the fix (vertical: both
    // with an altitude; ground speed: along the track); where the window holds no other fix,
    // those towards the next fix, and at the last fix those of the last segment.
    static double value(const Track& track, GraphSeriesKind kind, unsigned index, const TerrainHeight& terrain);

    static GraphSamples samples(const Track& track, GraphSeriesKind kind, const SVUnits& units,
                                const TerrainHeight& terrain);

    // The sample a click at data value v picks: 0 when the first sample is not below v, the
    // i of the first pair with x[i-1] <= v <= x[i], else the last sample (0 without samples).
    static unsigned indexAt(const float* x, std::size_t count, double v);
};
