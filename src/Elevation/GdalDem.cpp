#include "Elevation/GdalDem.h"

#include "SVClasses/GdalSetup.h"
#include "Toolkit/AsciiCase.h"
#include "Toolkit/Exceptions.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <vector>

namespace {

const char* const EXTENSIONS[] = {".hgt", ".hgt.zip", ".tif", ".tiff"};

// Heights past this are not terrain on Earth; they mark a broken or foreign grid.
constexpr double HIGHEST_SAMPLE = 32767.0;
constexpr double LOWEST_SAMPLE = -32767.0;

GDALDatasetPtr reopen(const Elevation::DemHeader& header) {
    GDALDatasetPtr dataset = GdalSetup::openRaster(header.filename);
    // A file replaced since the scan is refused rather than read with the old grid.
    if (!dataset || dataset->GetRasterCount() < 1 || dataset->GetRasterXSize() != header.columns ||
        dataset->GetRasterYSize() != header.rows)
        throw IOException("Could not open dem file (" + header.filename + ")");
    return dataset;
}

// Reads one row segment of the band as heights into target.
void readRow(GDALRasterBand& band, const std::string& path, int firstColumn, int row, int columns,
             std::vector<double>& buffer, short* target, short missing) {
    int hasNoData = 0;
    const double noData = band.GetNoDataValue(&hasNoData);
    buffer.resize(static_cast<std::size_t>(columns));
    if (band.RasterIO(GF_Read, firstColumn, row, columns, 1, buffer.data(), columns, 1, GDT_Float64, 0, 0, nullptr) !=
        CE_None)
        throw IOException("Error while reading file (" + path + ")");
    for (int i = 0; i < columns; ++i) {
        const double value = buffer[static_cast<std::size_t>(i)];
        const bool absent =
            std::isnan(value) || (hasNoData && value == noData) || value > HIGHEST_SAMPLE || value < LOWEST_SAMPLE;
        target[i] = absent ? missing : static_cast<short>(std::lround(value));
    }
}

}  // namespace

bool GdalDem::isGdalDemName(const std::string& name) {
    for (const char* extension : EXTENSIONS)
        if (name.size() > std::string(extension).size() && endsWithIgnoringAsciiCase(name, extension)) return true;
    return false;
}

bool GdalDem::describe(const std::string& path, Elevation::DemHeader& header, std::string& reason) {
    GDALDatasetPtr dataset = GdalSetup::openRaster(path);
    if (!dataset) {
        reason = "GDAL cannot read it";
        return false;
    }
    if (dataset->GetRasterCount() != 1) {
        reason = "it has " + std::to_string(dataset->GetRasterCount()) + " bands, an elevation grid has one";
        return false;
    }
    const OGRSpatialReference* reference = dataset->GetSpatialRef();
    if (!reference || !reference->IsGeographic()) {
        reason = "its grid is not in geographic coordinates (longitude and latitude)";
        return false;
    }
    double transform[6];
    if (dataset->GetGeoTransform(transform) != CE_None) {
        reason = "it has no georeferencing";
        return false;
    }
    // North up, no rotation: the sampling walks rows south and columns east.
    if (transform[2] != 0.0 || transform[4] != 0.0 || !(transform[1] > 0.0) || !(transform[5] < 0.0) ||
        !std::isfinite(transform[0]) || !std::isfinite(transform[3])) {
        reason = "its grid is rotated or not north up";
        return false;
    }
    header.columns = dataset->GetRasterXSize();
    header.rows = dataset->GetRasterYSize();
    header.gridx = transform[1];
    header.gridy = -transform[5];
    // GDAL gives the outer corner of the first pixel; the catalogue places grids by the
    // centre of their first sample, as the header pairs do.
    header.area.x = transform[0] + header.gridx / 2;
    header.area.y = transform[3] - header.gridy / 2;
    header.area.width = header.columns * header.gridx;
    header.area.height = header.rows * header.gridy;
    header.filename = path;
    header.topbottom = false;
    header.throughGdal = true;
    return true;
}

void GdalDem::readBlock(const Elevation::DemHeader& header, int firstColumn, int firstRow, int columns, int rows,
                        short* out, short missing) {
    GDALDatasetPtr dataset = reopen(header);
    GDALRasterBand* band = dataset->GetRasterBand(1);
    // One row at a time: the block is the only large allocation, as with the header pairs.
    std::vector<double> buffer;
    for (int j = 0; j < rows; ++j)
        readRow(*band, header.filename, firstColumn, firstRow + j, columns, buffer,
                out + static_cast<std::size_t>(j) * static_cast<std::size_t>(columns), missing);
}

std::vector<short> GdalDem::readEveryNthRow(const Elevation::DemHeader& header, int step, short missing) {
    GDALDatasetPtr dataset = reopen(header);
    GDALRasterBand* band = dataset->GetRasterBand(1);
    const int count = (header.rows + step - 1) / step;
    std::vector<short> rows(static_cast<std::size_t>(count) * static_cast<std::size_t>(header.columns));
    std::vector<double> buffer;
    for (int j = 0; j < count; ++j)
        readRow(*band, header.filename, 0, j * step, header.columns, buffer,
                rows.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(header.columns), missing);
    return rows;
}
