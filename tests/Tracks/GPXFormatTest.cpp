#include "Tracks/GPXFormat.h"

#include "Document/SVDocument.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr long NOON = 1117627200;  // 2005-06-01T12:00:00Z

std::string dataOf(const GPXFormat& f, const SVDocument& doc) {
    void* data = nullptr;
    unsigned length = 0;
    f.getDataForDoc(&doc, data, length);
    std::string text(static_cast<const char*>(data), length);
    std::free(data);
    return text;
}

std::unique_ptr<SVDocument> read(const GPXFormat& f, const std::string& text) {
    return std::unique_ptr<SVDocument>(f.getDocForData(text.data(), static_cast<unsigned>(text.size())));
}

// Two tracks (one with texts and fixes with and without altitude or time, one
// empty) and three waypoints, one of them with texts far beyond 1023 characters.
std::unique_ptr<SVDocument> sampleDocument() {
    auto doc = std::make_unique<SVDocument>();
    auto* t = new Track;
    const float lats[] = {45.123456f, 45.2f, -12.5f};
    for (int i = 0; i < 3; ++i) {
        auto* p = i == 1 ? new TrackPoint(NOON + i, lats[i], 6.5f + i)
                         : new TrackPoint(NOON + i, lats[i], 6.5f, 1000.25f + i);
        p->setTrack(t);
        t->push_back(p);
    }
    (*t)[2]->time = 0;
    t->setComment("Flight <over> the \"Alps\" & back\nsecond line");
    t->setPilot("Jean Pilote");
    t->setType("Gin Boomerang");
    t->setIdent("HB-XYZ");
    doc->addTrack(t);
    doc->addTrack(new Track);

    auto* summit = new WaypointImpl("Summit é", GTCoordinates(46.5, 7.25, 3000));
    summit->setComment(std::string(5000, 'c'));
    summit->setDescription("desc " + std::string(200000, 'd'));
    summit->setSymbol("Flag");
    summit->setTime(NOON);
    doc->addWaypoint(summit, false);
    doc->addWaypoint(new WaypointImpl("Plain", GTCoordinates(-1.5, -2.5)), false);
    doc->addWaypoint(new WaypointImpl("", GTCoordinates(10, 20, 5)), false);
    return doc;
}

}  // namespace

TEST(GPXFormat, Names) {
    GPXFormat f;
    EXPECT_EQ(f.getFormatExtension(), "gpx");
    EXPECT_EQ(f.getFormatName(), "GPS eXchange (GPX)");
    EXPECT_EQ(GPXFormat::defaultCreator(), std::string("Skyvell ") + SKYVELL_VERSION + " http://skyvell.org");
}

TEST(GPXFormat, RoundTripKeepsEverything) {
    GPXFormat f;
    auto original = sampleDocument();
    const std::string text = dataOf(f, *original);
    auto copy = read(f, text);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isCreatedWithThisProgram());
    ASSERT_EQ(copy->getTrackNumber(), 2u);
    const Track& a = *original->getTrack(0);
    const Track& b = *copy->getTrack(0);
    EXPECT_EQ(b.getComment(), a.getComment());
    EXPECT_EQ(b.getPilot(), a.getPilot());
    EXPECT_EQ(b.getType(), a.getType());
    EXPECT_EQ(b.getIdent(), a.getIdent());
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i]->getTime(), a[i]->getTime());
        EXPECT_EQ(b[i]->lat, a[i]->lat);
        EXPECT_EQ(b[i]->lon, a[i]->lon);
        EXPECT_EQ(b[i]->altValid, a[i]->altValid);
        if (a[i]->altValid) {
            EXPECT_EQ(b[i]->alt, a[i]->alt);
        }
    }
    EXPECT_EQ(copy->getTrack(1)->size(), 0u);

    const auto& wa = original->getWaypointList();
    const auto& wb = copy->getWaypointList();
    ASSERT_EQ(wb.size(), wa.size());
    for (std::size_t i = 0; i < wa.size(); ++i) {
        EXPECT_EQ(wb[i]->getName(), wa[i]->getName());
        EXPECT_EQ(wb[i]->getComment(), wa[i]->getComment());  // kept whole, no cut at 1023 characters
        EXPECT_EQ(wb[i]->getDescription(), wa[i]->getDescription());
        EXPECT_EQ(wb[i]->getSymbol(), wa[i]->getSymbol());
        EXPECT_EQ(wb[i]->getTime(), wa[i]->getTime());
        EXPECT_DOUBLE_EQ(wb[i]->getPosition().lat, wa[i]->getPosition().lat);
        EXPECT_DOUBLE_EQ(wb[i]->getPosition().lon, wa[i]->getPosition().lon);
        EXPECT_EQ(std::isnan(wb[i]->getPosition().alt), std::isnan(wa[i]->getPosition().alt));
    }
    // Writing the copy again gives the same bytes.
    EXPECT_EQ(dataOf(f, *copy), text);
    EXPECT_VALID_GPX_TEXT(text);
}

TEST(GPXFormat, WrittenLayout) {
    GPXFormat f("Skyvell test");
    const std::string text = dataOf(f, *sampleDocument());
    const struct {
        const char* piece;
        bool present;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<gpx "
         "xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "creator=\"Skyvell test\" version=\"1.1\" xmlns:svk=\"http://skyvell.org/GPX/Private/Skyvell/1\"",
         true},
        {"\n\n  <trk>\n    <desc>Flight &lt;over&gt; the \"Alps\" &amp; back\nsecond line</desc>\n    <extensions>\n"
         "      <svk:pilot>Jean Pilote</svk:pilot>\n      <svk:type>Gin Boomerang</svk:type>\n"
         "      <svk:ident>HB-XYZ</svk:ident>\n    </extensions>\n    <trkseg>\n"
         "      <trkpt lat=\"45.12345505\" lon=\"6.50000000\">\n        <ele>1000.25000000</ele>\n"
         "        <time>2005-06-01T12:00:00Z</time>\n      </trkpt>",
         true},
        {"<trkpt lat=\"45.20000076\" lon=\"7.50000000\">\n        <time>2005-06-01T12:00:01Z</time>\n      </trkpt>",
         true},
        {"<trkpt lat=\"-12.50000000\" lon=\"6.50000000\">\n        <ele>1002.25000000</ele>\n      </trkpt>", true},
        {"<trk>\n    <extensions/>\n    <trkseg/>\n  </trk>\n\n</gpx>\n", true},
        {"<wpt lat=\"-1.50000000\" lon=\"-2.50000000\">\n    <name>Plain</name>\n  </wpt>", true},
        // The schema's order: every waypoint before the first track.
        {"<wpt lat=\"10.00000000\" lon=\"20.00000000\">\n    <ele>5.00000000</ele>\n  </wpt>\n\n  <trk>", true},
        {"<sym>Flag</sym>", true},
        {"<name>Trackpoint", false},
    };
    for (const auto& c : cases) EXPECT_EQ(text.find(c.piece) != std::string::npos, c.present) << c.piece;
    EXPECT_VALID_GPX_TEXT(text);
}

// The date line is one meridian: GPX writes it as -180, also what eight decimals round to 180.
TEST(GPXFormat, TheDateLineIsWrittenAsMinus180) {
    GPXFormat f("Skyvell test");
    SVDocument doc;
    auto* t = new Track;
    for (float lon : {180.0f, -180.0f, 179.5f}) t->push_back(new TrackPoint(NOON, 0.0f, lon));
    doc.addTrack(t);
    doc.addWaypoint(new WaypointImpl("East", GTCoordinates(1.0, 180.0)), false);
    doc.addWaypoint(new WaypointImpl("Almost", GTCoordinates(2.0, 179.999999996)), false);
    doc.addWaypoint(new WaypointImpl("Short", GTCoordinates(3.0, 179.99999999)), false);
    const std::string text = dataOf(f, doc);
    EXPECT_EQ(text.find("lon=\"180.00000000\""), std::string::npos) << text;
    EXPECT_NE(text.find("lon=\"179.99999999\""), std::string::npos);
    EXPECT_NE(text.find("lon=\"179.50000000\""), std::string::npos);
    EXPECT_VALID_GPX_TEXT(text);
    std::unique_ptr<SVDocument> back = read(f, text);
    ASSERT_EQ(back->getTrack(0)->size(), 3u);
    EXPECT_EQ((*back->getTrack(0))[0]->getPosition().getLon(), -180.0);
    EXPECT_EQ(back->getWaypoints().size(), 3u);
}

// Documents saved before waypoints came first and a track's extensions before its
// segment read as they did, and are written back in the schema's order.
TEST(GPXFormat, ReadsTheEarlierElementOrder) {
    const std::string earlier =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
        "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" creator=\"Skyvell 0.0.18 http://skyvell.org\" "
        "version=\"1.1\" xmlns:svk=\"http://skyvell.org/GPX/Private/Skyvell/1\">\n\n"
        "  <trk>\n    <desc>Flight</desc>\n    <trkseg>\n"
        "      <trkpt lat=\"45.50000000\" lon=\"6.50000000\">\n        <ele>1000.00000000</ele>\n"
        "        <time>2005-06-01T12:00:00Z</time>\n      </trkpt>\n    </trkseg>\n"
        "    <extensions>\n      <svk:pilot>Jean</svk:pilot>\n      <svk:ident>HB-1</svk:ident>\n    </extensions>\n"
        "  </trk>\n\n  <trk>\n    <trkseg/>\n    <extensions/>\n  </trk>\n\n"
        "  <wpt lat=\"46.00000000\" lon=\"7.00000000\">\n    <name>Summit</name>\n  </wpt>\n\n</gpx>\n";
    GPXFormat f;
    auto doc = read(f, earlier);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->isCreatedWithThisProgram());
    ASSERT_EQ(doc->getTrackNumber(), 2u);
    const Track& t = *doc->getTrack(0);
    EXPECT_EQ(t.getComment(), "Flight");
    EXPECT_EQ(t.getPilot(), "Jean");
    EXPECT_EQ(t.getType(), "");
    EXPECT_EQ(t.getIdent(), "HB-1");
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0]->getTime(), NOON);
    EXPECT_EQ(t[0]->alt, 1000.0f);
    EXPECT_EQ(doc->getTrack(1)->size(), 0u);
    ASSERT_EQ(doc->getWaypointList().size(), 1u);
    EXPECT_EQ(doc->getWaypointList()[0]->getName(), "Summit");

    const std::string rewritten = dataOf(f, *doc);
    EXPECT_LT(rewritten.find("<wpt"), rewritten.find("<trk>"));
    EXPECT_LT(rewritten.find("<extensions>"), rewritten.find("<trkseg>"));
    auto again = read(f, rewritten);
    EXPECT_EQ(again->getTrack(0)->getPilot(), "Jean");
    EXPECT_EQ(again->getTrack(0)->getIdent(), "HB-1");
    EXPECT_EQ(dataOf(f, *again), rewritten);
    EXPECT_VALID_GPX_TEXT(rewritten);
}

TEST(GPXFormat, StreamsGiveTheSameBytesAsBlocks) {
    GPXFormat f;
    auto doc = sampleDocument();
    std::ostringstream out;
    f.writeDocument(doc.get(), out);
    EXPECT_EQ(out.str(), dataOf(f, *doc));
    std::istringstream in(out.str());
    std::unique_ptr<SVDocument> back(f.readDocument(in));
    ASSERT_TRUE(back);
    EXPECT_EQ(dataOf(f, *back), out.str());
}

TEST(GPXFormat, ForeignAndNamespaceFreeFiles) {
    GPXFormat f;
    auto doc =
        read(f, "<gpx creator=\"OtherApp\"><trk><desc>no namespace</desc><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg>"
                "</trk><wpt lat=\"3\" lon=\"4\"><name>W</name></wpt></gpx>");
    EXPECT_FALSE(doc->isCreatedWithThisProgram());
    ASSERT_EQ(doc->getTrackNumber(), 1u);
    EXPECT_EQ(doc->getTrack(0)->getComment(), "no namespace");
    EXPECT_EQ(doc->getTrack(0)->size(), 1u);
    EXPECT_EQ(doc->getWaypoints().size(), 1u);
    EXPECT_THROW(read(f, "<gpx><wpt lat=\"1\" lon=\"2\"><time>2005-06-01 12:00</time></wpt></gpx>"), BadDataException);
}

// Another GPX reader sees every fix and waypoint we write.
TEST(GPXFormat, GpsbabelReadsWhatWeWrite) {
    if (std::system("gpsbabel -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "gpsbabel not installed";
    testsupport::TempDir dir;
    GPXFormat f;
    auto doc = sampleDocument();
    for (int i = 0; i < 100; ++i) {
        auto* p = new TrackPoint(NOON + 10 + i, 45.0f + i * 1e-3f, 6.0f, 1500.0f);
        p->setTrack(doc->getTrack(1));
        doc->getTrack(1)->push_back(p);
    }
    testsupport::writeFile(dir.file("ours.gpx"), dataOf(f, *doc));
    // Data lines (after the header) of gpsbabel's table of the tracks (-t) or waypoints (-w).
    const auto table = [&](const char* kind, std::string& out) {
        const std::string csv = dir.file("out.csv");
        const std::string command =
            std::string("gpsbabel ") + kind + " -i gpx -f " + dir.file("ours.gpx") + " -o unicsv -F " + csv;
        if (std::system(command.c_str()) != 0) return std::size_t(0);
        out = testsupport::readFile(csv);
        std::size_t lines = 0;
        for (char c : out) lines += c == '\n';
        return lines > 0 ? lines - 1 : 0;
    };
    std::string fixes, out;
    EXPECT_EQ(table("-t", fixes), 103u) << fixes.substr(0, 2000);
    EXPECT_EQ(table("-w", out), 3u) << out;
    EXPECT_NE(out.find("Summit"), std::string::npos);
    EXPECT_NE(out.find("Plain"), std::string::npos);
    EXPECT_VALID_GPX_FILE(dir.file("ours.gpx"));
}
