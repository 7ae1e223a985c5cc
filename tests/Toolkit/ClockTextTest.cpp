#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Toolkit/ClockText.h"

TEST(ClockText, DurationsAsHoursMinutesSeconds) {
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "0:00:00"},
        {-0.0, "0:00:00"},
        {59, "0:00:59"},
        {60, "0:01:00"},
        {3599, "0:59:59"},
        {3600, "1:00:00"},
        {5 * 3600 + 7 * 60 + 9, "5:07:09"},
        {86400 + 3 * 60, "24:03:00"},  // past a day the hours run on
        {1000 * 3600.0, "1000:00:00"},
        {59.4, "0:00:59"},  // to the nearest second
        {59.5, "0:01:00"},  // halves away from zero
        {3599.5, "1:00:00"},
        {-61, "-0:01:01"},
        {-0.4, "0:00:00"},  // no "-" on what rounds to 0
        {-0.5, "-0:00:01"},
        {1e14, "27777777777:46:40"},
    };
    for (const auto& c : cases) EXPECT_EQ(durationText(c.seconds), c.text) << c.seconds;
}

TEST(ClockText, NoClockForWhatIsNoDuration) {
    for (double seconds : {std::nan(""), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(), 1.0001e14, -1e15, 1e300})
        EXPECT_EQ(durationText(seconds), "") << seconds;
}

TEST(ClockText, TimesOfDayInUTC) {
    const struct {
        long long seconds;
        const char* full;
        const char* hoursMinutes;
    } cases[] = {
        {0, "00:00:00", "0:00"},
        {7 * 3600 + 5 * 60 + 9, "07:05:09", "7:05"},
        {86399, "23:59:59", "23:59"},
        {86400, "00:00:00", "0:00"},        // the next day
        {1121471998, "23:59:58", "23:59"},  // 2005-07-15
        {-1, "23:59:59", "23:59"},          // before 1970
        {-86400 * 365LL * 3000 + 13 * 3600, "13:00:00", "13:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeOfDayText(c.seconds), c.full) << c.seconds;
        EXPECT_EQ(hoursMinutesText(c.seconds), c.hoursMinutes) << c.seconds;
    }
}
