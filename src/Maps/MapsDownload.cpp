#include "Maps/MapsDownload.h"

#include "SVClasses/GdalSetup.h"
#include "Toolkit/Exceptions.h"

#include <gdal_priv.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <vector>

MapsDownload::~MapsDownload() = default;

void MapsDownload::setServerAddress(const std::string& address) {
    server = address;
    while (!server.empty() && (server.back() == '/' || server.back() == ' ')) server.pop_back();
    while (!server.empty() && server.front() == ' ') server.erase(server.begin());
}

long long MapsDownload::getMaxReplyBytes() const {
    int w = 0;
    int h = 0;
    getSize(w, h);
    const long long raw = static_cast<long long>(w) * h * getNumberOfBands();
    return raw + raw / 10 + (1LL << 20);
}

std::string MapsDownload::number(double value) {
    std::ostringstream s;
    s << value;
    return s.str();
}

std::string MapsDownload::fixed4(double value) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(4) << value;
    return s.str();
}

std::string MapsDownload::queryEscape(const std::string& text) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : text) {
        if (std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += HEX[ch >> 4];
            out += HEX[ch & 15];
        }
    }
    return out;
}

bool MapsDownload::isWholeImage(GDALDataset& image, std::string& reason) const {
    int w = 0;
    int h = 0;
    getSize(w, h);
    if (image.GetRasterXSize() != w || image.GetRasterYSize() != h) {
        reason = "the image is " + std::to_string(image.GetRasterXSize()) + " x " +
                 std::to_string(image.GetRasterYSize()) + " pixels, not the " + std::to_string(w) + " x " +
                 std::to_string(h) + " asked for";
        return false;
    }
    // Every row decoded, in strips: a truncated or corrupt reply fails here, not in the texture.
    const int bands = image.GetRasterCount();
    constexpr int STRIP = 64;
    std::vector<GByte> strip(static_cast<std::size_t>(w) * STRIP);
    GDALRasterBand* first = image.GetRasterBand(1);
    const GDALColorTable* palette =
        first->GetColorInterpretation() == GCI_PaletteIndex ? first->GetColorTable() : nullptr;
    for (int b = 1; b <= bands; ++b)
        for (int row = 0; row < h; row += STRIP) {
            const int rows = std::min(STRIP, h - row);
            CPLErrorReset();
            if (image.GetRasterBand(b)->RasterIO(GF_Read, 0, row, w, rows, strip.data(), w, rows, GDT_Byte, 0, 0) !=
                    CE_None ||
                CPLGetLastErrorType() >= CE_Failure) {
                reason = CPLGetLastErrorMsg()[0] ? CPLGetLastErrorMsg() : "the image data is damaged";
                return false;
            }
            if (b == 1 && palette)
                for (std::size_t i = 0; i < static_cast<std::size_t>(w) * rows; ++i)
                    if (strip[i] >= palette->GetColorEntryCount()) {
                        reason = "a pixel names a colour its palette does not have";
                        return false;
                    }
        }
    return true;
}

void MapsDownload::checkDownloadedImage(const std::string& file) const {
    std::string reason;
    CPLErrorReset();
    GDALDatasetPtr image = GdalSetup::checkPlainFiles(file, reason) ? GdalSetup::openRaster(file) : nullptr;
    if (!image) {
        if (reason.empty()) reason = CPLGetLastErrorMsg()[0] ? CPLGetLastErrorMsg() : "not an image GDAL reads";
        throw IOException(openFailureText() + file + ": " + reason);
    }
    if (!isWholeImage(*image, reason)) throw IOException(openFailureText() + file + ": " + reason);
}

void MapsDownload::writeSideFile(const std::string& openFailure, const std::string& copyFailure, double transform[6],
                                 const std::string& projectionWkt) {
    const std::string file = getOutputPath() + "/" + getOutputFileName();
    std::string reason;
    CPLErrorReset();
    GDALDatasetPtr source = GdalSetup::checkPlainFiles(file, reason) ? GdalSetup::openRaster(file) : nullptr;
    if (!source) {
        if (reason.empty()) reason = CPLGetLastErrorMsg()[0] ? CPLGetLastErrorMsg() : "not an image GDAL reads";
        throw IOException(openFailure + file + ": " + reason);
    }
    if (!isWholeImage(*source, reason)) throw IOException(openFailure + file + ": " + reason);
    GDALDriver* vrt = GetGDALDriverManager()->GetDriverByName("VRT");
    if (!vrt) throw IOException("Could not get GDAL VRT driver");
    std::error_code ignored;
    std::filesystem::remove(file + ".vrt.ovr", ignored);
    const std::string sideFile = file + ".vrt";
    const std::string temporary = sideFile + ".tmp";
    GDALDatasetPtr copy(vrt->CreateCopy(temporary.c_str(), source.get(), FALSE, nullptr, nullptr, nullptr));
    if (!copy) {
        std::filesystem::remove(temporary, ignored);
        throw IOException(copyFailure + file);
    }
    copy->SetGeoTransform(transform);
    copy->SetProjection(projectionWkt.c_str());
    copy.reset();
    source.reset();
    std::error_code error;
    std::filesystem::rename(temporary, sideFile, error);
    if (error) {
        std::filesystem::remove(temporary, ignored);
        throw IOException(copyFailure + file);
    }
}
