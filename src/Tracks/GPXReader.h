// Parses GPX text with the XML library's SAX2 reader into tracks and waypoints
// (see GPXSaxHandler for what is read).
//
// The parser is set up for untrusted files: no validation, no schema, no
// external DTD and no external entity is ever loaded (the library's default
// resolution is switched off), entity expansion is bounded by a security
// manager, and element nesting deeper than GPXSaxHandler::MAX_DEPTH is refused.
//
// Any parse problem writes the parser's messages to the error stream and throws
// BadDataException "The document could not be opened. There were errors while
// parsing the GPX document."; an undecodable time throws BadDataException
// "Could not decode time" (or "... time offset"). Nothing partial is returned.
#pragma once

#include "Tracks/GPXSaxHandler.h"

#include <istream>
#include <string>

class GPXReader {
  public:
    // Entity references expanded at most per document.
    static constexpr unsigned ENTITY_EXPANSION_LIMIT = 10000;

    static GPXContent read(const void* data, std::size_t length);
    // Reads straight from the stream, so large files need no copy in memory.
    static GPXContent read(std::istream& in, const std::string& name);
};
