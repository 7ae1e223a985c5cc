#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Tracks/IGCRecords.h"

using namespace igc;

TEST(IGCRecords, FixRecords) {
    struct Case {
        const char* line;
        bool ok;
        int hour, minute, second;
        double lat, lon;
        bool threeD, hasAltitudes;
        int pressure, gps;
    };
    const double k = 1.0 / 60000.0;
    const std::vector<Case> cases = {
        {"B1031174607250N01201029EA013000128400000", true, 10, 31, 17, 46 + 7250 * k, 12 + 1029 * k, true, true, 1300,
         1284},
        {"B0000004530000S00630000WV0000000000", true, 0, 0, 0, -45.5, -6.5, false, true, 0, 0},
        {"B2359594530000N00630000EA-0012-9999", true, 23, 59, 59, 45.5, 6.5, true, true, -12, -9999},
        {"B0000004530000N18000000EA0000000000", true, 0, 0, 0, 45.5, 180.0, true, true, 0, 0},
        // Fields the record lacks keep the caller's values (1, 2, 3, 7, 8); the time and the
        // position are taken whole or not at all.
        {"B", false, 1, 2, 3, 7, 8, false, false, 11, 22},
        {"B12", false, 1, 2, 3, 7, 8, false, false, 11, 22},
        {"B1122385103117N0074", false, 11, 22, 38, 7, 8, false, false, 11, 22},
        {"B1122385103117N00742367EA004", false, 11, 22, 38, 51 + 3117 * k, 7 + 42367 * k, false, false, 11, 22},
        {"B1200004530000X00630000EA0100001005", false, 12, 0, 0, 7, 8, false, false, 11, 22},
        {"B120000    000N00630000EA0100001005", false, 12, 0, 0, 7, 8, false, false, 11, 22},
        {"B-1-1-14530000N00630000EA0100001005", false, 1, 2, 3, 7, 8, false, false, 11, 22},
        {"B120000+530000N+0630000EA+1000+1005", false, 12, 0, 0, 7, 8, false, false, 11, 22},
        {"B1200004530000N00630000EAabcdeABCDE", false, 12, 0, 0, 45.5, 6.5, false, false, 11, 22},
        {"B1200004530000N00630000EZ0100001005", true, 12, 0, 0, 45.5, 6.5, false, true, 1000, 1005},
        // Positions off the globe are not positions.
        {"B9999999999999N99999999EA9999999999", false, 99, 99, 99, 7, 8, false, false, 11, 22},
    };
    for (const Case& c : cases) {
        Fix f;
        f.hour = 1, f.minute = 2, f.second = 3, f.lat = 7, f.lon = 8, f.pressureAlt = 11, f.gpsAlt = 22;
        EXPECT_EQ(readFixRecord(c.line, f), c.ok) << c.line;
        EXPECT_EQ(f.hour, c.hour) << c.line;
        EXPECT_EQ(f.minute, c.minute) << c.line;
        EXPECT_EQ(f.second, c.second) << c.line;
        EXPECT_NEAR(f.lat, c.lat, 1e-12) << c.line;
        EXPECT_NEAR(f.lon, c.lon, 1e-12) << c.line;
        EXPECT_EQ(f.threeD, c.threeD) << c.line;
        EXPECT_EQ(f.hasAltitudes, c.hasAltitudes) << c.line;
        EXPECT_EQ(f.pressureAlt, c.pressure) << c.line;
        EXPECT_EQ(f.gpsAlt, c.gps) << c.line;
    }
}

TEST(IGCRecords, NulInsideAFixIsNotADigit) {
    const std::string line("B1200004530\0"
                           "0N00630000EA0100001005",
                           35);
    Fix f;
    EXPECT_FALSE(readFixRecord(line, f));
    EXPECT_FALSE(f.hasPosition);
}

TEST(IGCRecords, DateHeaders) {
    struct Case {
        const char* line;
        bool ok;
        int day, month, year;
    };
    const std::vector<Case> cases = {
        {"HFDTE010105", true, 1, 1, 2005},
        {"HFDTE010199", true, 1, 1, 1999},
        {"HFDTE311249", true, 31, 12, 2049},
        {"HFDTE010150", true, 1, 1, 1950},
        {"HFDTEDATE:281023,01", true, 28, 10, 2023},
        {"HODTEDATE:050323", true, 5, 3, 2023},
        {"HFDTE 010105", true, 1, 1, 2005},
        {"HFDTEDATE: 010105", true, 1, 1, 2005},
        {"HFDTE321399", true, 32, 13, 1999},  // rolled over by the calendar later
        {"HFDTEXX", false, 0, 0, 0},
        {"HFDTE", false, 0, 0, 0},
        {"HFDTE15070", false, 0, 0, 0},
        {"HFDTEDATE:", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Date d;
        EXPECT_EQ(readDateHeader(c.line, d), c.ok) << c.line;
        if (!c.ok) continue;
        EXPECT_EQ(d.day, c.day) << c.line;
        EXPECT_EQ(d.month, c.month) << c.line;
        EXPECT_EQ(d.year, c.year) << c.line;
    }
    EXPECT_FALSE(isDateHeader("HFPLTPILOT:x"));
    EXPECT_FALSE(isDateHeader("HFDT"));
}

TEST(IGCRecords, CalendarArithmetic) {
    EXPECT_EQ(daysToSeconds({1, 1, 1970}), 0);
    EXPECT_EQ(daysToSeconds({1, 1, 2005}), 1104537600);
    EXPECT_EQ(daysToSeconds({29, 2, 2024}), 1709164800);
    EXPECT_EQ(daysToSeconds({1, 1, 2050}), 2524608000LL);
    // Days and months out of range roll over as calendar normalisation does.
    EXPECT_EQ(daysToSeconds({32, 13, 1999}), daysToSeconds({1, 2, 2000}));
    EXPECT_EQ(daysToSeconds({0, 0, 2000}), daysToSeconds({30, 11, 1999}));
    EXPECT_EQ(daysToSeconds({99, 99, 2099}), daysToSeconds({1, 3, 2107}) + 98 * 86400LL);
}

TEST(IGCRecords, HeaderTexts) {
    struct Case {
        const char* line;
        HeaderText which;
        bool ok;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"HFPLTPILOT:Tonialioth", HeaderText::Pilot, true, "Tonialioth"},
        {"HFPLTPILOTINCHARGE:ARNE MARTIN", HeaderText::Pilot, true, "ARNE MARTIN"},
        {"HFPLT Pilot             :LANGE HANS  ", HeaderText::Pilot, true, "LANGE HANS  "},
        {"HFGTYGLIDERTYPE:Advance Iota 2", HeaderText::GliderType, true, "Advance Iota 2"},
        {"HPGTYGliderType:", HeaderText::GliderType, true, ""},
        {"HFGIDGLIDERID:D-KJLH", HeaderText::GliderId, true, "D-KJLH"},
        {"HFPLTPILOTxName", HeaderText::Pilot, true, "Name"},  // no colon: fixed column
        {"HFPLTPILOT", HeaderText::Pilot, false, ""},
        {"HFGTYGLIDERTY", HeaderText::GliderType, false, ""},
        {"HFPLT", HeaderText::Pilot, false, ""},
        {"HFCIDCOMPETITIONID:X", HeaderText::None, false, ""},
        {"HF", HeaderText::None, false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(headerTextOf(c.line), c.which) << c.line;
        std::string_view text;
        EXPECT_EQ(readHeaderText(c.line, c.which, text), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(text, c.text) << c.line;
        }
    }
}

TEST(IGCRecords, CommentRecords) {
    std::string comment;
    EXPECT_TRUE(readCommentRecord("LPLTa", comment));
    EXPECT_TRUE(readCommentRecord("LPLT", comment));
    EXPECT_TRUE(readCommentRecord("LPLTb c", comment));
    EXPECT_FALSE(readCommentRecord("LXCG     COLOR:255000000", comment));
    EXPECT_EQ(comment, "a\nb c");
}

TEST(IGCRecords, CRecords) {
    Date d;
    EXPECT_TRUE(readFirstCRecord("C081116224317000000000002", d));
    EXPECT_EQ(d.day, 8);
    EXPECT_EQ(d.year, 2016);
    EXPECT_FALSE(readFirstCRecord("C08111", d));
    EXPECT_TRUE(isTurnpointPlaceholder("C0000000N00000000ETAKEOFF"));

    struct Case {
        const char* line;
        bool ok, hasName;
        double lat, lon;
        const char* name;
    };
    const double k = 1.0 / 60000.0;
    const std::vector<Case> cases = {
        {"C3900149N02119696ETAKEOFF         ", true, true, 39 + 149 * k, 21 + 19696 * k, "TAKEOFF         "},
        {"C4530000S00630000WTP", true, true, -45.5, -6.5, "TP"},
        {"C4530000N00630000E", true, true, 45.5, 6.5, ""},
        {"C4530000N0063", false, false, NAN, NAN, ""},
        {"CXXXXXXXXNXXXXXXXXEname", false, true, NAN, NAN, "Ename"},
        {"C9999999S99999999WNNN", false, true, NAN, NAN, "NNN"},
        {"C", false, false, NAN, NAN, ""},
    };
    for (const Case& c : cases) {
        Turnpoint tp;
        EXPECT_EQ(readTurnpointRecord(c.line, tp), c.ok) << c.line;
        EXPECT_EQ(tp.hasName, c.hasName) << c.line;
        EXPECT_EQ(tp.name, c.name) << c.line;
        if (c.ok) {
            EXPECT_NEAR(tp.lat, c.lat, 1e-12) << c.line;
            EXPECT_NEAR(tp.lon, c.lon, 1e-12) << c.line;
        } else {
            EXPECT_TRUE(std::isnan(tp.lat) && std::isnan(tp.lon)) << c.line;
        }
    }
}

TEST(IGCRecords, NonAsciiBecomesQuestionMarks) {
    std::string s = "J\xfcrg \xc3\xa9 ok";
    replaceNonAscii(s);
    EXPECT_EQ(s, "J?rg ?? ok");
}
