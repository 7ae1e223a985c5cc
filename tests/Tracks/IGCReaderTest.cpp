#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tracks/IGCReader.h"
#include "Tracks/Track.h"
#include "support/TestSupport.h"

namespace {

struct Result {
    std::unique_ptr<Track> track;
    std::string errors;
    int alerts = 0;
    bool created = false;
};

// Reads `bytes` in pieces of `piece` bytes (0: all at once).
Result readIGC(const std::string& bytes, std::size_t piece = 0) {
    Result r;
    std::ostringstream err;
    IGCReader reader(err, [&r] { ++r.alerts; });
    reader.expectBytes(bytes.size());
    if (piece == 0) piece = bytes.size() + 1;
    for (std::size_t pos = 0; pos < bytes.size(); pos += piece)
        reader.feed(bytes.data() + pos, std::min(piece, bytes.size() - pos));
    r.track = reader.finish();
    r.created = reader.isCreatedWithThisProgram();
    r.errors = err.str();
    return r;
}

Result readShared(const std::string& relative) {
    return readIGC(testsupport::readFile(testsupport::sharedData(relative)));
}

const char* const SAMPLE = "AXCS000\r\n"
                           "HFDTE150705\r\n"
                           "HFPLTPILOT:Test Pilot\r\n"
                           "HFGTYGLIDERTYPE:Test Glider\r\n"
                           "HFGIDGLIDERID:D-0000\r\n"
                           "LPLTfirst\r\nLPLT\r\nLPLTsecond\r\n"
                           "C150705120000000000000000\r\n"
                           "C0000000N00000000ETAKEOFF\r\n"
                           "C4530000N00630000ETP1\r\n"
                           "B2359584530000N00630000EA0100001005\r\n"
                           "B2359594530500S00630000WA0100001006\r\n"
                           "B0000034530000N00630000EV0100001007\r\n";

}  // namespace

TEST(IGCReader, ReadsEveryRecordType) {
    const Result r = readIGC(SAMPLE);
    ASSERT_EQ(r.track->size(), 3u);
    const Track& t = *r.track;
    EXPECT_EQ(t.getPilot(), "Test Pilot");
    EXPECT_EQ(t.getType(), "Test Glider");
    EXPECT_EQ(t.getIdent(), "D-0000");
    EXPECT_EQ(t.getComment(), "first\nsecond");
    ASSERT_EQ(t.getTurnpoints().size(), 1u);
    EXPECT_EQ(t.getTurnpoints()[0]->getName(), "TP1");
    EXPECT_DOUBLE_EQ(t.getTurnpoints()[0]->getPosition().lat, 45.5);
    EXPECT_DOUBLE_EQ(t.getTurnpoints()[0]->getPosition().alt, 0.0);
    // 15 July 2005 23:59:58 UTC, then across midnight.
    EXPECT_EQ(t[0]->time, 1121471998);
    EXPECT_EQ(t[2]->time - t[0]->time, 5);
    EXPECT_FLOAT_EQ(t[1]->lat, -(45 + 500 / 60000.0f + 30 / 60.0f) + 0.5f - 0.5f);
    EXPECT_FLOAT_EQ(t[1]->lon, -6.5f);
    EXPECT_TRUE(t[0]->altValid);
    EXPECT_FLOAT_EQ(t[1]->alt, 1006.0f);
    EXPECT_FALSE(t[2]->altValid);
    EXPECT_EQ(t[0]->getTrack(), r.track.get());
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.alerts, 0);
    EXPECT_FALSE(r.created);
}

TEST(IGCReader, PiecesOfAnySizeGiveTheSameTrack) {
    const std::string crlf = SAMPLE;
    std::string cr = crlf, lf = crlf;
    for (std::size_t p; (p = cr.find("\r\n")) != std::string::npos;) cr.erase(p + 1, 1);
    for (std::size_t p; (p = lf.find("\r\n")) != std::string::npos;) lf.erase(p, 1);
    const Result whole = readIGC(crlf);
    for (const std::string* text : std::vector<const std::string*>{&crlf, &cr, &lf}) {
        for (std::size_t piece : {0, 1, 2, 3, 7, 36, 37}) {
            const Result r = readIGC(*text, piece);
            ASSERT_EQ(r.track->size(), whole.track->size()) << piece;
            for (std::size_t i = 0; i < whole.track->size(); ++i) {
                EXPECT_EQ((*r.track)[i]->time, (*whole.track)[i]->time);
                EXPECT_EQ((*r.track)[i]->lat, (*whole.track)[i]->lat);
            }
            EXPECT_EQ(r.track->getComment(), "first\nsecond") << piece;
            EXPECT_EQ(r.track->getPilot(), "Test Pilot");
            EXPECT_EQ(r.errors, "");
        }
    }
}

TEST(IGCReader, SkyvellFilesAreMarked) {
    EXPECT_TRUE(readIGC("AXXX000Skyvell\r\nHFDTE010105\r\n").created);
    EXPECT_TRUE(readIGC("AXXX000Skyvell").created);
    EXPECT_FALSE(readIGC("HFDTE010105\r\nAXXX000Skyvell\r\n").created);
}

TEST(IGCReader, DatesFromHeadersAndFirstCRecord) {
    struct Case {
        std::string text;
        long long firstTime;
    };
    const std::vector<Case> cases = {
        {"HFDTE010105\nB0000004530000N00630000EA0100001005\n", 1104537600},
        {"HFDTE010199\nB0000004530000N00630000EA0100001005\n", 915148800},
        {"HFDTEDATE:010105,01\nB0000004530000N00630000EA0100001005\n", 1104537600},
        {"C010105120000000000000000\nB0000004530000N00630000EA0100001005\n", 1104537600},
        // The first readable date wins.
        {"HFDTE010105\nHFDTE020105\nC030105\nB0000004530000N00630000EA0100001005\n", 1104537600},
        // An unreadable first C record lets the next one be the first.
        {"CXX\nC010105\nB0000004530000N00630000EA0100001005\n", 1104537600},
    };
    for (const Case& c : cases) {
        const Result r = readIGC(c.text);
        ASSERT_EQ(r.track->size(), 1u) << c.text;
        EXPECT_EQ((*r.track)[0]->time, c.firstTime) << c.text;
        EXPECT_EQ(r.alerts, 0) << c.text;
    }
}

TEST(IGCReader, MissingDateAlertsOnce) {
    std::string text = "AXCS\nHFPLTPILOT:x\n";
    for (int i = 0; i < 5; ++i) text += "B120000" + std::string("4530000N00630000EA0100001005\n");
    const Result r = readIGC(text);
    EXPECT_EQ(r.alerts, 1);
    EXPECT_EQ(r.track->size(), 5u);
}

TEST(IGCReader, Diagnostics) {
    struct Case {
        std::string text;
        std::string expected;
        std::size_t fixes;
    };
    const std::vector<Case> cases = {
        {"HFDTEXX\n", "Error while parsing DTE record\n", 0},
        {"HFDTE010105\nHFPLT\n", "Exception at line 2 while parsing 'HFPLT'\n", 0},
        {"HFDTE010105\nB12\n", "Input failure at line 2: B12\n", 1},
        {"HFDTE010105\nCX\n", "Error while parsing first C record\n", 0},
        {"C010105\nC4530000N00630",
         "No name for secondary C record:C4530000N00630\n"
         "Error while parsing secondary C record:C4530000N00630\n",
         0},
    };
    for (const Case& c : cases) {
        const Result r = readIGC(c.text);
        EXPECT_EQ(r.errors, c.expected) << c.text;
        EXPECT_EQ(r.track->size(), c.fixes) << c.text;
    }
}

TEST(IGCReader, AltitudeChoice) {
    struct Case {
        std::vector<std::string> fixes;
        std::vector<float> alts;
        std::vector<float> pressure;  // empty: the track keeps no pressure altitudes
    };                                // NaN: no altitude
    const float none = NAN;
    const std::vector<Case> cases = {
        {{"A0100001005", "A0100101006", "V0100201007"}, {1005, 1006, none}, {1000, 1001, 1002}},
        {{"A0100000000", "A0100100000"}, {1000, 1001}, {1000, 1001}},  // GPS all 0: pressure
        {{"A0000000000", "A0000000000"}, {none, none}, {}},            // both 0: no altitude
        {{"V0100001005", "A0100000000"}, {none, 1000}, {1000, 1000}},  // only 3D fixes count
        {{"A-0012-0015"}, {-15}, {-12}},
        {{"A0000001005", "A"}, {1005, none}, {}},  // no barometer; a fix without altitudes
        {{"A0090001005", "A"}, {1005, none}, {900, none}},
    };
    for (const Case& c : cases) {
        std::string text = "HFDTE010105\n";
        for (const std::string& f : c.fixes) text += "B1200004530000N00630000E" + f + "\n";
        const Result r = readIGC(text);
        ASSERT_EQ(r.track->size(), c.alts.size());
        for (std::size_t i = 0; i < c.alts.size(); ++i) {
            const TrackPoint& p = *(*r.track)[i];
            if (std::isnan(c.alts[i])) {
                EXPECT_FALSE(p.altValid) << text;
                EXPECT_FLOAT_EQ(p.alt, -9999.0f);
            } else {
                EXPECT_TRUE(p.altValid) << text;
                EXPECT_FLOAT_EQ(p.alt, c.alts[i]) << text;
            }
        }
        ASSERT_EQ(r.track->hasPressureAltitudes(), !c.pressure.empty()) << text;
        for (std::size_t i = 0; i < c.pressure.size(); ++i) {
            const float p = r.track->getPressureAltitude(static_cast<unsigned>(i));
            if (std::isnan(c.pressure[i]))
                EXPECT_TRUE(std::isnan(p)) << text;
            else
                EXPECT_FLOAT_EQ(p, c.pressure[i]) << text;
        }
    }
}

TEST(IGCReader, MalformedFixesTakeThePreviousValues) {
    const Result r =
        readIGC("HFDTE010105\nB1\nB1200004530000N00630000EA0100001005\nB1200014530000X00630000EA0100001005\n"
                "B120002\n");
    ASSERT_EQ(r.track->size(), 4u);
    Track& t = *r.track;
    // The leading fix without a position takes the first position read.
    EXPECT_FLOAT_EQ(t[0]->lat, 45.5f);
    EXPECT_FLOAT_EQ(t[0]->lon, 6.5f);
    EXPECT_FALSE(t[0]->altValid);
    EXPECT_FLOAT_EQ(t[2]->lat, 45.5f);
    EXPECT_EQ(t[2]->time, t[1]->time + 1);
    EXPECT_FALSE(t[2]->altValid);
    EXPECT_FALSE(t[3]->altValid);
    EXPECT_TRUE(t.getBoundingBox().isValid());
}

TEST(IGCReader, LongLinesAreRead) {
    const std::string fix = "B1200004530000N00630000EA0100001005";
    const std::string text = "HFDTE010105\nHFPLTPILOT:" + std::string(200, 'p') + "\n" + fix + std::string(150, '1') +
                             "\nL" + std::string(100000, 'X') + "\nLPLT" + std::string(300, 'c') + "\n" + fix + "\n";
    const Result r = readIGC(text, 4096);
    EXPECT_EQ(r.track->size(), 2u);
    EXPECT_EQ(r.track->getPilot(), std::string(65, 'p'));
    EXPECT_EQ(r.track->getComment(), std::string(300, 'c'));
    EXPECT_EQ(r.errors, "");
}

TEST(IGCReader, TextsLoseHighBytes) {
    const Result r = readIGC("HFPLTPILOT:J\xfcrg\nLPLT\xf0\x9f\x98\x80\n");
    EXPECT_EQ(r.track->getPilot(), "J?rg");
    EXPECT_EQ(r.track->getComment(), "????");
}

// Real logs: every file opens with all its fixes; dates in both header forms and
// times across midnight come out right; coordinates to a thousandth of a minute.
TEST(IGCReader, RealFiles) {
    struct Case {
        const char* file;
        std::size_t fixes;
        const char* first;
        const char* last;
    };
    const std::vector<Case> cases = {
        {"igc/01lz1hq1.igc", 4960, "2010-01-21 00:26:05", "2010-01-21 05:55:29"},
        {"igc/0246.igc", 5671, "2023-10-07 11:44:16", "2023-10-07 13:18:53"},
        {"igc/2007-04-22-FLY-5094-01.igc", 9166, "2007-04-22 09:02:59", "2007-04-22 16:48:31"},
        {"igc/2008-05-02_Martin_Saleve-Tessin.igc", 2577, "2008-05-02 10:05:36", "2008-05-02 17:14:42"},
        {"igc/2008-09-05-CGP-XAGC-01-ebessos.igc", 3914, "2008-09-05 10:56:40", "2008-09-05 14:13:56"},
        {"igc/2016-11-08-xcs-aaa-02.igc", 6752, "2016-11-08 22:43:17", "2016-11-09 04:43:01"},
        {"igc/2023-10-28-XNA-150420-01.igc", 41703, "2023-10-28 09:00:17", "2023-10-28 20:35:19"},
        {"igc/2024-02-24-XTR-942E94934478-01.IGC", 3632, "2024-02-24 12:21:16", "2024-02-24 13:22:08"},
        {"igc/27GLQKF3.igc", 1070, "2022-07-16 19:41:31", "2022-07-16 21:11:20"},
        {"igc/654G6NG1.IGC", 9762, "2016-05-04 08:10:42", "2016-05-04 19:04:54"},
        {"igc/92HV66G1.igc", 2470, "2019-02-17 17:32:57", "2019-02-17 19:34:25"},
        {"igc/IGC4FuKqf.igc", 16699, "2023-03-05 10:31:17", "2023-03-05 15:09:36"},
        {"igc/PING.IGC", 953, "2014-06-28 15:41:48", "2014-06-30 08:48:55"},
        {"igc/bad-line.igc", 9, "2022-08-05 10:35:32", "2022-08-05 13:50:21"},
        {"igc/flight_with_middle_landing.igc", 14819, "2019-03-09 11:23:18", "2019-03-09 15:36:32"},
        {"igc/igc-PkwnUq.igc", 891, "2024-08-31 08:56:06", "2024-08-31 09:10:56"},
        {"igc/parse-0-benchmark-0.igc", 27130, "2017-08-07 10:39:34", "2017-08-07 18:16:11"},
        {"igc/robchett-comp0-03.igc", 335, "2009-05-01 11:04:59", "2009-05-01 12:59:15"},
        {"igc/skydrop-2019-04-15.igc", 533, "2019-04-15 08:31:44", "2019-04-15 08:40:42"},
        {"igc/skytraxx21-2023-04-15.igc", 2008, "2023-04-15 07:39:37", "2023-04-15 08:13:04"},
    };
    auto text = [](long t) {
        const std::time_t tt = t;
        std::tm tm{};
        gmtime_r(&tt, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        return std::string(buf);
    };
    for (const Case& c : cases) {
        SKIP_IF_MISSING(testsupport::sharedData(c.file));
        const Result r = readShared(c.file);
        ASSERT_EQ(r.track->size(), c.fixes) << c.file;
        EXPECT_EQ(text(r.track->front()->getTime()), c.first) << c.file;
        EXPECT_EQ(text(r.track->back()->getTime()), c.last) << c.file;
        EXPECT_EQ(r.alerts, 0) << c.file;
        // Times never run backwards except where a log restarts its clock.
        if (std::string(c.file) != "igc/PING.IGC") {
            for (std::size_t i = 1; i < r.track->size(); ++i)
                ASSERT_GE((*r.track)[i]->time, (*r.track)[i - 1]->time) << c.file << " fix " << i;
        }
    }
}

TEST(IGCReader, RealFileDetails) {
    const auto path = testsupport::sharedData("igc/2023-10-28-XNA-150420-01.igc");
    SKIP_IF_MISSING(path);
    const Result naviter = readShared("igc/2023-10-28-XNA-150420-01.igc");
    EXPECT_EQ(naviter.track->getPilot(), "Timo Leonetti");
    EXPECT_EQ(naviter.track->getType(), "Gin Boomerang 12");
    EXPECT_EQ(naviter.track->getIdent(), "NKN");

    const Result fly = readShared("igc/2007-04-22-FLY-5094-01.igc");
    EXPECT_EQ(fly.track->getPilot(), "Tom Payne         ");
    // First fix: B0902594556209N00651068EA0204402044000
    const TrackPoint& p = *fly.track->front();
    EXPECT_NEAR(p.lat, 45 + 56209 / 60000.0, 0.5 / 60000.0);
    EXPECT_NEAR(p.lon, 6 + 51068 / 60000.0, 0.5 / 60000.0);
    EXPECT_FLOAT_EQ(p.alt, 2044.0f);

    const Result zander = readShared("igc/01lz1hq1.igc");
    EXPECT_EQ(zander.track->getPilot().substr(0, 18), "LANGE HANS JUERGEN");
    // Ten C records: the declaration, then nine turnpoints.
    ASSERT_EQ(zander.track->getTurnpoints().size(), 9u);
    EXPECT_EQ(zander.track->getTurnpoints()[2]->getName(), " LOCKHART SIL");
    EXPECT_NEAR(zander.track->getTurnpoints()[2]->getPosition().lat, -(35 + 13650 / 60000.0), 1e-9);

    const Result noAlt = readShared("igc/robchett-comp0-03.igc");
    for (const TrackPoint* q : *noAlt.track) ASSERT_FALSE(q->altValid);
    const Result pressureZero = readShared("igc/2008-05-02_Martin_Saleve-Tessin.igc");
    EXPECT_TRUE(pressureZero.track->front()->altValid);
}

// Files made to break readers: a diagnostic or a tolerant result, never a crash.
TEST(IGCReader, MalformedFiles) {
    struct Case {
        const char* file;
        long fixes;
        const char* pilot;
    };  // fixes -1: any
    const std::vector<Case> cases = {
        {"igc-b-garbage.igc", 15, "Test Pilot"},
        {"igc-bad-date.igc", 5, nullptr},
        {"igc-binary-garbage.igc", -1, nullptr},
        {"igc-c-records.igc", 5, "Test Pilot"},
        {"igc-cr-only.igc", 5, "Test Pilot"},
        {"igc-empty.igc", 0, ""},
        {"igc-huge-numbers.igc", 8, nullptr},
        {"igc-line-100000.igc", 5, "Test Pilot"},
        {"igc-line-150.igc", 6, "Test Pilot"},
        {"igc-many-L.igc", -1, "Test Pilot"},
        {"igc-midnight-wrap.igc", 2000, "Test Pilot"},
        {"igc-mixed-eol.igc", 5, "Test Pilot"},
        {"igc-no-date.igc", -1, "No Date"},
        {"igc-non-ascii.igc", 5, "J?rg M?ller"},
        {"igc-nul-bytes.igc", 6, nullptr},
        {"igc-only-A-no-eol.igc", 0, ""},
        {"igc-short-H.igc", 5, ""},
        {"igc-truncated-B.igc", 10, "Test Pilot"},
        {"igc-utf16le-bom.igc", 0, ""},
    };
    for (const Case& c : cases) {
        const auto path = testsupport::sharedData(std::string("malformed/igc/") + c.file);
        SKIP_IF_MISSING(path);
        const Result r = readIGC(testsupport::readFile(path), 65536);
        if (c.fixes >= 0) {
            EXPECT_EQ(static_cast<long>(r.track->size()), c.fixes) << c.file;
        }
        if (c.pilot) {
            EXPECT_EQ(r.track->getPilot(), c.pilot) << c.file;
        }
        if (!r.track->empty()) {
            const GTCube box = r.track->getBoundingBox();
            EXPECT_TRUE(box.isValid()) << c.file;
            EXPECT_LE(box.corner.y, 90.0) << c.file;
            EXPECT_GE(box.corner.x, -180.0) << c.file;
        }
    }
    const Result wrap = readShared("malformed/igc/igc-midnight-wrap.igc");
    for (std::size_t i = 1; i < wrap.track->size(); ++i) ASSERT_GT((*wrap.track)[i]->time, (*wrap.track)[i - 1]->time);
    EXPECT_EQ(readShared("malformed/igc/igc-no-date.igc").alerts, 1);
    const Result cr = readShared("malformed/igc/igc-cr-only.igc");
    EXPECT_EQ(cr.track->getType(), "Test Glider");
}
