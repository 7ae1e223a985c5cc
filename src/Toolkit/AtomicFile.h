// Saving a whole file so that a crash or a full disk never leaves it truncated:
// the contents go to a new file in the same folder, which is flushed to disk and
// then renamed over the target in one step (see Toolkit/SafeFileWriter.h, which streams).
#pragma once

#include <string>

// Replaces the file at `path` with `contents`. An existing file keeps its
// permission bits; a new one gets 0666 less the process umask. Returns false when
// any step fails (errno tells why); the target is then untouched and the
// temporary file removed. Callers throw their own IOException message.
bool writeFileAtomically(const std::string& path, const std::string& contents);
