// The best-scoring triangle of one route type: three turnpoints in log order, closed by
// a fix before the first and a fix after the last no farther apart than the type allows,
// the gap deducted as the type says, and for FAI triangles no side shorter than its
// share of the perimeter; legs rounded as XCRounding.h says.
//
// Branches and bounds over the turnpoints with the boxes of the range tree; the closing
// gap of a branch is bounded below by the closing table, and measured exactly (closest
// pair of fixes before the first turnpoint and after the last) for single triangles.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "Analysis/XCCandidate.h"
#include "Analysis/XCClosingTable.h"
#include "Analysis/XCRangeTree.h"
#include "Analysis/XCRules.h"

class XCTriangleSearch {
  public:
    // `strict`: keep a margin from the rules' limits (shortest side, accepted and free
    // gaps), for when a triangle found on the optimiser's distances breaks them on the
    // geodesic.
    XCTriangleSearch(const XCRangeTree& tree, const XCClosingTable& gaps, const XCRouteType& type, bool strict = false);
    // `cells`: room for the open cells, reused across searches.
    XCCandidate run(std::vector<XCCell>& cells);

    // The steps of the branch and bound (XCBranchAndBound.h).
    double bound(int n1, int n2, int n3, double bar);
    bool isLeaf(const XCCell& c) const;
    void evaluate(const XCCell& c, XCCandidate& best);

  private:
    // The closest closing pair for turnpoints up to `first` and from `last` on.
    // When every pair is farther than `limit` [m], the distance may be infinite.
    XCRangeTree::Pair closing(std::size_t first, std::size_t last, double limit = HUGE_VAL);
    // The points of a triangle with this rounded perimeter and closing gap, or a negative
    // number when the gap does not close it.
    double value(double perimeter, double gap) const;

    const XCRangeTree& tree;
    const XCClosingTable& gaps;
    XCRouteType type;
    double multiplier;   // points per metre
    double minSide;      // shortest side over perimeter
    double freeGap;      // [m] a gap up to this costs nothing
    double gapAccepted;  // factor on the accepted gap
    struct Closing {
        unsigned long long key = ~0ull;  // first fix << 32 | last fix
        XCRangeTree::Pair pair;
        double limit = 0;  // [m] the search's: an infinite distance is farther than this
    };
    int closingBits = 0;
    std::vector<Closing> closings;   // by a hash of the key
    std::array<Closing, 16> recent;  // the last ones computed
    std::size_t recentNext = 0;
};
