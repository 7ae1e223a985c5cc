// KML for globe viewers: well formed (xmllint), read by GDAL's KML drivers (ogrinfo), the
// track time-stamped and coloured by vertical speed, the waypoints and a route.
#include "Tracks/KMLWriter.h"
#include "Document/SVDocument.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

using testsupport::TempDir;

namespace {

// A minute of climb at 2 m/s, then a minute of sink at 2 m/s, a fix every 2 s; two
// waypoints with markup and a byte that is no UTF-8 in their texts.
std::unique_ptr<SVDocument> sampleDocument() {
    auto doc = std::make_unique<SVDocument>();
    auto* track = new Track();
    for (int i = 0; i <= 60; ++i) {
        const float alt = i <= 30 ? 1000.0f + 4 * i : 1120.0f - 4 * (i - 30);
        auto* p = new TrackPoint(1117627200 + 2 * i, 45.5f + 0.0005f * i, 6.5f, alt);
        p->setTrack(track);
        track->push_back(p);
    }
    track->setPilot("A & B <pilots>");
    doc->addTrack(track);
    auto* peak = new WaypointImpl("Peak \"<1>\"", GTCoordinates(45.52, 6.51, 2100.0));
    peak->setComment(std::string("caf\xe9"));
    doc->addWaypoint(peak, false);
    doc->addWaypoint(new WaypointImpl("Landing", GTCoordinates(45.51, 6.49, std::nan(""))), false);
    return doc;
}

std::string kmlOf(const SVDocument& doc, const KMLOptions& options) {
    std::ostringstream out;
    KMLWriter::write(doc, options, out);
    return out.str();
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Runs a command; its standard output and error, and its exit status.
int run(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    return pclose(pipe);
}

std::string written(const TempDir& dir, const std::string& text) {
    const std::string path = dir.file("out.kml");
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(KMLWriter, TrackIsTimeStampedAndColouredByVerticalSpeed) {
    const std::unique_ptr<SVDocument> doc = sampleDocument();
    KMLOptions options;
    options.name = "sample.igc";
    const std::string kml = kmlOf(*doc, options);

    // Runs of one colour each: from the climb's blue through the turn's paler shades to the
    // sink's red (a 10 s average blends the two around the top).
    const std::regex placemark("<Placemark><styleUrl>#vz([0-9]+)</styleUrl><gx:Track>");
    std::vector<int> steps;
    for (auto it = std::sregex_iterator(kml.begin(), kml.end(), placemark); it != std::sregex_iterator(); ++it)
        steps.push_back(std::stoi((*it)[1]));
    ASSERT_GE(steps.size(), 2u) << kml.substr(0, 3000);
    EXPECT_LE(steps.size(), 8u);
    EXPECT_GE(steps.front(), KMLWriter::COLOUR_STEPS / 2);
    EXPECT_LT(steps.back(), KMLWriter::COLOUR_STEPS / 2);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LT(steps[i], steps[i - 1]);
    steps = {steps.front(), steps.back()};

    // Every fix once, with its time and its absolute altitude (neighbouring runs share a fix).
    const std::size_t runs = count(kml, "<gx:Track>");
    EXPECT_EQ(count(kml, "<when>"), 61u + runs - 1);
    EXPECT_EQ(count(kml, "<gx:coord>"), 61u + runs - 1);
    EXPECT_NE(kml.find("<when>2005-06-01T12:00:00Z</when>"), std::string::npos);
    EXPECT_NE(kml.find("<when>2005-06-01T12:02:00Z</when>"), std::string::npos);
    EXPECT_NE(kml.find("<gx:coord>6.5000000 45.5000000 1000.0</gx:coord>"), std::string::npos);
    EXPECT_NE(kml.find("<altitudeMode>absolute</altitudeMode>"), std::string::npos);
    const std::string blue = "<Style id=\"vz" + std::to_string(steps[0]) + "\"><LineStyle><color>ffff";
    EXPECT_NE(kml.find(blue), std::string::npos);
    const std::string red = "<Style id=\"vz" + std::to_string(steps[1]) + "\"><LineStyle><color>ff";
    const std::size_t redAt = kml.find(red);
    ASSERT_NE(redAt, std::string::npos);
    EXPECT_EQ(kml.substr(redAt + red.size() + 4, 2), "ff");  // full red

    // Texts are escaped; a byte that is not UTF-8 becomes '?'.
    EXPECT_NE(kml.find("<name>A &amp; B &lt;pilots&gt;</name>"), std::string::npos);
    EXPECT_NE(kml.find("<name>Peak &quot;&lt;1&gt;&quot;</name>"), std::string::npos);
    EXPECT_NE(kml.find("<description>caf?</description>"), std::string::npos);
    // A waypoint without altitude lies on the ground.
    EXPECT_NE(kml.find("<altitudeMode>clampToGround</altitudeMode><coordinates>6.4900000,45.5100000,0.0"),
              std::string::npos);
    EXPECT_EQ(kml.find("<extrude>1</extrude>"), std::string::npos);

    options.extrude = true;
    const std::string extruded = kmlOf(*doc, options);
    EXPECT_EQ(count(extruded, "<LineString><extrude>1</extrude><altitudeMode>absolute</altitudeMode>"), runs);
}

TEST(KMLWriter, ARouteIsDrawnWithItsTurnpointsAndClosingLeg) {
    const std::unique_ptr<SVDocument> doc = sampleDocument();
    KMLOptions options;
    options.routes.push_back({"FAI triangle 12.3 km", {{45.5, 6.5, 0}, {45.53, 6.5, 0}, {45.51, 6.53, 0}}, true});
    const std::string kml = kmlOf(*doc, options);
    EXPECT_NE(kml.find("<name>FAI triangle 12.3 km</name>"), std::string::npos);
    EXPECT_NE(kml.find("<coordinates>\n6.5000000,45.5000000,0.0\n6.5000000,45.5300000,0.0\n6.5300000,45.5100000,0.0\n"
                       "6.5000000,45.5000000,0.0\n</coordinates>"),
              std::string::npos);
    EXPECT_NE(kml.find("<name>TP3</name>"), std::string::npos);
}

TEST(KMLWriter, OutputIsWellFormedAndGdalReadsItsLayers) {
    TempDir dir;
    std::string out;
    if (run("xmllint --version", out) != 0) GTEST_SKIP() << "xmllint is not installed (libxml2-utils)";
    const std::unique_ptr<SVDocument> doc = sampleDocument();
    KMLOptions options;
    options.extrude = true;
    options.routes.push_back({"Route", {{45.5, 6.5, 0}, {45.53, 6.5, 0}}, false});
    const std::string path = written(dir, kmlOf(*doc, options));
    EXPECT_EQ(run("xmllint --noout '" + path + "'", out), 0) << out;

    if (run("ogrinfo --version", out) != 0) GTEST_SKIP() << "ogrinfo is not installed (gdal-bin)";
    // Both of GDAL's readers: the libkml one (gx:Track) and the plain KML one.
    EXPECT_EQ(run("ogrinfo -ro -al -so '" + path + "'", out), 0) << out;
    EXPECT_NE(out.find("Layer name: A & B <pilots>"), std::string::npos) << out;
    EXPECT_NE(out.find("Layer name: Waypoints"), std::string::npos) << out;
    EXPECT_NE(out.find("Layer name: Route"), std::string::npos) << out;
    EXPECT_EQ(run("ogrinfo -ro --config GDAL_SKIP LIBKML -al '" + path + "'", out), 0) << out;
    EXPECT_NE(out.find("using driver `KML'"), std::string::npos) << out;
    EXPECT_NE(out.find("Name (String) = Peak \"<1>\""), std::string::npos) << out;
    EXPECT_NE(out.find("POINT Z (6.51 45.52 2100)"), std::string::npos) << out;
}

TEST(KMLWriter, RealFlightAndALogWithoutAltitudes) {
    SKIP_IF_MISSING(testsupport::sharedData("igc/0246.igc"));
    IGCFormat igc;
    std::string out;
    for (const char* file : {"igc/0246.igc", "igc/robchett-comp0-03.igc"}) {
        SCOPED_TRACE(file);
        SKIP_IF_MISSING(testsupport::sharedData(file));
        std::istringstream in(testsupport::readFile(testsupport::sharedData(file)));
        testing::internal::CaptureStderr();
        std::unique_ptr<SVDocument> doc(igc.readDocument(in));
        testing::internal::GetCapturedStderr();
        const std::string kml = kmlOf(*doc, KMLOptions());
        const Track& track = *doc->getTrack(0);
        std::size_t withAltitude = 0;
        for (const TrackPoint* p : track) withAltitude += p->altValid;
        // Every fix with an altitude, plus the fixes two runs share.
        const std::size_t runs = count(kml, "<gx:Track>");
        EXPECT_EQ(count(kml, "<gx:coord>"), withAltitude == 0 ? 0 : withAltitude + runs - 1);
        // A 10 s average colours runs of several fixes, not every second anew.
        if (withAltitude > 0) {
            EXPECT_LT(runs, withAltitude / 4);
        }
        TempDir dir;
        if (run("xmllint --version", out) == 0) {
            EXPECT_EQ(run("xmllint --noout '" + written(dir, kml) + "'", out), 0) << out;
        }
    }
}

TEST(KMLWriter, AFailingStreamIsReported) {
    const std::unique_ptr<SVDocument> doc = sampleDocument();
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_THROW(KMLWriter::write(*doc, KMLOptions(), out), IOException);
}
