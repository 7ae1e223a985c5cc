// Writes a GPX 1.1 document element by element, in the layout a pretty-printing
// DOM serialiser gives the tree (two-space indent, a blank line before each child
// of the root, empty elements as <x/>), without building the tree: memory stays
// constant however many points are written.
//
// Order of calls, which gives the element order the GPX 1.1 schema asks for:
// beginDocument, waypoint..., then for each track beginTrack, trackPoint...,
// endTrack, then endDocument.
//
// Texts are UTF-8. Bytes that are not valid UTF-8 and characters XML 1.0 does
// not allow (control characters other than tab, line feed and carriage return)
// are written as '?', so the document always parses again.
#pragma once

#include "Tracks/GPXOutput.h"

#include <limits>
#include <string>

class GPXStreamWriter {
  public:
    explicit GPXStreamWriter(GPXOutput& out);
    GPXStreamWriter(const GPXStreamWriter&) = delete;
    GPXStreamWriter& operator=(const GPXStreamWriter&) = delete;

    void beginDocument(const std::string& creator);
    void waypoint(double lat, double lon, double alt, long time, const std::string& name, const std::string& comment,
                  const std::string& description, const std::string& symbol);
    // The comment as "desc" when not empty, then pilot, glider type and glider id
    // inside "extensions" (written even when empty), then opens the segment.
    void beginTrack(const std::string& comment, const std::string& pilot, const std::string& type,
                    const std::string& ident);
    // alt NaN: no "ele"; time 0: no "time". A pressure altitude that is not NaN follows in
    // the point's "extensions" as "svk:pressureAltitude" (metres, 8 decimals).
    void trackPoint(double lat, double lon, double alt, long time,
                    double pressureAltitude = std::numeric_limits<double>::quiet_NaN());
    void endTrack();
    // Closes the root and hands every pending byte to the output.
    void endDocument();

    // Room formatCoordinate may need: sign, 309 integer digits, point, 8 decimals, zero.
    static constexpr std::size_t NUMBER_TEXT_SIZE = 330;
    // Fixed notation with exactly 8 decimals, as printf("%.8f") writes it, into
    // out (NUMBER_TEXT_SIZE bytes); returns the number of characters.
    static std::size_t formatCoordinate(double value, char* out);
    // Smallest longitude that eight decimals write as 180.
    static constexpr double LONGITUDE_ROUNDING_TO_180 = 179.999999995;

  private:
    static constexpr std::size_t FLUSH_THRESHOLD = 64 * 1024;  // [bytes] held before handing them on

    void openChild();
    void beginElement(const char* name, std::size_t nameLength);
    void closeStartTag();
    void endElement(const char* name, std::size_t nameLength);
    void textElement(const char* name, std::size_t nameLength, const char* text, std::size_t textLength);
    void textElement(const char* name, const std::string& text);
    void numberElement(const char* name, std::size_t nameLength, double value);
    void pointAttributes(double lat, double lon);
    void newLineAndIndent(int level, bool opening);
    void escaped(const std::string& text, bool attribute);
    void raw(const char* data, std::size_t length);
    void raw(const char* text);
    void raw(char c) { buffer.push_back(c); }
    void flushIfFull();

    GPXOutput& out;
    std::string buffer;
    // Open elements: depth 0 is the root. hasChildren tells whether an element's
    // start tag was closed with '>' (it got content) or is still open.
    int depth = -1;
    bool startTagOpen = false;
    bool hasChildren[8] = {};
};
