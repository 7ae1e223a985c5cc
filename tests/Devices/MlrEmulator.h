// An MLR SP24XC receiver on a pseudo-terminal, for tests. While idle it talks NMEA
// ($GPRMC, or its $GPWPL waypoint broadcast when one is set); on a track download
// command it answers with a binary transfer of the flight the test generated (or with
// raw bytes the test gives), and it counts the commands it receives. Faults: silence,
// a hang-up in the middle of the transfer, a damaged checksum.
#pragma once

#include "Devices/PtyLink.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct MlrFix {
    std::int64_t time;  // [s since 1970]
    double lat, lon;    // [deg]
    int altDm;          // [dm], negative below sea level
    bool newTrack;
};

class MlrEmulator {
  public:
    enum Fault { NONE, SILENT, SILENT_AFTER_DEBUT, HANG_UP_MID_TRANSFER, BAD_CHECKSUM, IGNORE_START };

    MlrEmulator();
    ~MlrEmulator();

    const std::string& port() const { return link.slavePath(); }
    PtyLink& line() { return link; }

    // Set before start().
    std::vector<MlrFix> fixes;
    unsigned pointsPerSentence = 5;
    std::vector<std::string> broadcast;  // "$GPWPL,..." lines sent over and over
    std::string rawTransfer;             // bytes sent instead of the encoded flight
    Fault fault = NONE;
    int pauseBetweenSentencesMs = 5;

    void start();
    void stop();
    int startCommands() const { return starts; }
    int stopCommands() const { return stops; }

    // Encoders of the receiver's side.
    static std::string sentence(std::string payload);  // adds checksum and CR LF
    static std::string positionRecord(std::int64_t time, double lat, double lon, int altDm);
    static std::string trackPointsSentence(const std::vector<MlrFix>& fixes);

  private:
    void run();
    void transfer();

    PtyLink link;
    std::thread worker;
    std::atomic<bool> running{false};
    std::atomic<int> starts{0}, stops{0};
};
