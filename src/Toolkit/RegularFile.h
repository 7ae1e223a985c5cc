// Reading only plain files from folders the user fills (DEMs, maps, settings, documents).
// Opening a FIFO for reading waits for a writer that may never come, and a device or a
// socket is no data; a symbolic link counts as what it points to.
#pragma once

#include <string>

// "" when `path` names a regular file (through any symbolic links); otherwise why not, in
// words that follow "path: " in a message: "it is a FIFO", "it is a folder", or the
// system's text of the error ("No such file or directory", "Permission denied").
std::string whyNotRegularFile(const std::string& path);

inline bool isRegularFile(const std::string& path) { return whyNotRegularFile(path).empty(); }

// For the tolerant folder walks: true when path names something other than a regular
// file (a FIFO, a folder, a device, a socket), after writing "Skipped <path>: it is a FIFO"
// as one line on standard error. False for a regular file and for a path that cannot be
// examined at all (missing, no permission): opening it reports that in the caller's words.
bool skipIfNotRegularFile(const std::string& path);

// Opens `path` for reading when it is a regular file, without ever blocking: the path is
// checked before the open (so that no device is opened), the descriptor is checked again
// after it (the entry may have been replaced in between). Returns the descriptor, in
// blocking mode and closed on exec, or -1 with `reason` set as whyNotRegularFile does.
int openRegularFile(const std::string& path, std::string& reason);
