// Durations and times of day as clock text, the same in the tools, the panels and the
// graphs.
#pragma once

#include <cstdint>
#include <string>

// Beyond this many seconds either way (a few million years) no clock text makes sense.
constexpr double LONGEST_CLOCK_DURATION = 1e14;  // [s]

// "H:MM:SS" of a duration rounded to the nearest second (halves away from zero); the
// hours run on past a day ("26:03:00"), and a negative duration that does not round to 0
// starts with "-". "" for NaN, infinity or beyond LONGEST_CLOCK_DURATION: each caller
// has its own placeholder.
std::string durationText(double seconds);

// "HH:MM:SS" of the time of day (UTC) of a time in seconds since 1970-01-01 00:00:00 UTC.
std::string timeOfDayText(std::int64_t secondsSince1970);

// "H:MM" of the same, the hour without a leading zero ("7:05").
std::string hoursMinutesText(std::int64_t secondsSince1970);
