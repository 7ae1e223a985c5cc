#include "Devices/MLRTransfer.h"

#include "Devices/DeviceText.h"
#include "Devices/MLRSP24XCIO.h"
#include "Devices/NMEAGenericIO.h"
#include "SVClasses/ProgressListener.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace {
const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
}  // namespace

MLRTransfer::MLRTransfer(bool dlT, std::vector<Track*>& t, bool dlW, std::vector<Waypoint*>& w, ProgressListener* l,
                         std::int64_t first)
    : dlTracks(dlT), tracks(t), waypoints(w), listener(l), firstSecond(first), waypointsDLShouldStart(dlW),
      waypointsDLFinished(!dlW), shouldDLTracks(dlT && !dlW), tracksDLFinished(!dlT) {}

void MLRTransfer::report() {
    if (listener) listener->setPosition(ptsCount, -1, nullptr);
}

void MLRTransfer::received(const unsigned char* bytes, std::size_t count, const Commands& commands) {
    if (sBuf.size() + count > MAX_SENTENCE_BUFFER) throw BadDataException("MLR Sentence Buffer too small");
    sBuf.append(reinterpret_cast<const char*>(bytes), count);
    bCount += static_cast<long>(count);
    std::cerr << "Buffer:" << mlr::printable(bytesOf(sBuf), sBuf.size()) << std::endl;
    if (waypointsDLShouldStart) waypointsDLInProgress = true;
    const bool trackPhase = (waypointsDLFinished && dlTracks) || shouldDLTracks;
    if (waypointsDLFinished && dlTracks && !startSent) {
        commands.start();
        startSent = true;
        bCount = 0;
    }
    if (trackPhase && !tracksDLInProgress) {
        if (!findBinaryStart()) {
            if (bCount > MLRSP24XCIO::MAX_BYTES_WAIT - 1) {
                if (++resends > MAX_RESENDS) throw IOException("Timeout when waiting for data. Check connection");
                commands.resend();
                bCount = 0;
            }
            shouldDLTracks = true;
            return;
        }
        std::cerr << "Mode changed" << std::endl;
        shouldDLTracks = false;
    }
    if (!tracksDLInProgress && !trackPhase) {
        if (waypointsDLInProgress) handleTextLines();
        return;
    }
    handleSentences(commands);
}

bool MLRTransfer::findBinaryStart() {
    // Any 0x8B will do (the full "0x8B 0x01 T 0x01 DEBUT" header starts with one too).
    for (std::size_t i = 0; i + 4 < sBuf.size(); ++i) {
        if (static_cast<unsigned char>(sBuf[i]) == mlr::SENTENCE_START) {
            sBuf.erase(0, i);
            return true;
        }
    }
    if (sBuf.size() > 4) sBuf.erase(0, sBuf.size() - 4);
    return false;
}

void MLRTransfer::handleSentences(const Commands& commands) {
    while (!tracksDLFinished) {
        tracksDLInProgress = true;
        if (sBuf.size() <= 8) return;
        const unsigned char* s = bytesOf(sBuf);
        const MLRSentence kind = mlr::identify(s, sBuf.size());
        if (kind == MLR_UNKNOWN)
            throw BadDataException("MLR sentence not recognised: " +
                                   mlr::printable(s, std::min<std::size_t>(50, sBuf.size())));
        const std::size_t length = mlr::sentenceLength(kind, s);
        if (sBuf.size() < length) return;
        if (s[length - 2] != '\r' || s[length - 1] != '\n') throw BadDataException("MLR Sentence wrong termination");
        if (mlr::computedChecksum(s, length) != mlr::carriedChecksum(s, length))
            throw BadDataException("MLR Sentence checksum error");
        switch (kind) {
        case MLR_TRACKS_START:
        case MLR_WAYPOINTS_START: std::cerr << "Recvd DEBUT" << std::endl; break;
        case MLR_TRACKS_POINTS:
            ptsCount += s[5];
            report();
            appendTrackpoints(s, firstSecond, tracks);
            break;
        case MLR_WAYPOINTS_POINTS:
            ptsCount += s[5];
            report();
            appendWaypoints(s, firstSecond, waypoints);
            break;
        case MLR_TRACKS_END:
        case MLR_WAYPOINTS_END:
            std::cerr << "Recvd FIN" << std::endl;
            commands.stop();
            tracksDLInProgress = false;
            tracksDLFinished = true;
            break;
        case MLR_UNKNOWN: break;
        }
        sBuf.erase(0, length);
    }
}

void MLRTransfer::appendTrackpoints(const unsigned char* s, std::int64_t firstSecond, std::vector<Track*>& tracks) {
    for (unsigned k = 0; k < s[5]; ++k) {
        const unsigned char* point = s + 8 + mlr::TRACK_POINT_STRIDE * k;
        const bool newTrack = point[mlr::POSITION_RECORD] != 0;
        if (newTrack || tracks.empty()) tracks.push_back(new Track);
        const mlr::Position p = mlr::decodePosition(point, firstSecond);
        if (p.lat < -90) {
            std::cerr << "Skipped a point beyond the pole: latitude " << p.lat << std::endl;
            continue;
        }
        TrackPoint* fix = tracks.back()->addFix(static_cast<long>(p.time), static_cast<float>(p.lat),
                                                static_cast<float>(p.lon), p.alt);
        fix->time = p.time;
    }
}

void MLRTransfer::appendWaypoints(const unsigned char* s, std::int64_t firstSecond, std::vector<Waypoint*>& waypoints) {
    for (unsigned k = 0; k < s[5]; ++k) {
        const unsigned char* w = s + 6 + mlr::WAYPOINT_STRIDE * k;
        const std::string name = deviceText(mlr::decodeName(w));
        const mlr::Position p = mlr::decodePosition(w + mlr::WAYPOINT_NAME, firstSecond);
        if (p.lat < -90) {
            std::cerr << "Skipped waypoint " << name << " beyond the pole: latitude " << p.lat << std::endl;
            continue;
        }
        auto* wpt = new WaypointImpl(name, GTCoordinates(p.lat, p.lon, p.alt));
        if (p.rawTime != 0) wpt->setTime(static_cast<long>(p.time));
        waypoints.push_back(wpt);
    }
}

void MLRTransfer::handleTextLines() {
    std::size_t pos = 0;
    while (!waypointsDLFinished) {
        const std::size_t dollar = sBuf.find('$', pos);
        const std::size_t cr = dollar == std::string::npos ? dollar : sBuf.find('\r', dollar);
        const std::size_t lf = cr == std::string::npos ? cr : sBuf.find('\n', cr);
        if (lf == std::string::npos) break;
        std::cerr << "Start" << std::endl << "End" << std::endl;
        handleWaypointLine(sBuf.substr(dollar, lf + 1 - dollar));
        pos = lf + 1;
    }
    if (waypointsDLFinished)
        sBuf.clear();
    else
        sBuf.erase(0, pos);
}

void MLRTransfer::handleWaypointLine(const std::string& line) {
    std::cerr << "Parsing" << line << std::endl;
    if (++textLines > MAX_TEXT_LINES)
        throw BadDataException("MLR waypoint broadcast did not come back to its first waypoint");
    char position[23] = {0}, name[7] = {0}, symbol = 0, comment[23] = {0};
    double lat = 0, lon = 0;
    if (std::sscanf(line.c_str(), "$GPWPL,%22c,%6c%c%22c", position, name, &symbol, comment) < 4 ||
        !NMEAGenericIO::parseLatLong(position, lat, lon)) {
        std::cerr << "Parse error" << std::endl;
        return;
    }
    NMEAGenericIO::stripEndingWhiteSpace(name, 6);
    const std::string wptName = deviceText(name, std::strlen(name));
    if (firstWptRead && wptName == firstWptName) {
        std::cerr << "Read all waypoints" << std::endl;
        waypointsDLFinished = true;
        return;
    }
    NMEAGenericIO::stripEndingChar(comment, 22, '-');
    NMEAGenericIO::stripEndingWhiteSpace(comment, 22);
    auto* wpt = new WaypointImpl(wptName, GTCoordinates(lat, lon, std::nan("")));
    wpt->setComment(deviceText(comment, std::strlen(comment)));
    waypoints.push_back(wpt);
    ++ptsCount;
    report();
    if (!firstWptRead) {
        firstWptName = wptName;
        firstWptRead = true;
    }
}
