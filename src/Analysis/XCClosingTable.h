// Lower bounds of a triangle's closing gap, for the optimiser's bounds: the tree's nodes
// of one level cut the log into blocks, and for every two blocks A < K the table holds a
// distance no longer than the closest pair of a fix up to the end of A and a fix from the
// start of K on. Built from the blocks' boxes alone, in time quadratic in the blocks.
#pragma once

#include <vector>

#include "Analysis/XCRangeTree.h"

class XCClosingTable {
  public:
    explicit XCClosingTable(const XCRangeTree& tree);
    // At most the closest pair of a fix up to `before` and a fix from `after` on [m].
    double lowerBound(std::size_t before, std::size_t after) const;

  private:
    std::size_t blockFixes = 1;  // fixes per block, a power of two
    std::size_t blocks = 0;
    std::vector<float> table;  // blocks x blocks, row: the block the prefix ends in
};
