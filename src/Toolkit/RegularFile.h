// Reading only plain files from folders the user fills (DEMs, maps, settings, documents).
// Opening a FIFO for reading waits for a writer that may never come, and a device or a
// socket is no data; a symbolic link counts as what it points to.
#pragma once

#include <string>

// "" when `path` names a regular file (through any symbolic links); otherwise why not, in
// words that follow the path in a message: "is a FIFO", "is a folder", "does not exist", ...
std::string whyNotRegularFile(const std::string& path);

inline bool isRegularFile(const std::string& path) { return whyNotRegularFile(path).empty(); }

// Opens `path` for reading when it is a regular file, without ever blocking: the path is
// checked before the open (so that no device is opened), the descriptor is checked again
// after it (the entry may have been replaced in between). Returns the descriptor, in
// blocking mode and closed on exec, or -1 with `reason` set as whyNotRegularFile does.
int openRegularFile(const std::string& path, std::string& reason);
