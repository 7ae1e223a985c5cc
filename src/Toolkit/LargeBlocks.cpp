#include "Toolkit/LargeBlocks.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {
constexpr std::size_t HUGE_PAGE_BYTES = 2 << 20;
constexpr std::align_val_t HUGE_PAGE_ALIGNMENT{HUGE_PAGE_BYTES};

bool isLarge(std::size_t bytes) { return bytes >= HUGE_PAGE_BYTES; }
}  // namespace

void* allocateLargeBlock(std::size_t bytes) {
    if (!isLarge(bytes)) return ::operator new(bytes);
    void* memory = ::operator new(bytes, HUGE_PAGE_ALIGNMENT);
#ifdef MADV_HUGEPAGE
    madvise(memory, bytes, MADV_HUGEPAGE);  // a hint: refused, the block simply keeps small pages
#endif
    return memory;
}

void freeLargeBlock(void* memory, std::size_t bytes) noexcept {
    if (isLarge(bytes))
        ::operator delete(memory, HUGE_PAGE_ALIGNMENT);
    else
        ::operator delete(memory);
}
