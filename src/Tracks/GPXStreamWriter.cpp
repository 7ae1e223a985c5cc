#include "Tracks/GPXStreamWriter.h"

#include "Tracks/GPXNamespaces.h"
#include "Tracks/GPXTime.h"
#include "Tracks/XMLText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int DECIMALS = 8;
constexpr double DECIMAL_SCALE = 1e8;  // 10^DECIMALS
// Below this magnitude value * 1e8 stays under 2^53 with an error well below
// the rounding margin, so the fast formatting is exact.
constexpr double FAST_FORMAT_LIMIT = 1e6;
// Scaled values this close to a rounding tie go through printf, which rounds the
// exact binary value.
constexpr double TIE_MARGIN = 0.02;
constexpr int INDENT = 2;  // [spaces] per level
constexpr int MAX_DEPTH = 8;

constexpr char XML_DECLARATION[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n";

inline std::size_t len(const char* s) { return std::strlen(s); }

}  // namespace

GPXStreamWriter::GPXStreamWriter(GPXOutput& out) : out(out) { buffer.reserve(FLUSH_THRESHOLD + 4096); }

std::size_t GPXStreamWriter::formatCoordinate(double value, char* out) {
    if (std::isfinite(value) && std::fabs(value) < FAST_FORMAT_LIMIT) {
        const double scaled = std::fabs(value) * DECIMAL_SCALE;
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > TIE_MARGIN) {
            std::uint64_t units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            char digits[24];
            int count = 0;
            do {
                digits[count++] = static_cast<char>('0' + units % 10);
                units /= 10;
            } while (units != 0 || count <= DECIMALS);
            char* p = out;
            if (std::signbit(value)) *p++ = '-';
            while (count > DECIMALS) *p++ = digits[--count];
            *p++ = '.';
            while (count > 0) *p++ = digits[--count];
            *p = '\0';
            return static_cast<std::size_t>(p - out);
        }
    }
    const int n = std::snprintf(out, NUMBER_TEXT_SIZE, "%.8f", value);
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

void GPXStreamWriter::raw(const char* data, std::size_t length) { buffer.append(data, length); }

void GPXStreamWriter::raw(const char* text) { buffer.append(text); }

void GPXStreamWriter::flushIfFull() {
    if (buffer.size() >= FLUSH_THRESHOLD) {
        out.write(buffer.data(), buffer.size());
        buffer.clear();
    }
}

void GPXStreamWriter::newLineAndIndent(int level, bool opening) {
    raw('\n');
    // The serialiser leaves a blank line before each child of the root and
    // before the root's end tag.
    if ((opening && level == 1) || (!opening && level == 0)) raw('\n');
    buffer.append(static_cast<std::size_t>(level * INDENT), ' ');
}

void GPXStreamWriter::openChild() {
    if (depth < 0) return;
    if (startTagOpen) {
        raw('>');
        startTagOpen = false;
    }
    hasChildren[depth] = true;
    newLineAndIndent(depth + 1, true);
}

void GPXStreamWriter::beginElement(const char* name, std::size_t nameLength) {
    openChild();
    raw('<');
    raw(name, nameLength);
    ++depth;
    if (depth < MAX_DEPTH) hasChildren[depth] = false;
    startTagOpen = true;
}

void GPXStreamWriter::closeStartTag() {
    raw('>');
    startTagOpen = false;
}

void GPXStreamWriter::endElement(const char* name, std::size_t nameLength) {
    if (startTagOpen) {
        raw("/>", 2);
        startTagOpen = false;
    } else {
        if (hasChildren[depth]) newLineAndIndent(depth, false);
        raw("</", 2);
        raw(name, nameLength);
        raw('>');
    }
    --depth;
}

void GPXStreamWriter::textElement(const char* name, std::size_t nameLength, const char* text, std::size_t textLength) {
    openChild();
    raw('<');
    raw(name, nameLength);
    raw('>');
    raw(text, textLength);
    raw("</", 2);
    raw(name, nameLength);
    raw('>');
}

void GPXStreamWriter::textElement(const char* name, const std::string& text) {
    openChild();
    const std::size_t nameLength = len(name);
    raw('<');
    raw(name, nameLength);
    raw('>');
    escaped(text, false);
    raw("</", 2);
    raw(name, nameLength);
    raw('>');
    flushIfFull();
}

void GPXStreamWriter::numberElement(const char* name, std::size_t nameLength, double value) {
    char number[NUMBER_TEXT_SIZE];
    textElement(name, nameLength, number, formatCoordinate(value, number));
}

void GPXStreamWriter::escaped(const std::string& text, bool attribute) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    while (n > 0) {
        // Copy runs of plain characters in one go.
        std::size_t run = 0;
        while (run < n && p[run] >= 0x20 && p[run] < 0x80 && p[run] != '&' && p[run] != '<' && p[run] != '>' &&
               p[run] != '"')
            ++run;
        if (run > 0) {
            raw(reinterpret_cast<const char*>(p), run);
            p += run;
            n -= run;
            continue;
        }
        const unsigned char c = *p;
        std::size_t step = 1;
        switch (c) {
        case '&': raw("&amp;"); break;
        case '<': raw("&lt;"); break;
        case '>':
            if (attribute)
                raw('>');
            else
                raw("&gt;");
            break;
        case '"':
            if (attribute)
                raw("&quot;");
            else
                raw('"');
            break;
        case '\r': raw("&#xD;"); break;
        case '\n':
            if (attribute)
                raw("&#xA;");
            else
                raw('\n');
            break;
        case '\t':
            if (attribute)
                raw("&#x9;");
            else
                raw('\t');
            break;
        default: {
            step = xmltext::validXmlSequence(p, n);
            if (step == 0) {
                raw('?');
                step = 1;
            } else {
                raw(reinterpret_cast<const char*>(p), step);
            }
        }
        }
        p += step;
        n -= step;
    }
}

void GPXStreamWriter::beginDocument(const std::string& creator) {
    raw(XML_DECLARATION, sizeof(XML_DECLARATION) - 1);
    beginElement("gpx", 3);
    // Attributes in the order the DOM serialiser writes them: the default
    // namespace first, the others sorted by name.
    raw(" xmlns=\"");
    raw(gpxns::GPX_1_1);
    raw("\" creator=\"");
    escaped(creator, true);
    raw("\" version=\"1.1\" xmlns:");
    raw(gpxns::PRIVATE_PREFIX);
    raw("=\"");
    raw(gpxns::PRIVATE);
    raw("\" xmlns:xsi=\"");
    raw(gpxns::XML_SCHEMA_INSTANCE);
    raw("\" xsi:schemaLocation=\"");
    raw(gpxns::GPX_1_1);
    raw(' ');
    raw(gpxns::GPX_1_1);
    raw("/gpx.xsd ");
    raw(gpxns::PRIVATE);
    raw(' ');
    raw(gpxns::PRIVATE);
    raw("/svk.xsd\"");
}

void GPXStreamWriter::beginTrack(const std::string& comment, const std::string& pilot, const std::string& type,
                                 const std::string& ident) {
    beginElement("trk", 3);
    if (!comment.empty()) textElement("desc", comment);
    beginElement("extensions", 10);
    if (!pilot.empty()) textElement("svk:pilot", pilot);
    if (!type.empty()) textElement("svk:type", type);
    if (!ident.empty()) textElement("svk:ident", ident);
    endElement("extensions", 10);
    beginElement("trkseg", 6);
}

void GPXStreamWriter::pointAttributes(double lat, double lon) {
    // GPX longitudes stop short of 180: the same meridian is written as -180 (also what
    // rounds up to 180 at eight decimals).
    if (lon >= LONGITUDE_ROUNDING_TO_180) lon -= 360.0;
    char number[NUMBER_TEXT_SIZE];
    raw(" lat=\"", 6);
    raw(number, formatCoordinate(lat, number));
    raw("\" lon=\"", 7);
    raw(number, formatCoordinate(lon, number));
    raw('"');
}

void GPXStreamWriter::trackPoint(double lat, double lon, double alt, long time, double pressureAltitude) {
    beginElement("trkpt", 5);
    pointAttributes(lat, lon);
    if (!std::isnan(alt)) numberElement("ele", 3, alt);
    if (time != 0) {
        char text[gpxtime::TEXT_LENGTH + 1];
        textElement("time", 4, text, gpxtime::formatTime(time, text));
    }
    if (!std::isnan(pressureAltitude)) {
        beginElement("extensions", 10);
        numberElement("svk:pressureAltitude", 20, pressureAltitude);
        endElement("extensions", 10);
    }
    endElement("trkpt", 5);
    flushIfFull();
}

void GPXStreamWriter::endTrack() {
    endElement("trkseg", 6);
    endElement("trk", 3);
    flushIfFull();
}

void GPXStreamWriter::waypoint(double lat, double lon, double alt, long time, const std::string& name,
                               const std::string& comment, const std::string& description, const std::string& symbol) {
    beginElement("wpt", 3);
    pointAttributes(lat, lon);
    if (!std::isnan(alt)) numberElement("ele", 3, alt);
    if (time != 0) {
        char text[gpxtime::TEXT_LENGTH + 1];
        textElement("time", 4, text, gpxtime::formatTime(time, text));
    }
    if (!name.empty()) textElement("name", name);
    if (!comment.empty()) textElement("cmt", comment);
    if (!description.empty()) textElement("desc", description);
    if (!symbol.empty()) textElement("sym", symbol);
    endElement("wpt", 3);
    flushIfFull();
}

void GPXStreamWriter::endDocument() {
    endElement("gpx", 3);
    raw('\n');
    out.write(buffer.data(), buffer.size());
    buffer.clear();
}
