#include "Analysis/FixReadout.h"

#include "Analysis/ReadoutText.h"
#include "SVClasses/SVUnits.h"
#include "Tracks/Track.h"

namespace {

constexpr int ALTITUDE_DIGITS = 5;
constexpr int RATE_DIGITS = 3;

std::string rateText(const FixRate& rate, const GTLinearUnit& unit) {
    switch (rate.status) {
    case FixRate::Ok: return unit.format(rate.value, RATE_DIGITS);
    case FixRate::ZeroDuration: return readout::ZERO_DIVISOR;
    case FixRate::NoData: break;
    }
    return readout::NO_FIX_VALUE;
}

}  // namespace

FixRate FixRate::verticalSpeedToNext(const Track& track, unsigned index) {
    FixRate rate;
    if (track.size() < 2 || index >= track.size() - 1) return rate;
    const TrackPoint* a = track[index];
    const TrackPoint* b = track[index + 1];
    if (!a->altValid || !b->altValid) return rate;
    const double dt = static_cast<double>(b->time - a->time);
    rate.status = dt == 0.0 ? ZeroDuration : Ok;
    if (dt != 0.0) rate.value = (static_cast<double>(b->alt) - a->alt) / dt;
    return rate;
}

FixRate FixRate::groundSpeedToNext(const Track& track, unsigned index) {
    FixRate rate;
    if (track.size() < 2 || index >= track.size() - 1) return rate;
    const TrackPoint* a = track[index];
    const TrackPoint* b = track[index + 1];
    const double dt = static_cast<double>(b->time - a->time);
    rate.status = dt == 0.0 ? ZeroDuration : Ok;
    if (dt != 0.0) rate.value = GTCoordinates::approxDist4d(a->lat, a->lon, b->lat, b->lon) / dt;
    return rate;
}

FixReadout FixReadout::of(const Track& track, unsigned index, const SVUnits& units) {
    FixReadout r;
    const TrackPoint* p = track[index];
    const GTCoordinates& position = p->getPosition();
    r.altitude = p->altValid ? units.getAltitudeUnit().format(p->alt, ALTITUDE_DIGITS) : readout::NO_FIX_VALUE;
    r.position = units.getPositionFormater().format(position);
    r.time = p->getTime();
    r.verticalSpeed = rateText(FixRate::verticalSpeedToNext(track, index), units.getVerticalSpeedUnit());
    r.speed = rateText(FixRate::groundSpeedToNext(track, index), units.getSpeedUnit());
    return r;
}
