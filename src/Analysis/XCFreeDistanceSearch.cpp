#include "Analysis/XCFreeDistanceSearch.h"

#include <cmath>

#include "Analysis/XCRounding.h"

namespace {

constexpr double METRES_PER_KM = 1000.0;
constexpr int LEGS = 4;  // start -> TP1 -> TP2 -> TP3 -> finish

}  // namespace

XCFreeDistanceSearch::XCFreeDistanceSearch(const XCRangeTree& t, double m) : tree(t), multiplier(m) {}

void XCFreeDistanceSearch::bestBefore(int node, std::size_t i, const std::vector<double>& length,
                                      const std::vector<double>& nodeMax, double& best, std::size_t& at) const {
    if (tree.empty(node) || tree.first(node) > i) return;
    const XCVec& p = tree.point(i);
    if (nodeMax[node] + xcround::leg(xcgeo::arcOfChord(std::sqrt(xcgeo::maxChord2(p, tree.box(node))))) <= best) return;
    if (static_cast<std::size_t>(node) >= tree.leafCount()) {
        const std::size_t j = static_cast<std::size_t>(node) - tree.leafCount();
        const double v = length[j] + xcround::leg(tree.distance(j, i));
        if (v > best) best = v, at = j;
        return;
    }
    // The child that may hold the better fix first: it raises the bar for the other.
    int first = 2 * node, second = 2 * node + 1;
    if (nodeMax[second] + std::sqrt(xcgeo::maxChord2(p, tree.box(second))) >
        nodeMax[first] + std::sqrt(xcgeo::maxChord2(p, tree.box(first))))
        std::swap(first, second);
    bestBefore(first, i, length, nodeMax, best, at);
    bestBefore(second, i, length, nodeMax, best, at);
}

void XCFreeDistanceSearch::extend(const std::vector<double>& length, std::vector<double>& next,
                                  std::vector<std::size_t>& from) const {
    const std::size_t n = tree.size();
    const std::vector<double> nodeMax = tree.maxOverNodes(length);
    next.assign(n, 0.0);
    from.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        // The previous fix's best is a good first guess: the track moves little in a step.
        std::size_t at = i ? from[i - 1] : 0;
        double best = length[at] + xcround::leg(tree.distance(at, i));
        if (length[i] > best) best = length[i], at = i;
        bestBefore(XCRangeTree::ROOT, i, length, nodeMax, best, at);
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
