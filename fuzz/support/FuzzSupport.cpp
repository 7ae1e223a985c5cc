#include "support/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <system_error>
#include <unistd.h>

namespace fuzz {

namespace {

// Accepts and drops every character, so writers never see a failed stream.
class NullBuffer : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

std::string scratchPath;

void removeScratch() {
    std::error_code ignored;
    if (!scratchPath.empty()) std::filesystem::remove_all(scratchPath, ignored);
}

}  // namespace

void silenceStandardError() {
    if (std::getenv("SKYVELL_FUZZ_VERBOSE")) return;
    static NullBuffer nowhere;
    std::cerr.rdbuf(&nowhere);
    std::clog.rdbuf(&nowhere);
}

void fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

const std::string& ScratchFolder::path() {
    if (scratchPath.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/skyvell-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        scratchPath = pattern;
        std::atexit(removeScratch);
    }
    return scratchPath;
}

std::string ScratchFolder::write(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string file = path() + "/" + name;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out || (size > 0 && std::fwrite(data, 1, size, out) != size) || std::fclose(out) != 0) {
        std::perror(file.c_str());
        std::abort();
    }
    return file;
}

}  // namespace fuzz
