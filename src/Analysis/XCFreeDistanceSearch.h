// The longest free distance through three turnpoints: start, TP1, TP2, TP3 and finish are
// fixes in log order (any may coincide, so fewer turnpoints are covered too), each leg
// rounded as XCRounding.h says.
//
// Dynamic programming over the legs: for every fix, the longest route of k legs that ends
// there is the best over the earlier fixes of (longest route of k - 1 legs there + the
// leg). Each of those maxima is found exactly by a branch and bound over a binary tree of
// the fixes in log order, numbered as XCRangeTree's (a node bounds its fixes by their
// longest routes and the farthest corner of its box), so the whole search takes about
// n log n distance evaluations, straight flights too.
//
// Routes are sums of legs rounded to whole steps, so a node is visited only when it may
// hold a route a whole step longer than the best so far. On a log that circles, where
// many earlier fixes are almost equally far, most fixes keep the previous fix's best:
// the earlier fixes near that best are kept (with a skin of SKIN metres, while the track
// stays within it), only they are tried, and the tree is searched when one of them may
// beat the best; the answer is the tree's.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Analysis/XCCandidate.h"
#include "Analysis/XCGeometry.h"

class XCFreeDistanceSearch {
  public:
    // Fixes as XCGeometry.h places them; `multiplier`: points per kilometre.
    XCFreeDistanceSearch(std::vector<XCVec> points, double multiplier);
    XCCandidate run();

  private:
    // A tree node as the search reads it: its box and the longest route of the previous
    // legs that ends at one of its fixes, side by side in memory.
    struct Node {
        float lo[3];
        float hi[3];
        double longest;  // [m]
    };
    // A node waiting on the search's stack, with its squared farthest chord and longest
    // route.
    struct Open {
        int node;
        double far2;
        double longest;
    };

    // One leg more: next[i] = max over j <= i of (length[j] + leg(j, i)), from[i] that j.
    void extend(const std::vector<double>& length, std::vector<double>& next, std::vector<std::uint32_t>& from);
    // Raises best (and at) to the best j <= i, searching the tree depth first.
    void bestBefore(std::size_t i, const std::vector<double>& length, double& best, std::size_t& at);
    // False when no fix of a node (its longest route, its squared farthest chord) can
    // beat best.
    bool mayBeat(double longest, double far2, double best) const;
    // False when no fix j <= i can make a route longer than best by the kept near fixes;
    // rebuilds them when they no longer answer for i.
    bool mayBeatNear(std::size_t i, const std::vector<double>& length, double best);
    // Keeps every fix j <= i whose route may reach `bar` [m] (unrounded); false when
    // there are too many.
    bool collectNear(std::size_t i, const std::vector<double>& length, double bar);

    static XCBox box(const Node& n);
    XCBox leafBox(std::size_t j) const;  // fix j's box, or an empty one past the last fix
    const XCVec& point(std::size_t i) const { return pts[i]; }

    std::vector<XCVec> pts;
    double multiplier;
    std::size_t leaves = 1;   // a power of two, leaf k is fix k
    int depth = 0;            // levels below the root
    double arcPerChord2 = 1;  // squared bound on arc / chord over the tree's chords
    std::vector<Node> nodes;  // the tree's inner nodes, in its heap order
    std::vector<Open> stack;  // nodes still to visit

    // The fixes that may beat the best for a fix `nearFix`, with a skin: while the track
    // stays close to it, they are the only earlier fixes that may beat a best as long.
    struct Near {
        double x, y, z, longest;
    };
    std::vector<Near> near;
    std::vector<int> collectStack;
    bool nearValid = false;
    std::size_t nearFix = 0;    // the fix they were collected for
    double nearBar = 0;         // [m] every fix left out routes shorter than this to nearFix
    std::size_t nearRetry = 0;  // after a failed collection, the fix to try again at
    double slopeBound = 1;      // how much faster arcs grow than chords, at most
};
