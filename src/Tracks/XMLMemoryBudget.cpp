#include "Tracks/XMLMemoryBudget.h"

#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <new>

XMLMemoryBudget::XMLMemoryBudget(std::size_t bytes) : budget(bytes) {}

XMLMemoryBudget::~XMLMemoryBudget() {
    while (ring.next != &ring) deallocate(ring.next + 1);
}

xercesc::MemoryManager* XMLMemoryBudget::getExceptionMemoryManager() {
    // The library's messages about running out must not run out themselves.
    return xercesc::XMLPlatformUtils::fgMemoryManager->getExceptionMemoryManager();
}

void* XMLMemoryBudget::allocate(XMLSize_t size) {
    if (size > budget - inUse) throw xercesc::OutOfMemoryException();
    Header* block;
    try {
        block = static_cast<Header*>(::operator new(sizeof(Header) + size));
    } catch (const std::bad_alloc&) {
        throw xercesc::OutOfMemoryException();
    }
    block->size = size;
    block->previous = &ring;
    block->next = ring.next;
    ring.next->previous = block;
    ring.next = block;
    inUse += size;
    if (inUse > mostInUse) mostInUse = inUse;
    return block + 1;
}

void XMLMemoryBudget::deallocate(void* p) {
    if (!p) return;
    Header* block = static_cast<Header*>(p) - 1;
    block->previous->next = block->next;
    block->next->previous = block->previous;
    inUse -= block->size;
    ::operator delete(block);
}
