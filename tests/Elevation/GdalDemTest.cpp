// SRTM tiles and GeoTIFF grids dropped into the DEM folder as they are: the heights they
// give agree with the header-pair route over the same grid, and files that are not
// geographic elevation grids are left out without harm.
#include "Elevation/DemBuffer.h"
#include "Elevation/Elevation.h"
#include "Elevation/ElevationTestSupport.h"
#include "support/SampleDems.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

using namespace elevationtest;
using testsupport::sharedData;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

Elevation& cat() { return Elevation::shared(); }

struct Probe {
    double latitude;
    double longitude;
};

// Points a fraction of a cell south-east of random samples of the area, away from the
// cell edges where the two routes' last-digit differences in spacing could pick another cell.
std::vector<Probe> probesIn(const GTRectangle& area, double gridx, double gridy, int count) {
    std::mt19937 random(1313);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> inCell(0.1, 0.4);
    std::vector<Probe> probes;
    for (int i = 0; i < count; ++i) {
        const double column = std::floor(unit(random) * (area.width / gridx - 3)) + 1;
        const double row = std::floor(unit(random) * (area.height / gridy - 3)) + 1;
        probes.push_back({area.y - (row + inCell(random)) * gridy, area.x + (column + inCell(random)) * gridx});
    }
    return probes;
}

// The heights of every probe in each sampling mode, from the DEMs of folder.
std::vector<float> sampleFolder(const fs::path& folder, const GTRectangle& area, const std::vector<Probe>& probes) {
    cat().clearBuffers();
    cat().scanDir(folder.string());
    EXPECT_TRUE(cat().loadArea(area)) << folder;
    std::vector<float> heights;
    for (int mode : {Elevation::None, Elevation::Bilinear, Elevation::Bilinear2, Elevation::Bicubic}) {
        cat().setInterpolation(mode);
        for (const Probe& p : probes) heights.push_back(cat().getElevation(p.latitude, p.longitude));
    }
    cat().setInterpolation(Elevation::Bicubic);
    return heights;
}

void expectSameHeights(const std::vector<float>& fromGdal, const std::vector<float>& fromPair) {
    ASSERT_EQ(fromGdal.size(), fromPair.size());
    int missing = 0;
    for (std::size_t i = 0; i < fromGdal.size(); ++i) {
        // The spacings differ in their last digits (12 decimals in a header): a millimetre.
        EXPECT_NEAR(fromGdal[i], fromPair[i], 0.01f + 1e-6f * std::abs(fromPair[i])) << "probe " << i;
        if (fromPair[i] == Elevation::NODATA) ++missing;
    }
    EXPECT_LT(missing, static_cast<int>(fromGdal.size()) / 2);
}

// Writes name.hdr + name.dem (first dialect) holding GDAL's heights of the raster, rounded
// to metres, voids as -32768, placed by the centre of the first sample.
void writePairFromRaster(const fs::path& raster, const fs::path& folder, const std::string& name) {
    GDALAllRegister();
    GDALDataset* dataset = GDALDataset::FromHandle(GDALOpen(raster.c_str(), GA_ReadOnly));
    ASSERT_NE(dataset, nullptr);
    double t[6];
    ASSERT_EQ(dataset->GetGeoTransform(t), CE_None);
    const int columns = dataset->GetRasterXSize();
    const int rows = dataset->GetRasterYSize();
    GDALRasterBand* band = dataset->GetRasterBand(1);
    int hasNoData = 0;
    const double noData = band->GetNoDataValue(&hasNoData);
    std::vector<double> values(static_cast<std::size_t>(columns) * rows);
    ASSERT_EQ(band->RasterIO(GF_Read, 0, 0, columns, rows, values.data(), columns, rows, GDT_Float64, 0, 0, nullptr),
              CE_None);
    GDALClose(GDALDataset::ToHandle(dataset));

    std::ofstream data(folder / (name + ".dem"), std::ios::binary);
    for (double v : values) {
        const int height = (hasNoData && v == noData) || std::isnan(v) ? -32768 : static_cast<int>(std::lround(v));
        const char bytes[2] = {static_cast<char>((height >> 8) & 0xff), static_cast<char>(height & 0xff)};
        data.write(bytes, 2);
    }
    std::ofstream header(folder / (name + ".hdr"));
    header.precision(17);
    header << "BYTEORDER M\nNODATA -32768\nULXMAP " << t[0] + t[1] / 2 << "\nULYMAP " << t[3] + t[5] / 2 << "\nXDIM "
           << t[1] << "\nYDIM " << -t[5] << "\nNCOLS " << columns << "\nNROWS " << rows << "\n";
}

class GdalDemTest : public testing::Test {
  protected:
    CatalogueReset reset;
    RecordingUIProvider ui;
    TempDir tiles;
    TempDir pairs;
};

}  // namespace

TEST_F(GdalDemTest, SrtmTilesAsDownloadedAgreeWithTheirHeaderPairs) {
    SKIP_IF_MISSING(sharedData("dem/N42E001.hgt.zip"));
    SKIP_IF_MISSING(sharedData("dem/N57E011.hgt"));
    if (!testsupport::makeSampleDemPairs(pairs.path())) GTEST_SKIP() << "python3 could not write the DEM pairs";
    for (const char* name : {"N42E001.hgt.zip", "N57E011.hgt", "N10W110.hgt.zip"})
        fs::copy_file(sharedData(std::string("dem/") + name), tiles.path() / name);

    cat().scanDir(tiles.path().string());
    ASSERT_EQ(cat().numberOfDEMs(), 3);
    const Elevation::DemHeader* pyrenees = cat().getHeader(1);
    EXPECT_EQ(fs::path(pyrenees->filename).filename(), "N42E001.hgt.zip");
    EXPECT_EQ(pyrenees->columns, 1201);
    EXPECT_EQ(pyrenees->rows, 1201);
    EXPECT_NEAR(pyrenees->area.x, 1.0, 1e-9);
    EXPECT_NEAR(pyrenees->area.y, 43.0, 1e-9);
    EXPECT_NEAR(pyrenees->gridx, 1.0 / 1200, 1e-12);

    const double step = 1.0 / 1200;
    struct Area {
        const char* tile;
        GTRectangle area;
    };
    // Around the flight of igc/0246.igc (with voids), the Swedish coast, and a whole tile.
    const Area areas[] = {{"N42E001", GTRectangle(1.2, 42.6, 0.5, 0.5)},
                          {"N57E011", GTRectangle(11.3, 57.9, 0.4, 0.6)},
                          {"N10W110", GTRectangle(-110.0, 11.0, 1.0, 1.0)}};
    for (const Area& a : areas) {
        SCOPED_TRACE(a.tile);
        const std::vector<Probe> probes = probesIn(a.area, step, step, 400);
        expectSameHeights(sampleFolder(tiles.path(), a.area, probes), sampleFolder(pairs.path(), a.area, probes));
    }
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(GdalDemTest, GeoTiffGridsAgreeWithHeaderPairsOfTheirHeights) {
    // Luxembourg (16-bit, 30 arc-seconds) and Indiana (32-bit reals, 1/3 arc-second, other
    // spacings east and south).
    struct Grid {
        const char* file;
        GTRectangle area;
    };
    const Grid grids[] = {{"elev.tif", GTRectangle(5.8, 50.15, 0.6, 0.6)},
                          {"dem-hills.tiff", GTRectangle(-87.505, 39.43, 0.02, 0.015)}};
    for (const Grid& g : grids) {
        SCOPED_TRACE(g.file);
        SKIP_IF_MISSING(sharedData(std::string("dem/") + g.file));
        TempDir tiff;
        TempDir pair;
        fs::copy_file(sharedData(std::string("dem/") + g.file), tiff.path() / g.file);
        writePairFromRaster(tiff.path() / g.file, pair.path(), "grid");

        cat().scanDir(tiff.path().string());
        ASSERT_EQ(cat().numberOfDEMs(), 1);
        const Elevation::DemHeader header = *cat().getHeader(0);
        const std::vector<Probe> probes = probesIn(g.area, header.gridx, header.gridy, 300);
        expectSameHeights(sampleFolder(tiff.path(), g.area, probes), sampleFolder(pair.path(), g.area, probes));
    }
}

TEST_F(GdalDemTest, OneArcSecondTileGivesItsSamplesAtTheirPlaces) {
    // An SRTM1 tile: 3601 x 3601 big-endian samples, the first at 46N 7E.
    constexpr int SIDE = 3601;
    auto height = [](int column, int row) { return static_cast<short>(1000 + column / 3 - row / 7); };
    {
        std::vector<char> bytes(static_cast<std::size_t>(SIDE) * SIDE * 2);
        for (int row = 0; row < SIDE; ++row)
            for (int column = 0; column < SIDE; ++column) {
                const auto h = static_cast<unsigned short>(height(column, row));
                const std::size_t at = (static_cast<std::size_t>(row) * SIDE + column) * 2;
                bytes[at] = static_cast<char>(h >> 8);
                bytes[at + 1] = static_cast<char>(h & 0xff);
            }
        bytes[(static_cast<std::size_t>(10) * SIDE + 20) * 2] = static_cast<char>(0x80);  // a void: -32768
        bytes[(static_cast<std::size_t>(10) * SIDE + 20) * 2 + 1] = 0;
        std::ofstream(tiles.path() / "N45E007.hgt", std::ios::binary).write(bytes.data(), bytes.size());
    }
    cat().scanDir(tiles.path().string());
    ASSERT_EQ(cat().numberOfDEMs(), 1);
    EXPECT_EQ(cat().getHeader(0)->columns, SIDE);
    ASSERT_TRUE(cat().loadArea(GTRectangle(7.0, 46.0, 0.1, 0.1)));
    cat().setInterpolation(Elevation::None);
    const double step = 1.0 / 3600;
    for (int row : {0, 3, 100, 359})
        for (int column : {0, 1, 50, 300}) {
            EXPECT_FLOAT_EQ(cat().getElevation(46.0 - (row + 0.2) * step, 7.0 + (column + 0.2) * step),
                            height(column, row))
                << row << " " << column;
        }
    // The void is filled from the samples around it.
    EXPECT_NEAR(cat().getElevation(46.0 - 10.2 * step, 7.0 + 20.2 * step), height(20, 10), 1.0);
}

TEST_F(GdalDemTest, GeoTiffNoDataIsFilledFromTheSamplesAroundIt) {
    // 40 x 40 samples of 0.01 degree from 46N 6E, 1200 m + 5 m a column, no-data -500 on a 3 x 3 hole.
    GDALAllRegister();
    const fs::path path = tiles.path() / "grid.tif";
    {
        GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
        ASSERT_NE(driver, nullptr);
        GDALDataset* dataset = driver->Create(path.c_str(), 40, 40, 1, GDT_Int16, nullptr);
        ASSERT_NE(dataset, nullptr);
        double transform[6] = {5.995, 0.01, 0.0, 46.005, 0.0, -0.01};
        dataset->SetGeoTransform(transform);
        OGRSpatialReference wgs84;
        wgs84.importFromEPSG(4326);
        dataset->SetSpatialRef(&wgs84);
        std::vector<short> heights(40 * 40);
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 40; ++c)
                heights[r * 40 + c] =
                    (c >= 10 && c < 13 && r >= 20 && r < 23) ? -500 : static_cast<short>(1200 + 5 * c);
        GDALRasterBand* band = dataset->GetRasterBand(1);
        band->SetNoDataValue(-500);
        EXPECT_EQ(band->RasterIO(GF_Write, 0, 0, 40, 40, heights.data(), 40, 40, GDT_Int16, 0, 0, nullptr), CE_None);
        GDALClose(GDALDataset::ToHandle(dataset));
    }
    cat().scanDir(tiles.path().string());
    ASSERT_EQ(cat().numberOfDEMs(), 1);
    ASSERT_TRUE(cat().loadArea(GTRectangle(6.0, 46.0, 0.39, 0.39)));
    for (int mode : {Elevation::None, Elevation::Bilinear, Elevation::Bilinear2, Elevation::Bicubic}) {
        cat().setInterpolation(mode);
        const float height = cat().getElevation(46.0 - 21.3 * 0.01, 6.0 + 11.3 * 0.01);
        EXPECT_GE(height, 1200 + 5 * 9 - 1) << "mode " << mode;
        EXPECT_LE(height, 1200 + 5 * 13 + 1) << "mode " << mode;
    }
}

TEST_F(GdalDemTest, FilesThatAreNotGeographicElevationGridsAreLeftOut) {
    struct Case {
        const char* name;
        const char* source;  // a shared sample, or nullptr for the text below
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"vinschgau.tif", "dem/elev_vinschgau.tif", nullptr, "not in geographic coordinates"},
        {"world.tif", "maps/land_shallow_topo_2048.tif", nullptr, "3 bands"},
        {"notes.tif", nullptr, "not an image\n", "GDAL cannot read it"},
        {"N42E001.hgt", nullptr, "too short for a tile", "GDAL cannot read it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        if (c.source) {
            SKIP_IF_MISSING(sharedData(c.source));
            fs::copy_file(sharedData(c.source), folder.path() / c.name);
        } else {
            std::ofstream(folder.path() / c.name) << c.text;
        }
        testing::internal::CaptureStderr();
        cat().scanDir(folder.path().string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(cat().numberOfDEMs(), 0);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST_F(GdalDemTest, AFifoNamedLikeATileIsSkippedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(tiles.file("N42E001.hgt").c_str(), 0600), 0);
    testing::internal::CaptureStderr();
    cat().scanDir(tiles.path().string());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cat().numberOfDEMs(), 0);
}

TEST_F(GdalDemTest, ElevationImageOfATileAsDownloadedIsThatOfItsPair) {
    SKIP_IF_MISSING(sharedData("dem/N42E001.hgt.zip"));
    if (!testsupport::makeSampleDemPairs(pairs.path())) GTEST_SKIP() << "python3 could not write the DEM pairs";
    fs::copy_file(sharedData("dem/N42E001.hgt.zip"), tiles.path() / "N42E001.hgt.zip");
    auto image = [](const fs::path& folder, int position) {
        cat().scanDir(folder.string());
        int width = 0;
        int height = 0;
        unsigned char* pixels = nullptr;
        testing::internal::CaptureStderr();
        cat().makeImage(position, width, height, pixels, nullptr);
        testing::internal::GetCapturedStderr();
        std::vector<unsigned char> bytes(pixels, pixels + static_cast<std::size_t>(width) * height * 3);
        std::free(pixels);
        return bytes;
    };
    const std::vector<unsigned char> fromTile = image(tiles.path(), 0);
    EXPECT_EQ(fromTile.size(), 172u * 172u * 3u);
    EXPECT_EQ(fromTile, image(pairs.path(), 2));
}
