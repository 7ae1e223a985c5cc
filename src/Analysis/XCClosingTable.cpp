#include "Analysis/XCClosingTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Enough blocks for bounds within a few hundred metres on long flights, few enough for a
// table of 1 MB and a few milliseconds of work.
constexpr std::size_t MAX_BLOCKS = 512;

}  // namespace

XCClosingTable::XCClosingTable(const XCRangeTree& tree) {
    const std::size_t n = tree.size();
    if (n == 0) return;
    blockFixes = 1;
    while (tree.leafCount() / blockFixes > MAX_BLOCKS) blockFixes *= 2;
    blocks = (n + blockFixes - 1) / blockFixes;
    const std::size_t firstNode = tree.leafCount() / blockFixes;  // node of block 0
    table.assign(blocks * blocks, 0.0f);
    std::vector<XCBox> box(blocks);
    for (std::size_t a = 0; a < blocks; ++a) box[a] = tree.box(static_cast<int>(firstNode + a));
    for (std::size_t a = 0; a < blocks; ++a) {
        for (std::size_t k = blocks; k-- > a + 1;) {
            const double gap2 = xcgeo::minChord2(box[a], box[k]);
            // Rounded down so that the float stays a lower bound.
            float v = std::nextafter(static_cast<float>(xcgeo::arcOfChord(std::sqrt(gap2))), 0.0f);
            if (a > 0) v = std::min(v, table[(a - 1) * blocks + k]);
            if (k + 1 < blocks) v = std::min(v, table[a * blocks + k + 1]);
            table[a * blocks + k] = v;
        }
    }
}

double XCClosingTable::lowerBound(std::size_t before, std::size_t after) const {
    const std::size_t a = before / blockFixes, k = after / blockFixes;
    if (before >= after || a >= k || k >= blocks) return 0.0;
    return table[a * blocks + k];
}
