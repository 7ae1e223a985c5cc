// The binary sentences of the MLR SP24XC receiver: how a sentence is recognised, its
// length and checksum, and the 15-byte position record inside the points sentences.
// All multi-byte numbers are big-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum MLRSentence {
    MLR_UNKNOWN,
    MLR_TRACKS_START,
    MLR_TRACKS_POINTS,
    MLR_TRACKS_END,
    MLR_WAYPOINTS_START,
    MLR_WAYPOINTS_POINTS,
    MLR_WAYPOINTS_END,
};

namespace mlr {

constexpr unsigned char SENTENCE_START = 0x8B;
// Bytes of a sentence that identify it: start, second header byte, three from offset 2.
constexpr std::size_t MIN_IDENTIFIABLE = 9;
constexpr std::size_t POSITION_RECORD = 15;
constexpr std::size_t TRACK_POINT_STRIDE = 18;
constexpr std::size_t WAYPOINT_STRIDE = 22;
constexpr std::size_t WAYPOINT_NAME = 6;

// The sentence at the start of `s` (at least MIN_IDENTIFIABLE bytes).
MLRSentence identify(const unsigned char* s, std::size_t size);
// Its whole length, CR LF included.
std::size_t sentenceLength(MLRSentence kind, const unsigned char* s);
// Sum of the bytes [0, length - 4) modulo 65536, and the value the sentence carries.
unsigned computedChecksum(const unsigned char* s, std::size_t length);
unsigned carriedChecksum(const unsigned char* s, std::size_t length);

struct Position {
    std::int64_t time;  // [s since 1970]
    std::uint32_t rawTime;
    double lat, lon;  // [deg]
    float alt;        // [m]
};
// The record at `r`; `firstSecond` is 1980-01-06 00:00:00 UTC in seconds since 1970.
Position decodePosition(const unsigned char* r, std::int64_t firstSecond);
// Six name bytes: trailing 0x19 end the name, other 0x19 are spaces, a NUL ends it.
std::string decodeName(const unsigned char* n);

// Printable form for the diagnostics: printable bytes as they are, others as "[hex]".
std::string printable(const unsigned char* s, std::size_t size);

}  // namespace mlr
