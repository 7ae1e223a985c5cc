// The fixes prepared for phase detection: those whose time advances and whose position
// is usable, on a local plane (metres, each step measured at its own latitude), with
// altitudes filled in where missing, the bearing unwrapped across turns and the path
// flown so far. Windowed rates over them are what the detector decides on.
#pragma once

#include <cstddef>
#include <vector>

#include "Analysis/FlightPhases.h"

struct PhaseSample {
    std::size_t fix = 0;  // index in the log
    double t = 0;         // [s] since the first sample
    double x = 0, y = 0;  // [m] east and north of the first sample
    double altitude = 0;  // [m], NaN when the log has none
    double heading = 0;   // [deg] bearing of the move of the last few seconds, unwrapped: turns add up
    double path = 0;      // [m] flown since the first sample
    double speed = 0;     // [m/s] over the ground, over the last few seconds
};

class FlightPhaseSamples {
  public:
    explicit FlightPhaseSamples(const std::vector<PhaseFix>& fixes);

    const std::vector<PhaseSample>& samples() const { return s; }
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
    void unwrapHeadings();
    void fillAltitudes(const std::vector<PhaseFix>& fixes);

    std::vector<PhaseSample> s;
    bool altitudeKnown = false;
    double step = 1.0;
};
