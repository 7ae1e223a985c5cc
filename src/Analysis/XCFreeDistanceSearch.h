// The longest free distance through three turnpoints: start, TP1, TP2, TP3 and finish are
// fixes in log order (any may coincide, so fewer turnpoints are covered too), each leg
// rounded as XCRounding.h says.
//
// Dynamic programming over the legs: for every fix, the longest route of k legs that ends
// there is the best over the earlier fixes of (longest route of k - 1 legs there + the
// leg). Each of those maxima is found exactly by a branch and bound over the range tree
// (a node bounds its fixes by their longest routes and the farthest corner of its box),
// so the whole search takes about n log n distance evaluations, straight flights too.
#pragma once

#include <utility>
#include <vector>

#include "Analysis/XCCandidate.h"
#include "Analysis/XCRangeTree.h"

class XCFreeDistanceSearch {
  public:
    // `multiplier`: points per kilometre.
    XCFreeDistanceSearch(const XCRangeTree& tree, double multiplier);
    XCCandidate run();

  private:
    // One leg more: next[i] = max over j <= i of (length[j] + leg(j, i)), from[i] that j.
    void extend(const std::vector<double>& length, std::vector<double>& next, std::vector<std::size_t>& from);
    // Raises best (and at) to the best j <= i, searching the tree depth first.
    void bestBefore(std::size_t i, const std::vector<double>& length, const std::vector<double>& nodeMax, double& best,
                    std::size_t& at);

    const XCRangeTree& tree;
    double multiplier;
    std::vector<std::pair<int, double>> stack;  // nodes still to visit, with their bounds
};
