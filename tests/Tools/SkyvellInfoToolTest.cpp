#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path INFO = fs::path(SKYVELL_BINARY_DIR) / "src/Tools/skyvell-info/skyvell-info";

struct InfoRun {
    int status;  // exit status, -1 when killed by a signal
    std::string out;
    std::string err;
};

InfoRun info(const std::string& arguments) {
    testsupport::TempDir tmp;
    const std::string errFile = tmp.file("stderr");
    const std::string command = INFO.string() + " " + arguments + " 2>'" + errFile + "'";
    std::string out;
    const int status = testsupport::runCommand(command, &out);
    return {status, out, testsupport::readFile(errFile)};
}

std::string quote(const std::string& path) { return "'" + path + "'"; }

const char* const FLIGHT = "AXCS000\r\nHFDTE150705\r\nHFPLTPILOTINCHARGE:Jo \"Ace\" Pilot\r\nHFGTYGLIDERTYPE:Wing\r\n"
                           "HFGIDGLIDERID:D-1\r\nLPLTfirst\r\nLPLT\r\nLPLTsecond\r\n"
                           "B2359584530000N00630000EA0100001000\r\n"
                           "B2359594531000N00630000EA0100001050\r\n"
                           "B0000034532000N00630000EA0100001020\r\n";

}  // namespace

TEST(SkyvellInfoTool, PrintsEveryTrackFigure) {
    SKIP_IF_MISSING(INFO);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "f.igc", FLIGHT);
    const InfoRun r = info(quote(dir.file("f.igc")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, dir.file("f.igc") + "\n"
                                         "  Type:              IGC Track Log\n"
                                         "  Track 1\n"
                                         "    Fixes:            3\n"
                                         "    Date:             2005-07-15\n"
                                         "    Start time:       23:59:58 UTC\n"
                                         "    Duration:         0:00:05\n"
                                         "    Length:           3.705 km\n"
                                         "    Lowest altitude:  1000 m\n"
                                         "    Highest altitude: 1050 m\n"
                                         "    Climb:            50 m\n"
                                         "    Descent:          30 m\n"
                                         "    Pilot:            Jo \"Ace\" Pilot\n"
                                         "    Glider type:      Wing\n"
                                         "    Glider id:        D-1\n"
                                         "    Comment:          first\nsecond\n"
                                         // Out 1.85 km and back: closed within the FFVL's free 3 km.
                                         "    XC score (FFVL):  4.44 points, Triangle plat (tri), 3.70 km x 1.2\n"
                                         "      Start:          23:59:58 UTC  45.50000 N  6.50000 E\n"
                                         "      TP1:            23:59:58 UTC  45.50000 N  6.50000 E\n"
                                         "      TP2:            23:59:58 UTC  45.50000 N  6.50000 E\n"
                                         "      TP3:            23:59:59 UTC  45.51667 N  6.50000 E\n"
                                         "      Finish:         23:59:59 UTC  45.51667 N  6.50000 E\n"
                                         "      Closing:        1.85 km, not deducted\n"
                                         "      Best od :       3.70 points, 3.70 km, Distance 3 points\n"
                                         "      Best tri:       4.44 points, 3.70 km, Triangle plat\n"
                                         // Five seconds are no flight.
                                         "    Take-off:         --\n"
                                         "    Landing:          --\n"
                                         "    Thermals:         0\n"
                                         "    Glides:           0\n"
                                         "  Waypoints:         0\n");
}

TEST(SkyvellInfoTool, ClaimPointsPastMidnightShowTheirDate) {
    SKIP_IF_MISSING(INFO);
    testsupport::TempDir dir;
    // Flying north across midnight UTC: the claim ends on the next day.
    testsupport::writeFile(dir.path() / "f.igc", "AXCS000\r\nHFDTE150705\r\n"
                                                 "B2359504530000N00630000EA0100001000\r\n"
                                                 "B2359554531000N00630000EA0100001000\r\n"
                                                 "B0000054533000N00630000EA0100001000\r\n"
                                                 "B0000154535000N00630000EA0100001000\r\n");
    const InfoRun r = info(quote(dir.file("f.igc")));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("      Start:          23:59:50 UTC  45.50000 N"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("      Finish:         2005-07-16 00:00:15 UTC  45.58333 N"), std::string::npos) << r.out;
}

TEST(SkyvellInfoTool, Json) {
    SKIP_IF_MISSING(INFO);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "f.igc", FLIGHT);
    const InfoRun r = info("--json " + quote(dir.file("f.igc")) + " " + quote(dir.file("missing.igc")));
    EXPECT_EQ(r.status, 1);
    for (const char* piece :
         {"\"type\": \"IGC Track Log\"", "\"fixes\": 3", "\"date\": \"2005-07-15\"", "\"startTime\": \"23:59:58\"",
          "\"start\": 1121471998", "\"duration\": 5", "\"lowestAltitude\": 1000.0", "\"highestAltitude\": 1050.0",
          "\"climb\": 50.0", "\"descent\": 30.0", "\"pilot\": \"Jo \\\"Ace\\\" Pilot\"", "\"gliderType\": \"Wing\"",
          "\"gliderId\": \"D-1\"", "\"comment\": \"first\\nsecond\"", "\"waypoints\": 0",
          "\"xcScore\": {\"rules\": \"FFVL\", \"type\": \"tri\", \"name\": \"Triangle plat\", \"score\": 4.44, "
          "\"distanceKm\": 3.700",
          "\"turnpoints\": [{\"time\": \"2005-07-15T23:59:58Z\", \"latitude\": 45.500000, \"longitude\": 6.500000}",
          "\"takeOff\": null, \"landing\": null, \"thermals\": [], \"glides\": []",
          "\"error\": \"Could not open file ("})
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece << "\n" << r.out;
    EXPECT_EQ(r.out.rfind("{\"files\": [", 0), 0u);
    EXPECT_EQ(r.out.substr(r.out.size() - 3), "]}\n");
}

TEST(SkyvellInfoTool, ScoresUnderEitherLeaguesRules) {
    SKIP_IF_MISSING(INFO);
    const fs::path flight = testsupport::sharedData("igc/0246.igc");
    SKIP_IF_MISSING(flight);
    // igc-xc-score 1.8.0 gives 30.69 (FFVL) and 34.56 (XContest) points for this FAI triangle.
    const InfoRun ffvl = info("--json " + quote(flight.string()));
    EXPECT_EQ(ffvl.status, 0) << ffvl.err;
    EXPECT_NE(ffvl.out.find("\"xcScore\": {\"rules\": \"FFVL\", \"type\": \"fai\", \"name\": \"Triangle FAI\", "
                            "\"score\": 30.69"),
              std::string::npos)
        << ffvl.out;
    const InfoRun xcontest = info("--rules XContest " + quote(flight.string()));
    EXPECT_EQ(xcontest.status, 0) << xcontest.err;
    EXPECT_NE(xcontest.out.find("    XC score (XContest):  34.56 points, Closed FAI Triangle (fai)"), std::string::npos)
        << xcontest.out;
    EXPECT_NE(xcontest.out.find("    Thermals:         "), std::string::npos);
}

// --no-score leaves the claim out of both forms and nothing else.
TEST(SkyvellInfoTool, NoScoreLeavesTheClaimOut) {
    SKIP_IF_MISSING(INFO);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "f.igc", FLIGHT);
    const std::string file = quote(dir.file("f.igc"));
    for (const char* form : {"", "--json "}) {
        const InfoRun scored = info(form + file);
        const InfoRun plain = info(std::string(form) + "--no-score " + file);
        EXPECT_EQ(plain.status, 0) << plain.err;
        const std::string claim = *form ? "\"xcScore\"" : "XC score";
        EXPECT_NE(scored.out.find(claim), std::string::npos) << scored.out;
        EXPECT_EQ(plain.out.find(claim), std::string::npos) << plain.out;
        for (const char* kept : {"first", "2005-07-15", "1050", "hermals"})
            EXPECT_NE(plain.out.find(kept), std::string::npos) << kept << "\n" << plain.out;
    }
}

TEST(SkyvellInfoTool, UnreadableFilesFailClearly) {
    SKIP_IF_MISSING(INFO);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "empty.igc", "");
    testsupport::writeFile(dir.path() / "noise.bin", "\x01\x02\x03 not a flight");
    testsupport::writeFile(dir.path() / "ok.igc", FLIGHT);
    struct Case {
        std::string file;
        std::string message;
    };
    const std::vector<Case> cases = {
        {dir.file("missing.igc"),
         "skyvell-info: Could not open file (" + dir.file("missing.igc") + "): No such file or directory\n"},
        {dir.file(""), "skyvell-info: Could not open file (" + dir.file("") + "): it is a folder\n"},
        {dir.file("empty.igc"), "skyvell-info: File is empty (" + dir.file("empty.igc") + ")\n"},
        {dir.file("noise.bin"),
         "skyvell-info: Unknown file type, neither IGC nor GPX (" + dir.file("noise.bin") + ")\n"},
        // Refused without waiting for a writer.
        {dir.file("pipe.igc"), "skyvell-info: Could not open file (" + dir.file("pipe.igc") + "): it is a FIFO\n"},
        {dir.file("link.igc"), "skyvell-info: Could not open file (" + dir.file("link.igc") + "): it is a FIFO\n"},
    };
    testsupport::makeFifo(dir.file("pipe.igc"));
    fs::create_symlink(dir.file("pipe.igc"), dir.file("link.igc"));
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            for (const Case& c : cases) {
                const InfoRun r = info(quote(dir.file("ok.igc")) + " " + quote(c.file));
                EXPECT_EQ(r.status, 1) << c.file;
                EXPECT_EQ(r.err, c.message);
                EXPECT_NE(r.out.find("Fixes:            3"), std::string::npos) << "the good file is still reported";
            }
        },
        [&] { testsupport::releaseFifo(dir.file("pipe.igc")); }));
}

TEST(SkyvellInfoTool, BadArguments) {
    SKIP_IF_MISSING(INFO);
    for (const char* args : {"", "--frobnicate x.igc", "x.igc --convert", "a.igc b.igc --convert c.igc",
                             "x.igc --convert out.txt", "x.igc --rules", "--rules cfd x.igc"}) {
        const InfoRun r = info(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("skyvell-info"), std::string::npos) << args;
    }
    EXPECT_EQ(info("--help").status, 0);
}

TEST(SkyvellInfoTool, ConvertsThroughATemporaryFile) {
    SKIP_IF_MISSING(INFO);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "f.igc", FLIGHT);
    testsupport::writeFile(dir.path() / "out.igc", "old");
    const InfoRun r = info(quote(dir.file("f.igc")) + " --convert " + quote(dir.file("out.igc")));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string written = testsupport::readFile(dir.path() / "out.igc");
    EXPECT_EQ(written.rfind("AXXX000Skyvell\r\nHFDTE150705\r\n", 0), 0u);
    EXPECT_NE(written.find("HFPLTPILOT:Jo \"Ace\" Pilot\r\n"), std::string::npos);
    // Both altitudes as logged: pressure 1000 m, GNSS 1020 m.
    EXPECT_NE(written.find("B0000034532000N00630000EA0100001020\r\n"), std::string::npos);
    // Nothing else is left in the folder.
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) entries += e.path().filename() != "" ? 1 : 0;
    EXPECT_EQ(entries, 2u);
    // The copy reads back as written by this program.
    const InfoRun again = info("--json " + quote(dir.file("out.igc")));
    EXPECT_NE(again.out.find("\"createdWithThisProgram\": true"), std::string::npos);
    EXPECT_NE(again.out.find("\"fixes\": 3"), std::string::npos);

    // A folder that cannot be written keeps the tool from claiming success.
    const InfoRun bad = info(quote(dir.file("f.igc")) + " --convert " + quote(dir.file("no/such/folder/x.igc")));
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Could not create file ("), std::string::npos) << bad.err;
}

TEST(SkyvellInfoTool, RealAndMalformedFiles) {
    SKIP_IF_MISSING(INFO);
    const fs::path midnight = testsupport::sharedData("igc/2016-11-08-xcs-aaa-02.igc");
    SKIP_IF_MISSING(midnight);
    const InfoRun r = info(quote(midnight.string()));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Duration:         5:59:44"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Start time:       22:43:17 UTC"), std::string::npos);

    const fs::path malformed = testsupport::sharedData("malformed/igc");
    SKIP_IF_MISSING(malformed);
    for (const auto& e : fs::directory_iterator(malformed)) {
        const InfoRun m = info("--json " + quote(e.path().string()));
        EXPECT_TRUE(m.status == 0 || m.status == 1) << e.path() << " ended by a signal";
        EXPECT_EQ(m.out.rfind("{\"files\": [", 0), 0u) << e.path();
    }
}

TEST(SkyvellInfoTool, ConvertsToKmlForGlobeViewers) {
    SKIP_IF_MISSING(INFO);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "f.igc", FLIGHT);
    const InfoRun r = info(quote(dir.file("f.igc")) + " --convert " + quote(dir.file("f.KML")) + " --extrude");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string kml = testsupport::readFile(dir.path() / "f.KML");
    EXPECT_NE(kml.find("<name>f.igc</name>"), std::string::npos);
    EXPECT_NE(kml.find("<when>2005-07-15T23:59:58Z</when>"), std::string::npos);
    EXPECT_NE(kml.find("<gx:coord>6.5000000 45.5000000 1000.0</gx:coord>"), std::string::npos);
    EXPECT_NE(kml.find("<extrude>1</extrude>"), std::string::npos);
    // The best claim drawn over the ground, named with the league, the type and the points.
    EXPECT_NE(kml.find("<styleUrl>#route</styleUrl>"), std::string::npos);
    EXPECT_NE(kml.find("<name>FFVL "), std::string::npos) << kml;
    const InfoRun xcontest =
        info(quote(dir.file("f.igc")) + " --convert " + quote(dir.file("f.KML")) + " --rules xcontest");
    ASSERT_EQ(xcontest.status, 0) << xcontest.err;
    EXPECT_NE(testsupport::readFile(dir.path() / "f.KML").find("<name>XContest "), std::string::npos);
    const InfoRun noScore = info(quote(dir.file("f.igc")) + " --convert " + quote(dir.file("f.KML")) + " --no-score");
    ASSERT_EQ(noScore.status, 0) << noScore.err;
    const std::string plain = testsupport::readFile(dir.path() / "f.KML");
    EXPECT_EQ(plain.find("<styleUrl>#route</styleUrl>"), std::string::npos) << plain;
    EXPECT_NE(plain.find("<when>2005-07-15T23:59:58Z</when>"), std::string::npos);
    EXPECT_EQ(info(quote(dir.file("f.igc")) + " --extrude").status, 2);
    EXPECT_EQ(info(quote(dir.file("f.igc")) + " --convert " + quote(dir.file("no/such/f.kml"))).status, 1);
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) entries += e.path().filename() != "" ? 1 : 0;
    EXPECT_EQ(entries, 2u);
}

TEST(SkyvellInfoTool, GpxInAndOut) {
    SKIP_IF_MISSING(INFO);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "f.igc", FLIGHT);
    const InfoRun r = info(quote(dir.file("f.igc")) + " --convert " + quote(dir.file("f.gpx")));
    ASSERT_EQ(r.status, 0) << r.err;
    const InfoRun back = info("--json " + quote(dir.file("f.gpx")));
    EXPECT_EQ(back.status, 0) << back.err;
    for (const char* piece :
         {"\"type\": \"GPS eXchange document\"", "\"createdWithThisProgram\": true", "\"fixes\": 3",
          "\"start\": 1121471998", "\"duration\": 5", "\"climb\": 50.0", "\"pilot\": \"Jo \\\"Ace\\\" Pilot\"",
          "\"gliderType\": \"Wing\"", "\"comment\": \"first\\nsecond\""})
        EXPECT_NE(back.out.find(piece), std::string::npos) << piece << "\n" << back.out;

    // Real GPX files: tracks and waypoints are counted; IGC output keeps one track and warns.
    const fs::path gpx = testsupport::sharedData("gpx/blue_hills.gpx");
    SKIP_IF_MISSING(gpx);
    const InfoRun hills = info(quote(gpx.string()));
    EXPECT_EQ(hills.status, 0);
    EXPECT_NE(hills.out.find("  Waypoints:         46\n"), std::string::npos) << hills.out;
    const InfoRun toIgc = info(quote(gpx.string()) + " --convert " + quote(dir.file("hills.igc")));
    EXPECT_EQ(toIgc.status, 0) << toIgc.err;
    EXPECT_NE(
        toIgc.err.find("warning: IGC holds the first track only and no waypoints; 2 more tracks and 46 waypoints"),
        std::string::npos)
        << toIgc.err;
    EXPECT_NE(info(quote(dir.file("hills.igc"))).out.find("Track 1"), std::string::npos);
    EXPECT_VALID_GPX_FILE(dir.file("f.gpx"));
}
