// What skyvell-info reports of a track's cross-country claim: the best route under the
// chosen league's rules, with times and positions resolved from the track.
#pragma once

#include <string>
#include <vector>

class Track;
struct XCRules;

struct RoutePoint {
    long time = 0;  // [s] since 1970-01-01 UTC
    double latitude = 0, longitude = 0;
};

struct XCSummary {
    bool present = false;  // false for a track without fixes
    std::string rules;     // "FFVL" or "XContest"
    std::string type;      // "od", "tri" or "fai"
    std::string name;      // the league's name of the route type
    bool triangle = false;
    bool optimal = true;  // false when the search stopped at its work limit
    double multiplier = 0;
    double score = 0;       // points
    double distanceKm = 0;  // scored distance
    double gapKm = 0;       // triangles: closing distance
    double penaltyKm = 0;   // triangles: what the gap cost
    RoutePoint start, finish;
    RoutePoint turnpoints[3];

    struct TypeBest {
        std::string type, name;
        double score = 0, distanceKm = 0;
    };
    std::vector<TypeBest> types;  // every route type's best, in the rules' order

    static XCSummary of(const Track& track, const XCRules& rules);
};
