// An instrument that answers NMEA-style queries on a pseudo-terminal, for tests: the
// Compeo ($PBRSNP, $PBRIGC, $PBRWPS, $PBRRTS) or a Magellan receiver as gpsbabel talks
// to it ($PMGNCMD,VERSION / TRACK,2 / WAYPOINT). Each query whose checksum is right is
// answered with the text the test set, line by line; queries are counted. Faults:
// silence, a hang-up after a number of lines.
#pragma once

#include "Devices/PtyLink.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class NmeaQueryEmulator {
  public:
    NmeaQueryEmulator() = default;
    ~NmeaQueryEmulator() { stop(); }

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
