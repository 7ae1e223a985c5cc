// Parses GPX text with the XML library's SAX2 reader into tracks and waypoints
// (see GPXSaxHandler for what is read).
//
// The parser is set up for untrusted files: no validation, no schema, no
// external DTD and no external entity is ever loaded (the library's default
// resolution is switched off), entity expansion is bounded by a security
// manager, the parser's own memory by an XMLMemoryBudget of MAX_PARSER_MEMORY,
// and the handler refuses entity declarations and documents beyond its bounds
// (depth, attributes, namespace declarations, length of a kept text). So a
// hostile document is refused in bounded memory and time; what is read grows
// only with the size of the input.
//
// Any parse problem or refusal writes the reason to the error stream and throws
// BadDataException "The document could not be opened. There were errors while
// parsing the GPX document."; an undecodable time throws BadDataException
// "Could not decode time" (or "... time offset"). Nothing partial is returned.
#pragma once

#include "Tracks/GPXSaxHandler.h"

#include <cstddef>
#include <istream>
#include <string>

class GPXReader {
  public:
    // Entity references expanded at most per document.
    static constexpr unsigned ENTITY_EXPANSION_LIMIT = 10000;
    // [bytes] the parser may hold at once. Real GPX needs well under a megabyte
    // (texts reach the handler piecewise); the parser's time on one start tag
    // grows with the square of what it holds for it.
    static constexpr std::size_t MAX_PARSER_MEMORY = 8 << 20;

    static GPXContent read(const void* data, std::size_t length);
    // Reads straight from the stream, so large files need no copy in memory.
    static GPXContent read(std::istream& in, const std::string& name);
};
