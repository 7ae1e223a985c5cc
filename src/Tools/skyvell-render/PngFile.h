// Writing an RGB picture as a PNG file through GDAL's PNG driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// rgb holds width x height x 3 bytes, top row first. The file is written next to its
// final name and renamed into place. Throws IOException on failure.
void writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);
