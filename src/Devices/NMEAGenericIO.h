// The line layer of the instruments that speak NMEA-style text: opens and configures
// the port for text lines, reads one line with a time-out, writes a command with its
// NMEA checksum, and the small helpers that read fixed-width fields.
//
// Failures: Exception "Invalid speed" for a speed it cannot use; IOException for
// opening ("Could not open serial device:" + path), configuring ("Could not set ...
// for NMEAGenericIO") and waiting ("Error while waiting for data", also when the
// device goes away). A time-out is no failure: readLine returns false.
#pragma once

#include "Devices/PortLineReader.h"
#include "Devices/SerialPort.h"

#include <atomic>
#include <memory>
#include <string>

class NMEAGenericIO {
  public:
    // The default port is the machine's serial port (TermiosPort).
    NMEAGenericIO();
    explicit NMEAGenericIO(std::unique_ptr<SerialPort> port);
    virtual ~NMEAGenericIO();
    NMEAGenericIO(const NMEAGenericIO&) = delete;
    NMEAGenericIO& operator=(const NMEAGenericIO&) = delete;

    // 4800, 9600, 19200, 38400, 57600, 115200 or 230400.
    void setSpeed(int speed);
    void setPort(const std::string& device);
    void setTimeOut(int sec, int uSec);
    // A flag that, once cleared, makes a waiting readLine give up early (may be null).
    void setStopFlag(const std::atomic<bool>* flag) { stop = flag; }

    // Closes first when already open.
    void openPort();
    void closePort();
    bool isOpen() const { return port->isOpen(); }

    // Waits up to the time-out for one line and stores it with its line end, NUL
    // terminated, at most size - 1 bytes (a longer line comes in pieces).
    bool readLine(char* buf, int size);
    // The same with the bytes as received (NUL bytes included).
    bool readLine(std::string& line, std::size_t maxLength);
    // command + "*" + two upper-case hexadecimal digits + CR LF; true when all was written.
    bool writeNMEACommand(const std::string& command);

    // XOR of every character after the first.
    static unsigned getChecksum(const std::string& command);
    // From len - 1 backwards, turns blanks (or `c`) and NULs into NULs up to the first
    // other character.
    static void stripEndingWhiteSpace(char* buf, int len);
    static void stripEndingChar(char* buf, int len, char c);
    // "ddmm.mmm,N,dddmm.mmm,E": false when the six fields are not there, or when the
    // position is not a position (minutes from 60 on, latitude beyond 90 degrees,
    // longitude beyond 180).
    static bool parseLatLong(const char* text, double& lat, double& lon);

  private:
    std::unique_ptr<SerialPort> port;
    PortLineReader lines;
    const std::atomic<bool>* stop = nullptr;
    int speed = 4800;
    int sec = 1;
    int uSec = 0;
    std::string device;
};
