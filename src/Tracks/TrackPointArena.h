// The fixes of one track, stored side by side in a few large blocks instead of one heap
// allocation each: a million fixes make a few dozen allocations, and a fix stays where
// it was made until the arena goes. Fixes are never freed one by one; the arena's
// destructor destroys every fix it made, whether or not a track still lists it.
#pragma once

#include <cstddef>
#include <functional>
#include <new>
#include <utility>
#include <vector>

#include "Tracks/TrackPoint.h"

class TrackPointArena {
  public:
    // Fixes in the first block when nothing was reserved, and the largest block the
    // arena grows to by itself (each new block doubles the room made so far).
    static constexpr std::size_t FIRST_BLOCK_FIXES = 64;
    static constexpr std::size_t MAX_GROWN_BLOCK_FIXES = 64 * 1024;
    // Largest block reserve() asks for at once: a file's size is only an estimate.
    static constexpr std::size_t MAX_RESERVED_BLOCK_FIXES = 4 * 1024 * 1024;

    TrackPointArena() = default;
    ~TrackPointArena();
    TrackPointArena(const TrackPointArena&) = delete;
    TrackPointArena& operator=(const TrackPointArena&) = delete;

    // Makes room for at least `count` more fixes in one block (up to the limit above),
    // so that a reader that knows its file's size makes one allocation.
    void reserve(std::size_t count);

    // A new fix built from the arguments (any TrackPoint constructor), in the arena.
    template <class... Args> TrackPoint* make(Args&&... args) {
        Block& block = roomForOne();
        TrackPoint* fix = new (block.first + block.used) TrackPoint(std::forward<Args>(args)...);
        ++block.used;
        return fix;
    }

    // True when the fix lives in one of this arena's blocks.
    bool owns(const TrackPoint* fix) const;
    std::size_t blockCount() const { return blocks.size(); }
    std::size_t fixCount() const;

  private:
    struct Block {
        TrackPoint* first = nullptr;  // raw memory for `capacity` fixes, `used` of them built
        std::size_t capacity = 0;
        std::size_t used = 0;
    };
    // Where a block starts and which one it is, kept sorted by address for owns().
    struct Start {
        const TrackPoint* first;
        std::size_t block;
    };
    static bool startsBefore(const TrackPoint* fix, const Start& start);
    Block& roomForOne();
    void addBlock(std::size_t capacity);

    std::vector<Block> blocks;  // in the order they were made; the last one fills
    std::vector<Start> byAddress;
    std::size_t madeCapacity = 0;
};
