#include "Tracks/GPXTime.h"

#include "Toolkit/Exceptions.h"

#include <gtest/gtest.h>

namespace {
constexpr long JUNE_1_2005_NOON = 1117627200;  // 2005-06-01T12:00:00Z
}

TEST(GPXTime, DecodesEveryZoneForm) {
    const struct {
        const char* text;
        long expected;
    } cases[] = {
        {"2005-06-01T12:00:00Z", JUNE_1_2005_NOON},
        {"2005-06-01T12:00:00", JUNE_1_2005_NOON},
        {"2005-06-01T12:00:00.75Z", JUNE_1_2005_NOON},
        {"2005-06-01T14:00:00+02:00", JUNE_1_2005_NOON},
        {"2005-06-01T09:30:00-02:30", JUNE_1_2005_NOON},
        {"+2005-06-01T12:00:00Z", JUNE_1_2005_NOON},
        {"1970-01-01T00:00:00Z", 0},
        {"1969-12-31T23:59:59Z", -1},
        {"2005-13-01T00:00:00Z", 1136073600},  // month 13 normalises to January 2006
        {"2004-02-29T00:00:00Z", 1078012800},
        {"0000-01-01T00:00:00Z", -62167219200},  // first and last second of the four-digit years
        {"9999-12-31T23:59:59Z", 253402300799},
    };
    for (const auto& c : cases) EXPECT_EQ(gpxtime::decodeTime(c.text), c.expected) << c.text;
}

TEST(GPXTime, RejectsMalformedTexts) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"2005-06-01 12:00", "Could not decode time"},
        {"", "Could not decode time"},
        {"2005-06-01", "Could not decode time"},
        {"2005-06-01T12:00Z", "Could not decode time"},
        {"12345678901-06-01T12:00:00Z", "Could not decode time"},
        {"2005-06-01T12:00:00+ab:cd", "Could not decode time offset"},
        {"2005-06-01T12:00:00+02", "Could not decode time offset"},
        // Normalised past the four-digit years, which a save could not write back readably.
        {"9999-13-01T00:00:00Z", "Could not decode time"},
        {"9999-12-31T23:59:59-00:01", "Could not decode time"},
        {"0000-01-01T00:00:00+00:01", "Could not decode time"},
    };
    for (const auto& c : cases) {
        try {
            gpxtime::decodeTime(c.text);
            ADD_FAILURE() << c.text;
        } catch (const BadDataException& e) {
            EXPECT_EQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(GPXTime, FormatsUtcAndRoundTrips) {
    char text[gpxtime::TEXT_LENGTH + 1];
    EXPECT_EQ(gpxtime::formatTime(JUNE_1_2005_NOON, text), gpxtime::TEXT_LENGTH);
    EXPECT_STREQ(text, "2005-06-01T12:00:00Z");
    for (long t : {0L, 1L, 951782399L, 2147483647L, 1117627200L + 86399, -62167219200L, 253402300799L})
        EXPECT_EQ(gpxtime::decodeTime((gpxtime::formatTime(t, text), text)), t) << text;
}
