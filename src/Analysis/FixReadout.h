// The values of one fix as the track page shows them, in the user's units: altitude,
// position, and the vertical speed and ground speed towards the next fix.
#pragma once

#include <string>

class SVUnits;
class Track;

// A rate from one fix to the next, in metres per second.
struct FixRate {
    enum Status { Ok, NoData, ZeroDuration };
    Status status = NoData;
    double value = 0.0;  // [m/s] when Ok

    // Towards fix index + 1: NoData for the last fix or past the end, and for the vertical
    // speed when either fix lacks an altitude; ZeroDuration when both fixes share a time.
    static FixRate verticalSpeedToNext(const Track& track, unsigned index);
    static FixRate groundSpeedToNext(const Track& track, unsigned index);
};

struct FixReadout {
    std::string altitude;       // altitude unit, 5 digits; "---" without altitude
    std::string position;       // the user's position format
    std::string verticalSpeed;  // vertical-speed unit, 3 digits; "---" or "-" (see FixRate)
    std::string speed;          // speed unit, 3 digits; "---" or "-"
    long time = 0;              // [s] since 1970-01-01 UTC

    // index < track.size().
    static FixReadout of(const Track& track, unsigned index, const SVUnits& units);
};
