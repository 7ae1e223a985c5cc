// The fixes prepared for phase detection: those whose time advances and whose position
// is usable, on a local plane (metres, each step measured at its own latitude), with
// altitudes filled in where missing, the bearing unwrapped across turns and the path
// flown so far. Windowed rates over them are what the detector decides on.
#pragma once

#include <cstddef>
#include <vector>

#include "Analysis/FlightPhases.h"
#include "Toolkit/LargeBlocks.h"

class Track;

struct PhaseSample {
    std::size_t fix = 0;  // index in the log
    double t = 0;         // [s] since the first sample
    double x = 0, y = 0;  // [m] east and north of the first sample
    double altitude = 0;  // [m], NaN when the log has none
    double heading = 0;   // [deg] bearing of the move of the last few seconds, unwrapped: turns add up
    double path = 0;      // [m] flown since the first sample
    // [m] the ground speed of the last few seconds summed over time since the first
    // sample: window averages of that speed are differences of two of these.
    double speedDistance = 0;
};

class FlightPhaseSamples {
  public:
    explicit FlightPhaseSamples(const std::vector<PhaseFix>& fixes);
    // Straight from the track's fixes, without a copy of them.
    explicit FlightPhaseSamples(const Track& track);

    std::size_t size() const { return s.size(); }
    const PhaseSample& operator[](std::size_t i) const { return s[i]; }
    bool hasAltitude() const { return altitudeKnown; }
    // Typical time between samples [s] (the median).
    double interval() const { return step; }

    // Calls f(i, first, last) for each sample i in order, with the first and last sample
    // within `halfWidth` seconds of it (kept as two cursors: no per-sample arrays).
    template <class F> void forEachWindow(double halfWidth, F&& f) const {
        const std::size_t n = s.size();
        std::size_t a = 0, b = 0;
        for (std::size_t i = 0; i < n; ++i) {
            while (s[i].t - s[a].t > halfWidth) ++a;
            if (b < i) b = i;
            while (b + 1 < n && s[b + 1].t - s[i].t <= halfWidth) ++b;
            f(i, a, b);
        }
    }

  private:
    // fixAt(i) gives fix i of `count` as a PhaseFix.
    template <class FixAt> void build(std::size_t count, FixAt fixAt);
    void unwrapHeadings();
    void fillAltitudes();

    // One sample per fix of a long log: in large blocks, whose pages cost less to fill.
    std::vector<PhaseSample, LargeBlockAllocator<PhaseSample>> s;
    bool altitudeKnown = false;
    double step = 1.0;
};
