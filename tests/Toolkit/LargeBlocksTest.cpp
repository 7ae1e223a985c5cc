// A vector in large blocks grows from heap blocks to huge-page-aligned ones and back to
// nothing, each block freed the way it was allocated (the sanitizer build checks the
// pairing), with its contents kept across the moves.
#include "Toolkit/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(LargeBlocks, AVectorGrowsAcrossTheHugePageSizeAndKeepsItsContents) {
    constexpr std::size_t HUGE_PAGE = 2u << 20;
    std::vector<std::uint64_t, LargeBlockAllocator<std::uint64_t>> v;
    const std::size_t count = 3 * HUGE_PAGE / sizeof(std::uint64_t);
    for (std::size_t i = 0; i < count; ++i) v.push_back(i * 7);
    for (std::size_t i = 0; i < count; i += 4097) ASSERT_EQ(v[i], i * 7);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(v.data()) % HUGE_PAGE, 0u);
    v.resize(10);
    v.shrink_to_fit();  // back to a small heap block
    EXPECT_EQ(v.back(), 63u);
    v.clear();
    v.shrink_to_fit();
    EXPECT_TRUE(v.empty());
}
