// Text lines from a port. The port is read raw and the lines are cut here rather than
// by the terminal's canonical mode: a line is delivered with its LF, a line longer
// than asked for is delivered in pieces, and a stream without any LF (or with CR-only
// line ends) ends in a time-out instead of filling the terminal's buffer. Bytes are
// kept as they are (NUL included). Memory stays below the longest line asked for plus
// one read.
#pragma once

#include "Devices/SerialPort.h"

#include <atomic>
#include <cstddef>
#include <string>

class PortLineReader {
  public:
    // [bytes] asked of the port per read.
    static constexpr std::size_t READ_SIZE = 256;

    // DATA: `line` holds one line with its LF, or the first `maxLength` bytes of a longer
    // one. TIMEOUT: no whole line within `timeoutMs` (or `go` was cleared); what did
    // arrive is kept for the next call. CLOSED, FAILED: as the port says.
    SerialPort::ReadResult::Status readLine(SerialPort& port, std::string& line, std::size_t maxLength, int timeoutMs,
                                            const std::atomic<bool>* go = nullptr);
    // The same, but TIMEOUT already when no byte of the line came within `firstByteMs`
    // (a line that has begun gets the whole `timeoutMs` to end).
    SerialPort::ReadResult::Status readLine(SerialPort& port, std::string& line, std::size_t maxLength, int firstByteMs,
                                            int timeoutMs, const std::atomic<bool>* go);
    // Forgets bytes received but not delivered (after the port was reopened).
    void clear() { pending.clear(); }

  private:
    bool takeLine(std::string& line, std::size_t maxLength);

    std::string pending;
};
