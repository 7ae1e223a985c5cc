#include "Toolkit/ClockText.h"

#include <cmath>
#include <cstdio>

#include "Toolkit/CivilTime.h"
#include "Toolkit/TimeConstants.h"

std::string durationText(double seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > LONGEST_CLOCK_DURATION) return "";
    const long long total = std::llround(std::fabs(seconds));
    char text[40];
    std::snprintf(text, sizeof text, "%s%lld:%02lld:%02lld", seconds < 0 && total != 0 ? "-" : "",
                  total / SECONDS_PER_HOUR, total % SECONDS_PER_HOUR / SECONDS_PER_MINUTE, total % SECONDS_PER_MINUTE);
    return text;
}

std::string timeOfDayText(std::int64_t secondsSince1970) {
    const std::int64_t ofDay = floorModulo(secondsSince1970, SECONDS_PER_DAY);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ofDay / SECONDS_PER_HOUR),
                  static_cast<int>(ofDay % SECONDS_PER_HOUR / SECONDS_PER_MINUTE),
                  static_cast<int>(ofDay % SECONDS_PER_MINUTE));
    return text;
}

std::string hoursMinutesText(std::int64_t secondsSince1970) {
    const std::int64_t ofDay = floorModulo(secondsSince1970, SECONDS_PER_DAY);
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(ofDay / SECONDS_PER_HOUR),
                  static_cast<int>(ofDay % SECONDS_PER_HOUR / SECONDS_PER_MINUTE));
    return text;
}
