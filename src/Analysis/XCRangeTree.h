// A binary tree over the fixes of a flight in log order: each node holds a run of
// consecutive fixes and the box around them. The route optimiser branches on its nodes
// and bounds distances by their boxes; the two searches here answer exactly.
//
// Nodes are numbered as in a heap (root 1, children 2k and 2k+1) over a power of two
// of leaves; leaf i (node leafCount() + i) is fix i, and nodes past the last fix are empty.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "Analysis/XCGeometry.h"

class XCRangeTree {
  public:
    explicit XCRangeTree(std::vector<XCVec> points);

    std::size_t size() const { return pts.size(); }
    const XCVec& point(std::size_t i) const { return pts[i]; }
    const std::vector<XCVec>& points() const { return pts; }
    double distance(std::size_t i, std::size_t j) const { return xcgeo::distance(pts[i], pts[j]); }

    static constexpr int ROOT = 1;
    std::size_t leafCount() const { return leaves; }
    XCBox box(int node) const {
        return static_cast<std::size_t>(node) < leaves ? boxes[node] : leafBox(static_cast<std::size_t>(node) - leaves);
    }
    // First and last fix of a node; first() >= size() for an empty node.
    std::size_t first(int node) const { return (static_cast<std::size_t>(node) << (depth - levelOf(node))) - leaves; }
    std::size_t last(int node) const {
        const std::size_t end = first(node) + (std::size_t(1) << (depth - levelOf(node)));
        return (end < pts.size() ? end : pts.size()) - 1;
    }
    std::size_t count(int node) const { return last(node) + 1 - first(node); }
    bool empty(int node) const { return first(node) >= pts.size(); }

    // The fix of [from, to] farthest from p: its index and distance [m]. `hint`, a fix
    // of the range likely to be far, only speeds the search.
    struct Farthest {
        double distance = 0;
        std::size_t index = 0;
    };
    Farthest farthest(const XCVec& p, std::size_t from, std::size_t to, std::size_t hint) const;

    // The closest pair of a fix up to `before` and a fix from `after` on (before < after):
    // the distance and both fixes. Stops at the first pair found no farther than
    // `enough` [m]; the answer is exact whenever it is farther, up to `limit` [m]: when
    // every pair is farther than that, the distance is infinite (and the fixes none).
    struct Pair {
        double distance = 0;
        std::size_t start = 0;
        std::size_t finish = 0;
    };
    Pair closestPair(std::size_t before, std::size_t after, double enough = 0, double limit = HUGE_VAL) const;

  private:
    void farthestIn(int node, const XCVec& p, std::size_t from, std::size_t to, double& best2,
                    std::size_t& index) const;
    void closestIn(int a, int b, std::size_t before, std::size_t after, double enough2, double& best2,
                   std::size_t& start, std::size_t& finish) const;

    std::vector<XCVec> pts;
    std::size_t leaves = 1;
    XCBox leafBox(std::size_t i) const;  // fix i's box, or an empty one past the last fix

    int depth = 0;             // levels below the root
    std::vector<XCBox> boxes;  // of the inner nodes

    static int levelOf(int node) { return 31 - __builtin_clz(static_cast<unsigned>(node)); }
};
