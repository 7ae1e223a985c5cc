#include "Analysis/GraphSeries.h"

#include <cmath>
#include <limits>

#include "Analysis/FixReadout.h"
#include "SVClasses/SVUnits.h"
#include "Tracks/Track.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

double segmentRate(const Track& track, GraphSeriesKind kind, unsigned index) {
    // The last fix has no next one: it takes the rate of the segment that ends there.
    const unsigned from = index + 1 < track.size() ? index : index - 1;
    const FixRate r = kind == GraphSeriesKind::VerticalSpeed ? FixRate::verticalSpeedToNext(track, from)
                                                             : FixRate::groundSpeedToNext(track, from);
    return r.status == FixRate::Ok ? r.value : NaN;
}

double segmentLength(const Track& track, std::size_t i) {
    const TrackPoint* a = track[i];
    const TrackPoint* b = track[i + 1];
    return GTCoordinates::approxDist4d(a->lat, a->lon, b->lat, b->lon);
}

// The first and last fix within half the window before and after fix `index`.
void rateWindow(const Track& track, unsigned index, std::size_t& first, std::size_t& last) {
    const double half = GraphSeries::RATE_WINDOW / 2;
    const double t = static_cast<double>(track[index]->time);
    first = last = index;
    while (first > 0 && index - first < GraphSeries::MAX_WINDOW_FIXES &&
           static_cast<double>(track[first - 1]->time) >= t - half)
        --first;
    while (last + 1 < track.size() && last - index < GraphSeries::MAX_WINDOW_FIXES &&
           static_cast<double>(track[last + 1]->time) <= t + half)
        ++last;
}

// alongTrack: the distance along the track from the first fix to each fix, when known.
double rateAt(const Track& track, GraphSeriesKind kind, unsigned index, const std::vector<double>* alongTrack) {
    std::size_t first = 0, last = 0;
    rateWindow(track, index, first, last);
    const TrackPoint* a = track[first];
    const TrackPoint* b = track[last];
    const double dt = static_cast<double>(b->time - a->time);
    if (dt <= 0) return segmentRate(track, kind, index);
    if (kind == GraphSeriesKind::VerticalSpeed)
        return a->altValid && b->altValid ? (static_cast<double>(b->alt) - a->alt) / dt
                                          : segmentRate(track, kind, index);
    double distance = 0;
    if (alongTrack)
        distance = (*alongTrack)[last] - (*alongTrack)[first];
    else
        for (std::size_t i = first; i < last; ++i) distance += segmentLength(track, i);
    return distance / dt;
}

double valueAt(const Track& track, GraphSeriesKind kind, unsigned index, const TerrainHeight& terrain,
               const std::vector<double>* alongTrack) {
    if (index >= track.size()) return NaN;
    const TrackPoint* p = track[index];
    switch (kind) {
    case GraphSeriesKind::Altitude: return p->altValid ? p->alt : NaN;
    case GraphSeriesKind::PressureAltitude: return track.getPressureAltitude(index);
    case GraphSeriesKind::VerticalSpeed:
    case GraphSeriesKind::GroundSpeed: return track.size() < 2 ? NaN : rateAt(track, kind, index, alongTrack);
    case GraphSeriesKind::HeightAboveGround: return p->altValid && terrain ? p->alt - terrain(p->lat, p->lon) : NaN;
    }
    return NaN;
}

}  // namespace

const char* GraphSeries::title(GraphSeriesKind kind) {
    switch (kind) {
    case GraphSeriesKind::Altitude: return "Altitude";
    case GraphSeriesKind::PressureAltitude: return "Pressure altitude";
    case GraphSeriesKind::VerticalSpeed: return "Vertical speed";
    case GraphSeriesKind::GroundSpeed: return "Ground speed";
    case GraphSeriesKind::HeightAboveGround: return "Height above ground";
    }
    return "";
}

bool GraphSeries::offers(const Track& track, GraphSeriesKind kind, bool hasTerrain) {
    switch (kind) {
    case GraphSeriesKind::PressureAltitude: return track.hasPressureAltitudes();
    case GraphSeriesKind::HeightAboveGround: return hasTerrain;
    default: return true;
    }
}

const GTLinearUnit& GraphSeries::unit(GraphSeriesKind kind, const SVUnits& units) {
    switch (kind) {
    case GraphSeriesKind::VerticalSpeed: return units.getVerticalSpeedUnit();
    case GraphSeriesKind::GroundSpeed: return units.getSpeedUnit();
    default: return units.getAltitudeUnit();
    }
}

double GraphSeries::value(const Track& track, GraphSeriesKind kind, unsigned index, const TerrainHeight& terrain) {
    return valueAt(track, kind, index, terrain, nullptr);
}

GraphSamples GraphSeries::samples(const Track& track, GraphSeriesKind kind, const SVUnits& units,
                                  const TerrainHeight& terrain) {
    GraphSamples s;
    const std::size_t n = track.size();
    s.yTitle = title(kind);
    if (n < 2) return s;
    s.x.resize(n);
    s.y.resize(n);
    const long long t0 = track.front()->time;
    const long long duration = track.back()->time - t0;
    if (duration != 0) {
        s.xType = GraphTimeScale;
        s.xTitle = "Time";
        s.minX = 0;
        s.maxX = static_cast<double>(duration);
        for (std::size_t i = 0; i < n; ++i) s.x[i] = static_cast<float>(track[i]->time - t0);
    } else {
        s.xType = GraphLinearScale;
        s.xTitle = "Sample";
        s.minX = 0;
        s.maxX = static_cast<double>(n - 1);
        for (std::size_t i = 0; i < n; ++i) s.x[i] = static_cast<float>(i);
    }
    const GTLinearUnit& u = unit(kind, units);
    // Distances along the track once, for the speeds over the window.
    std::vector<double> along;
    if (kind == GraphSeriesKind::GroundSpeed) {
        along.resize(n);
        for (std::size_t i = 1; i < n; ++i) along[i] = along[i - 1] + segmentLength(track, i - 1);
    }
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        const double v = valueAt(track, kind, static_cast<unsigned>(i), terrain, along.empty() ? nullptr : &along);
        if (!std::isfinite(v)) {
            s.y[i] = std::numeric_limits<float>::quiet_NaN();
            continue;
        }
        const double y = u.to(v);
        s.y[i] = static_cast<float>(y);
        s.minY = any ? std::min(s.minY, y) : y;
        s.maxY = any ? std::max(s.maxY, y) : y;
        any = true;
    }
    // Fixes out of time order can put the last fix before the first.
    if (s.maxX < s.minX) std::swap(s.minX, s.maxX);
    s.available = any && s.minY < s.maxY && s.minX < s.maxX;
    return s;
}

unsigned GraphSeries::indexAt(const float* x, std::size_t count, double v) {
    if (count == 0 || !(x[0] < v)) return 0;
    for (std::size_t i = 1; i < count; ++i)
        if (x[i - 1] <= v && v <= x[i]) return static_cast<unsigned>(i);
    return static_cast<unsigned>(count - 1);
}
