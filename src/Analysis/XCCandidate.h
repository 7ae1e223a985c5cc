// A route the optimiser found: its turnpoints and end points as fix indices, and its
// value in the optimiser's own distances.
#pragma once

#include <cstddef>

struct XCCandidate {
    bool found = false;
    bool optimal = true;     // false when the search stopped at its work limit
    double value = 0;        // points, from the optimiser's distances
    std::size_t tp[3] = {};  // the three turnpoints, in log order
    std::size_t start = 0;   // free distance: where it starts; triangle: closing fix before tp[0]
    std::size_t finish = 0;  // free distance: where it ends; triangle: closing fix after tp[2]
};

// One branch of the search: a tree node for each turnpoint and the best value that any
// route through them can reach.
struct XCCell {
    double bound;
    int node[3];
    bool operator<(const XCCell& o) const { return bound < o.bound; }
};

// How close to the best possible value a search stops: 1e-4, a few metres on 100 km,
// well inside the leagues' rounding of each leg to 10 m.
constexpr double XC_SEARCH_TOLERANCE = 1e-4;
