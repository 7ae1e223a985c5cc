// The Compeo protocol against an emulated instrument on a pseudo-terminal: flight log,
// waypoints and routes as the instrument serves them, silence and hang-ups, and the
// malformed answer lines.
#include "Devices/IQCompeoIO.h"
#include "Devices/DeviceTestSupport.h"
#include "Devices/NmeaQueryEmulator.h"
#include "Toolkit/CivilTime.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

using namespace std::chrono_literals;

namespace {

const char* const IDENTITY = "$PBRSNP,Compeo ,Flight instrument,01234,V4.2*00\r\n";

struct Fix {
    int h, m, s;
    double lat, lon;
    int gps;
};

// An IGC flight log of `n` fixes on 2007-07-08, and the fixes it holds.
std::string flightLog(int n, std::vector<Fix>& fixes) {
    std::string log = "AXBR001\r\nHFDTE080707\r\nHFPLTPILOT:Test Pilot\r\n";
    for (int i = 0; i < n; ++i) {
        Fix f{12, i / 60, i % 60, 45.5 + 0.001 * i, 6.25 - 0.002 * i, 1000 + 3 * i};
        const int latMin = static_cast<int>(std::lround((f.lat - 45) * 60000));
        const int lonMin = static_cast<int>(std::lround((f.lon - 6) * 60000));
        char b[64];
        std::snprintf(b, sizeof b, "B%02d%02d%02d45%05dN006%05dEA%05d%05d\r\n", f.h, f.m, f.s, latMin, lonMin,
                      f.gps - 20, f.gps);
        log += b;
        fixes.push_back(f);
    }
    return log;
}

}  // namespace

TEST(IQCompeoIO, DownloadsTheFlightLogItServes) {
    std::vector<Fix> fixes;
    NmeaQueryEmulator compeo;
    compeo.answers["$PBRIGC,"] = flightLog(40, fixes);
    compeo.start();
    testsupport::TempDir dir;
    IQCompeoIO io;
    io.setPort(compeo.port());
    io.setSpeed(57600);
    io.setIGCFilePath(dir.file("raw.igc"));
    RecordingListener progress;
    Downloaded got;
    EXPECT_EQ(runDownload([&] { io.downloadTracks(got.tracks, &progress); }), "");
    compeo.stop();
    ASSERT_EQ(got.tracks.size(), 1u);
    ASSERT_EQ(got.tracks[0]->size(), fixes.size());
    const std::int64_t day = secondsFromCivil(CivilTime{2007, 7, 8, 0, 0, 0});
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const TrackPoint* p = (*got.tracks[0])[i];
        EXPECT_EQ(p->time, day + fixes[i].h * 3600 + fixes[i].m * 60 + fixes[i].s);
        EXPECT_NEAR(p->lat, fixes[i].lat, 2e-5);
        EXPECT_NEAR(p->lon, fixes[i].lon, 2e-5);
    }
    EXPECT_EQ(got.tracks[0]->getPilot(), "Test Pilot");
    EXPECT_EQ(progress.seen().back(), 40);
    EXPECT_EQ(testsupport::readFile(dir.path() / "raw.igc"), compeo.answers["$PBRIGC,"]);
}

TEST(IQCompeoIO, ReadsWaypointsAndLogsRoutes) {
    NmeaQueryEmulator compeo;
    compeo.answers["$PBRSNP,"] = IDENTITY;
    compeo.answers["$PBRWPS,"] = "$PBRWPS,4530.000,S,00615.000,E,SUMMIT,Highest point    ,3000*00\r\n"
                                 "$PBRWPS,0808.080,N,00909.090,W,LZ    ,Landing zone     ,-200*00\r\n"
                                 "$PBRWPS,4530.000,N,00615.000,E,HIGH  ,Too high for fld ,30001*00\r\n";
    compeo.answers["$PBRRTS,"] = "$PBRRTS,01,02,00,Task one         \r\n"
                                 "$PBRRTS,01,02,01,SUMMIT,Task one         \r\n";
    compeo.start();
    IQCompeoIO io;
    io.setPort(compeo.port());
    Downloaded got;
    EXPECT_EQ(runDownload([&] { io.downloadWaypoints(got.waypoints, nullptr); }), "");
    std::vector<Waypoint*> routePoints;
    EXPECT_EQ(runDownload([&] { io.downloadRoutes(routePoints, nullptr); }), "");
    compeo.stop();
    EXPECT_TRUE(routePoints.empty()) << "routes are read and logged only";
    EXPECT_EQ(compeo.queries("$PBRSNP,"), 1);
    EXPECT_EQ(compeo.queries("$PBRRTS,"), 1);
    ASSERT_EQ(got.waypoints.size(), 3u);
    const Waypoint& summit = *got.waypoints[0];
    EXPECT_EQ(summit.getName(), "SUMMIT");
    EXPECT_EQ(summit.getComment(), "Highest point");
    EXPECT_DOUBLE_EQ(summit.getPosition().lat, -45.5);
    EXPECT_DOUBLE_EQ(summit.getPosition().lon, 6.25);
    EXPECT_EQ(summit.getPosition().alt, 3000);
    const Waypoint& lz = *got.waypoints[1];
    EXPECT_EQ(lz.getName(), "LZ    ") << "the name as read";
    EXPECT_NEAR(lz.getPosition().lat, 8 + 8.08 / 60, 1e-6) << "08 is read as decimal";
    EXPECT_NEAR(lz.getPosition().lon, -(9 + 9.09 / 60), 1e-6);
    EXPECT_EQ(lz.getPosition().alt, -200);
    EXPECT_TRUE(std::isnan(got.waypoints[2]->getPosition().alt)) << "30001 does not fit the four-character field";
}

TEST(IQCompeoIO, SilenceIsAnEmptyResultAndAHangUpAnError) {
    NmeaQueryEmulator silent;
    silent.start();
    IQCompeoIO io;
    io.setPort(silent.port());
    Downloaded got;
    EXPECT_EQ(runDownload([&] { io.downloadTracks(got.tracks, nullptr); }), "");
    EXPECT_TRUE(got.tracks.empty());
    silent.stop();

    std::vector<Fix> fixes;
    NmeaQueryEmulator unplugged;
    unplugged.answers["$PBRIGC,"] = flightLog(40, fixes);
    unplugged.hangUpAfterLines = 10;
    unplugged.start();
    IQCompeoIO io2;
    io2.setPort(unplugged.port());
    EXPECT_EQ(runDownload([&] { io2.downloadTracks(got.tracks, nullptr); }), "Error while waiting for data");
    EXPECT_TRUE(got.tracks.empty());
    unplugged.stop();
}

TEST(IQCompeoIO, StopKeepsTheLinesReadSoFar) {
    std::vector<Fix> fixes;
    NmeaQueryEmulator compeo;
    compeo.answers["$PBRIGC,"] = flightLog(400, fixes);
    compeo.lineGapMs = 20;
    compeo.start();
    IQCompeoIO io;
    io.setPort(compeo.port());
    RecordingListener progress;
    Downloaded got;
    std::thread stopper([&] {
        while (progress.seen().size() < 10) std::this_thread::sleep_for(5ms);
        io.interrupt();
    });
    EXPECT_EQ(runDownload([&] { io.downloadTracks(got.tracks, &progress); }), "");
    stopper.join();
    compeo.stop();
    ASSERT_EQ(got.tracks.size(), 1u);
    EXPECT_GE(got.tracks[0]->size(), 9u);
    EXPECT_LT(got.tracks[0]->size(), 400u);
}

// The malformed answers of the corpus, each served as the answer to its query.
TEST(IQCompeoIO, MalformedAnswersAreSkippedOrBounded) {
    struct Case {
        const char* file;
        const char* query;
        int items;  // waypoints, fixes; -1: anything
    } cases[] = {
        {"nmea-pbrwps-mixed.txt", "$PBRWPS,", 2},
        {"nmea-pbrwps-altitude.txt", "$PBRWPS,", 5},
        {"nmea-pbrwps-bad-latlon.txt", "$PBRWPS,", 1},
        {"nmea-bad-checksum.txt", "$PBRWPS,", 4},
        {"nmea-non-ascii.txt", "$PBRWPS,", 1},
        {"nmea-nul.txt", "$PBRWPS,", 0},
        {"nmea-line-150.txt", "$PBRWPS,", 0},
        {"nmea-line-100000.txt", "$PBRWPS,", 1},
        {"nmea-no-newline.txt", "$PBRWPS,", 0},
        {"nmea-cr-only.txt", "$PBRWPS,", 0},
        {"nmea-pbrsnp.txt", "$PBRSNP,", 0},
        {"nmea-pbrrts.txt", "$PBRRTS,", 0},
        {"nmea-route-never-closes.txt", "$PBRRTS,", 0},
        {"nmea-igc-answer.txt", "$PBRIGC,", -1},
    };
    for (const Case& c : cases) {
        const auto path = testsupport::sharedData(std::string("malformed/nmea/") + c.file);
        SKIP_IF_MISSING(path);
        NmeaQueryEmulator compeo;
        compeo.lineGapMs = 0;
        compeo.answers[c.query] = testsupport::readFile(path);
        compeo.start();
        IQCompeoIO io;
        io.setPort(compeo.port());
        Downloaded got;
        std::vector<Waypoint*> routePoints;
        const std::string q = c.query;
        const std::string outcome = runDownload([&] {
            if (q == "$PBRIGC,")
                io.downloadTracks(got.tracks, nullptr);
            else if (q == "$PBRRTS,")
                io.downloadRoutes(routePoints, nullptr);
            else
                io.downloadWaypoints(got.waypoints, nullptr);
        });
        compeo.stop();
        EXPECT_EQ(outcome, "") << c.file;
        if (c.items >= 0) {
            EXPECT_EQ(static_cast<int>(got.waypoints.size()), c.items) << c.file;
        }
        for (Waypoint* w : got.waypoints) {
            const GTCoordinates& p = w->getPosition();
            EXPECT_TRUE(std::fabs(p.lat) <= 90 && std::fabs(p.lon) <= 180) << c.file;
            for (char ch : w->getName() + w->getComment()) EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << c.file;
            if (std::string(c.file) == "nmea-pbrwps-altitude.txt") {
                EXPECT_TRUE(std::isnan(p.alt));
            }
        }
        if (q == "$PBRIGC,") {
            ASSERT_EQ(got.tracks.size(), 1u);
            EXPECT_GE(got.tracks[0]->size(), 10u) << "nothing after the long line is lost";
        }
    }
}
