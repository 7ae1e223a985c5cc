// Elevation files GDAL reads as they are downloaded: SRTM tiles (.hgt, .hgt.zip) and
// GeoTIFF grids in geographic coordinates. They join the catalogue beside the header
// pairs and are cut into the same blocks, so that one sampling serves every source.
#pragma once

#include "Elevation/Elevation.h"

#include <string>
#include <vector>

class GdalDem {
  public:
    // Whether the file name is one of an elevation file GDAL reads (.hgt, .hgt.zip, .tif,
    // .tiff, in any case).
    static bool isGdalDemName(const std::string& name);

    // Fills header from the file at path: the centre of its north-west sample, its spacing,
    // size and data file. False, with the reason, for a file GDAL cannot open or that is not
    // one north-up band of heights over longitude and latitude.
    static bool describe(const std::string& path, Elevation::DemHeader& header, std::string& reason);

    // Reads columns x rows samples from (firstColumn, firstRow) into out, north row first,
    // heights rounded to whole metres and missing ones (the band's no-data value, NaN, or
    // beyond the 16-bit range) set to missing. Throws IOException when the file cannot be
    // read.
    static void readBlock(const Elevation::DemHeader& header, int firstColumn, int firstRow, int columns, int rows,
                          short* out, short missing);

    // Every step-th row of the whole grid (rows 0, step, 2 step, ...), the same way.
    static std::vector<short> readEveryNthRow(const Elevation::DemHeader& header, int step, short missing);
};
