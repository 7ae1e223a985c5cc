// The "Web map tiles" service: the tiles of a {z}/{x}/{y} URL template that cover an area
// at one zoom, assembled into one GeoTIFF in Web Mercator (EPSG:3857) whose geotransform
// is that of its tiles. The desktop fetches the tiles (two at a time, through a disk
// cache); this class says which, checks the limit, and writes the image.
#pragma once

#include "Maps/MapsDownload.h"

#include <vector>

class TileMapsDownload : public MapsDownload {
  public:
    static constexpr int MAX_ZOOM = 19;
    static constexpr int DEFAULT_MAX_TILES = 100;
    // Half the width of the Web Mercator square [m].
    static constexpr double MERCATOR_HALF = 20037508.342789244;
    static constexpr double MAX_LATITUDE = 85.0511287798066;
    static const char* const TYPE_NAMES[2];

    struct TileKey {
        int z, x, y;
    };

    TileMapsDownload();

    // The tile URL template with {z}, {x} and {y}; also the service's address.
    void setTemplate(const std::string& urlTemplate) { setServerAddress(urlTemplate); }
    void setZoom(int z);
    int getZoom() const { return zoom; }
    void setMaxTiles(int count);
    int getMaxTiles() const { return maxTiles; }

    // The tiles covering the area, row after row from the north-west.
    std::vector<TileKey> tiles() const;
    void tileRange(int& x0, int& y0, int& x1, int& y1) const;
    std::string tileURL(const TileKey& key) const;
    // Where a tile of this template lives in the cache folder.
    std::string tileCacheFile(const std::string& cacheRoot, const TileKey& key) const;
    // Throws IOException when the area needs more tiles than the limit.
    void checkTileCount() const;
    // Largest tile reply accepted [bytes].
    static long long getMaxTileBytes() { return 2LL << 20; }

    // Writes the tiles (files in tiles() order, each a square image of one size) into one
    // RGB GeoTIFF at outputFile. Throws IOException naming the tile that GDAL refused.
    void writeAssembledImage(const std::vector<std::string>& tileFiles, const std::string& outputFile);
    // The geotransform of the assembled image for a tile size [pixels].
    void assembledTransform(int tileSize, double transform[6]) const;

    const char* getFileExtension() const override { return "tif"; }
    std::string getOutputFileName() const override { return fileName; }
    void setOutputFileName(const std::string& name) override;
    const char* const* getUserSelectableTypes() const override { return TYPE_NAMES; }
    void setUserSelectedType(int) override {}
    int getUserSelectedType() const override { return 0; }
    bool isProjected() const override { return false; }
    void getMaxDimensions(int& w, int& h) const override;
    int getNumberOfBands() const override { return 3; }
    void setExtents(double w, double h) override;
    void getExtents(double& w, double& h) const override;
    void setReference(double lon, double lat) override;
    void getReference(double& lon, double& lat) const override;
    // The scale follows the zoom: a scale picks the zoom whose pixels are nearest to it.
    void setXScale(double s) override;
    void setYScale(double) override {}
    double getXScale() const override;
    double getYScale() const override;
    // The size follows the zoom and the area.
    void setSize(int, int) override {}
    void getSize(int& w, int& h) const override;
    void setProgressListener(ProgressListener* listener) override { progressListener = listener; }
    void processDownloadedFile() override;
    // The first tile's URL; empty without a template.
    std::string getURLToDownload() const override;

    void setBox(double west, double south, double east, double north);

  private:
    void regenerateName();
    void assemble(const std::vector<std::string>& tileFiles, const std::string& outputFile);

    bool autoFileName = true;
    std::string fileName;
    double west = 0, south = 0, east = 1, north = 1;
    int zoom = 10;
    int maxTiles = DEFAULT_MAX_TILES;
    int tileSize = 256;
    ProgressListener* progressListener = nullptr;
};
