// A serial port of this machine (a USB adapter, an ACM modem, a real port, a
// Bluetooth rfcomm port, a pseudo-terminal) through POSIX terminal control. Reads and
// writes wait with select() and a deadline, so that a silent or unplugged instrument
// never blocks a download.
#pragma once

#include "Devices/SerialPort.h"

#include <termios.h>

class TermiosPort : public SerialPort {
  public:
    // [ms] pending output may take to leave when the port closes; after it, what is
    // still queued is dropped (a flow-controlled line could otherwise hold close()).
    static constexpr int DRAIN_LIMIT_MS = 500;

    TermiosPort() = default;
    ~TermiosPort() override;
    TermiosPort(const TermiosPort&) = delete;
    TermiosPort& operator=(const TermiosPort&) = delete;

    // Only a character device is opened (a path naming a file, a FIFO or a folder is
    // refused before it is opened).
    bool open(const std::string& path) override;
    bool isOpen() const override { return fd >= 0; }
    ConfigureFailure configure(const LineSettings& settings) override;
    ReadResult read(void* buffer, std::size_t size, int timeoutMs) override;
    bool write(const void* data, std::size_t size, int timeoutMs) override;
    bool close() override;
    std::string error() const override { return lastError; }

    // The termios constant of a speed, or false for a speed the system has none for.
    static bool speedConstant(int speed, speed_t& constant);

  private:
    void fail(int errorNumber);

    int fd = -1;
    struct termios oldOptions {};
    std::string lastError;
};
