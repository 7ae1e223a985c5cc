#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Tracks/IGCReader.h"
#include "Tracks/IGCWriter.h"
#include "Tracks/Track.h"

namespace {

std::string write(const Track& t) {
    igc::Block b = igc::writeTrack(t);
    std::string text(b.data, b.length);
    std::free(b.data);
    return text;
}

std::unique_ptr<Track> read(const std::string& text) {
    std::ostringstream err;
    IGCReader reader(err, [] {});
    reader.feed(text.data(), text.size());
    return reader.finish();
}

void add(Track& t, long time, float lat, float lon, float alt = NAN) {
    auto* p = std::isnan(alt) ? new TrackPoint(time, lat, lon) : new TrackPoint(time, lat, lon, alt);
    p->setTrack(&t);
    t.push_back(p);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    for (std::size_t e; (e = text.find("\r\n", pos)) != std::string::npos; pos = e + 2)
        out.push_back(text.substr(pos, e - pos));
    EXPECT_EQ(pos, text.size()) << "every line ends with CR LF";
    return out;
}

}  // namespace

TEST(IGCWriter, WritesTheHeaderTaskAndFixes) {
    Track t;
    add(t, 1121471998, 45.5f, -6.25f, 1234.9f);  // 2005-07-15 23:59:58
    add(t, 1121472003, -45.5f, 6.25f);
    t.getTurnpoints().push_back(new WaypointImpl("TP1", GTCoordinates(46.0, 7.5, 0)));
    t.setPilot("Pilot");
    t.setType("Type");
    t.setIdent("Id");
    const std::vector<std::string> expected = {
        "AXXX000Skyvell",
        "HFDTE150705",
        "HFFXA001",
        "HFPLTPILOT:Pilot",
        "HFGTYGLIDERTYPE:Type",
        "HFGIDGLIDERID:Id",
        "HFDTM100GPSDATUM:WGS84",
        "C150705235958000000000000",
        "C4600000N00730000ETP1",
        "B2359584530000N00615000WA0123401234",
        "B0000034530000S00615000EV0000000000",
    };
    EXPECT_EQ(lines(write(t)), expected);
}

TEST(IGCWriter, CommentBecomesLRecords) {
    struct Case {
        std::string comment;
        std::vector<std::string> records;
    };
    const std::vector<Case> cases = {
        {std::string(100, 'x'), {"LPLT" + std::string(72, 'x'), "LPLT" + std::string(28, 'x')}},
        {"a\nb", {"LPLTa", "LPLT", "LPLTb"}},
        {"a\n\nb\n", {"LPLTa", "LPLT", "LPLT", "LPLTb", "LPLT"}},
        {"a\r\nb\rc", {"LPLTa", "LPLT", "LPLTb c"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        Track t;
        add(t, 0, 1, 1);
        t.setComment(c.comment);
        std::vector<std::string> records;
        for (const std::string& l : lines(write(t)))
            if (l.rfind("LPLT", 0) == 0) records.push_back(l);
        EXPECT_EQ(records, c.records) << c.comment;
        if (c.comment.find('\r') == std::string::npos) {
            EXPECT_EQ(read(write(t))->getComment(), c.comment);
        }
    }
}

TEST(IGCWriter, CoordinatesAndAltitudes) {
    struct Case {
        double lat, lon;
        float alt;
        const char* fix;
    };
    const std::vector<Case> cases = {
        // A fraction that rounds to 60000 thousandths is carried into the degrees.
        {45.9999999, 6.99999999, 100.0f, "B0000004600000N00700000EA0010000100"},
        {-0.0000001, -179.9999999, -12.7f, "B0000000000000S18000000WA-0012-0012"},
        {0.0, 0.0, 99999.9f, "B0000000000000S00000000WA9999999999"},
        {12.3456, 123.4567, -20000.0f, "B0000001220736N12327402EA-9999-9999"},
    };
    for (const Case& c : cases) {
        Track t;
        add(t, 0, static_cast<float>(c.lat), static_cast<float>(c.lon), c.alt);
        EXPECT_EQ(lines(write(t)).back(), c.fix);
    }
    Track tp;
    add(tp, 0, 1, 1);
    tp.getTurnpoints().push_back(new WaypointImpl("far", GTCoordinates(45.99999999, 7.999999999, 0)));
    tp.getTurnpoints().push_back(new WaypointImpl(std::string(100, 'n'), GTCoordinates()));
    const std::vector<std::string> l = lines(write(tp));
    EXPECT_EQ(l[8], "C4600000N00800000Efar");
    EXPECT_EQ(l[9].size(), 77u);
}

TEST(IGCWriter, TextsCannotBreakLines) {
    Track t;
    add(t, 0, 1, 1);
    t.setPilot("x\r\nB1200004530000N00630000EA0100001005 \xe9");
    const auto back = read(write(t));
    EXPECT_EQ(back->size(), 1u);
    EXPECT_EQ(back->getPilot(), "x  B1200004530000N00630000EA0100001005 ?");
}

TEST(IGCWriter, RoundTrip) {
    Track t;
    const long start = 1121471990;  // across midnight
    for (int i = 0; i < 200; ++i) {
        const float lat = 45.0f + 0.00123f * static_cast<float>(i) * (i % 2 ? 1.0f : -1.0f);
        const float lon = -170.0f + 0.0456f * static_cast<float>(i);
        add(t, start + 7 * i, lat, lon, i % 5 == 0 ? NAN : 500.7f + static_cast<float>(i));
    }
    t.getTurnpoints().push_back(new WaypointImpl("Start", GTCoordinates(45.123456, -6.654321, 0)));
    t.setPilot("P");
    t.setType("T");
    t.setIdent("I");
    t.setComment(std::string(100, 'c') + "\nend");
    const std::string text = write(t);
    std::ostringstream err;
    IGCReader reader(err, [] {});
    reader.feed(text.data(), text.size());
    const auto back = reader.finish();
    EXPECT_TRUE(reader.isCreatedWithThisProgram());
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(back->size(), t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const TrackPoint& a = *t[i];
        const TrackPoint& b = *(*back)[i];
        EXPECT_EQ(a.time, b.time);
        EXPECT_NEAR(a.lat, b.lat, 0.5 / 60000 + 1e-6) << i;
        EXPECT_NEAR(a.lon, b.lon, 0.5 / 60000 + 1e-5) << i;
        EXPECT_EQ(a.altValid, b.altValid) << i;
        if (a.altValid) {
            EXPECT_FLOAT_EQ(b.alt, std::trunc(a.alt)) << i;
        }
    }
    EXPECT_EQ(back->getPilot(), "P");
    EXPECT_EQ(back->getType(), "T");
    EXPECT_EQ(back->getIdent(), "I");
    EXPECT_EQ(back->getComment(), t.getComment());
    ASSERT_EQ(back->getTurnpoints().size(), 1u);
    EXPECT_EQ(back->getTurnpoints()[0]->getName(), "Start");
    EXPECT_NEAR(back->getTurnpoints()[0]->getPosition().lat, 45.123456, 0.5 / 60000);
    EXPECT_NEAR(back->getTurnpoints()[0]->getPosition().lon, -6.654321, 0.5 / 60000);
    // Written again, the text is the same.
    EXPECT_EQ(write(*back), text);
}
