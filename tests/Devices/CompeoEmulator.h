// A Compeo flight instrument on a pseudo-terminal, for tests: it answers each of its
// queries ($PBRSNP, $PBRIGC, $PBRWPS, $PBRRTS, checksum and all) with the text the test
// set, line by line, and counts the queries. Faults: silence, a hang-up after a number
// of lines.
#pragma once

#include "Devices/PtyLink.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class CompeoEmulator {
  public:
    CompeoEmulator() = default;
    ~CompeoEmulator() { stop(); }

    const std::string& port() const { return link.slavePath(); }
    PtyLink& line() { return link; }

    // Set before start(): the answer to each query ("$PBRIGC," ...), as raw bytes.
    std::map<std::string, std::string> answers;
    int lineGapMs = 2;
    int hangUpAfterLines = -1;  // -1: never

    void start();
    void stop();
    int queries(const std::string& query) const;

  private:
    void run();
    void answer(const std::string& text, int& linesSent);

    PtyLink link;
    std::thread worker;
    std::atomic<bool> running{false};
    std::map<std::string, int> heardQueries;
    mutable std::mutex m;
};
