// The task of a track as the track page lists it: per turnpoint its name and the distance
// from the first one, and the leg to the next turnpoint (distance and course).
#pragma once

#include <string>
#include <vector>

class SVUnits;
class Waypoint;

struct RouteLeg {
    std::string name;
    std::string total;        // distance from the first turnpoint, distance unit
    std::string legDistance;  // to the next turnpoint; empty on the last row
    std::string legCourse;    // whole degrees and "°", "---°" without a course; empty on the last row

    static std::vector<RouteLeg> of(const std::vector<Waypoint*>& turnpoints, const SVUnits& units);
};
