#include "Tracks/GPXOutput.h"

#include "Toolkit/Exceptions.h"

#include <cstdlib>
#include <cstring>
#include <new>

GPXMemoryOutput::GPXMemoryOutput() {
    block = static_cast<char*>(std::malloc(INITIAL_CAPACITY));
    if (!block) throw std::bad_alloc();
    capacity = INITIAL_CAPACITY;
}

GPXMemoryOutput::~GPXMemoryOutput() { std::free(block); }

void GPXMemoryOutput::write(const char* data, std::size_t length) {
    if (length > capacity - used) {
        std::size_t newCapacity = capacity ? capacity : INITIAL_CAPACITY;
        while (length > newCapacity - used) {
            if (newCapacity > static_cast<std::size_t>(-1) / 2) throw std::bad_alloc();
            newCapacity *= 2;
        }
        char* grown = static_cast<char*>(std::realloc(block, newCapacity));
        if (!grown) throw std::bad_alloc();
        block = grown;
        capacity = newCapacity;
    }
    std::memcpy(block + used, data, length);
    used += length;
}

void* GPXMemoryOutput::release() {
    void* result = block;
    block = nullptr;
    used = capacity = 0;
    return result;
}

void GPXStreamOutput::write(const char* data, std::size_t length) {
    out.write(data, static_cast<std::streamsize>(length));
    if (!out) throw IOException("Could not write GPX data");
}
