// A map side file opened through SVClasses/GdalSetup.h the way the map library opens the
// ".vrt" files of its folder: the side-file check first, then GDAL's VRT driver on what
// the check lets through. The folder holds one small PNG, the image a side file may
// describe. A map that opens has its corners turned into latitude and longitude, as the
// draping does. Nothing here throws but the documented std::runtime_error of a map
// without geotransform.
#include "SVClasses/GDALUtils.h"
#include "SVClasses/GdalSetup.h"
#include "support/FuzzSupport.h"

#include <cpl_error.h>
#include <gdal_priv.h>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int IMAGE_SIDE = 8;  // [pixels]

// The image the side files name ("img.png", relative to the side file).
void writeImage() {
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
    FUZZ_CHECK(mem && png);
    GDALDatasetPtr pixels(mem->Create("", IMAGE_SIDE, IMAGE_SIDE, 1, GDT_Byte, nullptr));
    FUZZ_CHECK(pixels != nullptr);
    const std::string path = fuzz::ScratchFolder::path() + "/img.png";
    GDALDatasetPtr copy(png->CreateCopy(path.c_str(), pixels.get(), FALSE, nullptr, nullptr, nullptr));
    FUZZ_CHECK(copy != nullptr);
}

void corners(GDALDataset* dataset) {
    const double width = dataset->GetRasterXSize();
    const double height = dataset->GetRasterYSize();
    for (const auto& [px, py] : {std::pair{0.0, 0.0}, {width, 0.0}, {0.0, height}, {width, height}}) {
        double x = px, y = py;
        try {
            image2LatLon(dataset, x, y);
        } catch (const std::runtime_error&) {
            return;
        }
        latLon2Image(dataset, x, y);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStandardError();
    GdalSetup::registerDrivers();
    CPLSetErrorHandler(CPLQuietErrorHandler);
    writeImage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFolder::write("map.png.vrt", data, size);
    GDALDatasetPtr dataset = GdalSetup::openRaster(path);
    if (!dataset) return 0;
    FUZZ_CHECK(GdalSetup::hasSaneSize(*dataset));
    corners(dataset.get());
    return 0;
}
