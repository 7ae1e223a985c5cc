#include "Analysis/XCRangeTree.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr float EMPTY_LO = std::numeric_limits<float>::infinity();
// Relative: far above the rounding of squared chords.
constexpr double LIMIT_MARGIN = 1e-9;

}  // namespace

XCRangeTree::XCRangeTree(std::vector<XCVec> points) : pts(std::move(points)) {
    while (leaves < pts.size()) leaves *= 2, ++depth;
    // Inner nodes only: a leaf's box is its fix's.
    boxes.resize(leaves);
    for (std::size_t k = leaves; k-- > 1;)
        boxes[k] = xcgeo::unite(box(static_cast<int>(2 * k)), box(static_cast<int>(2 * k + 1)));
}

XCBox XCRangeTree::leafBox(std::size_t i) const {
    if (i < pts.size()) return xcgeo::boxOf(pts[i]);
    return XCBox{{EMPTY_LO, EMPTY_LO, EMPTY_LO}, {-EMPTY_LO, -EMPTY_LO, -EMPTY_LO}};
}

XCRangeTree::Farthest XCRangeTree::farthest(const XCVec& p, std::size_t from, std::size_t to, std::size_t hint) const {
    Farthest f;
    if (pts.empty() || from > to || to >= pts.size()) return f;
    if (hint < from || hint > to) hint = from;
    double best2 = xcgeo::chord2(p, pts[hint]);
    f.index = hint;
    farthestIn(ROOT, p, from, to, best2, f.index);
    f.distance = xcgeo::arcOfChord(std::sqrt(best2));
    return f;
}

void XCRangeTree::farthestIn(int node, const XCVec& p, std::size_t from, std::size_t to, double& best2,
                             std::size_t& index) const {
    if (empty(node) || first(node) > to || last(node) < from) return;
    if (xcgeo::maxChord2(p, box(node)) <= best2) return;
    if (static_cast<std::size_t>(node) >= leaves) {
        const std::size_t i = static_cast<std::size_t>(node) - leaves;
        const double d2 = xcgeo::chord2(p, pts[i]);
        if (d2 > best2) {
            best2 = d2;
            index = i;
        }
        return;
    }
    const int l = 2 * node, r = 2 * node + 1;
    // The child that may hold the farther point first: it raises the bar for the other.
    if (xcgeo::maxChord2(p, box(l)) >= xcgeo::maxChord2(p, box(r))) {
        farthestIn(l, p, from, to, best2, index);
        farthestIn(r, p, from, to, best2, index);
    } else {
        farthestIn(r, p, from, to, best2, index);
        farthestIn(l, p, from, to, best2, index);
    }
}

XCRangeTree::Pair XCRangeTree::closestPair(std::size_t before, std::size_t after, double enough, double limit) const {
    Pair pair;
    if (pts.empty() || before >= after || after >= pts.size()) return pair;
    if (limit < 0) return Pair{HUGE_VAL, 0, 0};
    double best2 = xcgeo::chord2(pts[before], pts[after]);
    pair.start = before;
    pair.finish = after;
    // Pairs farther than the limit are not looked for: the search starts from just past
    // it (a little farther, so that a pair at the limit, even at 0, is still found).
    const double past = std::isinf(limit) ? HUGE_VAL : std::nextafter(limit * limit * (1 + LIMIT_MARGIN), HUGE_VAL);
    if (best2 >= past) best2 = past;
    // The chord below which the arc is `enough`: arcs grow with chords, and the chord is
    // never longer than the arc. A pair farther than the limit is not enough.
    const double enough2 = std::min(enough, limit) * std::min(enough, limit);
    closestIn(ROOT, ROOT, before, after, enough2, best2, pair.start, pair.finish);
    if (best2 >= past) return Pair{HUGE_VAL, 0, 0};
    pair.distance = xcgeo::arcOfChord(std::sqrt(best2));
    return pair;
}

void XCRangeTree::closestIn(int a, int b, std::size_t before, std::size_t after, double enough2, double& best2,
                            std::size_t& start, std::size_t& finish) const {
    if (best2 <= enough2) return;
    if (empty(a) || empty(b) || first(a) > before || last(b) < after) return;
    if (xcgeo::minChord2(box(a), box(b)) >= best2) return;
    const bool aLeaf = static_cast<std::size_t>(a) >= leaves;
    const bool bLeaf = static_cast<std::size_t>(b) >= leaves;
    if (aLeaf && bLeaf) {
        const std::size_t i = static_cast<std::size_t>(a) - leaves, j = static_cast<std::size_t>(b) - leaves;
        const double d2 = xcgeo::chord2(pts[i], pts[j]);
        if (d2 < best2) {
            best2 = d2;
            start = i;
            finish = j;
        }
        return;
    }
    // Split the node with the larger box; visit the nearer pair of children first.
    auto extent = [&](int n) {
        const XCBox x = box(n);
        return std::max({x.hi[0] - x.lo[0], x.hi[1] - x.lo[1], x.hi[2] - x.lo[2]});
    };
    const bool splitA = !aLeaf && (bLeaf || extent(a) >= extent(b));
    if (splitA) {
        int c1 = 2 * a, c2 = 2 * a + 1;
        if (xcgeo::minChord2(box(c2), box(b)) < xcgeo::minChord2(box(c1), box(b))) std::swap(c1, c2);
        closestIn(c1, b, before, after, enough2, best2, start, finish);
        closestIn(c2, b, before, after, enough2, best2, start, finish);
    } else {
        int c1 = 2 * b, c2 = 2 * b + 1;
        if (xcgeo::minChord2(box(a), box(c2)) < xcgeo::minChord2(box(a), box(c1))) std::swap(c1, c2);
        closestIn(a, c1, before, after, enough2, best2, start, finish);
        closestIn(a, c2, before, after, enough2, best2, start, finish);
    }
}
