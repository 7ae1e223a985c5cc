#include "SummaryPrinter.h"

#include "AnalysisPrinter.h"
#include "Toolkit/CivilTime.h"
#include "Toolkit/ClockText.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace {

std::string number(double value, int decimals, const char* unit) {
    if (std::isnan(value)) return "--";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f%s", decimals, value, unit);
    return buf;
}

std::string jsonNumber(double value, int decimals) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

// Length of the UTF-8 sequence starting at s[i], or 0 when it is not valid.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else
        return 0;
    if (i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Text for a terminal: control characters other than line feeds become spaces.
std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) c = ' ';
    return out;
}

}  // namespace

std::string formatDate(long t) {
    const CivilTime c = civilFromSeconds(t);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02d-%02d", static_cast<long long>(c.year), c.month, c.day);
    return buf;
}

std::string formatTime(long t) { return timeOfDayText(t); }

std::string formatDuration(double seconds) {
    const std::string text = durationText(seconds);
    return text.empty() ? "--" : text;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else if (c >= 0x80) {
            const std::size_t n = utf8Length(text, i);
            if (n == 0) {
                out += '?';
                ++i;
                continue;
            }
            out.append(text, i, n);
            i += n;
            continue;
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    out += '"';
    return out;
}

void printText(std::ostream& out, const FileSummary& file) {
    out << file.path << '\n';
    if (!file.error.empty()) {
        out << "  error: " << file.error << '\n';
        return;
    }
    out << "  Type:              " << file.type << '\n';
    for (std::size_t i = 0; i < file.tracks.size(); ++i) {
        const TrackReport& t = file.tracks[i];
        out << "  Track " << i + 1 << '\n';
        out << "    Fixes:            " << t.fixes << '\n';
        out << "    Date:             " << (t.fixes ? formatDate(t.start) : "--") << '\n';
        out << "    Start time:       " << (t.fixes ? formatTime(t.start) + " UTC" : "--") << '\n';
        out << "    Duration:         " << formatDuration(t.duration) << '\n';
        out << "    Length:           " << number(t.length / 1000.0, 3, " km") << '\n';
        out << "    Lowest altitude:  " << number(t.lowestAltitude, 0, " m") << '\n';
        out << "    Highest altitude: " << number(t.highestAltitude, 0, " m") << '\n';
        const char* skipped = t.climbSkipsFixesWithoutAltitude ? " (fixes without altitude skipped)" : "";
        out << "    Climb:            " << number(t.climb, 0, " m") << skipped << '\n';
        out << "    Descent:          " << number(t.descent, 0, " m") << skipped << '\n';
        out << "    Pilot:            " << printable(t.pilot) << '\n';
        out << "    Glider type:      " << printable(t.gliderType) << '\n';
        out << "    Glider id:        " << printable(t.gliderId) << '\n';
        out << "    Comment:          " << printable(t.comment) << '\n';
        if (t.scored) printXCText(out, t.xc);
        printPhasesText(out, t.phases);
    }
    out << "  Waypoints:         " << file.waypoints << '\n';
}

void printJson(std::ostream& out, const std::vector<FileSummary>& files) {
    out << "{\"files\": [";
    for (std::size_t f = 0; f < files.size(); ++f) {
        const FileSummary& file = files[f];
        out << (f ? ",\n  " : "\n  ") << "{\"file\": " << jsonString(file.path);
        if (!file.error.empty()) {
            out << ", \"error\": " << jsonString(file.error) << "}";
            continue;
        }
        out << ", \"type\": " << jsonString(file.type)
            << ", \"createdWithThisProgram\": " << (file.createdWithThisProgram ? "true" : "false")
            << ", \"waypoints\": " << file.waypoints << ", \"tracks\": [";
        for (std::size_t i = 0; i < file.tracks.size(); ++i) {
            const TrackReport& t = file.tracks[i];
            out << (i ? ",\n    " : "\n    ") << "{\"fixes\": " << t.fixes;
            if (t.fixes) {
                out << ", \"date\": " << jsonString(formatDate(t.start))
                    << ", \"startTime\": " << jsonString(formatTime(t.start)) << ", \"start\": " << t.start;
            } else {
                out << ", \"date\": null, \"startTime\": null, \"start\": null";
            }
            out << ", \"duration\": " << jsonNumber(t.duration, 0) << ", \"length\": " << jsonNumber(t.length, 1)
                << ", \"lowestAltitude\": " << jsonNumber(t.lowestAltitude, 1)
                << ", \"highestAltitude\": " << jsonNumber(t.highestAltitude, 1)
                << ", \"climb\": " << jsonNumber(t.climb, 1) << ", \"descent\": " << jsonNumber(t.descent, 1)
                << ", \"climbSkipsFixesWithoutAltitude\": " << (t.climbSkipsFixesWithoutAltitude ? "true" : "false")
                << ", \"north\": " << jsonNumber(t.north, 6) << ", \"south\": " << jsonNumber(t.south, 6)
                << ", \"west\": " << jsonNumber(t.west, 6) << ", \"east\": " << jsonNumber(t.east, 6)
                << ", \"pilot\": " << jsonString(t.pilot) << ", \"gliderType\": " << jsonString(t.gliderType)
                << ", \"gliderId\": " << jsonString(t.gliderId) << ", \"comment\": " << jsonString(t.comment);
            if (t.scored) {
                out << ", \"xcScore\": ";
                printXCJson(out, t.xc);
            }
            printPhasesJson(out, t.phases);
            out << "}";
        }
        out << (file.tracks.empty() ? "]}" : "\n  ]}");
    }
    out << (files.empty() ? "]}\n" : "\n]}\n");
}
