#include "Devices/PalmIO.h"

#include "Devices/TermiosPort.h"
#include "SVClasses/ProgressListener.h"
#include "Toolkit/CivilTime.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"

#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

constexpr double FOOT = 0.3048;  // [m]

// ddmm.mmmm (degrees × 100 + minutes, signed) to degrees.
double degreesOf(float v) {
    const double w = std::trunc(v / 100.0);
    return w + (v / 100.0 - w) * 100.0 / 60.0;
}

}  // namespace

PalmIO::PalmIO() : PalmIO(std::make_unique<TermiosPort>()) {}

PalmIO::PalmIO(std::unique_ptr<SerialPort> p) : port(std::move(p)) {}

PalmIO::~PalmIO() { closePort(); }

void PalmIO::interrupt() {
    std::cerr << "go = false" << std::endl;
    go = false;
    std::cerr << "go = false OK" << std::endl;
}

void PalmIO::closePort() {
    if (!port->isOpen()) return;
    if (!port->close()) std::cerr << "Could not set old serial port options, tcsetattr:" << port->error() << std::endl;
}

void PalmIO::openPort() {
    if (!port->open(device)) throw IOException("Could not open serial device:" + device);
    lines.clear();
    if (speed != 4800 && speed != 9600 && speed != 19200 && speed != 38400 && speed != 57600) {
        closePort();
        throw IOException("Unsupported speed for Palm IO");
    }
    LineSettings settings;
    settings.speed = speed;
    const char* failure = nullptr;
    switch (port->configure(settings)) {
    case SerialPort::ConfigureFailure::NONE: return;
    case SerialPort::ConfigureFailure::OUTPUT_SPEED: failure = "Could not set output speed for Palm IO"; break;
    case SerialPort::ConfigureFailure::INPUT_SPEED: failure = "Could not set input speed for Palm IO"; break;
    case SerialPort::ConfigureFailure::OPTIONS: failure = "Could not set options for Palm IO"; break;
    }
    closePort();
    throw IOException(failure);
}

bool PalmIO::parseLine(const std::string& line, Point& p) {
    float lat = 0, lon = 0, feet = 0;
    long date = 0, time = 0;
    if (std::sscanf(line.c_str(), "%f;%f;%f;%ld;%ld;", &lat, &lon, &feet, &date, &time) < 5) return false;
    p.lat = degreesOf(lat);
    p.lon = degreesOf(lon);
    if (!(std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180 && std::isfinite(feet)) || date < 0 || time < 0)
        return false;
    p.alt = static_cast<float>(feet * FOOT);
    p.date = date;
    CivilTime t;
    t.day = static_cast<int>(date / 10000);
    t.month = static_cast<int>(date / 100 % 100);
    t.year = 2000 + date % 100;
    t.hour = static_cast<int>(time / 10000);
    t.minute = static_cast<int>(time / 100 % 100);
    t.second = static_cast<int>(time % 100);
    p.time = secondsFromCivil(t);
    return true;
}

void PalmIO::downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) {
    go = true;
    openPort();
    try {
        if (listener) {
            listener->setIndeterminate(true);
            listener->setPosition(0, -1, nullptr);
        }
        std::string line;
        long previousDate = -1;
        for (int n = 1;; ++n) {
            const int firstByte = n == 1 ? FIRST_DATA_MS : NEXT_DATA_MS;
            const auto status = lines.readLine(*port, line, MAX_LINE, firstByte, LINE_MS, &go);
            if (!go) {
                std::cerr << "Interrupted transfer" << std::endl;
                break;
            }
            if (status == SerialPort::ReadResult::TIMEOUT) {
                std::cerr << (n == 1 ? "No device timeout" : "Transfer finished") << std::endl;
                break;
            }
            if (status != SerialPort::ReadResult::DATA) {
                std::cerr << "Transfer ended on error:" << port->error() << std::endl;
                if (n == 1) throw IOException("Error while initial waiting for data");
                throw IOException("Transfer ended on error: " + port->error() + "; the download is incomplete");
            }
            if (listener) listener->setPosition(n, -1, nullptr);
            Point p;
            if (!parseLine(line, p)) {
                std::cerr << "Starts with char number:" << int(static_cast<unsigned char>(line[0])) << std::endl
                          << "read number " << n << ": " << line.size() << ": " << line << "<end>" << std::endl;
                throw BadDataException("Error in received data, make sure the output is set to standard");
            }
            if (p.date != previousDate) tracks.push_back(new Track);
            previousDate = p.date;
            TrackPoint* fix = tracks.back()->addFix(static_cast<long>(p.time), static_cast<float>(p.lat),
                                                    static_cast<float>(p.lon), p.alt);
            fix->time = p.time;
        }
    } catch (...) {
        closePort();
        throw;
    }
    if (listener) listener->setComplete();
    closePort();
}
