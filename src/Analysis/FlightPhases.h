// A flight split into phases: on the ground, circling (thermals, or spirals down) and
// straight flight (glides), from the fixes alone. The phases tile the log in order: each
// begins at the fix where the one before it ends. Take-off and landing are the ends of
// the airborne part; a log with a landing in the middle has a ground phase there.
//
// Tolerant of 1 s to 10 s logging, GPS noise, fixes whose time does not advance or whose
// position is unusable (skipped), and altitudes missing on some fixes (interpolated) or
// on all of them (the altitude figures are then NaN, and every circling counts as a
// thermal, since a climb cannot be told from a descent).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Track;

enum class FlightPhaseKind { Ground, Circling, Straight };

struct FlightPhase {
    FlightPhaseKind kind = FlightPhaseKind::Ground;
    std::size_t first = 0, last = 0;  // fix indices
    std::int64_t startTime = 0;       // [s] since 1970-01-01 UTC
    std::int64_t endTime = 0;         // [s]
    double startAltitude = 0;         // [m], NaN when unknown
    double endAltitude = 0;           // [m]
    double distance = 0;              // [m] flown over the ground
    // Circling only.
    int turn = 0;             // -1 left (anticlockwise), +1 right
    double averageClimb = 0;  // [m/s]
    double bestClimb = 0;     // [m/s] best 20 s
    double driftBearing = 0;  // [deg] where the circles drift to, clockwise from north
    double driftSpeed = 0;    // [m/s]
    // Straight only.
    double glideRatio = 0;    // distance over height lost; NaN when no height was lost
    double averageSpeed = 0;  // [m/s] over the ground

    double duration() const { return static_cast<double>(endTime - startTime); }
    double gain() const { return endAltitude - startAltitude; }  // [m]
    // Circling that gains height (or whose altitude is unknown).
    bool isThermal() const;
};

struct FlightPhases {
    std::vector<FlightPhase> phases;
    bool flew = false;        // whether any airborne part was found
    std::size_t takeOff = 0;  // fix of the first take-off
    std::size_t landing = 0;  // fix of the last landing

    std::vector<FlightPhase> thermals() const;
    std::vector<FlightPhase> glides() const;  // straight phases in the air
};

// One fix as the detector sees it; a missing altitude is NaN.
struct PhaseFix {
    std::int64_t time = 0;               // [s]
    double latitude = 0, longitude = 0;  // [deg]
    double altitude = 0;                 // [m]
};

FlightPhases detectFlightPhases(const std::vector<PhaseFix>& fixes);
FlightPhases detectFlightPhases(const Track& track);
