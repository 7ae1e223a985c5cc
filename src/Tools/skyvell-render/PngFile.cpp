#include "PngFile.h"

#include "Toolkit/Exceptions.h"

#include <gdal_priv.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

void writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0 || rgb.size() != static_cast<std::size_t>(width) * height * 3)
        throw IllegalArgumentException("Picture size does not match its pixels");
    GDALAllRegister();
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
    if (!mem || !png) throw IOException("Could not get GDAL's PNG driver");

    GDALDataset* src = mem->Create("", width, height, 3, GDT_Byte, nullptr);
    if (!src) throw IOException("Could not create picture in memory");
    int bands[3] = {1, 2, 3};
    const CPLErr err = src->RasterIO(GF_Write, 0, 0, width, height, const_cast<std::uint8_t*>(rgb.data()), width,
                                     height, GDT_Byte, 3, bands, 3, static_cast<GSpacing>(width) * 3, 1, nullptr);
    if (err != CE_None) {
        GDALClose(src);
        throw IOException("Could not fill picture in memory");
    }

    namespace fs = std::filesystem;
    const std::string temp = path + ".tmp" + std::to_string(getpid()) + ".png";
    CPLPushErrorHandler(CPLQuietErrorHandler);
    GDALDataset* out = png->CreateCopy(temp.c_str(), src, FALSE, nullptr, nullptr, nullptr);
    CPLPopErrorHandler();
    GDALClose(src);
    std::error_code ec;
    if (!out) {
        fs::remove(temp, ec);
        throw IOException("Could not write picture (" + path + ")");
    }
    GDALClose(out);
    // GDAL may leave a side file with statistics; a picture needs none.
    fs::remove(temp + ".aux.xml", ec);
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw IOException("Could not write picture (" + path + ")");
    }
}
