#include "Analysis/XCTriangleSearch.h"

#include <algorithm>

#include "Analysis/XCBranchAndBound.h"
#include "Analysis/XCRounding.h"

namespace {

// Nodes of at most this many fixes are not split: every triangle through them is tried.
constexpr std::size_t LEAF_FIXES = 8;
constexpr double METRES_PER_KM = 1000.0;
// The optimiser's distances differ from the geodesic by up to 1.5e-5: in strict mode
// its limits are this much inside the rules'.
constexpr double STRICT_MARGIN = 1e-4;
// Cells whose first and last turnpoints span at most this many fixes each bound their
// gap by the exact closest pair at their corner.
constexpr std::size_t EXACT_GAP_FIXES = 64;
// Remembered closing pairs: a table of up to 2^MAX_CLOSING_SLOT_BITS (2.5 MB), about four
// slots a fix, each pair in the slot of its ranges, the last one there kept.
constexpr int MIN_CLOSING_SLOT_BITS = 6, MAX_CLOSING_SLOT_BITS = 16;

}  // namespace

XCTriangleSearch::XCTriangleSearch(const XCRangeTree& t, const XCClosingTable& g, const XCRouteType& routeType,
                                   bool strict)
    : tree(t), gaps(g), type(routeType), multiplier(routeType.multiplier / METRES_PER_KM) {
    const double margin = strict ? STRICT_MARGIN : 0.0;
    minSide = routeType.minSideFraction * (1 + margin);
    freeGap = routeType.closingFreeKm * METRES_PER_KM * (1 - margin);
    gapAccepted = 1 - margin;
    closingBits = MIN_CLOSING_SLOT_BITS;
    while (closingBits < MAX_CLOSING_SLOT_BITS && (std::size_t(1) << closingBits) < 4 * tree.size()) ++closingBits;
    closings.assign(std::size_t(1) << closingBits, Closing{});
}

bool XCTriangleSearch::isLeaf(const XCCell& c) const {
    return tree.count(c.node[0]) <= LEAF_FIXES && tree.count(c.node[1]) <= LEAF_FIXES &&
           tree.count(c.node[2]) <= LEAF_FIXES;
}

XCRangeTree::Pair XCTriangleSearch::closing(std::size_t first, std::size_t last, double limit) {
    const unsigned long long key = (static_cast<unsigned long long>(first) << 32) | last;
    Closing& slot = closings[(key * 0x9E3779B97F4A7C15ull) >> (64 - closingBits)];
    if (slot.key == key && (!std::isinf(slot.pair.distance) || limit <= slot.limit)) return slot.pair;
    // A pair found for a wider range is the answer for this one when it lies within it:
    // closest there, so closest here; or within the free gap, as good as any. A wider
    // range with no pair up to a limit has none here either.
    for (const Closing& c : recent) {
        const std::size_t wideFirst = c.key >> 32, wideLast = c.key & 0xFFFFFFFFu;
        const bool within = wideFirst >= first && wideLast <= last;
        if (std::isinf(c.pair.distance)
                ? within && limit <= c.limit
                : c.pair.start <= first && c.pair.finish >= last && (within || c.pair.distance <= freeGap))
            return c.pair;
    }
    slot = {key, tree.closestPair(first, last, freeGap, limit), limit};
    recent[recentNext] = slot;
    recentNext = (recentNext + 1) % recent.size();
    return slot.pair;
}

double XCTriangleSearch::value(double perimeter, double gap) const {
    if (gap > xcround::leg(type.allowedGap(perimeter)) * gapAccepted) return -1;
    const double penalty = gap > freeGap ? xcround::leg(gap) : 0.0;
    return xcround::points(multiplier * (perimeter - penalty));
}

double XCTriangleSearch::bound(int n1, int n2, int n3, double bar) {
    const XCBox b1 = tree.box(n1), b2 = tree.box(n2), b3 = tree.box(n3);
    // Rounding keeps order, so the rounded longest sides bound the rounded sides.
    const double d12 = xcround::leg(xcgeo::maxDistance(b1, b2)), d23 = xcround::leg(xcgeo::maxDistance(b2, b3)),
                 d31 = xcround::leg(xcgeo::maxDistance(b3, b1));
    double perimeter = d12 + d23 + d31;
    if (minSide > 0) {
        // Every side is at least minSide of the perimeter: the perimeter is at most the
        // shortest side's longest over minSide, and the shortest sides must fit in it.
        perimeter = std::min(perimeter, std::min({d12, d23, d31}) / minSide);
        const double least = minSide * perimeter;
        const double fit = std::max(xcround::leg(xcgeo::minDistance(b1, b2)), least) +
                           std::max(xcround::leg(xcgeo::minDistance(b2, b3)), least) +
                           std::max(xcround::leg(xcgeo::minDistance(b3, b1)), least);
        if (fit > perimeter) return -1;
    }
    // Rounding keeps order too: the rounded bound bounds the rounded scores.
    if (xcround::points(multiplier * perimeter) <= bar) return -1;
    // The gap can only shrink as the first turnpoint moves later and the last earlier.
    double gap = 0;
    const double accepted = xcround::leg(type.allowedGap(perimeter)) * gapAccepted;
    if (tree.last(n1) < tree.first(n3)) {
        gap = gaps.lowerBound(tree.last(n1), tree.first(n3));
        // Near the leaves the table's blocks are coarse: measure the gap at the cell's
        // corner, which bounds every gap of the cell.
        if (gap <= accepted && tree.count(n1) <= EXACT_GAP_FIXES && tree.count(n3) <= EXACT_GAP_FIXES)
            gap = std::max(gap, closing(tree.last(n1), tree.first(n3), accepted).distance);
    }
    if (gap > accepted) return -1;
    return xcround::points(multiplier * (perimeter - (gap > freeGap ? xcround::leg(gap) : 0.0)));
}

void XCTriangleSearch::evaluate(const XCCell& c, XCCandidate& best) {
    const std::size_t a0 = tree.first(c.node[0]), a1 = tree.last(c.node[0]);
    const std::size_t b0 = tree.first(c.node[1]), b1 = tree.last(c.node[1]);
    const std::size_t c0 = tree.first(c.node[2]), c1 = tree.last(c.node[2]);
    // The rounded sides from the middle turnpoint, computed once for the leaf.
    double in[LEAF_FIXES][LEAF_FIXES], out[LEAF_FIXES][LEAF_FIXES];
    for (std::size_t t2 = b0; t2 <= b1; ++t2) {
        for (std::size_t t1 = a0; t1 <= a1; ++t1) in[t1 - a0][t2 - b0] = xcround::leg(tree.distance(t1, t2));
        for (std::size_t t3 = c0; t3 <= c1; ++t3) out[t2 - b0][t3 - c0] = xcround::leg(tree.distance(t2, t3));
    }
    // When the closest pair for the widest turnpoints lies outside every turnpoint range
    // here, it closes every triangle of the leaf.
    XCRangeTree::Pair shared;
    bool same = false;
    if (a1 < c0) {
        shared = closing(a1, c0);
        same = shared.start <= a0 && shared.finish >= c1;
    }
    for (std::size_t t1 = a0; t1 <= a1; ++t1) {
        for (std::size_t t3 = std::max(c0, t1 + 1); t3 <= c1; ++t3) {
            // The closing gap does not depend on the middle turnpoint, and a longer
            // perimeter only accepts a longer gap: the longest qualifying perimeter wins.
            const double d31 = xcround::leg(tree.distance(t3, t1));
            double perimeter = -1;
            std::size_t middle = 0;
            for (std::size_t t2 = std::max(b0, t1); t2 <= std::min(b1, t3); ++t2) {
                const double d12 = in[t1 - a0][t2 - b0], d23 = out[t2 - b0][t3 - c0];
                const double p = d12 + d23 + d31;
                if (p > perimeter && std::min({d12, d23, d31}) >= minSide * p) perimeter = p, middle = t2;
            }
            if (perimeter < 0 || (best.found && xcround::points(multiplier * perimeter) <= best.value)) continue;
            const XCRangeTree::Pair gap =
                same ? shared : closing(t1, t3, xcround::leg(type.allowedGap(perimeter)) * gapAccepted);
            const double v = value(perimeter, gap.distance);
            if (v >= 0 && (!best.found || v > best.value)) {
                best.found = true;
                best.value = v;
                best.tp[0] = t1;
                best.tp[1] = middle;
                best.tp[2] = t3;
                best.start = gap.start;
                best.finish = gap.finish;
            }
        }
    }
}

XCCandidate XCTriangleSearch::run(std::vector<XCCell>& cells) {
    if (tree.size() < 2) return XCCandidate();
    return xcBranchAndBound(tree, *this, LEAF_FIXES, cells);
}
