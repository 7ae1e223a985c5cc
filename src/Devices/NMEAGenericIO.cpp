#include "Devices/NMEAGenericIO.h"

#include "Devices/TermiosPort.h"
#include "Toolkit/Exceptions.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {
// [ms] a command may take to leave (a few dozen bytes even at 4800 bit/s).
constexpr int WRITE_TIMEOUT_MS = 2000;
}  // namespace

NMEAGenericIO::NMEAGenericIO() : NMEAGenericIO(std::make_unique<TermiosPort>()) {}

NMEAGenericIO::NMEAGenericIO(std::unique_ptr<SerialPort> p) : port(std::move(p)) {}

NMEAGenericIO::~NMEAGenericIO() {
    if (port->isOpen()) closePort();
}

void NMEAGenericIO::setSpeed(int s) {
    switch (s) {
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
    case 230400: speed = s; return;
    default: throw Exception("Invalid speed");
    }
}

void NMEAGenericIO::setPort(const std::string& d) { device = d; }

void NMEAGenericIO::setTimeOut(int s, int us) {
    sec = s;
    uSec = us;
}

void NMEAGenericIO::openPort() {
    if (port->isOpen()) closePort();
    lines.clear();
    if (!port->open(device)) throw IOException("Could not open serial device:" + device);
    LineSettings settings;
    settings.speed = speed;
    settings.softwareFlowControl = true;
    const char* failure = nullptr;
    switch (port->configure(settings)) {
    case SerialPort::ConfigureFailure::NONE: return;
    case SerialPort::ConfigureFailure::OUTPUT_SPEED: failure = "Could not set output speed for NMEAGenericIO"; break;
    case SerialPort::ConfigureFailure::INPUT_SPEED: failure = "Could not set input speed for NMEAGenericIO"; break;
    case SerialPort::ConfigureFailure::OPTIONS: failure = "Could not set options for NMEAGenericIO"; break;
    }
    port->close();
    throw IOException(failure);
}

void NMEAGenericIO::closePort() {
    if (!port->isOpen()) return;
    if (!port->close())
        std::cerr << "Could not restore options before closing serial port. tcsetattr:" << port->error() << std::endl;
}

bool NMEAGenericIO::readLine(std::string& line, std::size_t maxLength) {
    const int timeoutMs = sec * 1000 + uSec / 1000;
    switch (lines.readLine(*port, line, maxLength, timeoutMs, stop)) {
    case SerialPort::ReadResult::DATA: return true;
    case SerialPort::ReadResult::TIMEOUT: return false;
    case SerialPort::ReadResult::CLOSED:
    case SerialPort::ReadResult::FAILED: break;
    }
    std::cerr << "Error while waiting for data: " << port->error() << std::endl;
    throw IOException("Error while waiting for data");
}

bool NMEAGenericIO::readLine(char* buf, int size) {
    if (size <= 0) return false;
    std::string line;
    if (!readLine(line, static_cast<std::size_t>(size - 1))) return false;
    std::memcpy(buf, line.data(), line.size());
    buf[line.size()] = '\0';
    return true;
}

unsigned NMEAGenericIO::getChecksum(const std::string& command) {
    unsigned sum = 0;
    for (std::size_t i = 1; i < command.size(); ++i) sum ^= static_cast<unsigned char>(command[i]);
    std::cerr << "Checksum for'" << command << "' : " << sum << std::endl;
    return sum;
}

bool NMEAGenericIO::writeNMEACommand(const std::string& command) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", getChecksum(command) & 0xFF);
    const std::string sentence = command + tail;
    return port->write(sentence.data(), sentence.size(), WRITE_TIMEOUT_MS);
}

void NMEAGenericIO::stripEndingChar(char* buf, int len, char c) {
    for (int i = len - 1; i >= 0; --i) {
        if (buf[i] != c && buf[i] != '\0') break;
        buf[i] = '\0';
    }
}

void NMEAGenericIO::stripEndingWhiteSpace(char* buf, int len) { stripEndingChar(buf, len, ' '); }

bool NMEAGenericIO::parseLatLong(const char* text, double& lat, double& lon) {
    int latDeg = 0, lonDeg = 0;
    float latMin = 0, lonMin = 0;
    char ns = 0, ew = 0;
    if (std::sscanf(text, "%2d%6f,%c,%3d%6f,%c", &latDeg, &latMin, &ns, &lonDeg, &lonMin, &ew) < 6) return false;
    // Degrees are unsigned in this form (the letter gives the side); minutes below 60.
    if (latDeg < 0 || lonDeg < 0 || !(latMin >= 0 && latMin < 60) || !(lonMin >= 0 && lonMin < 60)) return false;
    lat = latDeg + latMin / 60.0;
    lon = lonDeg + lonMin / 60.0;
    if (lat > 90 || lon > 180) return false;
    if (ns != 'N') lat = -lat;
    if (ew != 'E') lon = -lon;
    return true;
}
