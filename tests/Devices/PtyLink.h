// A pseudo-terminal standing in for a serial cable: the program under test opens
// slavePath() as its serial device, the test (or an emulator) talks through the
// master side. The test keeps a descriptor of the slave side open, so that the
// program may close and reopen the port without the master seeing a hang-up.
#pragma once

#include <chrono>
#include <string>
#include <termios.h>

class PtyLink {
  public:
    PtyLink();
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    const std::string& slavePath() const { return path; }
    int masterFd() const { return master; }

    void send(const std::string& bytes);
    // Bytes the program wrote, waiting up to `timeout` for the first ones and a short
    // moment for the rest.
    std::string receive(std::chrono::milliseconds timeout);
    // Reads until `text` has arrived (true) or `timeout` passed; what came is in `got`.
    bool waitFor(const std::string& text, std::chrono::milliseconds timeout, std::string* got = nullptr);
    // The settings the program left on the line.
    struct termios slaveSettings() const;
    // Pulls the cable: closes both sides; the program's next read sees a hang-up.
    void unplug();

  private:
    int master = -1;
    int slave = -1;
    std::string path;
};
