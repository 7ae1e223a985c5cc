// The DEM catalogue: every DEM file pair, SRTM tile and GeoTIFF grid of the DEMs folder, the blocks cut out of them
// for the areas the scene shows, and height queries over those blocks.
#pragma once

#include "Toolkit/GTObservable.h"
#include "Toolkit/Geometry.h"

#include <string>
#include <vector>

class DemBuffer;
class GTColorGradient;

class Elevation : public GTObservable {
  public:
    // Sampling modes; the values are stored in the settings.
    enum Interpolation { None = 0, Bilinear = 1, Bilinear2 = 2, Bicubic = 3 };

    // One DEM file pair.
    struct DemHeader {
        GTRectangle area;  // x west, y north, width eastward, height southward (degrees)
        int columns = 0;
        int rows = 0;
        double gridx = 0.0;    // degrees of longitude between two columns
        double gridy = 0.0;    // degrees of latitude between two rows
        std::string filename;  // full path of the data file
        int nodata = 0;
        bool topbottom = false;
        // An SRTM tile or GeoTIFF read through GDAL (Elevation/GdalDem) rather than a header
        // pair; its blocks hold missing samples as nodata already.
        bool throughGdal = false;
    };

    // Height value meaning "no data".
    static const float NODATA;
    // Change name sent when the sampling mode changes.
    static const char* const INTERPOLATION;
    // Sub-folder of the DEM folder where terrain fetched from the web is kept; the scan
    // reads its SRTM tiles and GeoTIFF grids with those of the folder itself.
    static const char* const FETCHED_FOLDER;

    static Elevation& shared();

    ~Elevation() override;
    Elevation(const Elevation&) = delete;
    Elevation& operator=(const Elevation&) = delete;

    // Rebuilds the catalogue from the folder; throws IOException when it cannot be read.
    // A header, or the data file it names, that is not a regular file (a FIFO, a folder,
    // a link to either) drops that DEM with a line on standard error. SRTM tiles (.hgt,
    // .hgt.zip) and GeoTIFF grids in geographic coordinates (.tif, .tiff) are catalogued as
    // they are; one GDAL cannot read as such is dropped with a line on standard error.
    // Those of the FETCHED_FOLDER sub-folder follow those of the folder itself.
    void scanDir(const std::string& directory);
    // Cuts the block of the first DEM holding the whole rectangle; false when none does.
    // Voids (the DEM's no-data value, SRTM's -32768) are filled from the samples around them
    // (Elevation/VoidFill); those too large to guess stay missing. Throws IOException on file errors.
    bool loadArea(const GTRectangle& rectangle);
    // Height from the loaded blocks, NODATA where none covers the point.
    float getElevation(double latitude, double longitude) const;
    // Heights of a grid of points, row after row from the north, into out (columns x rows
    // values): point (column, row) lies at latitude north - latStep * row and longitude
    // west + lonStep * column. The same values as getElevation point by point, faster when
    // one block holds the whole grid.
    void getElevations(double north, double west, double latStep, double lonStep, int columns, int rows,
                       float* out) const;

    Interpolation getInterpolation() const { return interpolation; }
    // Values outside the enumeration are ignored.
    void setInterpolation(int mode);

    int numberOfDEMs() const { return static_cast<int>(dems.size()); }
    const DemHeader* getHeader(int position) const;

    // Shaded colour image of one catalogued DEM (RGB, 3 bytes a pixel, north row first),
    // allocated with malloc; the caller frees it. Throws IOException on file errors.
    void makeImage(int position, int& width, int& height, unsigned char*& pixels,
                   const GTColorGradient* gradient) const;

    // Loaded blocks in load order (read-only view).
    const std::vector<DemBuffer*>& getBuffers() const { return buffers; }
    // Releases every loaded block; for tests and tools that reuse the instance.
    void clearBuffers();

  private:
    Elevation();
    // Catalogues the SRTM tile or GeoTIFF grid at path, or says on standard error why not.
    void addGdalDem(const std::string& path);
    void scanFetchedFolder(const std::string& folder);

    static Elevation elev;

    std::vector<DemHeader> dems;
    std::vector<DemBuffer*> buffers;
    Interpolation interpolation = Bicubic;
};
