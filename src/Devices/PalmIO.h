// A Palm organiser running a companion logger: after the user starts the transfer on
// the organiser it sends its track log as text lines, one point per line, and the
// program only listens. Points are grouped into one track per calendar day.
//
// Point line "lat;lon;alt;DDMMYY;HHMMSS;": coordinates as signed ddmm.mmmm, altitude
// in feet, date and time of day (UTC) as decimal integers (read as decimal: a leading
// zero is no octal number).
//
// Silence for FIRST_DATA_MS gives an empty result, no error; a pause of more than
// NEXT_DATA_MS between lines ends the transfer. A malformed line throws
// BadDataException; a line that fails (device unplugged) throws IOException saying
// that the download is incomplete; the points read stay in the caller's list.
#pragma once

#include "Devices/PortLineReader.h"
#include "Devices/SerialDevice.h"
#include "Devices/SerialPort.h"

#include <atomic>
#include <memory>
#include <string>

class PalmIO : public SerialDevice {
  public:
    static constexpr int FIRST_DATA_MS = 10000;
    static constexpr int NEXT_DATA_MS = 50;
    static constexpr int LINE_MS = 2000;  // [ms] a begun line has to end
    static constexpr std::size_t MAX_LINE = 79;

    PalmIO();
    explicit PalmIO(std::unique_ptr<SerialPort> port);
    ~PalmIO() override;

    void setSpeed(int speed) override { this->speed = speed; }
    void setPort(std::string device) override { this->device = std::move(device); }
    void downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) override;
    void interrupt() override;
    void closePort();

    // One point line: false when it does not give the five fields.
    struct Point {
        double lat, lon;  // [deg]
        float alt;        // [m]
        long date;        // DDMMYY
        std::int64_t time;
    };
    static bool parseLine(const std::string& line, Point& point);

  private:
    void openPort();

    std::unique_ptr<SerialPort> port;
    PortLineReader lines;
    int speed = 4800;
    std::string device;
    std::atomic<bool> go{false};
};
