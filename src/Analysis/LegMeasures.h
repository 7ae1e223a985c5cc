// The measures of the leg between two picked places (fixes or waypoints): the selected
// one and the linked one. The information panel shows five of the eleven, chosen by the
// user; each is written in the user's units.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Toolkit/Geometry.h"

class SVUnits;
class Track;
class Waypoint;

class LegMeasures {
  public:
    enum Measure {
        Distance = 0,
        Course = 1,
        GlideRatio = 2,
        HeightDifference = 3,
        TrackDistance = 4,
        Duration = 5,
        AverageSpeed = 6,
        LegSpeed = 7,
        AverageVerticalSpeed = 8,
        AccumulatedClimb = 9,
        AccumulatedDescent = 10,
    };
    static constexpr int COUNT = 11;
    static constexpr int ROWS = 5;  // measures shown at once
    using Rows = std::array<int, ROWS>;

    // The label of each measure, in Measure order ("Dst :", "Track:", ...).
    static const char* const LABELS[COUNT];
    static const Rows DEFAULT_ROWS;  // 0, 1, 2, 3, 4

    // Stored row choices read back: anything but five measure numbers gives the default
    // rows; a single number out of range gives that row's default.
    static Rows rowsFrom(const std::vector<int>& stored);

    // Between the selected place and the linked one. When both are fixes, the leg runs
    // from the earlier fix to the later one whichever was picked first; otherwise from the
    // selected place to the linked one.
    LegMeasures(const Waypoint& selected, const Waypoint& linked);

    // Both ends are fixes, so the leg runs forward in time.
    bool inTimeOrder() const { return timeOrdered; }
    // The names of the ends, in the leg's order: a fix as the track page numbers it
    // ("Point 1" for the first fix), a waypoint by its name.
    std::string fromName() const;
    std::string toName() const;

    // Both are fixes of one track: the along-track measures have values.
    bool onOneTrack() const { return track != nullptr; }
    // Fix indices on that track, earlier first.
    unsigned fromFix() const { return from; }
    unsigned toFix() const { return to; }

    double getDistance() const { return distance; }  // [m]
    double getCourse() const { return course; }      // [deg] from the first end to the second
    // [m] the second end's altitude minus the first's; NaN when either has none.
    double getHeightDifference() const { return secondPos.alt - firstPos.alt; }

    // The measure as text: "--" where it has no value, "-" where it would divide by
    // zero; "" for a number that is no measure.
    std::string text(int measure, const SVUnits& units) const;

  private:
    const Waypoint* fromEnd;
    const Waypoint* toEnd;
    bool timeOrdered = false;
    GTCoordinates firstPos;
    GTCoordinates secondPos;
    double distance = 0.0;
    double course = 0.0;
    const Track* track = nullptr;
    unsigned from = 0;
    unsigned to = 0;
};
