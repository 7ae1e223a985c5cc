// The demo map: a shaded relief of the demo terrain with a coordinate grid, written as a
// georeferenced GeoTIFF (WGS84 longitude and latitude) for the Maps folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

class DemoTerrain;

struct DemoMapImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width x height x 3, top row first
    // GDAL geotransform: origin longitude, pixel width, 0, origin latitude, 0, -pixel height.
    double geoTransform[6] = {0, 1, 0, 0, 0, -1};
};

class DemoMap {
  public:
    // Degrees between two grid lines.
    static constexpr double GRID_STEP_DEG = 0.05;
    // Default size: just under 2048 texels on each side, about 22 m a pixel.
    static constexpr int DEFAULT_WIDTH = 1900;
    static constexpr int DEFAULT_HEIGHT = 2000;

    explicit DemoMap(const DemoTerrain& terrain) : terrain(terrain) {}

    // Renders the whole area of the terrain's elevation grid.
    DemoMapImage render(int width, int height) const;
    // Writes the image as a GeoTIFF through a temporary file. Throws IOException.
    static void writeGeoTiff(const DemoMapImage& image, const std::string& path);

  private:
    const DemoTerrain& terrain;
};

}  // namespace demo
