#include "Analysis/ReplayClock.h"

#include <algorithm>

#include "Tracks/Track.h"

bool ReplayClock::overlaps(const Track& a, const Track& b) {
    if (a.empty() || b.empty()) return false;
    const auto span = [](const Track& t, long long& first, long long& last) {
        first = std::min(t.front()->time, t.back()->time);
        last = std::max(t.front()->time, t.back()->time);
    };
    long long a0, a1, b0, b1;
    span(a, a0, a1);
    span(b, b0, b1);
    return a0 <= b1 && b0 <= a1;
}

int ReplayClock::fixAtOrBefore(const Track& track, long long time) {
    const auto after = std::upper_bound(track.begin(), track.end(), time,
                                        [](long long t, const TrackPoint* p) { return t < p->time; });
    return static_cast<int>(after - track.begin()) - 1;
}
