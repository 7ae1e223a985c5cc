// Writes a track as an IGC flight log: the header, the comment as L records, the task
// as C records and one B record per fix. Every line ends with CR LF.
#pragma once

#include <cstddef>

class Track;

namespace igc {

// Line end of every written line.
extern const char* const LINE_END;

// A block allocated with the C allocator; the receiver releases it with free().
struct Block {
    char* data = nullptr;
    std::size_t length = 0;
};

// The whole log of `track` (which must have at least one fix). Bytes of value 128 or
// more in texts are written as '?'; line breaks inside header texts and turnpoint
// names as spaces, so that no text can start a record of its own.
// Throws std::bad_alloc when memory runs out.
Block writeTrack(const Track& track);

}  // namespace igc
