#include "Analysis/XCFreeDistanceSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "Analysis/XCRounding.h"

namespace {

constexpr double METRES_PER_KM = 1000.0;
constexpr int LEGS = 4;  // start -> TP1 -> TP2 -> TP3 -> finish
constexpr int ROOT = 1;
// Pruning compares squares of bounds: this relative margin, far above the arithmetic's
// rounding, keeps every node that may hold a longer route.
constexpr double PRUNE_MARGIN = 1e-9;
// [m] The near fixes are collected for routes this much shorter than the best, and serve
// while the track stays within about this distance.
constexpr double SKIN = 20.0;
// [m] Far above the rounding of routes up to the Earth's size.
constexpr double ABSOLUTE_MARGIN = 1e-3;
// Limits of the near fixes: beyond them the tree is searched as before.
constexpr std::size_t MAX_NEAR = 1024;
constexpr std::size_t MAX_NEAR_AGE = 64;  // fixes of the track since they were collected
constexpr std::size_t NEAR_RETRY = 64;    // fixes to wait after a failed collection
constexpr long MAX_COLLECT_VISITS = 16384;
// Nodes of up to 2^NEAR_BUCKET_LEVELS fixes have their fixes tried one by one.
constexpr int NEAR_BUCKET_LEVELS = 2;

}  // namespace

XCBox XCFreeDistanceSearch::box(const Node& n) {
    return XCBox{{n.lo[0], n.lo[1], n.lo[2]}, {n.hi[0], n.hi[1], n.hi[2]}};
}

XCBox XCFreeDistanceSearch::leafBox(std::size_t j) const {
    if (j < pts.size()) return xcgeo::boxOf(pts[j]);
    constexpr float inf = std::numeric_limits<float>::infinity();
    return XCBox{{inf, inf, inf}, {-inf, -inf, -inf}};
}

XCFreeDistanceSearch::XCFreeDistanceSearch(std::vector<XCVec> points, double m)
    : pts(std::move(points)), multiplier(m) {
    while (leaves < pts.size()) leaves *= 2, ++depth;
    if (pts.empty()) return;
    // The boxes of the inner nodes, united from the fixes' (leaves past the last fix: none).
    nodes.resize(leaves);
    auto boxAt = [&](std::size_t node) { return node < leaves ? box(nodes[node]) : leafBox(node - leaves); };
    for (std::size_t k = leaves; k-- > 1;) {
        const XCBox b = xcgeo::unite(boxAt(2 * k), boxAt(2 * k + 1));
        for (int c = 0; c < 3; ++c) nodes[k].lo[c] = b.lo[c], nodes[k].hi[c] = b.hi[c];
    }
    // The arc over a chord grows faster than the chord, so over the chords of the tree
    // arc / chord is largest for the longest one.
    const XCBox all = leaves > 1 ? box(nodes[1]) : leafBox(0);
    const double longest = std::sqrt(xcgeo::maxChord2(all, all));
    const double ratio = longest > 0 ? xcgeo::arcOfChord(longest) / longest : 1.0;
    arcPerChord2 = ratio * ratio * (1 + PRUNE_MARGIN);
    // The arc's slope at the longest chord: arc(c + d) <= arc(c) + d * slopeBound.
    const double x2 = (longest / (2 * xcgeo::MEAN_RADIUS)) * (longest / (2 * xcgeo::MEAN_RADIUS));
    slopeBound = (1 + x2 * (3.0 / 6.0 + x2 * (5.0 * 3.0 / 40.0 + x2 * (7.0 * 5.0 / 112.0)))) * (1 + PRUNE_MARGIN);
}

bool XCFreeDistanceSearch::collectNear(std::size_t i, const std::vector<double>& length, double bar) {
    const XCVec& p = point(i);
    near.clear();
    nearValid = false;
    auto reaches = [&](int node) {
        const Node& b = nodes[node];
        const double arcNeeded = bar - b.longest;
        if (arcNeeded <= 0) return true;
        const double v[3] = {p.x, p.y, p.z};
        double s = 0;
        for (int k = 0; k < 3; ++k) {
            const double span = xcgeo::larger(v[k] - b.lo[k], b.hi[k] - v[k]);
            s += span * span;
        }
        return s * arcPerChord2 >= arcNeeded * arcNeeded * (1 - PRUNE_MARGIN);
    };
    std::vector<int>& open = collectStack;
    open.clear();
    open.push_back(ROOT);
    long visits = 0;
    while (!open.empty()) {
        const int node = open.back();
        open.pop_back();
        if (++visits > MAX_COLLECT_VISITS) return false;
        if (static_cast<std::size_t>(node) < leaves && !reaches(node)) continue;
        const int level = 31 - __builtin_clz(static_cast<unsigned>(node));
        const std::size_t first = (static_cast<std::size_t>(node) << (depth - level)) - leaves;
        if (depth - level <= NEAR_BUCKET_LEVELS) {
            // A small node: its fixes one by one.
            const std::size_t last = std::min(first + (std::size_t(1) << (depth - level)) - 1, i);
            for (std::size_t j = first; j <= last; ++j) {
                const XCVec& q = point(j);
                const double arcNeeded = bar - length[j];
                if (arcNeeded > 0 && xcgeo::chord2(p, q) * arcPerChord2 < arcNeeded * arcNeeded * (1 - PRUNE_MARGIN))
                    continue;
                if (near.size() == MAX_NEAR) return false;
                near.push_back({q.x, q.y, q.z, length[j]});
            }
            continue;
        }
        const int right = 2 * node + 1;
        if (first + (std::size_t(1) << (depth - level - 1)) <= i) open.push_back(right);
        open.push_back(2 * node);
    }
    nearValid = true;
    nearFix = i;
    nearBar = bar;
    return true;
}

bool XCFreeDistanceSearch::mayBeatNear(std::size_t i, const std::vector<double>& length, double best) {
    // A fix left out reaches at most nearBar + the way the track moved since, and beating
    // best takes an unrounded route of best + LEG_SLACK.
    const double need = best + xcround::LEG_SLACK - ABSOLUTE_MARGIN;
    const bool serves = nearValid && i - nearFix <= MAX_NEAR_AGE &&
                        nearBar + slopeBound * std::sqrt(xcgeo::chord2(point(nearFix), point(i))) <= need;
    if (!serves) {
        if (!nearValid && i < nearRetry) return true;
        if (!collectNear(i, length, need - SKIN)) {
            nearRetry = i + NEAR_RETRY;
            return true;
        }
    }
    const XCVec& p = point(i);
    // Without branches, so that the loop runs in vector registers.
    const double arcBase = best + xcround::LEG_SLACK, scale = arcPerChord2 / (1 - PRUNE_MARGIN);
    bool beaten = false;
    for (const Near& q : near) {
        const double arcNeeded = xcgeo::larger(arcBase - q.longest, 0.0);
        const double dx = q.x - p.x, dy = q.y - p.y, dz = q.z - p.z;
        beaten |= (dx * dx + dy * dy + dz * dz) * scale >= arcNeeded * arcNeeded;
    }
    // The fixes since the collection.
    for (std::size_t j = nearFix + 1; j <= i && !beaten; ++j)
        beaten = length[j] + xcround::leg(xcgeo::distance(pts[j], pts[i])) > best;
    return beaten;
}

bool XCFreeDistanceSearch::mayBeat(double longest, double far2, double best) const {
    // A fix j of the node gives longest[j] + leg(arc) <= longest + leg(arc over far chord).
    // Both routes are whole rounding steps, so beating best takes a leg of at least
    // best - longest + LEG_STEP, an arc of at least best - longest + LEG_SLACK.
    const double arcNeeded = best - longest + xcround::LEG_SLACK;
    return arcNeeded <= 0 || far2 * arcPerChord2 >= arcNeeded * arcNeeded * (1 - PRUNE_MARGIN);
}

void XCFreeDistanceSearch::bestBefore(std::size_t i, const std::vector<double>& length, double& best, std::size_t& at) {
    const XCVec& p = point(i);
    // Leaves are not kept in `nodes`: their box is the fix's.
    auto nodeAt = [&](int node) {
        if (static_cast<std::size_t>(node) < leaves) return nodes[node];
        const XCBox b = leafBox(node - leaves);
        return Node{{b.lo[0], b.lo[1], b.lo[2]}, {b.hi[0], b.hi[1], b.hi[2]}, length[node - leaves]};
    };
    auto far2 = [&](const Node& b) {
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
    auto order = [&](const Node& b, double f2) { return b.longest + xcgeo::arcOfChord(std::sqrt(f2)); };
    stack.clear();
    stack.push_back({ROOT, far2(nodeAt(ROOT)), nodeAt(ROOT).longest});
    while (!stack.empty()) {
        const Open open = stack.back();
        stack.pop_back();
        if (!mayBeat(open.longest, open.far2, best)) continue;
        const int node = open.node;
        if (static_cast<std::size_t>(node) >= leaves) {
            const std::size_t j = static_cast<std::size_t>(node) - leaves;
            const double v = length[j] + xcround::leg(xcgeo::distance(pts[j], pts[i]));
            if (v > best) best = v, at = j;
            continue;
        }
        // Children after i hold no candidate (first fix of node k at level l: k * 2^(depth - l) - leaves).
        const int left = 2 * node, right = 2 * node + 1;
        const int level = 31 - __builtin_clz(static_cast<unsigned>(right));
        const std::size_t rightFirst = (static_cast<std::size_t>(right) << (depth - level)) - leaves;
        const Node l = nodeAt(left);
        const double l2 = far2(l);
        const bool leftOpen = mayBeat(l.longest, l2, best);
        const bool rightUsable = rightFirst <= i;
        const Node r = rightUsable ? nodeAt(right) : Node{};
        const double r2 = rightUsable ? far2(r) : 0.0;
        const bool rightOpen = rightUsable && mayBeat(r.longest, r2, best);
        if (leftOpen && rightOpen) {
            if (order(l, l2) >= order(r, r2)) {
                stack.push_back({right, r2, r.longest});
                stack.push_back({left, l2, l.longest});
            } else {
                stack.push_back({left, l2, l.longest});
                stack.push_back({right, r2, r.longest});
            }
        } else if (leftOpen) {
            stack.push_back({left, l2, l.longest});
        } else if (rightOpen) {
            stack.push_back({right, r2, r.longest});
        }
    }
}

void XCFreeDistanceSearch::extend(const std::vector<double>& length, std::vector<double>& next,
                                  std::vector<std::uint32_t>& from) {
    const std::size_t n = pts.size();
    auto longest = [&](std::size_t node) {
        if (node < leaves) return nodes[node].longest;
        return node - leaves < n ? length[node - leaves] : -HUGE_VAL;
    };
    for (std::size_t k = leaves; k-- > 1;) nodes[k].longest = std::fmax(longest(2 * k), longest(2 * k + 1));
    next.assign(n, 0.0);
    from.assign(n, 0);
    nearValid = false;
    nearRetry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // The previous fix's best is a good first guess: the track moves little in a step.
        std::size_t at = i ? from[i - 1] : 0;
        double best = length[at] + xcround::leg(xcgeo::distance(pts[at], pts[i]));
        if (length[i] > best) best = length[i], at = i;
        if (mayBeatNear(i, length, best)) bestBefore(i, length, best, at);
        next[i] = best;
        from[i] = static_cast<std::uint32_t>(at);
    }
}

XCCandidate XCFreeDistanceSearch::run() {
    XCCandidate best;
    const std::size_t n = pts.size();
    if (n == 0) return best;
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
    return best;
}
