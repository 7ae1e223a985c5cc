// The cross-country leagues' scoring rules: the route types a flight may claim, their
// multipliers, and when and at what cost a triangle counts as closed.
//
// A triangle's closing gap is the shortest distance between a fix before its first
// turnpoint and a fix after its last one. The gap is accepted up to
// max(closingFixedKm, closingRelative * perimeter); a gap longer than closingFreeKm is
// deducted from the perimeter.
#pragma once

#include <string>
#include <vector>

enum class XCShape { FreeDistance, Triangle };

struct XCRouteType {
    std::string code;  // "od", "tri" or "fai", the codes the leagues use
    std::string name;  // the league's own name, e.g. "Triangle FAI"
    XCShape shape = XCShape::FreeDistance;
    double multiplier = 1.0;     // points per kilometre
    double minSideFraction = 0;  // shortest side over perimeter (FAI: 0.28); 0 for none
    double closingFixedKm = 0;   // a gap always accepted [km]
    double closingRelative = 0;  // a gap accepted up to this fraction of the perimeter
    double closingFreeKm = 0;    // a gap up to this is not deducted [km]

    // The longest closing gap a triangle of this perimeter may have [m].
    double allowedGap(double perimeter) const;
    // What the gap costs: the gap itself, or nothing when it is within closingFreeKm [m].
    double gapPenalty(double gap) const;
};

struct XCRules {
    std::string name;  // "FFVL" or "XContest"
    std::vector<XCRouteType> types;

    // The French federation's distance cup: 3-point distance, flat and FAI triangles
    // closed within 3 km or 5 % of the perimeter, the first 3 km not deducted.
    static XCRules ffvl();
    // XContest: free flight, free and FAI triangles closed within 20 % of the perimeter,
    // and their closed forms within 5 %, the gap always deducted.
    static XCRules xcontest();
    // "ffvl" or "xcontest" in any case; false for any other name.
    static bool byName(const std::string& name, XCRules& rules);
};
