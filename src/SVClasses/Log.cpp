#include "SVClasses/Log.h"

#include <atomic>
#include <cstdio>

namespace {
// Written once after the settings are read; read from worker threads too.
std::atomic<bool> debugEnabled{false};
}  // namespace

void setDebugEnabled(bool enabled) { debugEnabled = enabled; }
bool isDebugEnabled() { return debugEnabled; }

void debug(const char* message) {
    if (debugEnabled) std::fprintf(stderr, "Skyvell debug : %s\n", message);
}

void debug(const char* file, int line, const char* message) {
    if (debugEnabled) std::fprintf(stderr, "Skyvell debug (%s:%d) : %s\n", file, line, message);
}

void warning(const char* message) { std::fprintf(stderr, "Skyvell warning: %s\n", message); }

void warning(const char* file, int line, const char* message) {
    std::fprintf(stderr, "Skyvell warning (%s:%d) : %s\n", file, line, message);
}
