// The common clock of a replay of several flights: the flights whose time spans overlap
// the replayed one, and the fix each of them shows at a moment (its last fix at or before
// that moment).
#pragma once

class Track;

class ReplayClock {
  public:
    // The track's first and last fix times overlap the other's (shared ends count).
    // False for a track without fixes.
    static bool overlaps(const Track& a, const Track& b);
    // The last fix whose time is at or before `time`, or -1 before the first fix. Fixes
    // are taken in recording order (times not decreasing), as the readers keep them.
    static int fixAtOrBefore(const Track& track, long long time);
};
