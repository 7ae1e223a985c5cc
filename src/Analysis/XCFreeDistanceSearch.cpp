#include "Analysis/XCFreeDistanceSearch.h"

#include <cmath>

#include "Analysis/XCRounding.h"

namespace {

constexpr double METRES_PER_KM = 1000.0;
constexpr int LEGS = 4;  // start -> TP1 -> TP2 -> TP3 -> finish

}  // namespace

XCFreeDistanceSearch::XCFreeDistanceSearch(const XCRangeTree& t, double m) : tree(t), multiplier(m) {}

void XCFreeDistanceSearch::bestBefore(std::size_t i, const std::vector<double>& length,
                                      const std::vector<double>& nodeMax, double& best, std::size_t& at) {
    const XCVec& p = tree.point(i);
    const std::size_t leaves = tree.leafCount();
    // What a node can give: its longest route plus its farthest corner, rounded up.
    auto bound = [&](int node) {
        return nodeMax[node] + xcgeo::arcOfChord(std::sqrt(xcgeo::maxChord2(p, tree.box(node)))) + xcround::LEG_SLACK;
    };
    stack.clear();
    stack.push_back({XCRangeTree::ROOT, bound(XCRangeTree::ROOT)});
    while (!stack.empty()) {
        const auto [node, limit] = stack.back();
        stack.pop_back();
        if (limit <= best) continue;
        if (static_cast<std::size_t>(node) >= leaves) {
            const std::size_t j = static_cast<std::size_t>(node) - leaves;
            const double v = length[j] + xcround::leg(tree.distance(j, i));
            if (v > best) best = v, at = j;
            continue;
        }
        // Children after i hold no candidate; the more promising child is visited first.
        const int left = 2 * node, right = 2 * node + 1;
        const bool rightUsable = !tree.empty(right) && tree.first(right) <= i;
        const double l = bound(left), r = rightUsable ? bound(right) : -1.0;
        if (l >= r) {
            if (r > best) stack.push_back({right, r});
            if (l > best) stack.push_back({left, l});
        } else {
            if (l > best) stack.push_back({left, l});
            stack.push_back({right, r});
        }
    }
}

void XCFreeDistanceSearch::extend(const std::vector<double>& length, std::vector<double>& next,
                                  std::vector<std::size_t>& from) {
    const std::size_t n = tree.size();
    const std::vector<double> nodeMax = tree.maxOverNodes(length);
    next.assign(n, 0.0);
    from.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // The previous fix's best is a good first guess: the track moves little in a step.
        std::size_t at = i ? from[i - 1] : 0;
        double best = length[at] + xcround::leg(tree.distance(at, i));
        if (length[i] > best) best = length[i], at = i;
        bestBefore(i, length, nodeMax, best, at);
        next[i] = best;
        from[i] = at;
    }
}

XCCandidate XCFreeDistanceSearch::run() {
    XCCandidate best;
    const std::size_t n = tree.size();
    if (n == 0) return best;
    std::vector<double> length(n, 0.0);
    std::vector<std::size_t> from[LEGS];
    for (int k = 0; k < LEGS; ++k) {
        std::vector<double> next;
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
