// The one interface through which every device protocol reaches its serial line:
// open, configure, read with a deadline, write with a deadline, close. The protocols
// never touch a file descriptor, so that tests can give them a pseudo-terminal, a
// port that fails on the N-th call or a recorded byte stream.
#pragma once

#include <cstddef>
#include <string>

// How a protocol wants its line: always 8 data bits, no parity, one stop bit,
// receiver on, modem lines ignored, no echo, no translation of line ends or of
// special characters (lines are assembled by the program, see PortLineReader).
struct LineSettings {
    int speed = 4800;                  // [bit/s]
    bool softwareFlowControl = false;  // XON/XOFF for input and output
    bool discardUnreadInput = true;    // false to switch speed in the middle of a transfer
};

class SerialPort {
  public:
    // Which step of configure() failed, so that each protocol can say it in its words.
    enum class ConfigureFailure { NONE, OUTPUT_SPEED, INPUT_SPEED, OPTIONS };

    struct ReadResult {
        enum Status {
            DATA,     // `count` bytes (at least one) were stored
            TIMEOUT,  // nothing arrived before the deadline
            CLOSED,   // the other end went away (device unplugged, hang-up)
            FAILED,   // the system refused; error() says why
        };
        Status status;
        std::size_t count;
    };

    virtual ~SerialPort() = default;

    // Opens the device without waiting for a carrier and keeps its settings, which
    // close() restores. False with the reason in error().
    virtual bool open(const std::string& path) = 0;
    virtual bool isOpen() const = 0;
    virtual ConfigureFailure configure(const LineSettings& settings) = 0;
    // Waits at most `timeoutMs` for input, then stores what is there (up to `size`).
    virtual ReadResult read(void* buffer, std::size_t size, int timeoutMs) = 0;
    // Writes everything within `timeoutMs`; false when not all of it could be written.
    virtual bool write(const void* data, std::size_t size, int timeoutMs) = 0;
    // Gives pending output a bounded time to leave, discards the rest and unread
    // input, restores the settings kept by open() and closes. False when the settings
    // could not be restored (error() says why); the port is closed either way. Does
    // nothing on a closed port.
    virtual bool close() = 0;
    // The system's text for the last failure.
    virtual std::string error() const = 0;
};
