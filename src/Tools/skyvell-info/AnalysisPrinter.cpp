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

// A point on a later day than the claim's start (a log that runs past midnight UTC) shows
// its date too, so that the route does not seem to go back in time.
std::string textPoint(const RoutePoint& p, long claimStart) {
    const std::string date = formatDate(p.time);
    const std::string when = (date == formatDate(claimStart) ? "" : date + " ") + formatTime(p.time);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s UTC  %.5f %c  %.5f %c", when.c_str(), std::fabs(p.latitude),
                  p.latitude < 0 ? 'S' : 'N', std::fabs(p.longitude), p.longitude < 0 ? 'W' : 'E');
    return buf;
}

std::string jsonPoint(const RoutePoint& p) {
    return "{\"time\": " + jsonString(formatDate(p.time) + "T" + formatTime(p.time) + "Z") +
           ", \"latitude\": " + fixed(p.latitude, 6) + ", \"longitude\": " + fixed(p.longitude, 6) + "}";
}

std::string number(double value, int decimals, const char* unit) {
    if (!std::isfinite(value)) return "--";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f%s", decimals, value, unit);
    return buf;
}

std::string signedNumber(double value, int decimals, const char* unit) {
    if (!std::isfinite(value)) return "--";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%+.*f%s", decimals, value, unit);
    return buf;
}

std::string jsonTime(long t) { return jsonString(formatDate(t) + "T" + formatTime(t) + "Z"); }

constexpr double KMH_PER_MS = 3.6;

}  // namespace

void printPhasesText(std::ostream& out, const FlightPhases& phases) {
    if (!phases.flew) {
        out << "    Take-off:         --\n";
        out << "    Landing:          --\n";
    } else {
        const FlightPhase& first = phases.phases.front();
        const FlightPhase& last = phases.phases.back();
        // The take-off is where the first ground phase ends (or the log starts in the air).
        const bool groundFirst = first.kind == FlightPhaseKind::Ground;
        const bool groundLast = last.kind == FlightPhaseKind::Ground;
        out << "    Take-off:         " << formatTime(groundFirst ? first.endTime : first.startTime) << " UTC, "
            << number(groundFirst ? first.endAltitude : first.startAltitude, 0, " m") << '\n';
        out << "    Landing:          " << formatTime(groundLast ? last.startTime : last.endTime) << " UTC, "
            << number(groundLast ? last.startAltitude : last.endAltitude, 0, " m") << '\n';
    }
    const std::vector<FlightPhase> thermals = phases.thermals();
    out << "    Thermals:         " << thermals.size() << '\n';
    for (std::size_t i = 0; i < thermals.size(); ++i) {
        const FlightPhase& t = thermals[i];
        char index[24];
        std::snprintf(index, sizeof index, "%3zu", i + 1);
        out << "      " << index << "  " << formatTime(t.startTime) << "-" << formatTime(t.endTime) << "  "
            << number(t.startAltitude, 0, " m") << " -> " << number(t.endAltitude, 0, " m") << "  "
            << signedNumber(t.gain(), 0, " m") << "  average " << signedNumber(t.averageClimb, 1, " m/s")
            << ", best 20 s " << signedNumber(t.bestClimb, 1, " m/s") << ", " << (t.turn < 0 ? "left" : "right")
            << ", drift " << number(t.driftBearing, 0, " deg") << " at "
            << number(t.driftSpeed * KMH_PER_MS, 0, " km/h") << '\n';
    }
    const std::vector<FlightPhase> glides = phases.glides();
    out << "    Glides:           " << glides.size() << '\n';
    for (std::size_t i = 0; i < glides.size(); ++i) {
        const FlightPhase& g = glides[i];
        char index[24];
        std::snprintf(index, sizeof index, "%3zu", i + 1);
        out << "      " << index << "  " << formatTime(g.startTime) << "-" << formatTime(g.endTime) << "  "
            << number(g.distance / 1000.0, 1, " km") << "  " << signedNumber(g.gain(), 0, " m") << "  glide ratio "
            << number(g.glideRatio, 1, "") << "  " << number(g.averageSpeed * KMH_PER_MS, 0, " km/h") << '\n';
    }
}

void printPhasesJson(std::ostream& out, const FlightPhases& phases) {
    if (phases.flew) {
        const FlightPhase& first = phases.phases.front();
        const FlightPhase& last = phases.phases.back();
        const bool groundFirst = first.kind == FlightPhaseKind::Ground;
        const bool groundLast = last.kind == FlightPhaseKind::Ground;
        out << ", \"takeOff\": {\"time\": " << jsonTime(groundFirst ? first.endTime : first.startTime)
            << ", \"altitude\": " << fixed(groundFirst ? first.endAltitude : first.startAltitude, 1) << "}";
        out << ", \"landing\": {\"time\": " << jsonTime(groundLast ? last.startTime : last.endTime)
            << ", \"altitude\": " << fixed(groundLast ? last.startAltitude : last.endAltitude, 1) << "}";
    } else {
        out << ", \"takeOff\": null, \"landing\": null";
    }
    out << ", \"thermals\": [";
    const std::vector<FlightPhase> thermals = phases.thermals();
    for (std::size_t i = 0; i < thermals.size(); ++i) {
        const FlightPhase& t = thermals[i];
        out << (i ? ", " : "") << "{\"entryTime\": " << jsonTime(t.startTime)
            << ", \"exitTime\": " << jsonTime(t.endTime) << ", \"entryAltitude\": " << fixed(t.startAltitude, 1)
            << ", \"exitAltitude\": " << fixed(t.endAltitude, 1) << ", \"gain\": " << fixed(t.gain(), 1)
            << ", \"averageClimb\": " << fixed(t.averageClimb, 2) << ", \"bestClimb20s\": " << fixed(t.bestClimb, 2)
            << ", \"turn\": " << (t.turn < 0 ? "\"left\"" : "\"right\"")
            << ", \"driftBearing\": " << fixed(t.driftBearing, 0) << ", \"driftSpeed\": " << fixed(t.driftSpeed, 2)
            << "}";
    }
    out << "], \"glides\": [";
    const std::vector<FlightPhase> glides = phases.glides();
    for (std::size_t i = 0; i < glides.size(); ++i) {
        const FlightPhase& g = glides[i];
        out << (i ? ", " : "") << "{\"startTime\": " << jsonTime(g.startTime)
            << ", \"endTime\": " << jsonTime(g.endTime) << ", \"distance\": " << fixed(g.distance, 0)
            << ", \"heightLost\": " << fixed(-g.gain(), 1) << ", \"glideRatio\": " << fixed(g.glideRatio, 1)
            << ", \"averageSpeed\": " << fixed(g.averageSpeed, 2) << "}";
    }
    out << "]";
}

void printXCText(std::ostream& out, const XCSummary& xc) {
    if (!xc.present) {
        out << "    XC score (" << xc.rules << "):  --\n";
        return;
    }
    out << "    XC score (" << xc.rules << "):  " << fixed(xc.score, 2) << " points, " << xc.name << " (" << xc.type
        << "), " << fixed(xc.distanceKm, 2) << " km x " << fixed(xc.multiplier, 1)
        << (xc.optimal ? "" : " (search stopped at its work limit: a better route may exist)") << '\n';
    const long first = xc.start.time;
    out << "      Start:          " << textPoint(xc.start, first) << '\n';
    for (int k = 0; k < 3; ++k)
        out << "      TP" << k + 1 << ":            " << textPoint(xc.turnpoints[k], first) << '\n';
    out << "      Finish:         " << textPoint(xc.finish, first) << '\n';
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
        << ", \"optimal\": " << (xc.optimal ? "true" : "false") << ", \"turnpoints\": [";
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
