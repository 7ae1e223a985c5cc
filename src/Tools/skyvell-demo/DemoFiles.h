// File helpers of the demo generator.
#pragma once

#include <string>

namespace demo {

// Writes the bytes through a temporary file in the same folder, then renames it into
// place, creating the folder when needed. Throws IOException on failure.
void writeFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace demo
