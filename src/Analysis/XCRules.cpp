#include "Analysis/XCRules.h"

#include <algorithm>

#include "Toolkit/AsciiCase.h"

namespace {

constexpr double METRES_PER_KM = 1000.0;
constexpr double FAI_MIN_SIDE = 0.28;

XCRouteType route(const char* code, const char* name, XCShape shape, double multiplier) {
    XCRouteType t;
    t.code = code;
    t.name = name;
    t.shape = shape;
    t.multiplier = multiplier;
    return t;
}

XCRouteType triangle(const char* code, const char* name, double multiplier, double fixedKm, double relative,
                     double freeKm) {
    XCRouteType t = route(code, name, XCShape::Triangle, multiplier);
    if (t.code == "fai") t.minSideFraction = FAI_MIN_SIDE;
    t.closingFixedKm = fixedKm;
    t.closingRelative = relative;
    t.closingFreeKm = freeKm;
    return t;
}

}  // namespace

double XCRouteType::allowedGap(double perimeter) const {
    return std::max(closingFixedKm * METRES_PER_KM, closingRelative * perimeter);
}

double XCRouteType::gapPenalty(double gap) const { return gap > closingFreeKm * METRES_PER_KM ? gap : 0.0; }

XCRules XCRules::ffvl() {
    XCRules r;
    r.name = "FFVL";
    r.types.push_back(route("od", "Distance 3 points", XCShape::FreeDistance, 1.0));
    r.types.push_back(triangle("tri", "Triangle plat", 1.2, 3.0, 0.05, 3.0));
    r.types.push_back(triangle("fai", "Triangle FAI", 1.4, 3.0, 0.05, 3.0));
    return r;
}

XCRules XCRules::xcontest() {
    XCRules r;
    r.name = "XContest";
    r.types.push_back(route("od", "Free Flight", XCShape::FreeDistance, 1.0));
    r.types.push_back(triangle("tri", "Free Triangle", 1.2, 0.0, 0.20, 0.0));
    r.types.push_back(triangle("fai", "FAI Triangle", 1.4, 0.0, 0.20, 0.0));
    r.types.push_back(triangle("tri", "Closed Free Triangle", 1.4, 0.0, 0.05, 0.0));
    r.types.push_back(triangle("fai", "Closed FAI Triangle", 1.6, 0.0, 0.05, 0.0));
    return r;
}

bool XCRules::byName(const std::string& name, XCRules& rules) {
    const std::string lower = asciiLower(name);
    if (lower == "ffvl") {
        rules = ffvl();
        return true;
    }
    if (lower == "xcontest") {
        rules = xcontest();
        return true;
    }
    return false;
}
