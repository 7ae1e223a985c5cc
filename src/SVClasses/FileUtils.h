// Creating the support folders and files on first start.
#pragma once

#include <string>

// Does nothing when anything at all exists at `path` (folder, file, link, ...);
// otherwise creates the folder with permissions 0700. Throws IOException
// "Could not create folder '<path>' : <system error text>" on failure.
void checkOrCreateDirectory(const std::string& path);

// Does nothing when anything exists at `path`; otherwise creates an empty file with
// permissions 0600. Throws IOException "Could not create file '<path>' : <error>".
void checkOrCreateFile(const std::string& path);
