#include "Tracks/GPXTime.h"

#include "Toolkit/CivilTime.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/TimeConstants.h"

#include <algorithm>
#include <cstdio>

namespace gpxtime {

namespace {

// Years formatTime writes in four digits, which is all decodeTime reads back.
constexpr long FIRST_YEAR = 0;
constexpr long LAST_YEAR = 9999;

// Reads exactly `count` decimal digits; false when one of them is not a digit.
bool readDigits(const char*& p, int count, long& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + (*p - '0');
        ++p;
    }
    return true;
}

bool expect(const char*& p, char c) {
    if (*p != c) return false;
    ++p;
    return true;
}

}  // namespace

long decodeTime(const char* text) {
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    long year, month, day, hour, minute, second;
    if (!(readDigits(p, 4, year) && expect(p, '-') && readDigits(p, 2, month) && expect(p, '-') &&
          readDigits(p, 2, day) && expect(p, 'T') && readDigits(p, 2, hour) && expect(p, ':') &&
          readDigits(p, 2, minute) && expect(p, ':') && readDigits(p, 2, second)))
        throw BadDataException("Could not decode time");

    // Month overflow carries into the year; days, hours, minutes and seconds
    // are linear, so they normalise by plain addition.
    long t = static_cast<long>(daysFromCivil(year, month, day) * SECONDS_PER_DAY + hour * SECONDS_PER_HOUR +
                               minute * SECONDS_PER_MINUTE + second);

    if (*p == '+' || *p == '-') {
        const bool east = *p == '+';
        ++p;
        long offHour, offMinute;
        if (!(readDigits(p, 2, offHour) && expect(p, ':') && readDigits(p, 2, offMinute)))
            throw BadDataException("Could not decode time offset");
        const long offset = offHour * SECONDS_PER_HOUR + offMinute * SECONDS_PER_MINUTE;
        t += east ? -offset : offset;
    }
    // Normalisation can leave the four-digit years (9999-13-01, or 0000-01-01 at +01:00); such a
    // time could be read but not saved in a form that reads again.
    if (t < daysFromCivil(FIRST_YEAR, 1, 1) * SECONDS_PER_DAY ||
        t >= daysFromCivil(LAST_YEAR + 1, 1, 1) * SECONDS_PER_DAY)
        throw BadDataException("Could not decode time");
    return t;
}

std::size_t formatTime(long seconds, char* out) {
    const CivilTime c = civilFromSeconds(seconds);
    const long y = static_cast<long>(c.year), m = c.month, d = c.day;
    const int hour = c.hour, minute = c.minute, second = c.second;
    if (y >= 0 && y <= 9999) {
        // Fast path for every realistic date: fixed-width digits.
        char* p = out;
        auto put = [&p](long v, int width) {
            for (int i = width - 1; i >= 0; --i) {
                p[i] = static_cast<char>('0' + v % 10);
                v /= 10;
            }
            p += width;
        };
        put(y, 4);
        *p++ = '-';
        put(m, 2);
        *p++ = '-';
        put(d, 2);
        *p++ = 'T';
        put(hour, 2);
        *p++ = ':';
        put(minute, 2);
        *p++ = ':';
        put(second, 2);
        *p++ = 'Z';
        *p = '\0';
        return static_cast<std::size_t>(p - out);
    }
    const int n =
        std::snprintf(out, TEXT_LENGTH + 1, "%04ld-%02ld-%02ldT%02d:%02d:%02dZ", y, m, d, hour, minute, second);
    return n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), TEXT_LENGTH);
}

}  // namespace gpxtime
