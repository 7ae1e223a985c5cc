// The MLR SP24XC protocol against an emulated receiver on a pseudo-terminal: the
// flight it serves comes back point for point, its waypoint broadcast is read once
// round, and every fault on the line ends with the Part's message.
#include "Devices/MLRSP24XCIO.h"
#include "Devices/DeviceTestSupport.h"
#include "Devices/MLRBinary.h"
#include "Devices/MlrEmulator.h"
#include "Devices/ScriptedPort.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

#include <chrono>
#include <cmath>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A flight of two pieces over the Alps, south and west of the equator for the signs.
std::vector<MlrFix> generatedFlight() {
    std::vector<MlrFix> fixes;
    const std::int64_t t0 = 1183900000;  // 2007-07-08
    for (int i = 0; i < 23; ++i) {
        const bool south = i >= 14;
        fixes.push_back({t0 + 5 * i, (south ? -33.9 : 45.9) + 0.001 * i, (south ? -70.6 : 6.8) + 0.002 * i,
                         i == 20 ? -125 : 15000 + 37 * i, i == 0 || i == 14});
    }
    return fixes;
}

std::vector<unsigned char> bytes(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

}  // namespace

TEST(MLRBinary, DecodesPositionRecords) {
    const std::int64_t epoch = MLRSP24XCIO().getFirstSecond();
    EXPECT_EQ(epoch, 315964800);
    struct Case {
        std::uint32_t lat;
        double degrees;
    } latitudes[] = {{0x20000000u, 45.0}, {0xE0000000u, -45.0}, {0xFFFFFFFFu, 0.0}, {0, 0.0}};
    for (const Case& c : latitudes) {
        std::string r = MlrEmulator::positionRecord(epoch, 0, 0, 0);
        r[4] = static_cast<char>(c.lat >> 24);
        r[5] = static_cast<char>((c.lat >> 16) & 0xFF);
        r[6] = static_cast<char>((c.lat >> 8) & 0xFF);
        r[7] = static_cast<char>(c.lat & 0xFF);
        EXPECT_NEAR(mlr::decodePosition(bytes(r).data(), epoch).lat, c.degrees, 1e-7) << std::hex << c.lat;
    }
    struct Alt {
        std::uint32_t raw;
        float metres;
    } altitudes[] = {{0x800000u | 1000, -100.0f}, {1001, 100.0f}, {0x7FFFFF, 838860.0f}, {0, 0.0f}};
    for (const Alt& a : altitudes) {
        std::string r = MlrEmulator::positionRecord(epoch + 0xFFFFFFFFll, 0, 0, 0);
        r[12] = static_cast<char>(a.raw >> 16);
        r[13] = static_cast<char>((a.raw >> 8) & 0xFF);
        r[14] = static_cast<char>(a.raw & 0xFF);
        const mlr::Position p = mlr::decodePosition(bytes(r).data(), epoch);
        EXPECT_EQ(p.alt, a.metres);
        EXPECT_EQ(p.time, epoch + 0xFFFFFFFFll) << "no 32-bit overflow";
    }
    const unsigned char names[][6] = {{'A', 'B', 0x19, 0x19, 0x19, 0x19}, {0x19, 'A', 0x19, 'B', 0, 0xFF}};
    EXPECT_EQ(mlr::decodeName(names[0]), "AB");
    EXPECT_EQ(mlr::decodeName(names[1]), " A B");
}

TEST(MLRSP24XCIO, DecodesRecordsAndSentencesByTheProtocolsNames) {
    const MLRSP24XCIO io;
    const std::int64_t t0 = 1183900000;  // 2007-07-08
    std::int64_t time = 0;
    double lat = 0, lon = 0;
    float alt = 0;
    io.processTimeLatLonAlt(bytes(MlrEmulator::positionRecord(t0, -33.9, -70.6, -120)).data(), time, lat, lon, alt);
    EXPECT_EQ(time, t0);
    EXPECT_NEAR(lat, -33.9, 1e-6);
    EXPECT_NEAR(lon, -70.6, 1e-6);
    EXPECT_FLOAT_EQ(alt, -12.0f);

    // Three points, the third starting a new track.
    const std::vector<MlrFix> fixes = {
        {t0, 45.9, 6.8, 15000, true}, {t0 + 5, 45.901, 6.802, 15037, false}, {t0 + 10, 45.902, 6.804, 15074, true}};
    std::vector<Track*> tracks;
    io.processTrackpointsSentence(bytes(MlrEmulator::trackPointsSentence(fixes)).data(), tracks);
    ASSERT_EQ(tracks.size(), 2u);
    ASSERT_EQ(tracks[0]->size(), 2u);
    ASSERT_EQ(tracks[1]->size(), 1u);
    EXPECT_EQ((*tracks[1])[0]->time, t0 + 10);
    EXPECT_NEAR((*tracks[0])[1]->getPosition().getLatitude(), 45.901, 1e-5);
    for (Track* t : tracks) delete t;

    // One waypoint: six name bytes, then its position record.
    std::string sentence = std::string("\x8b\x01W\x01", 4) + '\0' + static_cast<char>(1);
    sentence += std::string("TOP\x19\x19\x19", 6) + MlrEmulator::positionRecord(t0 + 60, 46.5, 9.75, 21000);
    sentence.resize(6 + mlr::WAYPOINT_STRIDE);
    std::vector<Waypoint*> waypoints;
    io.processWaypointsSentence(bytes(sentence).data(), waypoints);
    ASSERT_EQ(waypoints.size(), 1u);
    EXPECT_EQ(waypoints[0]->getName(), "TOP");
    EXPECT_NEAR(waypoints[0]->getPosition().getLatitude(), 46.5, 1e-6);
    EXPECT_EQ(waypoints[0]->getTime(), t0 + 60);
    for (Waypoint* w : waypoints) delete w;
}

TEST(MLRSP24XCIO, RefusesASpeedBeforeOpeningThePort) {
    auto script = std::make_shared<ScriptedPort::Script>();
    MLRSP24XCIO mlrio(std::make_unique<ScriptedPort>(script));
    EXPECT_EQ(testsupport::thrownMessage<IllegalArgumentException>([&] { mlrio.setSpeed(9600); }),
              "MLR speed can only be 19200 or 38400");
    EXPECT_EQ(script->opens, 0);
}

TEST(MLRSP24XCIO, DownloadsTheFlightTheReceiverServes) {
    for (int speed : {19200, 38400}) {
        MlrEmulator receiver;
        receiver.fixes = generatedFlight();
        const struct termios before = receiver.line().slaveSettings();
        receiver.start();
        MLRSP24XCIO mlrio;
        mlrio.setPort(receiver.port());
        mlrio.setSpeed(speed);
        RecordingListener progress;
        Downloaded got;
        EXPECT_EQ(runDownload([&] { mlrio.downloadTracks(got.tracks, &progress); }), "");
        // The stop command is the download's last write: the receiver may not have read it yet.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (receiver.stopCommands() < 1 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        receiver.stop();

        ASSERT_EQ(got.tracks.size(), 2u);
        ASSERT_EQ(got.fixes(), receiver.fixes.size());
        std::size_t i = 0;
        for (Track* t : got.tracks)
            for (TrackPoint* p : *t) {
                const MlrFix& f = receiver.fixes[i++];
                EXPECT_EQ(p->time, f.time);
                EXPECT_NEAR(p->lat, f.lat, 1e-5);
                EXPECT_NEAR(p->lon, f.lon, 1e-5);
                EXPECT_EQ(p->alt, static_cast<float>(std::trunc(f.altDm / 10.0)));
                EXPECT_TRUE(p->altValid);
                EXPECT_EQ(p->getTrack(), t);
            }
        EXPECT_EQ(got.tracks[1]->front()->time, receiver.fixes[14].time);
        EXPECT_EQ(progress.seen().back(), 23);
        EXPECT_EQ(progress.lastMax, -1);
        EXPECT_TRUE(progress.complete);
        EXPECT_EQ(receiver.startCommands(), 1);
        EXPECT_GE(receiver.stopCommands(), 1);
        const struct termios after = receiver.line().slaveSettings();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    }
}

TEST(MLRSP24XCIO, ReadsTheWaypointBroadcastOnceRound) {
    MlrEmulator receiver;
    receiver.broadcast = {
        "$GPWPL,4530.500,N,00615.250,E,AB    A"
        "Summit----------------\r\n",
        "$GPWPL,4530.500,S,00615.250,W,BASE  A"
        "Landing field         \r\n",
        "$GPWPL,4530.500,N\r\n",  // malformed: skipped
        "$GPWPL,0008.090,N,00009.000,E,X09   A"
        "                      \r\n",
    };
    receiver.start();
    MLRSP24XCIO mlrio;
    mlrio.setPort(receiver.port());
    Downloaded got;
    EXPECT_EQ(runDownload([&] { mlrio.downloadWaypoints(got.waypoints, nullptr); }), "");
    receiver.stop();
    // The broadcast may be joined anywhere in its round; it ends when the first name read comes back.
    ASSERT_EQ(got.waypoints.size(), 3u);
    std::map<std::string, Waypoint*> byName;
    for (Waypoint* w : got.waypoints) byName[w->getName()] = w;
    ASSERT_EQ(byName.count("AB"), 1u);
    EXPECT_EQ(byName["AB"]->getComment(), "Summit");
    EXPECT_NEAR(byName["AB"]->getPosition().lat, 45.508333, 1e-5);
    EXPECT_NEAR(byName["BASE"]->getPosition().lat, -45.508333, 1e-5);
    EXPECT_NEAR(byName["BASE"]->getPosition().lon, -6.254167, 1e-5);
    EXPECT_NEAR(byName["X09"]->getPosition().lat, 8.09 / 60, 1e-5);
    EXPECT_TRUE(std::isnan(byName["X09"]->getPosition().alt));
    EXPECT_EQ(byName["X09"]->getTime(), 0);
}

TEST(MLRSP24XCIO, EveryFaultOnTheLineEndsWithItsMessage) {
    struct Case {
        MlrEmulator::Fault fault;
        const char* message;
    } cases[] = {
        {MlrEmulator::SILENT, "Timeout when waiting for data. Check connection"},
        {MlrEmulator::SILENT_AFTER_DEBUT, "Read error"},
        {MlrEmulator::HANG_UP_MID_TRANSFER, "Read error"},
        {MlrEmulator::BAD_CHECKSUM, "MLR Sentence checksum error"},
        {MlrEmulator::IGNORE_START, "Timeout when waiting for data. Check connection"},
    };
    for (const Case& c : cases) {
        MlrEmulator receiver;
        receiver.fixes = generatedFlight();
        receiver.fault = c.fault;
        const struct termios before = receiver.line().slaveSettings();
        receiver.start();
        MLRSP24XCIO mlrio;
        mlrio.setPort(receiver.port());
        Downloaded got;
        EXPECT_EQ(runDownload([&] { mlrio.downloadTracks(got.tracks, nullptr); }), c.message) << c.fault;
        if (c.fault == MlrEmulator::BAD_CHECKSUM) {
            EXPECT_EQ(got.fixes(), 5u) << "what came before stays";
        }
        receiver.stop();
        if (c.fault != MlrEmulator::HANG_UP_MID_TRANSFER) {
            const struct termios after = receiver.line().slaveSettings();
            EXPECT_EQ(after.c_lflag, before.c_lflag) << "settings restored after " << c.fault;
        }
    }
}

TEST(MLRSP24XCIO, StopEndsTheTransferWithWhatArrived) {
    MlrEmulator receiver;
    receiver.fixes = generatedFlight();
    receiver.fault = MlrEmulator::SILENT_AFTER_DEBUT;
    receiver.start();
    MLRSP24XCIO mlrio;
    mlrio.setPort(receiver.port());
    RecordingListener progress;
    Downloaded got;
    std::thread stopper([&] {
        while (progress.seen().empty()) std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(300ms);
        mlrio.interrupt();
    });
    // Stopped, not timed out: a silent receiver's time-out would end with "Read error".
    EXPECT_EQ(runDownload([&] { mlrio.downloadTracks(got.tracks, &progress); }), "");
    stopper.join();
    EXPECT_TRUE(receiver.line().waitFor("$PMLR,06,00,02A9\r\n", 5s) || receiver.stopCommands() > 0);
    receiver.stop();
}

// The malformed byte streams, served as the receiver's answer to the start command.
TEST(MLRSP24XCIO, MalformedTransfersEndCleanly) {
    struct Case {
        const char* file;
        const char* message;
        std::size_t fixes;
    } cases[] = {
        {"mlr-valid-track.bin", "", 2},
        {"mlr-bad-checksum.bin", "MLR Sentence checksum error", 0},
        {"mlr-bad-termination.bin", "MLR Sentence wrong termination", 0},
        {"mlr-n255-truncated.bin", "Read error", 0},
        {"mlr-n0.bin", "", 0},
        {"mlr-unknown-sentence.bin",
         "MLR sentence not recognised: [8B][1]Z[9]HELLO[2]c[D][A][8B][1]T[1]FIN[1][BE][D][A]", 0},
        {"mlr-only-0x8b.bin", "MLR sentence not recognised: ", 0},
        {"mlr-noise-before.bin", "", 2},
        {"mlr-buffer-too-small.bin", "MLR Sentence Buffer too small", 0},
        {"mlr-waypoint-names.bin", "", 0},
        {"mlr-extreme-values.bin", "", 1},
        {"mlr-short-sentences.bin", "Read error", 0},
        {"mlr-fin-without-debut.bin", "", 0},
    };
    for (const Case& c : cases) {
        const auto path = testsupport::sharedData(std::string("malformed/serial-binary/") + c.file);
        SKIP_IF_MISSING(path);
        MlrEmulator receiver;
        receiver.rawTransfer = testsupport::readFile(path);
        receiver.start();
        MLRSP24XCIO mlrio;
        mlrio.setPort(receiver.port());
        Downloaded got;
        const std::string outcome = runDownload([&] { mlrio.downloadTracks(got.tracks, nullptr); });
        receiver.stop();
        EXPECT_EQ(outcome.substr(0, std::string(c.message).size()), c.message) << c.file;
        EXPECT_EQ(got.fixes(), c.fixes) << c.file;
        for (Track* t : got.tracks)
            for (TrackPoint* p : *t) EXPECT_TRUE(p->lat >= -90 && p->lat <= 90) << c.file;
    }
}
