// Calendar dates of the proleptic Gregorian calendar and times in whole seconds since
// 1970-01-01 00:00:00 UTC, both ways, in 64-bit integers, so that dates after 2038 and
// before 1970 are exact. Every file format of the application goes through these.
#pragma once

#include <cstdint>

struct CivilTime {
    std::int64_t year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0, minute = 0, second = 0;
};

// Days since 1970-01-01 of a date. A month outside 1..12 rolls into the year (month 13
// of 2004 is January 2005, month 0 is December of the year before); the day counts on
// from the first of the month, so day 0 is the last day of the month before. Years
// must stay within a few billion either way.
std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day);

// Seconds since 1970-01-01 00:00:00 UTC of a date and time of day, normalised like
// daysFromCivil; hours, minutes and seconds add linearly.
std::int64_t secondsFromCivil(const CivilTime& time);

// The date and time of day of a number of seconds since 1970-01-01 00:00:00 UTC
// (negative numbers are before 1970).
CivilTime civilFromSeconds(std::int64_t seconds);

// Floor division and the matching remainder (0 <= remainder < divisor, divisor > 0).
inline std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t q = value / divisor;
    return (value % divisor != 0 && value < 0) ? q - 1 : q;
}
inline std::int64_t floorModulo(std::int64_t value, std::int64_t divisor) {
    return value - floorDivide(value, divisor) * divisor;
}
