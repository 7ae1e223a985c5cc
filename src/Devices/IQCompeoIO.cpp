#include "Devices/IQCompeoIO.h"

#include "Devices/DeviceText.h"
#include "Devices/TermiosPort.h"
#include "SVClasses/ProgressListener.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/SafeFileWriter.h"
#include "Tracks/IGCReader.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {

void stripEndingBlanks(std::string& s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
}

}  // namespace

IQCompeoIO::IQCompeoIO() : IQCompeoIO(std::make_unique<TermiosPort>()) {}

IQCompeoIO::IQCompeoIO(std::unique_ptr<SerialPort> port) : io(std::move(port)) {
    io.setTimeOut(1, 0);
    io.setStopFlag(&go);
}

void IQCompeoIO::start(ProgressListener* listener) {
    go = true;
    if (listener) {
        listener->setIndeterminate(true);
        listener->setPosition(0, -1, nullptr);
    }
}

void IQCompeoIO::query(const char* command) {
    io.openPort();
    if (!io.writeNMEACommand(command)) {
        io.closePort();
        throw IOException("Error while waiting for data");
    }
}

bool IQCompeoIO::getInfos(std::string& name, std::string& text, std::string& number, std::string& version) {
    query("$PBRSNP,");
    std::string line;
    if (!io.readLine(line, MAX_LINE)) {
        std::cerr << "Device is not responding" << std::endl;
        return false;
    }
    char n[8] = {0}, t[18] = {0}, num[6] = {0}, v[5] = {0};
    if (std::sscanf(line.c_str(), "$PBRSNP,%7c,%17c,%5c,%4c", n, t, num, v) < 4)
        std::cerr << "Parse error on " << line << std::endl;
    NMEAGenericIO::stripEndingWhiteSpace(t, 17);
    name = deviceText(n, std::strlen(n));
    text = deviceText(t, std::strlen(t));
    number = deviceText(num, std::strlen(num));
    version = deviceText(v, std::strlen(v));
    std::cerr << name << " #" << number << " V" << version << " @'" << text << "'" << std::endl;
    return true;
}

void IQCompeoIO::downloadTracks(std::vector<Track*>& tracks, ProgressListener* listener) {
    start(listener);
    query("$PBRIGC,");
    std::string log, line;
    int fixes = 0;
    try {
        while (go && io.readLine(line, MAX_LOG_LINE)) {
            log += line;
            if (log.size() > MAX_LOG_BYTES)
                throw BadDataException("The flight log is larger than any instrument sends");
            if (line[0] == 'B' && listener) listener->setPosition(++fixes, -1, nullptr);
        }
    } catch (...) {
        io.closePort();
        throw;
    }
    io.closePort();
    if (!log.empty()) {
        if (!igcFileName.empty()) {
            SafeFileWriter out(igcFileName);
            out.stream() << log;
            out.commit();
        }
        // Read here rather than through the document format: its missing-date alert
        // would be shown from the download thread.
        IGCReader reader(std::cerr, [] { std::cerr << "The flight log has fixes before any date" << std::endl; });
        reader.feed(log.data(), log.size());
        tracks.push_back(reader.finish().release());
    }
    if (listener) listener->setComplete();
}

Waypoint* IQCompeoIO::parseWaypointLine(const std::string& line) {
    int latDeg = 0, lonDeg = 0, alt = 0, afterName = 0, afterAlt = 0;
    float latMin = 0, lonMin = 0;
    char ns = 0, ew = 0, name[7] = {0};
    const int read = std::sscanf(line.c_str(), "$PBRWPS,%2d%6f,%c,%3d%6f,%c,%6c,%n", &latDeg, &latMin, &ns, &lonDeg,
                                 &lonMin, &ew, name, &afterName);
    // The comment runs to the last comma, which starts the altitude: instruments pad it
    // to different widths, so it is not cut at a fixed column.
    const std::string rest = read == 7 && afterName > 0 ? line.substr(static_cast<std::size_t>(afterName)) : "";
    const std::size_t comma = rest.rfind(',');
    const bool fields =
        comma != std::string::npos && std::sscanf(rest.c_str() + comma + 1, "%4d%n", &alt, &afterAlt) == 1;
    const bool position = latDeg >= 0 && lonDeg >= 0 && latMin >= 0 && latMin < 60 && lonMin >= 0 && lonMin < 60 &&
                          latDeg + latMin / 60.0 <= 90 && lonDeg + lonMin / 60.0 <= 180;
    if (!fields || !position) {
        std::cerr << "IQCompeo parse error:" << line << std::endl;
        return nullptr;
    }
    double lat = latDeg + latMin / 60.0, lon = lonDeg + lonMin / 60.0;
    if (ns != 'N') lat = -lat;
    if (ew != 'E') lon = -lon;
    // The altitude field holds four characters: more digits after it mean an altitude
    // the field cannot hold, which is dropped rather than read cut short.
    const bool overflow =
        std::isdigit(static_cast<unsigned char>(rest[comma + 1 + static_cast<std::size_t>(afterAlt)]));
    const double altitude = (!overflow && alt >= -20000 && alt <= 30000) ? alt : std::nan("");
    std::string comment = deviceText(rest.substr(0, comma));
    stripEndingBlanks(comment);
    if (comment.size() > COMMENT_WIDTH) comment.resize(COMMENT_WIDTH);
    stripEndingBlanks(comment);
    auto* w = new WaypointImpl(deviceText(name, 6), GTCoordinates(lat, lon, altitude));
    w->setComment(comment);
    return w;
}

void IQCompeoIO::downloadWaypoints(std::vector<Waypoint*>& waypoints, ProgressListener* listener) {
    start(listener);
    std::string name, text, number, version;
    getInfos(name, text, number, version);
    query("$PBRWPS,");
    std::string line;
    int count = 0;
    try {
        while (go && io.readLine(line, MAX_LINE)) {
            if (++count > MAX_ANSWER_LINES) throw BadDataException("The instrument sends more lines than it holds");
            if (listener) listener->setPosition(count, -1, nullptr);
            if (Waypoint* w = parseWaypointLine(line)) waypoints.push_back(w);
        }
    } catch (...) {
        io.closePort();
        throw;
    }
    io.closePort();
    if (listener) listener->setComplete();
}

void IQCompeoIO::downloadRoutes(std::vector<Waypoint*>&, ProgressListener* listener) {
    start(listener);
    query("$PBRRTS,");
    std::string line;
    int count = 0;
    bool routeOpen = false;
    try {
        while (go && io.readLine(line, MAX_LINE)) {
            if (++count > MAX_ANSWER_LINES) throw BadDataException("The instrument sends more lines than it holds");
            if (listener) listener->setPosition(count, -1, nullptr);
            int number = 0, elements = 0, index = 0;
            char wpt[7] = {0}, routeName[18] = {0};
            const bool first = !routeOpen;
            const int read =
                first ? std::sscanf(line.c_str(), "$PBRRTS,%2d,%2d,%2d,%17c", &number, &elements, &index, routeName)
                      : std::sscanf(line.c_str(), "$PBRRTS,%2d,%2d,%2d,%6c,%17c", &number, &elements, &index, wpt,
                                    routeName);
            if (read < (first ? 4 : 5)) {
                std::cerr << "parse error" << std::endl;
                continue;
            }
            std::string nameText = deviceText(routeName, std::strlen(routeName));
            stripEndingBlanks(nameText);
            if (first)
                std::cerr << "ROUTE " << number << " (" << index << "/" << elements << " elements) : '" << nameText
                          << "'" << std::endl;
            else
                std::cerr << "ROUTE " << number << " ELEM (" << index << "/" << elements << " elements) : '" << nameText
                          << "' (" << deviceText(wpt, std::strlen(wpt)) << ")" << std::endl;
            routeOpen = elements != index + 1;
        }
    } catch (...) {
        io.closePort();
        throw;
    }
    io.closePort();
    if (listener) listener->setComplete();
}
