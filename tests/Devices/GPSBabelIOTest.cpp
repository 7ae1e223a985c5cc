// Garmin and Magellan through gpsbabel: a Magellan receiver emulated on a
// pseudo-terminal answers gpsbabel's serial requests and the adapter returns its
// tracks and waypoints; the record mapping checked on gpsbabel's output of a file;
// the arguments, the checks on the port, a missing gpsbabel, a failing one, Stop.
#include "Devices/GPSBabelIO.h"
#include "Devices/ChildProcess.h"
#include "Devices/DeviceTestSupport.h"
#include "Devices/NmeaQueryEmulator.h"
#include "Toolkit/CivilTime.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/GPXReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <signal.h>

namespace {

bool haveGPSBabel() { return testsupport::runCommand("gpsbabel -V > /dev/null 2>&1") == 0; }

std::string sentence(const std::string& body) {
    unsigned sum = 0;
    for (unsigned char c : body) sum ^= c;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string ddmm(double degrees, int degreeDigits) {
    const double a = std::fabs(degrees);
    const int d = static_cast<int>(a);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%06.3f", degreeDigits, d, (a - d) * 60);
    return text;
}

struct Fix {
    std::int64_t time;
    double lat, lon;
    int alt;
};

// A Magellan receiver holding a flight and two waypoints.
void serveMagellan(NmeaQueryEmulator& gps, const std::vector<Fix>& fixes) {
    gps.answers["$PMGNCMD,VERSION"] = sentence("PMGNVER,19,4.0,MERIDIAN GPS");
    std::string track;
    for (const Fix& f : fixes) {
        const CivilTime t = civilFromSeconds(f.time);
        char line[128];
        std::snprintf(line, sizeof line, "PMGNTRK,%s,%c,%s,%c,%05d,M,%02d%02d%02d.00,A,,%02d%02d%02d",
                      ddmm(f.lat, 2).c_str(), f.lat < 0 ? 'S' : 'N', ddmm(f.lon, 3).c_str(), f.lon < 0 ? 'W' : 'E',
                      f.alt, t.hour, t.minute, t.second, t.day, t.month, static_cast<int>(t.year % 100));
        track += sentence(line);
    }
    gps.answers["$PMGNCMD,TRACK,2"] = track + sentence("PMGNCMD,END");
    gps.answers["$PMGNCMD,WAYPOINT"] = sentence("PMGNWPL,4530.000,N,00615.000,E,0002400,M,SUMMIT,The summit,a") +
                                       sentence("PMGNWPL,4531.500,S,00616.500,W,0040000,M,HIGH,Too high,a") +
                                       sentence("PMGNCMD,END");
}

std::vector<Fix> generatedFlight() {
    std::vector<Fix> fixes;
    for (int i = 0; i < 30; ++i)
        fixes.push_back({1183900000 + 10 * i, 45.5 + 0.001 * i, 6.25 - 0.0013 * i, 900 + 7 * i});
    return fixes;
}

}  // namespace

TEST(GPSBabelIO, PassesTheFamilysFormatAndSpeed) {
    GPSBabelIO magellan(Magellan);
    magellan.setSpeed(9600);
    magellan.setPort("/dev/ttyUSB0");
    EXPECT_EQ(magellan.speedText(), "9600");
    EXPECT_EQ(magellan.arguments(true), (std::vector<std::string>{"gpsbabel", "-t", "-i", "magellan,baud=9600", "-f",
                                                                  "/dev/ttyUSB0", "-o", "gpx", "-F", "-"}));
    GPSBabelIO garmin(Garmin);
    garmin.setSpeed(9600);
    garmin.setPort("/dev/ttyS0");
    EXPECT_EQ(garmin.speedText(), "");
    EXPECT_EQ(garmin.arguments(false),
              (std::vector<std::string>{"gpsbabel", "-w", "-i", "garmin", "-f", "/dev/ttyS0", "-o", "gpx", "-F", "-"}));
}

TEST(GPSBabelIO, DownloadsTracksAndWaypointsFromAnEmulatedMagellan) {
    if (!haveGPSBabel()) GTEST_SKIP() << "gpsbabel is not installed";
    const std::vector<Fix> fixes = generatedFlight();
    NmeaQueryEmulator gps;
    gps.lineGapMs = 0;
    serveMagellan(gps, fixes);
    gps.start();
    GPSBabelIO magellan(Magellan);
    magellan.setPort(gps.port());
    magellan.setSpeed(9600);
    RecordingListener progress;
    Downloaded got;
    EXPECT_EQ(runDownload([&] { magellan.downloadTracks(got.tracks, &progress); }), "");
    EXPECT_EQ(runDownload([&] { magellan.downloadWaypoints(got.waypoints, nullptr); }), "");
    gps.stop();
    ASSERT_EQ(got.tracks.size(), 1u);
    ASSERT_EQ(got.tracks[0]->size(), fixes.size());
    for (std::size_t i = 0; i < fixes.size(); ++i) {
        const TrackPoint* p = (*got.tracks[0])[i];
        EXPECT_EQ(p->time, fixes[i].time);
        EXPECT_NEAR(p->lat, fixes[i].lat, 2e-5);
        EXPECT_NEAR(p->lon, fixes[i].lon, 2e-5);
        EXPECT_EQ(p->alt, fixes[i].alt);
    }
    EXPECT_EQ(progress.seen().back(), 30);
    EXPECT_TRUE(progress.complete);
    ASSERT_EQ(got.waypoints.size(), 2u);
    EXPECT_EQ(got.waypoints[0]->getName(), "SUMMIT");
    EXPECT_EQ(got.waypoints[0]->getComment(), "The summit");
    EXPECT_EQ(got.waypoints[0]->getDescription(), "") << "no notes of its own";
    EXPECT_EQ(got.waypoints[0]->getPosition().alt, 2400);
    EXPECT_NEAR(got.waypoints[1]->getPosition().lat, -45.525, 1e-6);
    EXPECT_TRUE(std::isnan(got.waypoints[1]->getPosition().alt)) << "40000 m is no altitude";
}

TEST(GPSBabelIO, ASilentReceiverEndsWithGPSBabelsMessage) {
    if (!haveGPSBabel()) GTEST_SKIP() << "gpsbabel is not installed";
    NmeaQueryEmulator silent;
    silent.start();
    GPSBabelIO magellan(Magellan);
    magellan.setPort(silent.port());
    magellan.setSpeed(4800);
    Downloaded got;
    const std::string message = runDownload([&] { magellan.downloadTracks(got.tracks, nullptr); });
    silent.stop();
    EXPECT_NE(message.find("MAGPROTO"), std::string::npos) << message;
    EXPECT_TRUE(got.tracks.empty());
}

TEST(GPSBabelIO, MapsGPSBabelsRecords) {
    if (!haveGPSBabel()) GTEST_SKIP() << "gpsbabel is not installed";
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "in.gpx",
                           "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" "
                           "xmlns=\"http://www.topografix.com/GPX/1/1\">"
                           "<wpt lat=\"45.5\" lon=\"6.25\"><ele>40000</ele><name>HIGH</name><cmt>c</cmt>"
                           "<desc>notes</desc><sym>Flag</sym><time>2007-07-13T12:00:00Z</time></wpt>"
                           "<wpt lat=\"45.6\" lon=\"6.3\"><ele>-20000</ele><name>LOW</name></wpt>"
                           "<trk><name>FLIGHT 1</name><desc>Morning</desc><trkseg>"
                           "<trkpt lat=\"45.5\" lon=\"6.25\"><ele>-30000</ele><time>2007-07-13T12:00:00Z</time></trkpt>"
                           "<trkpt lat=\"45.6\" lon=\"6.26\"><ele>1200</ele><time>2007-07-13T12:00:05Z</time></trkpt>"
                           "</trkseg></trk><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>");
    std::string gpx;
    ASSERT_EQ(testsupport::runCommand("gpsbabel -t -w -i gpx -f '" + dir.file("in.gpx") + "' -o gpx -F -", &gpx), 0);
    GPXContent content = GPXReader::read(gpx.data(), gpx.size());
    Downloaded got;
    GPSBabelIO::mapTracks(content, got.tracks);
    GPSBabelIO::mapWaypoints(content, got.waypoints);
    ASSERT_EQ(got.tracks.size(), 2u);
    EXPECT_EQ(got.tracks[0]->getIdent(), "FLIGHT 1");
    EXPECT_EQ(got.tracks[0]->getComment(), "Morning");
    EXPECT_FALSE((*got.tracks[0])[0]->altValid) << "-30000 m is no altitude";
    EXPECT_EQ((*got.tracks[0])[1]->alt, 1200);
    EXPECT_EQ(got.tracks[1]->getIdent(), "") << "a track without name or description";
    EXPECT_EQ(got.tracks[1]->getComment(), "");
    ASSERT_EQ(got.waypoints.size(), 2u);
    EXPECT_TRUE(std::isnan(got.waypoints[0]->getPosition().alt));
    EXPECT_EQ(got.waypoints[0]->getComment(), "c");
    EXPECT_EQ(got.waypoints[0]->getDescription(), "notes");
    EXPECT_EQ(got.waypoints[0]->getSymbol(), "Flag");
    EXPECT_EQ(got.waypoints[0]->getTime(), secondsFromCivil(CivilTime{2007, 7, 13, 12, 0, 0}));
    EXPECT_EQ(got.waypoints[1]->getPosition().alt, -20000);
}

TEST(GPSBabelIO, ChecksThePortAndSaysWhenGPSBabelIsMissingOrFails) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "file", "");
    GPSBabelIO io(Garmin);
    Downloaded got;
    for (const std::string& port : {dir.file("file"), std::string("-f"), std::string(""), std::string("relative")}) {
        io.setPort(port);
        EXPECT_EQ(runDownload([&] { io.downloadTracks(got.tracks, nullptr); }), "Could not open serial device:" + port);
    }
    io.setPort("/dev/null");  // a character device, nothing behind it
    io.setExecutable(dir.file("no-such-gpsbabel"));
    EXPECT_EQ(runDownload([&] { io.downloadTracks(got.tracks, nullptr); }), GPSBabelIO::MISSING_MESSAGE);
    EXPECT_NE(std::string(GPSBabelIO::MISSING_MESSAGE).find("\"gpsbabel\""), std::string::npos);

    testsupport::writeFile(dir.path() / "failing",
                           "#!/bin/sh\necho 'Usage: ...' >&2\necho 'GARMIN:Can'\"'\"'t init /dev/null' >&2\nexit 1\n");
    std::filesystem::permissions(dir.path() / "failing", std::filesystem::perms::owner_all);
    io.setExecutable(dir.file("failing"));
    EXPECT_EQ(runDownload([&] { io.downloadTracks(got.tracks, nullptr); }), "GARMIN:Can't init /dev/null");
}

TEST(GPSBabelIO, StopEndsGPSBabel) {
    testsupport::TempDir dir;
    // A child that never ends by itself: the download returns only if Stop ends it. Its
    // process id appears whole (renamed into place) once it runs.
    testsupport::writeFile(dir.path() / "slow", "#!/bin/sh\nd=\"$(dirname \"$0\")\"\necho $$ > \"$d/pid.part\"\n"
                                                "mv \"$d/pid.part\" \"$d/pid\"\n"
                                                "echo '<?xml version=\"1.0\"?><gpx>'\nexec sleep 100000\n");
    std::filesystem::permissions(dir.path() / "slow", std::filesystem::perms::owner_all);
    GPSBabelIO io(Magellan);
    io.setSpeed(4800);
    io.setPort("/dev/null");
    io.setExecutable(dir.file("slow"));
    Downloaded got;
    bool childRan = false;
    std::thread stopper([&] {
        // Stop while the download waits on its running child.
        childRan = waitUntil([&] { return std::filesystem::exists(dir.path() / "pid"); });
        io.interrupt();
    });
    EXPECT_EQ(runDownload([&] { io.downloadTracks(got.tracks, nullptr); }), "");
    stopper.join();
    ASSERT_TRUE(childRan);
    EXPECT_TRUE(got.tracks.empty());
    // The child was ended and reaped, not left behind.
    const pid_t child = std::stoi(testsupport::readFile(dir.path() / "pid"));
    EXPECT_EQ(::kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}
