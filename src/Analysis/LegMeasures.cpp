#include "Analysis/LegMeasures.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Analysis/ReadoutText.h"
#include "SVClasses/SVUnits.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"

namespace {

constexpr int DIGITS = 5;
constexpr int GLIDE_DIGITS = 6;
constexpr long DEGREES_PER_TURN = 360;

const TrackPoint* asFix(const Waypoint& w) { return dynamic_cast<const TrackPoint*>(&w); }

std::string courseText(double course) {
    if (std::isnan(course)) return readout::MISSING;
    // 359.7 rounds to a full turn, which reads as north.
    const long whole = std::lround(course) % DEGREES_PER_TURN;
    return std::to_string(whole) + " \u00b0";
}

// A fix by its number on the track page (from 1), not by its own name (counted from 0).
std::string endName(const Waypoint& w) {
    const TrackPoint* fix = asFix(w);
    if (!fix) return w.getName();
    const int index = fix->getTrack() ? fix->getTrack()->indexOf(fix) : -1;
    return index < 0 ? "Point" : "Point " + std::to_string(index + 1);
}

}  // namespace

const char* const LegMeasures::LABELS[COUNT] = {
    "Dst :",     "Track:",   "Glide ratio:", "Hght Diff:", "Tk Dist:",   "Dur.:",
    "Avg. Spd:", "Leg Spd:", "Avg. VSpd:",   "Acc. Clb:",  "Acc. Desc.:"};

const LegMeasures::Rows LegMeasures::DEFAULT_ROWS = {0, 1, 2, 3, 4};

LegMeasures::Rows LegMeasures::rowsFrom(const std::vector<int>& stored) {
    Rows rows = DEFAULT_ROWS;
    if (stored.size() != rows.size()) return rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (stored[i] >= 0 && stored[i] < COUNT) rows[i] = stored[i];
    return rows;
}

LegMeasures::LegMeasures(const Waypoint& selected, const Waypoint& linked) : fromEnd(&selected), toEnd(&linked) {
    const TrackPoint* a = asFix(selected);
    const TrackPoint* b = asFix(linked);
    const Track* sameTrack = a && b && a->getTrack() && a->getTrack() == b->getTrack() ? a->getTrack() : nullptr;
    const int ia = sameTrack ? sameTrack->indexOf(a) : -1;
    const int ib = sameTrack ? sameTrack->indexOf(b) : -1;
    if (a && b) {
        // Two fixes: the leg runs forward in time, whichever end was picked first.
        timeOrdered = true;
        const bool backwards = ia >= 0 && ib >= 0 ? ib < ia : b->time < a->time;
        if (backwards) std::swap(fromEnd, toEnd);
    }
    firstPos = fromEnd->getPosition();
    secondPos = toEnd->getPosition();
    firstPos.distCourseTo(secondPos, &distance, &course, nullptr);
    if (ia < 0 || ib < 0) return;
    track = sameTrack;
    from = static_cast<unsigned>(std::min(ia, ib));
    to = static_cast<unsigned>(std::max(ia, ib));
}

std::string LegMeasures::fromName() const { return endName(*fromEnd); }
std::string LegMeasures::toName() const { return endName(*toEnd); }

std::string LegMeasures::text(int measure, const SVUnits& units) const {
    const GTLinearUnit& dist = units.getDistanceUnit();
    const GTLinearUnit& alt = units.getAltitudeUnit();
    switch (measure) {
    case Distance: return dist.format(distance, DIGITS);
    case Course: return courseText(course);
    case GlideRatio: return readout::ratio(distance, firstPos.alt - secondPos.alt, GLIDE_DIGITS);
    case HeightDifference: return alt.format(getHeightDifference(), DIGITS);
    default: break;
    }
    if (measure < TrackDistance || measure >= COUNT) return "";
    if (!track) return readout::MISSING;
    const double time = track->getTimeSpent(from, to);
    switch (measure) {
    case TrackDistance: return dist.format(track->getDistanceAlongTrack(from, to), DIGITS);
    case Duration: return readout::duration(time);
    case AverageSpeed:
        return readout::quotient(track->getDistanceAlongTrack(from, to), time, units.getSpeedUnit(), DIGITS);
    case LegSpeed: {
        const double straight = (*track)[from]->getPosition().distTo((*track)[to]->getPosition());
        return readout::quotient(straight, time, units.getSpeedUnit(), DIGITS);
    }
    case AverageVerticalSpeed: {
        const TrackPoint* a = (*track)[from];
        const TrackPoint* b = (*track)[to];
        const double climb = a->altValid && b->altValid ? static_cast<double>(b->alt) - a->alt : NAN;
        return readout::quotient(climb, time, units.getVerticalSpeedUnit(), DIGITS);
    }
    case AccumulatedClimb: return alt.format(track->getAccumulatedClimb(from, to), DIGITS);
    case AccumulatedDescent: return alt.format(track->getAccumulatedDescent(from, to), DIGITS);
    default: break;
    }
    return "";
}
