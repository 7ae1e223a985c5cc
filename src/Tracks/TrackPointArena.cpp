#include "Tracks/TrackPointArena.h"

#include <algorithm>

#include "Toolkit/LargeBlocks.h"

bool TrackPointArena::startsBefore(const TrackPoint* fix, const Start& start) {
    // Addresses of different blocks are compared with std::less, which orders any pointers.
    return std::less<const TrackPoint*>()(fix, start.first);
}

TrackPointArena::~TrackPointArena() {
    for (Block& block : blocks) {
        for (std::size_t i = 0; i < block.used; ++i) block.first[i].~TrackPoint();
        freeLargeBlock(block.first, block.capacity * sizeof(TrackPoint));
    }
}

void TrackPointArena::reserve(std::size_t count) {
    if (count == 0) return;
    if (!blocks.empty() && blocks.back().capacity - blocks.back().used >= count) return;
    addBlock(std::min(count, MAX_RESERVED_BLOCK_FIXES));
}

TrackPointArena::Block& TrackPointArena::roomForOne() {
    if (blocks.empty() || blocks.back().used == blocks.back().capacity)
        addBlock(std::clamp(madeCapacity, FIRST_BLOCK_FIXES, MAX_GROWN_BLOCK_FIXES));
    return blocks.back();
}

void TrackPointArena::addBlock(std::size_t capacity) {
    // Reserve the bookkeeping first, so that a failed allocation below leaves nothing
    // half recorded.
    blocks.reserve(blocks.size() + 1);
    byAddress.reserve(byAddress.size() + 1);
    Block block;
    block.first = static_cast<TrackPoint*>(allocateLargeBlock(capacity * sizeof(TrackPoint)));
    block.capacity = capacity;
    blocks.push_back(block);
    const auto at = std::upper_bound(byAddress.begin(), byAddress.end(), block.first, startsBefore);
    byAddress.insert(at, Start{block.first, blocks.size() - 1});
    madeCapacity += capacity;
}

bool TrackPointArena::owns(const TrackPoint* fix) const {
    // The last block that starts at or before the fix holds it, if any does.
    const auto after = std::upper_bound(byAddress.begin(), byAddress.end(), fix, startsBefore);
    if (after == byAddress.begin()) return false;
    const Block& block = blocks[(after - 1)->block];
    return std::less<const TrackPoint*>()(fix, block.first + block.used);
}

std::size_t TrackPointArena::fixCount() const {
    std::size_t n = 0;
    for (const Block& block : blocks) n += block.used;
    return n;
}
