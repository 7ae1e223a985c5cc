#include "Devices/MLRBinary.h"

#include <cstdio>
#include <cstring>

namespace mlr {

namespace {

std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// [deg] of a full-circle fraction; the raw range covers [0, 360].
double angle(std::uint32_t raw) { return raw * 360.0 / 4294967295.0; }

}  // namespace

MLRSentence identify(const unsigned char* s, std::size_t size) {
    if (size < MIN_IDENTIFIABLE || s[0] != SENTENCE_START) return MLR_UNKNOWN;
    const unsigned char* id = s + 2;
    struct Known {
        MLRSentence kind;
        char letter, code;
        const char* tail;  // "" for the points sentences (a 0 byte, then n)
    } known[] = {
        {MLR_TRACKS_START, 'T', 0x01, "DEBUT"},    {MLR_TRACKS_END, 'T', 0x01, "FIN"},
        {MLR_WAYPOINTS_START, 'W', 0x02, "DEBUT"}, {MLR_WAYPOINTS_END, 'W', 0x02, "FIN"},
        {MLR_TRACKS_POINTS, 'T', 0x01, ""},        {MLR_WAYPOINTS_POINTS, 'W', 0x02, ""},
    };
    for (const Known& k : known) {
        if (id[0] != static_cast<unsigned char>(k.letter) || id[1] != k.code) continue;
        if (*k.tail) {
            if (std::memcmp(id + 2, k.tail, std::strlen(k.tail)) == 0) return k.kind;
        } else if (id[2] == 0x00) {
            return k.kind;
        }
    }
    return MLR_UNKNOWN;
}

std::size_t sentenceLength(MLRSentence kind, const unsigned char* s) {
    switch (kind) {
    case MLR_TRACKS_START:
    case MLR_WAYPOINTS_START: return 13;
    case MLR_TRACKS_END:
    case MLR_WAYPOINTS_END: return 11;
    case MLR_TRACKS_POINTS: return TRACK_POINT_STRIDE * s[5] + 10;
    case MLR_WAYPOINTS_POINTS: return WAYPOINT_STRIDE * s[5] + 10;
    case MLR_UNKNOWN: break;
    }
    return 0;
}

unsigned computedChecksum(const unsigned char* s, std::size_t length) {
    unsigned sum = 0;
    for (std::size_t i = 0; i + 4 < length; ++i) sum += s[i];
    return sum & 0xFFFF;
}

unsigned carriedChecksum(const unsigned char* s, std::size_t length) {
    return (unsigned(s[length - 4]) << 8) | s[length - 3];
}

Position decodePosition(const unsigned char* r, std::int64_t firstSecond) {
    Position p;
    p.rawTime = be32(r);
    p.time = firstSecond + p.rawTime;  // no leap-second correction
    p.lat = angle(be32(r + 4));
    if (p.lat > 90) p.lat -= 360;
    p.lon = angle(be32(r + 8));
    if (p.lon > 180) p.lon -= 360;
    const std::uint32_t alt = (std::uint32_t(r[12]) << 16) | (std::uint32_t(r[13]) << 8) | r[14];
    const int metres = static_cast<int>(alt & 0x7FFFFF) / 10;  // [dm] to whole metres
    p.alt = static_cast<float>((alt & 0x800000) ? -metres : metres);
    return p;
}

std::string decodeName(const unsigned char* n) {
    std::size_t length = 0;
    while (length < WAYPOINT_NAME && n[length] != 0) ++length;
    while (length > 0 && n[length - 1] == 0x19) --length;
    std::string name(reinterpret_cast<const char*>(n), length);
    for (char& c : name)
        if (c == 0x19) c = ' ';
    return name;
}

std::string printable(const unsigned char* s, std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        if (s[i] >= 0x20 && s[i] < 0x7F) {
            out += static_cast<char>(s[i]);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "[%X]", s[i]);
            out += hex;
        }
    }
    return out;
}

}  // namespace mlr
