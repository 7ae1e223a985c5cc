#include "AnalysisPrinter.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "SummaryPrinter.h"

namespace {

std::string fixed(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string textPoint(const RoutePoint& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s UTC  %.5f %c  %.5f %c", formatTime(p.time).c_str(), std::fabs(p.latitude),
                  p.latitude < 0 ? 'S' : 'N', std::fabs(p.longitude), p.longitude < 0 ? 'W' : 'E');
    return buf;
}

std::string jsonPoint(const RoutePoint& p) {
    return "{\"time\": " + jsonString(formatDate(p.time) + "T" + formatTime(p.time) + "Z") +
           ", \"latitude\": " + fixed(p.latitude, 6) + ", \"longitude\": " + fixed(p.longitude, 6) + "}";
}

}  // namespace

void printXCText(std::ostream& out, const XCSummary& xc) {
    if (!xc.present) {
        out << "    XC score (" << xc.rules << "):  --\n";
        return;
    }
    out << "    XC score (" << xc.rules << "):  " << fixed(xc.score, 2) << " points, " << xc.name << " (" << xc.type
        << "), " << fixed(xc.distanceKm, 2) << " km x " << fixed(xc.multiplier, 1) << '\n';
    out << "      Start:          " << textPoint(xc.start) << '\n';
    for (int k = 0; k < 3; ++k) out << "      TP" << k + 1 << ":            " << textPoint(xc.turnpoints[k]) << '\n';
    out << "      Finish:         " << textPoint(xc.finish) << '\n';
    if (xc.triangle)
        out << "      Closing:        " << fixed(xc.gapKm, 2) << " km"
            << (xc.penaltyKm > 0 ? ", deducted" : ", not deducted") << '\n';
    for (const XCSummary::TypeBest& t : xc.types)
        out << "      Best " << t.type << (t.type.size() < 3 ? " " : "") << ":       " << fixed(t.score, 2)
            << " points, " << fixed(t.distanceKm, 2) << " km, " << t.name << '\n';
}

void printXCJson(std::ostream& out, const XCSummary& xc) {
    if (!xc.present) {
        out << "null";
        return;
    }
    out << "{\"rules\": " << jsonString(xc.rules) << ", \"type\": " << jsonString(xc.type)
        << ", \"name\": " << jsonString(xc.name) << ", \"score\": " << fixed(xc.score, 2)
        << ", \"distanceKm\": " << fixed(xc.distanceKm, 3) << ", \"multiplier\": " << fixed(xc.multiplier, 2)
        << ", \"turnpoints\": [";
    for (int k = 0; k < 3; ++k) out << (k ? ", " : "") << jsonPoint(xc.turnpoints[k]);
    out << "], \"start\": " << jsonPoint(xc.start) << ", \"finish\": " << jsonPoint(xc.finish);
    if (xc.triangle)
        out << ", \"closingDistanceKm\": " << fixed(xc.gapKm, 3) << ", \"penaltyKm\": " << fixed(xc.penaltyKm, 3);
    out << ", \"types\": [";
    for (std::size_t i = 0; i < xc.types.size(); ++i) {
        const XCSummary::TypeBest& t = xc.types[i];
        out << (i ? ", " : "") << "{\"type\": " << jsonString(t.type) << ", \"name\": " << jsonString(t.name)
            << ", \"score\": " << fixed(t.score, 2) << ", \"distanceKm\": " << fixed(t.distanceKm, 3) << "}";
    }
    out << "]}";
}
