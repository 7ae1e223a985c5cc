#include "Tracks/Track.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>

#include "Waypoint/Waypoint.h"

namespace {
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
}

const char* const Track::ChangeMetadata = "METADATA_CHANGE";
const char* const Track::ALTITUDES_CHANGED = "ALTITUDES_CHANGED";

Track::~Track() {
    // Fixes in the blocks go with the arena; the others were made one by one.
    for (TrackPoint* p : *this)
        if (!arena.owns(p)) delete p;
    for (Waypoint* w : turnpoints) delete w;
}

void Track::reserveFixes(std::size_t count) {
    reserve(size() + count);
    arena.reserve(count);
}

void Track::setPilot(const std::string& text) {
    pilot = text.substr(0, PILOT_MAX);
    notifyObservers(ChangeMetadata);
}

void Track::setIdent(const std::string& text) {
    ident = text.substr(0, IDENT_MAX);
    notifyObservers(ChangeMetadata);
}

void Track::setType(const std::string& text) {
    type = text.substr(0, TYPE_MAX);
    notifyObservers(ChangeMetadata);
}

void Track::setComment(const std::string& text) {
    comment = text;
    notifyObservers(ChangeMetadata);
}

GTCube Track::getBoundingBox() {
    if (bboxOK) return bbox;
    if (empty()) return GTCube();  // not cached: fixes may still come

    const TrackPoint* first = front();
    double minLat = first->lat, maxLat = first->lat;
    double minLon = first->lon, maxLon = first->lon;
    double minAlt = first->altValid ? first->alt : 0.0;
    double maxAlt = minAlt;
    for (const TrackPoint* p : *this) {
        minLat = std::min<double>(minLat, p->lat);
        maxLat = std::max<double>(maxLat, p->lat);
        minLon = std::min<double>(minLon, p->lon);
        maxLon = std::max<double>(maxLon, p->lon);
        if (p->altValid) {
            minAlt = std::min<double>(minAlt, p->alt);
            maxAlt = std::max<double>(maxAlt, p->alt);
        }
    }
    bbox = GTCube(minLon, maxLat, minAlt, maxLon - minLon, maxLat - minLat, maxAlt - minAlt);
    bboxOK = true;
    return bbox;
}

int Track::indexOf(const TrackPoint* p) const {
    const auto it = std::find(begin(), end(), p);
    return it == end() ? -1 : static_cast<int>(it - begin());
}

void Track::appendTrack(const Track& other) {
    // Both tracks' fixes are joined with their GNSS altitudes, then shown as before.
    const AltitudeSource wasShown = shown;
    const float wasQnh = shownQnh;
    const bool wasMissing = gnssMissing;
    gnssMissing = false;
    putAltitudes(AltitudeSource::Gnss, STANDARD_QNH);
    if (hasPressureAltitudes() && other.hasPressureAltitudes())
        pressureAltitudes.insert(pressureAltitudes.end(), other.pressureAltitudes.begin(),
                                 other.pressureAltitudes.end());
    else
        pressureAltitudes.clear();
    reserveFixes(other.size());
    for (unsigned i = 0; i < other.size(); ++i) {
        TrackPoint* copy = arena.make(*other[i]);
        copy->setTrack(this);
        if (other.shown == AltitudeSource::Pressure) {
            const float gnss = other.getGnssAltitude(i);
            copy->altValid = !std::isnan(gnss);
            copy->alt = copy->altValid ? gnss : TrackPoint::NO_ALTITUDE;
        }
        push_back(copy);
    }
    for (const Waypoint* w : other.turnpoints) turnpoints.push_back(new WaypointImpl(*w));
    gnssMissing = wasMissing && other.gnssMissing;
    putAltitudes(wasShown, wasQnh);
}

void Track::showAltitudes(AltitudeSource source, float qnhHectopascals) {
    if (putAltitudes(source, qnhHectopascals)) notifyObservers(ALTITUDES_CHANGED);
}

bool Track::putAltitudes(AltitudeSource source, float qnhHectopascals) {
    if (gnssMissing && hasPressureAltitudes()) source = AltitudeSource::Pressure;
    if (source == AltitudeSource::Pressure && !hasPressureAltitudes()) source = AltitudeSource::Gnss;
    if (source == shown && (source == AltitudeSource::Gnss || qnhHectopascals == shownQnh)) return false;
    if (shown == AltitudeSource::Gnss) {
        gnssAltitudes.resize(size());
        for (std::size_t i = 0; i < size(); ++i) gnssAltitudes[i] = (*this)[i]->altValid ? (*this)[i]->alt : NaN;
    }
    for (std::size_t i = 0; i < size(); ++i) {
        TrackPoint* p = (*this)[i];
        float altitude;
        if (source == AltitudeSource::Pressure)
            altitude = qnhCorrectedAltitude(pressureAltitudes[i], qnhHectopascals);
        else  // fixes added while pressure altitudes were shown keep what they hold
            altitude = i < gnssAltitudes.size() ? gnssAltitudes[i] : p->altValid ? p->alt : NaN;
        p->altValid = !std::isnan(altitude);
        p->alt = p->altValid ? altitude : TrackPoint::NO_ALTITUDE;
    }
    if (source == AltitudeSource::Gnss) gnssAltitudes.clear();
    shown = source;
    shownQnh = qnhHectopascals;
    bboxOK = false;
    ++altitudeRevision;
    return true;
}

void Track::adoptPressureFallback(std::vector<float> loggedGnssAltitudes) {
    if (!hasPressureAltitudes() || loggedGnssAltitudes.size() != size()) return;
    gnssAltitudes = std::move(loggedGnssAltitudes);
    shown = AltitudeSource::Pressure;
    shownQnh = STANDARD_QNH;
    gnssMissing = true;
    bboxOK = false;
}

bool Track::fallBackToPressureIfGnssZero() {
    if (!hasPressureAltitudes() || shown != AltitudeSource::Gnss) return false;
    for (const TrackPoint* p : *this)
        if (p->altValid && p->alt != 0.0f) return false;
    bool anyPressure = false;
    for (float pressure : pressureAltitudes) anyPressure |= !std::isnan(pressure) && pressure != 0.0f;
    if (!anyPressure) return false;
    gnssMissing = true;
    showAltitudes(AltitudeSource::Pressure, STANDARD_QNH);
    return true;
}

float Track::getGnssAltitude(unsigned index) const {
    if (index >= size()) return NaN;
    if (shown == AltitudeSource::Pressure) return index < gnssAltitudes.size() ? gnssAltitudes[index] : NaN;
    const TrackPoint* p = (*this)[index];
    return p->altValid ? p->alt : NaN;
}

void Track::setPressureAltitudes(std::vector<float> altitudes) { pressureAltitudes = std::move(altitudes); }

float Track::getPressureAltitude(unsigned index) const {
    return hasPressureAltitudes() && index < size() ? pressureAltitudes[index] : NaN;
}

float Track::getLength() {
    if (size() < 2) return NaN;
    return getDistanceAlongTrack(0, static_cast<unsigned>(size() - 1));
}

float Track::getDuration() {
    if (size() < 2) return NaN;
    return static_cast<float>(back()->time - front()->time);
}

float Track::getDistanceAlongTrack(unsigned from, unsigned to) const {
    if (!validRange(from, to)) return NaN;
    // Each fix's trigonometric terms once, not once for each of its two legs.
    double sum = 0.0;
    GTCoordinates::SurfaceTerms previous = (*this)[from]->getPosition().surfaceTerms();
    for (unsigned i = from + 1; i <= to; ++i) {
        const GTCoordinates::SurfaceTerms next = (*this)[i]->getPosition().surfaceTerms();
        sum += GTCoordinates::distance(previous, next);
        previous = next;
    }
    return static_cast<float>(sum);
}

float Track::getAverageSpeed(unsigned from, unsigned to) const {
    if (!validRange(from, to)) return NaN;
    return getDistanceAlongTrack(from, to) / getTimeSpent(from, to);
}

float Track::getTimeSpent(unsigned from, unsigned to) const {
    if (!validRange(from, to)) return NaN;
    return static_cast<float>((*this)[to]->time - (*this)[from]->time);
}

float Track::getLegSpeed(unsigned from, unsigned to) const {
    if (!validRange(from, to)) return NaN;
    const double d = (*this)[from]->getPosition().distTo((*this)[to]->getPosition());
    return static_cast<float>(d) / getTimeSpent(from, to);
}

float Track::accumulatedStep(unsigned from, unsigned to, float sign) const {
    if (!validRange(from, to)) return NaN;
    const TrackPoint* prev = (*this)[from];
    if (!prev->altValid) return NaN;
    double sum = 0.0;
    for (unsigned i = from + 1; i <= to; ++i) {
        const TrackPoint* p = (*this)[i];
        if (!p->altValid) return NaN;
        const double step = sign * (static_cast<double>(p->alt) - prev->alt);
        if (step > 0.0) sum += step;
        prev = p;
    }
    return static_cast<float>(sum);
}

float Track::getAccumulatedClimb(unsigned from, unsigned to) const { return accumulatedStep(from, to, 1.0f); }

float Track::getAccumulatedDescent(unsigned from, unsigned to) const { return accumulatedStep(from, to, -1.0f); }

float Track::getAverageVerticalSpeed(unsigned from, unsigned to) const {
    if (!validRange(from, to)) return NaN;
    const TrackPoint* a = (*this)[from];
    const TrackPoint* b = (*this)[to];
    if (!a->altValid || !b->altValid) return NaN;
    return (b->alt - a->alt) / static_cast<float>(b->time - a->time);
}

float Track::getHeading(unsigned index, int span) const {
    const std::size_t n = size();
    if (index >= n || n < 2) return NaN;
    if (span == 0) {
        if (index == n - 1)
            return static_cast<float>((*this)[index - 1]->getPosition().getCourseTo((*this)[index]->getPosition()));
        return static_cast<float>((*this)[index]->getPosition().getCourseTo((*this)[index + 1]->getPosition()));
    }
    if (span < 0 || static_cast<std::size_t>(span) > n - 1) return NaN;
    const std::size_t end = std::min<std::size_t>(index + static_cast<std::size_t>(span), n - 1);
    const std::size_t start = std::min<std::size_t>(index, end - static_cast<std::size_t>(span));
    return static_cast<float>((*this)[start]->getPosition().getCourseTo((*this)[end]->getPosition()));
}

std::ostream& operator<<(std::ostream& os, const Track& t) {
    return os << "Track [" << t.size() << " trackpoints, " << t.getTurnpoints().size() << " turnpoints ]";
}
