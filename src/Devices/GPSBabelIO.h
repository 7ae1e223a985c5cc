// Garmin and Magellan receivers, through gpsbabel (Debian package "gpsbabel"): the
// adapter runs it as a child process on the port with the family's input format,
// reads its GPX output with our own GPX reader and maps the records: a track's name
// becomes its ident, its description its comment; a fix below -20000 m has no
// altitude; a waypoint's altitude counts only from -20000 to 30000 m, its comment is
// gpsbabel's "cmt" (the receiver's description) and its description gpsbabel's
// "desc" when that holds notes of its own (gpsbabel repeats the description there
// when the receiver has no notes). Progress reports the GPX records as they arrive;
// Stop ends the child.
//
// The port path is checked before gpsbabel runs: an absolute path naming a character
// device (so that no file is read and no path is taken for an option), and the speed
// is one of the line speeds. Failures: IOException with gpsbabel's own message, or
// saying that gpsbabel is missing and which package brings it.
#pragma once

#include "Devices/SerialDevice.h"

#include <atomic>
#include <string>
#include <vector>

struct GPXContent;

enum GPSBabelFormat { Magellan = 0, Garmin = 1 };

class GPSBabelIO : public SerialDevice {
  public:
    static constexpr std::size_t MAX_OUTPUT = 64 << 20;  // [bytes] of GPX: far above any receiver's memory
    static const char* const MISSING_MESSAGE;

    explicit GPSBabelIO(GPSBabelFormat format);

    void setSpeed(int speed) override;
    void setPort(std::string device) override { port = std::move(device); }
    void downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) override;
    void downloadWaypoints(std::vector<Waypoint*>& waypoints, ProgressListener* listener) override;
    void interrupt() override { go = false; }

    // The program to run ("gpsbabel" on PATH by default).
    void setExecutable(const std::string& path) { executable = path; }
    // The argument vector of a download of tracks (or waypoints) from `port`.
    std::vector<std::string> arguments(bool tracks) const;
    // The Magellan bit rate as gpsbabel gets it ("" for Garmin, whose link sets its own).
    const std::string& speedText() const { return speedStr; }

    // The records of gpsbabel's GPX output, mapped as above (appended; owned by the caller).
    static void mapTracks(GPXContent& gpx, std::vector<Track*>& tracks);
    static void mapWaypoints(GPXContent& gpx, std::vector<Waypoint*>& waypoints);

  private:
    std::string runGPSBabel(bool tracks, ProgressListener* listener);

    GPSBabelFormat format;
    int speed = 4800;
    std::string speedStr;
    std::string port;
    std::string executable = "gpsbabel";
    std::atomic<bool> go{false};
};
