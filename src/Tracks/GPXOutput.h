// Destinations for written GPX text: a growing block from the C allocator (the
// DocumentFormat contract) or a standard output stream (large conversions that
// should not hold the whole text in memory).
#pragma once

#include <cstddef>
#include <ostream>

class GPXOutput {
  public:
    virtual ~GPXOutput() = default;
    virtual void write(const char* data, std::size_t length) = 0;
};

// Bytes collected in one block allocated with malloc/realloc; release() hands the
// block to the caller, who frees it with free().
class GPXMemoryOutput : public GPXOutput {
  public:
    static constexpr std::size_t INITIAL_CAPACITY = 1023;  // [bytes]

    GPXMemoryOutput();
    ~GPXMemoryOutput() override;
    GPXMemoryOutput(const GPXMemoryOutput&) = delete;
    GPXMemoryOutput& operator=(const GPXMemoryOutput&) = delete;

    // Throws std::bad_alloc when the block cannot grow.
    void write(const char* data, std::size_t length) override;
    std::size_t size() const { return used; }
    // Gives up ownership of the block; the output is empty afterwards.
    void* release();

  private:
    char* block = nullptr;
    std::size_t used = 0;
    std::size_t capacity = 0;
};

// Bytes written straight to a stream; a failed stream throws IOException.
class GPXStreamOutput : public GPXOutput {
  public:
    explicit GPXStreamOutput(std::ostream& out) : out(out) {}
    void write(const char* data, std::size_t length) override;

  private:
    std::ostream& out;
};
