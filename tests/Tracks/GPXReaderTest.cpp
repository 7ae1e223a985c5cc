#include "Tracks/GPXReader.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const char* const PARSE_FAILED = "The document could not be opened. There were errors while parsing the GPX document.";

GPXContent readText(const std::string& text) { return GPXReader::read(text.data(), text.size()); }

std::string errorOf(const std::string& text) {
    try {
        readText(text);
        return "";
    } catch (const BadDataException& e) {
        return e.what();
    }
}

const char* const HEADER =
    "<?xml version=\"1.0\"?>\n<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:svk=\"http://skyvell.org/GPX/Private/Skyvell/1\" version=\"1.1\" creator=\"Other\">\n";

}  // namespace

TEST(GPXReader, TrackAndWaypointSemantics) {
    const std::string gpx =
        std::string(HEADER) +
        "<metadata><desc>not a track</desc></metadata>"
        "<rte><rtept lat=\"1\" lon=\"1\"/></rte>"
        "<trk><name>T</name><desc>Comment &amp; more</desc>"
        " <trkseg><trkpt lat=\"45.5\" lon=\"6.25\"><ele>1200.5</ele><time>2005-06-01T12:00:00Z</time></trkpt></trkseg>"
        " <trkseg><trkpt lat=\"45.6\" lon=\"6.3\"><time>2005-06-01T14:00:01+02:00</time></trkpt>"
        "  <trkpt lat=\"abc\" lon=\"7xyz\"><ele>NaN</ele></trkpt></trkseg>"
        " <extensions><svk:pilot>Joe</svk:pilot><svk:ident>HB-1</svk:ident></extensions>"
        " <svk:type>outside extensions</svk:type></trk>"
        "<wpt lat=\"46\" lon=\"7\"><ele>500</ele><time>2005-06-01T12:00:00.75Z</time>"
        " <name>Summit</name><cmt>c</cmt><desc>d</desc><sym>Flag</sym></wpt>"
        "<wpt lat=\"-10\" lon=\"-20\"/>"
        "</gpx>";
    GPXContent c = readText(gpx);
    EXPECT_FALSE(c.createdWithThisProgram);
    ASSERT_EQ(c.tracks.size(), 1u);
    Track& t = *c.tracks[0];
    ASSERT_EQ(t.size(), 3u);  // both segments in one track
    EXPECT_EQ(t.getComment(), "Comment & more");
    EXPECT_EQ(t.getPilot(), "Joe");
    EXPECT_EQ(t.getIdent(), "HB-1");
    EXPECT_EQ(t.getType(), "");  // only searched inside the first extensions element
    EXPECT_FLOAT_EQ(t[0]->lat, 45.5f);
    EXPECT_FLOAT_EQ(t[0]->alt, 1200.5f);
    EXPECT_TRUE(t[0]->altValid);
    EXPECT_EQ(t[0]->getTime(), 1117627200);
    EXPECT_EQ(t[1]->getTime(), 1117627201);
    EXPECT_FALSE(t[1]->altValid);
    EXPECT_EQ(t[2]->lat, 0.0f);  // no leading number: 0
    EXPECT_EQ(t[2]->lon, 7.0f);
    EXPECT_FALSE(t[2]->altValid);
    EXPECT_EQ(t[2]->getTrack(), &t);

    ASSERT_EQ(c.waypoints.size(), 2u);
    const WaypointImpl& w = *c.waypoints[0];
    EXPECT_EQ(w.getName(), "Summit");
    EXPECT_EQ(w.getComment(), "c");
    EXPECT_EQ(w.getDescription(), "d");
    EXPECT_EQ(w.getSymbol(), "Flag");
    EXPECT_EQ(w.getTime(), 1117627200);
    EXPECT_DOUBLE_EQ(w.getPosition().alt, 500);
    EXPECT_TRUE(std::isnan(c.waypoints[1]->getPosition().alt));
    EXPECT_EQ(c.waypoints[1]->getTime(), 0);
}

TEST(GPXReader, PrivateTextsAnywhereWithoutExtensionsAndCreatorFlag) {
    GPXContent c = readText("<gpx xmlns:svk=\"http://skyvell.org/GPX/Private/Skyvell/1\" creator=\"Skyvell 0.0.18\">"
                            "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg><svk:pilot>" +
                            std::string(100, 'p') + "</svk:pilot><svk:type>T</svk:type></trk><trk/></gpx>");
    EXPECT_TRUE(c.createdWithThisProgram);
    ASSERT_EQ(c.tracks.size(), 2u);
    EXPECT_EQ(c.tracks[0]->getPilot(), std::string(65, 'p'));
    EXPECT_EQ(c.tracks[0]->getType(), "T");
    EXPECT_EQ(c.tracks[1]->size(), 0u);
}

TEST(GPXReader, RejectsBrokenDocuments) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", PARSE_FAILED},
        {"plain text", PARSE_FAILED},
        {std::string(HEADER) + "<trk><trkseg><trkpt lat=\"1\"", PARSE_FAILED},
        {std::string(HEADER) + "<wpt lat=\"1\" lon=\"2\"><time>2005-06-01 12:00</time></wpt></gpx>",
         "Could not decode time"},
        {std::string(HEADER) + "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><time>2005-06-01T12:00:00+ab:cd</time>"
                               "</trkpt></trkseg></trk></gpx>",
         "Could not decode time offset"},
        {std::string(HEADER) + "<wpt lat=\"1\" lon=\"2\"><time/></wpt></gpx>", "Could not decode time"},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(GPXReader, ImpossiblePositionsAndHeightsAreDropped) {
    GPXContent c = readText(
        std::string(HEADER) +
        "<trk><trkseg><trkpt lat=\"nan\" lon=\"1\"/><trkpt lat=\"1e999\" lon=\"1\"/><trkpt lat=\"91\" lon=\"1\"/>"
        "<trkpt lat=\"1\" lon=\"2\"><ele>1e999</ele></trkpt><trkpt lat=\"1\" lon=\"2\"><ele>1e300</ele></trkpt>"
        "</trkseg></trk><wpt lat=\"1\" lon=\"inf\"/></gpx>");
    ASSERT_EQ(c.tracks[0]->size(), 2u);
    EXPECT_FALSE((*c.tracks[0])[0]->altValid);
    EXPECT_FALSE((*c.tracks[0])[1]->altValid);
    EXPECT_TRUE(c.waypoints.empty());
}

TEST(GPXReader, ReadsFromAStream) {
    std::istringstream in(std::string(HEADER) + "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>");
    GPXContent c = GPXReader::read(in, "stream");
    ASSERT_EQ(c.tracks.size(), 1u);
    EXPECT_EQ(c.tracks[0]->size(), 1u);
}

TEST(GPXReader, HostileFilesLeakNothingAndStayBounded) {
    const auto dir = testsupport::sharedData("malformed/gpx");
    SKIP_IF_MISSING(dir);
    for (const char* name :
         {"gpx-xxe-file.gpx", "gpx-external-dtd.gpx", "gpx-billion-laughs.gpx", "gpx-deep-nesting.gpx"}) {
        const std::string text = testsupport::readFile(dir / name);
        const auto start = std::chrono::steady_clock::now();
        try {
            GPXContent c = readText(text);
            for (auto& w : c.waypoints) {
                EXPECT_EQ(w->getName().find("root:"), std::string::npos) << name;
                EXPECT_EQ(w->getDescription().find("root:"), std::string::npos) << name;
            }
            for (auto& t : c.tracks) EXPECT_EQ(t->getComment().find("root:"), std::string::npos) << name;
        } catch (const BadDataException& e) {
            EXPECT_EQ(e.what(), PARSE_FAILED) << name;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << name;
    }
}

TEST(GPXReader, PredefinedEntitiesAreNotCountedAsExpansions) {
    std::string name;
    for (unsigned i = 0; i < 3 * GPXReader::ENTITY_EXPANSION_LIMIT; ++i) name += "&amp;&#x41;";
    GPXContent c = readText(std::string(HEADER) + "<wpt lat=\"1\" lon=\"2\"><name>" + name + "</name></wpt></gpx>");
    ASSERT_EQ(c.waypoints.size(), 1u);
    EXPECT_EQ(c.waypoints[0]->getName().size(), 6 * GPXReader::ENTITY_EXPANSION_LIMIT);
}
