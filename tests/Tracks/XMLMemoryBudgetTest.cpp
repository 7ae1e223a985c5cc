#include "Tracks/XMLMemoryBudget.h"

#include <gtest/gtest.h>
#include <xercesc/util/OutOfMemoryException.hpp>

#include <cstdint>
#include <cstring>

TEST(XMLMemoryBudget, RefusesBeyondItsBytesAndFreesWhatIsLeft) {
    XMLMemoryBudget budget(1000);
    void* a = budget.allocate(600);
    void* b = budget.allocate(400);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % alignof(std::max_align_t), 0u);
    std::memset(a, 1, 600);
    std::memset(b, 2, 400);
    EXPECT_EQ(budget.used(), 1000u);
    EXPECT_THROW(budget.allocate(1), xercesc::OutOfMemoryException);
    budget.deallocate(a);
    budget.deallocate(nullptr);
    EXPECT_EQ(budget.used(), 400u);
    void* c = budget.allocate(600);
    EXPECT_NE(c, nullptr);
    EXPECT_THROW(budget.allocate(static_cast<XMLSize_t>(-1)), xercesc::OutOfMemoryException);
    EXPECT_EQ(budget.peak(), 1000u);
    // b and c are left for the destructor: the sanitizer build reports them if it does not free them.
}
