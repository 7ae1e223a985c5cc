#include "Toolkit/CivilTime.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

struct Case {
    CivilTime time;
    std::int64_t seconds;  // from GNU date -u -d "<time> UTC" +%s
};

const Case CASES[] = {
    {{1970, 1, 1, 0, 0, 0}, 0},
    {{1969, 12, 31, 23, 59, 59}, -1},
    {{2000, 2, 29, 12, 34, 56}, 951827696},
    {{2038, 1, 19, 3, 14, 8}, 2147483648LL},  // one past 32-bit time
    {{1900, 3, 1, 0, 0, 0}, -2203891200LL},   // 1900 is no leap year
    {{2100, 2, 28, 23, 0, 0}, 4107538800LL},
    {{2024, 12, 31, 0, 0, 0}, 1735603200LL},
    {{9999, 12, 31, 23, 59, 59}, 253402300799LL},
    {{1, 1, 1, 0, 0, 0}, -62135596800LL},
};

bool same(const CivilTime& a, const CivilTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

}  // namespace

TEST(CivilTime, KnownDatesBothWays) {
    for (const Case& c : CASES) {
        EXPECT_EQ(secondsFromCivil(c.time), c.seconds) << c.time.year << "-" << c.time.month << "-" << c.time.day;
        EXPECT_TRUE(same(civilFromSeconds(c.seconds), c.time)) << c.seconds;
    }
}

TEST(CivilTime, EveryDayOfFourCenturiesRoundTrips) {
    std::int64_t previous = daysFromCivil(1799, 12, 31);
    for (std::int64_t day = previous + 1; day < daysFromCivil(2201, 1, 1); ++day) {
        const CivilTime c = civilFromSeconds(day * 86400 + 86399);
        ASSERT_EQ(daysFromCivil(c.year, c.month, c.day), day);
        ASSERT_EQ(c.hour * 3600 + c.minute * 60 + c.second, 86399);
    }
}

// Months outside 1..12 roll into the year; days, hours and minutes add on linearly.
TEST(CivilTime, OutOfRangeFieldsNormalise) {
    EXPECT_EQ(daysFromCivil(2004, 13, 1), daysFromCivil(2005, 1, 1));
    EXPECT_EQ(daysFromCivil(2005, 0, 1), daysFromCivil(2004, 12, 1));
    EXPECT_EQ(daysFromCivil(2005, -11, 1), daysFromCivil(2004, 1, 1));
    EXPECT_EQ(daysFromCivil(2005, 3, 0), daysFromCivil(2005, 2, 28));
    EXPECT_EQ(daysFromCivil(2004, 2, 30), daysFromCivil(2004, 3, 1));
    EXPECT_EQ(secondsFromCivil({2005, 1, 1, 24, 0, 0}), secondsFromCivil({2005, 1, 2, 0, 0, 0}));
    EXPECT_EQ(secondsFromCivil({2005, 1, 1, 0, -1, 0}), secondsFromCivil({2004, 12, 31, 23, 59, 0}));
}

TEST(CivilTime, FloorDivisionRoundsDown) {
    EXPECT_EQ(floorDivide(7, 2), 3);
    EXPECT_EQ(floorDivide(-7, 2), -4);
    EXPECT_EQ(floorDivide(-8, 2), -4);
    EXPECT_EQ(floorModulo(-1, 86400), 86399);
    EXPECT_EQ(floorModulo(86400, 86400), 0);
}
