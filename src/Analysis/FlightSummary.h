// The whole-flight figures of one track (what skyvell-info reports and the information
// panel shows), computed once from the core's statistics.
#pragma once

#include <string>

class Track;

struct FlightSummary {
    std::size_t fixes = 0;
    long start = 0;              // [s] time of the first fix, since 1970-01-01 UTC
    double duration = 0;         // [s], NaN with fewer than two fixes
    double length = 0;           // [m], NaN with fewer than two fixes
    double lowestAltitude = 0;   // [m], NaN when no fix has an altitude
    double highestAltitude = 0;  // [m]
    double climb = 0;            // [m], NaN when a fix lacks an altitude
    double descent = 0;          // [m]
    // The track's climb and descent are undefined when a fix lacks an altitude; the
    // summary then sums over the fixes that have one and says so.
    bool climbSkipsFixesWithoutAltitude = false;
    double north = 0, south = 0, west = 0, east = 0;  // [deg] the track's box
    std::string pilot, gliderType, gliderId, comment;

    static FlightSummary of(Track& track);
};
