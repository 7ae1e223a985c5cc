#include "Devices/GPSBabelIO.h"

#include "Devices/ChildProcess.h"
#include "Devices/TermiosPort.h"
#include "SVClasses/ProgressListener.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/GPXReader.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

#include <cmath>
#include <iostream>
#include <sys/stat.h>

const char* const GPSBabelIO::MISSING_MESSAGE =
    "gpsbabel, which talks to Garmin and Magellan receivers, is not installed: install the Debian package "
    "\"gpsbabel\"";

namespace {

constexpr double LOWEST_ALTITUDE = -20000;  // [m]
constexpr double HIGHEST_ALTITUDE = 30000;  // [m]

// Records of the GPX text that has arrived so far.
int recordsIn(const std::string& gpx) {
    int n = 0;
    for (std::size_t at = gpx.find("<trkpt"); at != std::string::npos; at = gpx.find("<trkpt", at + 6)) ++n;
    for (std::size_t at = gpx.find("<wpt"); at != std::string::npos; at = gpx.find("<wpt", at + 4)) ++n;
    return n;
}

// gpsbabel's last words: its message, without the usage text that may follow.
std::string messageOf(const std::string& errors) {
    std::string text = errors;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    const std::size_t lastLine = text.rfind('\n');
    return lastLine == std::string::npos ? text : text.substr(lastLine + 1);
}

}  // namespace

GPSBabelIO::GPSBabelIO(GPSBabelFormat f) : format(f) {}

void GPSBabelIO::setSpeed(int s) {
    speed = s;
    if (format == Magellan) speedStr = std::to_string(s);
}

std::vector<std::string> GPSBabelIO::arguments(bool tracks) const {
    std::string input = format == Garmin ? "garmin" : "magellan,baud=" + speedStr;
    return {executable, tracks ? "-t" : "-w", "-i", input, "-f", port, "-o", "gpx", "-F", "-"};
}

std::string GPSBabelIO::runGPSBabel(bool tracks, ProgressListener* listener) {
    go = true;
    speed_t ignored;
    if (format == Magellan && !TermiosPort::speedConstant(speed, ignored))
        throw IOException("Unsupported speed: " + std::to_string(speed));
    struct stat st {};
    if (port.empty() || port[0] != '/' || ::stat(port.c_str(), &st) != 0 || !S_ISCHR(st.st_mode))
        throw IOException("Could not open serial device:" + port);
    if (listener) {
        listener->setIndeterminate(true);
        listener->setPosition(0, -1, nullptr);
    }
    int reported = 0;
    ChildProcess::Result r = ChildProcess::run(arguments(tracks), go, MAX_OUTPUT, [&](const std::string& so_far) {
        const int n = recordsIn(so_far);
        if (listener && n != reported) listener->setPosition(reported = n, -1, nullptr);
    });
    if (!r.started) throw IOException(MISSING_MESSAGE);
    if (!r.errors.empty()) std::cerr << r.errors;
    if (r.stopped) return std::string();
    if (r.outputTooLarge) throw IOException("gpsbabel gave more data than any receiver holds");
    if (r.exitStatus != 0) {
        const std::string message = messageOf(r.errors);
        std::cerr << "Got exception:" << message << std::endl;
        throw IOException(message.empty() ? "Unknown GPSBabelIO fatal error" : message);
    }
    return r.output;
}

void GPSBabelIO::mapTracks(GPXContent& gpx, std::vector<Track*>& tracks) {
    for (std::size_t i = 0; i < gpx.tracks.size(); ++i) {
        Track* track = gpx.tracks[i].release();
        if (i < gpx.trackNames.size() && !gpx.trackNames[i].empty()) track->setIdent(gpx.trackNames[i]);
        for (TrackPoint* p : *track)
            if (p->altValid && p->alt < LOWEST_ALTITUDE) {
                p->altValid = false;
                p->alt = TrackPoint::NO_ALTITUDE;
            }
        tracks.push_back(track);
    }
    gpx.tracks.clear();
}

void GPSBabelIO::mapWaypoints(GPXContent& gpx, std::vector<Waypoint*>& waypoints) {
    for (auto& w : gpx.waypoints) {
        GTCoordinates& c = w->getPosition();
        if (!(c.alt >= LOWEST_ALTITUDE && c.alt <= HIGHEST_ALTITUDE)) c.alt = std::nan("");
        if (w->getDescription() == w->getComment()) w->setDescription("");
        waypoints.push_back(w.release());
    }
    gpx.waypoints.clear();
}

void GPSBabelIO::downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) {
    const std::string gpx = runGPSBabel(true, listener);
    if (!gpx.empty()) {
        GPXContent content = GPXReader::read(gpx.data(), gpx.size());
        mapTracks(content, tracks);
    }
    if (listener) listener->setComplete();
}

void GPSBabelIO::downloadWaypoints(std::vector<Waypoint*>& waypoints, ProgressListener* listener) {
    const std::string gpx = runGPSBabel(false, listener);
    if (!gpx.empty()) {
        GPXContent content = GPXReader::read(gpx.data(), gpx.size());
        mapWaypoints(content, waypoints);
    }
    if (listener) listener->setComplete();
}
