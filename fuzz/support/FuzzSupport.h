// Helpers shared by the fuzz targets of this folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The parsers report every bad line on std::cerr; on fuzzed input that is most of the
// time spent. Sends std::cerr and std::clog nowhere unless SKYVELL_FUZZ_VERBOSE is set
// (handy when replaying one crashing input). Sanitizer and fuzzer reports are unaffected.
void silenceStandardError();

// Stops the run when the code under test broke a promise of its header.
[[noreturn]] void fail(const char* condition, const char* file, int line);

// The bytes of a fuzz input as text (any bytes, NUL included).
inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A private folder for readers that only take a path; removed when the process exits.
class ScratchFolder {
  public:
    // Created on first use under TMPDIR (or /tmp).
    static const std::string& path();
    // Writes the bytes to the named file of the folder (replacing it) and returns its path.
    static std::string write(const std::string& name, const std::uint8_t* data, std::size_t size);
};

}  // namespace fuzz

#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) fuzz::fail(#condition, __FILE__, __LINE__);                                                  \
    } while (0)
