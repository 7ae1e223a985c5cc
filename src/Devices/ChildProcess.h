// Runs a program as a child process with an argument vector (never through a shell),
// standard input from /dev/null, and collects its standard output and error within
// bounds. The run can be stopped from another thread: the child is then ended
// (SIGTERM, then SIGKILL after KILL_GRACE_MS) and reaped.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class ChildProcess {
  public:
    static constexpr int KILL_GRACE_MS = 500;
    static constexpr std::size_t MAX_ERROR_OUTPUT = 64 << 10;  // [bytes] of standard error kept

    struct Result {
        bool started = false;  // false: the program could not be run (`startError` says why)
        std::string startError;
        bool stopped = false;         // ended because `go` was cleared
        bool outputTooLarge = false;  // ended because the output passed its bound
        int exitStatus = -1;          // the exit code, or -1 when it ended by a signal
        std::string output;           // standard output
        std::string errors;           // standard error, its first MAX_ERROR_OUTPUT bytes
    };

    // `argv[0]` is looked up on PATH unless it holds a slash. `onOutput` (may be empty)
    // sees the standard output collected so far after each piece arrives.
    static Result run(const std::vector<std::string>& argv, const std::atomic<bool>& go, std::size_t maxOutput,
                      const std::function<void(const std::string&)>& onOutput = {});
};
