#include "Analysis/RouteLegs.h"

#include <cmath>

#include "Analysis/ReadoutText.h"
#include "SVClasses/SVUnits.h"
#include "Waypoint/Waypoint.h"

namespace {
constexpr int DIGITS = 5;
constexpr long DEGREES_PER_TURN = 360;
}  // namespace

std::vector<RouteLeg> RouteLeg::of(const std::vector<Waypoint*>& turnpoints, const SVUnits& units) {
    std::vector<RouteLeg> rows;
    const GTLinearUnit& dist = units.getDistanceUnit();
    double total = 0.0;
    for (std::size_t i = 0; i < turnpoints.size(); ++i) {
        RouteLeg row;
        row.name = turnpoints[i]->getName();
        row.total = dist.format(total, DIGITS);
        if (i + 1 < turnpoints.size()) {
            double d = NAN, course = NAN;
            turnpoints[i]->getPosition().distCourseTo(turnpoints[i + 1]->getPosition(), &d, &course, nullptr);
            row.legDistance = dist.format(d, DIGITS);
            row.legCourse = std::isnan(course) ? std::string(readout::NO_FIX_VALUE) + "\u00b0"
                                               : std::to_string(std::lround(course) % DEGREES_PER_TURN) + "\u00b0";
            if (!std::isnan(d)) total += d;
        }
        rows.push_back(row);
    }
    return rows;
}
