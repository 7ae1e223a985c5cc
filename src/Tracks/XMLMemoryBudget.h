// Memory for one run of the XML library's parser, up to a fixed number of bytes:
// an allocation beyond the budget throws the library's OutOfMemoryException,
// which ends the parse.
//
// Whatever the parser builds before it hands anything on (every attribute of a
// start tag, a whole comment or CDATA section, the names it has seen, the
// document type declaration) comes from here, so a hostile document is refused
// within the budget instead of growing with its own size. The time the parser
// spends on one start tag grows with the square of its namespace declarations,
// and the budget bounds those too.
//
// On its out-of-memory path the library skips some of its clean-up, so every
// block still held when the budget is destroyed is freed then: the budget must
// outlive the parser that uses it.
#pragma once

#include <xercesc/framework/MemoryManager.hpp>

#include <cstddef>

class XMLMemoryBudget : public xercesc::MemoryManager {
  public:
    explicit XMLMemoryBudget(std::size_t bytes);
    ~XMLMemoryBudget() override;
    XMLMemoryBudget(const XMLMemoryBudget&) = delete;
    XMLMemoryBudget& operator=(const XMLMemoryBudget&) = delete;

    xercesc::MemoryManager* getExceptionMemoryManager() override;
    void* allocate(XMLSize_t size) override;
    void deallocate(void* p) override;

    // [bytes] held now, and the most held at once.
    std::size_t used() const { return inUse; }
    std::size_t peak() const { return mostInUse; }

  private:
    // Precedes every block, keeping the blocks in a ring so that those left
    // behind can be freed.
    struct alignas(std::max_align_t) Header {
        Header* previous;
        Header* next;
        std::size_t size;
    };

    const std::size_t budget;
    std::size_t inUse = 0;
    std::size_t mostInUse = 0;
    Header ring{&ring, &ring, 0};
};
