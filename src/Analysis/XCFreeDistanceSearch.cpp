#include "Analysis/XCFreeDistanceSearch.h"

#include <cmath>

#include "Analysis/XCRounding.h"

namespace {

constexpr double METRES_PER_KM = 1000.0;
constexpr int LEGS = 4;  // start -> TP1 -> TP2 -> TP3 -> finish
// Pruning compares squares of bounds: this relative margin, far above the arithmetic's
// rounding, keeps every node that may hold a longer route.
constexpr double PRUNE_MARGIN = 1e-9;

}  // namespace

XCFreeDistanceSearch::XCFreeDistanceSearch(const XCRangeTree& t, double m) : tree(t), multiplier(m) {
    while ((std::size_t(1) << depth) < tree.leafCount()) ++depth;
    // The arc over a chord grows faster than the chord, so over the chords of the tree
    // arc / chord is largest for the longest one.
    const XCBox& all = tree.box(XCRangeTree::ROOT);
    const double longest = std::sqrt(xcgeo::maxChord2(all, all));
    const double ratio = longest > 0 ? xcgeo::arcOfChord(longest) / longest : 1.0;
    arcPerChord2 = ratio * ratio * (1 + PRUNE_MARGIN);
}

bool XCFreeDistanceSearch::mayBeat(int node, double far2, double best) const {
    // A fix j of the node gives longest[j] + leg(arc) <= longest + leg(arc over far chord).
    // Both routes are whole rounding steps, so beating best takes a leg of at least
    // best - longest + LEG_STEP, an arc of at least best - longest + LEG_SLACK.
    const double arcNeeded = best - nodes[node].longest + xcround::LEG_SLACK;
    return arcNeeded <= 0 || far2 * arcPerChord2 >= arcNeeded * arcNeeded * (1 - PRUNE_MARGIN);
}

void XCFreeDistanceSearch::bestBefore(std::size_t i, const std::vector<double>& length, double& best, std::size_t& at) {
    const XCVec& p = tree.point(i);
    const std::size_t leaves = tree.leafCount();
    auto far2 = [&](int node) {
        const Node& b = nodes[node];
        double s = 0;
        const double v[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            const double span = xcgeo::larger(v[k] - b.lo[k], b.hi[k] - v[k]);
            s += span * span;
        }
        return s;
    };
    // Of two children that both may beat best, the one with the larger unrounded bound
    // is searched first, so that of equally long routes the same one is always found.
    auto order = [&](int node, double f2) { return nodes[node].longest + xcgeo::arcOfChord(std::sqrt(f2)); };
    stack.clear();
    stack.push_back({XCRangeTree::ROOT, far2(XCRangeTree::ROOT)});
    while (!stack.empty()) {
        const Open open = stack.back();
        stack.pop_back();
        if (!mayBeat(open.node, open.far2, best)) continue;
        const int node = open.node;
        if (static_cast<std::size_t>(node) >= leaves) {
            const std::size_t j = static_cast<std::size_t>(node) - leaves;
            const double v = length[j] + xcround::leg(tree.distance(j, i));
            if (v > best) best = v, at = j;
            continue;
        }
        // Children after i hold no candidate (first fix of node k at level l: k * 2^(depth - l) - leaves).
        const int left = 2 * node, right = 2 * node + 1;
        const int level = 31 - __builtin_clz(static_cast<unsigned>(right));
        const std::size_t rightFirst = (static_cast<std::size_t>(right) << (depth - level)) - leaves;
        const double l2 = far2(left);
        const bool leftOpen = mayBeat(left, l2, best);
        const double r2 = rightFirst <= i ? far2(right) : 0.0;
        const bool rightOpen = rightFirst <= i && mayBeat(right, r2, best);
        if (leftOpen && rightOpen) {
            if (order(left, l2) >= order(right, r2)) {
                stack.push_back({right, r2});
                stack.push_back({left, l2});
            } else {
                stack.push_back({left, l2});
                stack.push_back({right, r2});
            }
        } else if (leftOpen) {
            stack.push_back({left, l2});
        } else if (rightOpen) {
            stack.push_back({right, r2});
        }
    }
}

void XCFreeDistanceSearch::extend(const std::vector<double>& length, std::vector<double>& next,
                                  std::vector<std::uint32_t>& from) {
    const std::size_t n = tree.size();
    const std::size_t leaves = tree.leafCount();
    for (std::size_t k = 0; k < leaves; ++k) nodes[leaves + k].longest = k < n ? length[k] : -HUGE_VAL;
    for (std::size_t k = leaves; k-- > 1;) nodes[k].longest = std::fmax(nodes[2 * k].longest, nodes[2 * k + 1].longest);
    next.assign(n, 0.0);
    from.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // The previous fix's best is a good first guess: the track moves little in a step.
        std::size_t at = i ? from[i - 1] : 0;
        double best = length[at] + xcround::leg(tree.distance(at, i));
        if (length[i] > best) best = length[i], at = i;
        bestBefore(i, length, best, at);
        next[i] = best;
        from[i] = static_cast<std::uint32_t>(at);
    }
}

XCCandidate XCFreeDistanceSearch::run() {
    XCCandidate best;
    const std::size_t n = tree.size();
    if (n == 0) return best;
    nodes.resize(2 * tree.leafCount());
    for (std::size_t k = 1; k < nodes.size(); ++k) {
        const XCBox& b = tree.box(static_cast<int>(k));
        for (int c = 0; c < 3; ++c) nodes[k].lo[c] = b.lo[c], nodes[k].hi[c] = b.hi[c];
    }
    std::vector<double> length(n, 0.0), next;
    std::vector<std::uint32_t> from[LEGS];
    for (int k = 0; k < LEGS; ++k) {
        extend(length, next, from[k]);
        length.swap(next);
    }
    std::size_t end = 0;
    for (std::size_t i = 1; i < n; ++i)
        if (length[i] > length[end]) end = i;
    // Back along the legs: finish, TP3, TP2, TP1, start.
    std::size_t route[LEGS + 1];
    route[LEGS] = end;
    for (int k = LEGS; k-- > 0;) route[k] = from[k][route[k + 1]];
    best.found = true;
    best.start = route[0];
    best.tp[0] = route[1];
    best.tp[1] = route[2];
    best.tp[2] = route[3];
    best.finish = route[4];
    best.value = xcround::points(multiplier * length[end] / METRES_PER_KM);
    nodes = {};
    return best;
}
