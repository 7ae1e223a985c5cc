// Time texts of GPX "time" elements: ISO 8601 in, UTC "Z" form out.
#pragma once

#include <cstddef>

namespace gpxtime {

// Longest text formatTime writes, without the terminating zero.
constexpr std::size_t TEXT_LENGTH = 20;

// Decodes "YYYY-MM-DDTHH:MM:SS" with an optional leading sign (skipped) and an
// optional zone: nothing, "Z" or any other character means UTC (fractional
// seconds are ignored); "+HH:MM" or "-HH:MM" gives local time at that offset.
// Out-of-range fields are normalised like the C library's calendar functions; a
// time that normalises outside the years 0000 to 9999 is refused, as formatTime
// could not write it in a form this function reads again.
// Throws BadDataException "Could not decode time" or "Could not decode time offset".
long decodeTime(const char* text);

// Writes the UTC time as "%04d-%02d-%02dT%02d:%02d:%02dZ" into out (at least
// TEXT_LENGTH + 1 bytes) and returns the number of characters written.
std::size_t formatTime(long seconds, char* out);

}  // namespace gpxtime
