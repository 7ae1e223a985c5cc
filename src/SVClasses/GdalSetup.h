// Keeps GDAL inside the files it is given: no network drivers, no raw or scripted VRT
// bands, side files whose only source is an image of their own folder, and no dataset
// whose declared size is absurd. Every map the program opens goes through openRaster.
#pragma once

#include <memory>
#include <string>

class GDALDataset;

// Closes a dataset with GDALClose.
struct GDALDatasetCloser {
    void operator()(GDALDataset* dataset) const;
};
using GDALDatasetPtr = std::unique_ptr<GDALDataset, GDALDatasetCloser>;

class GdalSetup {
  public:
    // Largest raster side and pixel count a map may declare.
    static constexpr long long MAX_RASTER_SIDE = 1LL << 20;
    static constexpr long long MAX_RASTER_PIXELS = 1LL << 31;
    // Most bands a map may have: the texture's layouts are grey (or palette), grey and
    // alpha, RGB and RGBA.
    static constexpr int MAX_MAP_BANDS = 4;

    // Sets the safety configuration, bounds GDAL's block cache (unless GDAL_CACHEMAX is set)
    // and registers every raster driver but the network ones.
    // Safe to call more than once.
    static void registerDrivers();

    // Opens a raster for reading (registering the drivers first if start-up has not). The file
    // must pass checkPlainFiles. A ".vrt" file (any case) must pass checkSideFile and is opened by the VRT driver
    // only; any other file is opened by the registered drivers except those that read other datasets (VRT and the
    // like). The size must pass hasSaneSize and the band count be at most MAX_MAP_BANDS. Null when GDAL cannot open the
    // file or it is refused; a refusal writes one line with the reason to the error stream.
    static GDALDatasetPtr openRaster(const std::string& path);

    // Whether GDAL can open the file without waiting for ever: it must be a regular file (or a
    // link to one), and its folder must hold no FIFO, device or socket, since GDAL reads
    // companion files of many names beside an image (a.png.aux.xml, a.wld, a_rpc.txt, ...)
    // and the source of a side file. reason tells why not.
    static bool checkPlainFiles(const std::string& path, std::string& reason);

    // Whether a side file only describes an image of its own folder, with at most
    // MAX_MAP_BANDS bands (counted in the text, before GDAL or the XML parser builds
    // anything per band); reason tells why not.
    static bool checkSideFile(const std::string& path, std::string& reason);

    // Width and height between 1 and MAX_RASTER_SIDE, at most MAX_RASTER_PIXELS pixels.
    static bool hasSaneSize(const GDALDataset& dataset);

    // Whether the named driver may open a file the program was given directly.
    static bool isDriverAllowedForImages(const std::string& driverName);
};
