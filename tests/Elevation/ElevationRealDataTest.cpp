// The catalogue on real SRTM tiles (checked against GDAL's own reading of the same grid)
// and on the corpus of broken DEM folders.
#include "Elevation/DemBuffer.h"
#include "Elevation/Elevation.h"
#include "Elevation/ElevationTestSupport.h"
#include "Toolkit/Exceptions.h"
#include "support/SampleDems.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>

using namespace elevationtest;
using testsupport::sharedData;
using testsupport::TempDir;

namespace {

Elevation& cat() { return Elevation::shared(); }

// Writes the DEM pairs of both dialects made from the shared SRTM tiles into dir.
bool makeDemPairs(const TempDir& dir) { return testsupport::makeSampleDemPairs(dir.path()); }

struct GdalGrid {
    GDALDataset* dataset = nullptr;
    double transform[6] = {};
    ~GdalGrid() {
        if (dataset) GDALClose(GDALDataset::ToHandle(dataset));
    }
    // GDAL's sample of the pixel holding (lat, lon), with its voids as -9999.
    int sample(double lat, double lon) const {
        const int pixel = static_cast<int>(std::floor((lon - transform[0]) / transform[1]));
        const int line = static_cast<int>(std::floor((lat - transform[3]) / transform[5]));
        short value = 0;
        EXPECT_EQ(
            dataset->GetRasterBand(1)->RasterIO(GF_Read, pixel, line, 1, 1, &value, 1, 1, GDT_Int16, 0, 0, nullptr),
            CE_None);
        return value == -32768 ? -9999 : value;
    }
};

class RealDemTest : public testing::Test {
  protected:
    void SetUp() override {
        SKIP_IF_MISSING(sharedData("dem/N42E001.hgt.zip"));
        if (!makeDemPairs(dems)) GTEST_SKIP() << "python3 could not write the DEM pairs";
        GDALAllRegister();
    }
    CatalogueReset reset;
    RecordingUIProvider ui;
    TempDir dems;
};

}  // namespace

TEST_F(RealDemTest, CataloguesBothDialectsOfEveryTile) {
    cat().scanDir(dems.path().string());
    ASSERT_EQ(cat().numberOfDEMs(), 6);  // three tiles, two dialects each
    const Elevation::DemHeader* pyrenees = cat().getHeader(2);
    EXPECT_EQ(std::filesystem::path(pyrenees->filename).filename(), "N42E001.dem");
    EXPECT_EQ(pyrenees->columns, 1201);
    EXPECT_EQ(pyrenees->nodata, -32768);
    EXPECT_NEAR(pyrenees->area.width, 1201.0 / 1200.0, 1e-9);
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(RealDemTest, SamplingAgreesWithGdalReadingTheSameGrid) {
    cat().scanDir(dems.path().string());
    // Around the flight of igc/0246.igc (Organya).
    const GTRectangle area(1.2, 42.6, 0.5, 0.5);
    ASSERT_TRUE(cat().loadArea(area));
    EXPECT_EQ(std::filesystem::path(cat().getHeader(2)->filename).filename(), "N42E001.dem");

    GdalGrid gdal;
    gdal.dataset = GDALDataset::FromHandle(GDALOpen((dems.path() / "N42E001.dem").c_str(), GA_ReadOnly));
    ASSERT_NE(gdal.dataset, nullptr);
    ASSERT_EQ(gdal.dataset->GetGeoTransform(gdal.transform), CE_None);

    const double step = 1.0 / 1200;
    std::mt19937 random(4242);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> nearCorner(0.05, 0.45);
    int compared = 0;
    for (int i = 0; i < 300; ++i) {
        // A sample position inside the area, then a point a fraction of a cell south-east of it.
        const double sampleLon =
            1.0 + std::round((area.x + unit(random) * (area.width - 2 * step) - 1.0) / step) * step;
        const double sampleLat =
            43.0 - std::round((43.0 - area.y + unit(random) * (area.height - 2 * step)) / step) * step;
        const double lon = sampleLon + nearCorner(random) * step;
        const double lat = sampleLat - nearCorner(random) * step;
        const double dx = (lon - sampleLon) / step;
        const double dy = (sampleLat - lat) / step;

        const int v00 = gdal.sample(lat, lon);
        const int v10 = gdal.sample(lat, lon + step);
        const int v01 = gdal.sample(lat - step, lon);
        const int v11 = gdal.sample(lat - step, lon + step);

        if (v00 == -9999 || v10 == -9999 || v01 == -9999 || v11 == -9999) {
            // A void of the tile: filled when the block was loaded, so ground in every mode.
            for (int mode : {Elevation::None, Elevation::Bilinear, Elevation::Bilinear2, Elevation::Bicubic}) {
                cat().setInterpolation(mode);
                EXPECT_GT(cat().getElevation(lat, lon), 0.0f) << lat << " " << lon << " mode " << mode;
            }
            ++compared;
            continue;
        }
        cat().setInterpolation(Elevation::None);
        EXPECT_FLOAT_EQ(cat().getElevation(lat, lon), v00) << lat << " " << lon;
        cat().setInterpolation(Elevation::Bilinear);
        const double bilinear = (1 - dx) * (1 - dy) * v00 + dx * (1 - dy) * v10 + (1 - dx) * dy * v01 + dx * dy * v11;
        // The header's 12-decimal spacing moves positions by ~1e-6 cell: allow for it on steep cells.
        const double spread = std::abs(v00) + std::abs(v10) + std::abs(v01) + std::abs(v11);
        EXPECT_NEAR(cat().getElevation(lat, lon), bilinear, 1e-3 + 1e-6 * spread)
            << lat << " " << lon << " dx " << dx << " dy " << dy << " v " << v00 << " " << v10 << " " << v01 << " "
            << v11;
        cat().setInterpolation(Elevation::Bicubic);
        const float cubic = cat().getElevation(lat, lon);
        // The cubic blend stays close to the cell's corners on real relief.
        const int low = std::min({v00, v10, v01, v11});
        const int high = std::max({v00, v10, v01, v11});
        EXPECT_GE(cubic, low - 0.25 * (high - low) - 1);
        EXPECT_LE(cubic, high + 0.25 * (high - low) + 1);
        ++compared;
    }
    EXPECT_EQ(compared, 300);
}

TEST_F(RealDemTest, TheLargestVoidOfATileIsGroundOnceLoaded) {
    cat().scanDir(dems.path().string());
    // The tile's largest void (some 1,400 samples, near 42.1N 1.65E) and the ground around it.
    ASSERT_TRUE(cat().loadArea(GTRectangle(1.55, 42.15, 0.2, 0.1)));
    const DemBuffer& block = *cat().getBuffers()[0];
    int lowest = 32767;
    for (int row = 0; row < block.getRows(); ++row)
        for (int column = 0; column < block.getColumns(); ++column)
            lowest = std::min(lowest, static_cast<int>(block.sampleAt(column, row)));
    EXPECT_GT(lowest, 200);
}

TEST_F(RealDemTest, ElevationImageOfATile) {
    cat().scanDir(dems.path().string());
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    testing::internal::CaptureStderr();
    cat().makeImage(2, width, height, pixels, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    // 1201 columns: skip trunc(1201 / (log10(1201) x 50)) = 7, 172 x 172 pixels.
    EXPECT_NE(err.find("Image for DEM 1201x1201 skip:7\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Image dimensions 172x172\n"), std::string::npos) << err;
    ASSERT_EQ(width, 172);
    ASSERT_EQ(height, 172);
    ASSERT_NE(pixels, nullptr);
    // No gradient: grey shades, the first pixel of each row flat grey or void blue.
    for (int y = 0; y < height; ++y) {
        const unsigned char* p = pixels + y * width * 3;
        const bool blue = p[0] == 0 && p[1] == 0 && p[2] == 255;
        EXPECT_TRUE(blue || (p[0] == 127 && p[1] == 127 && p[2] == 127)) << "row " << y;
    }
    std::free(pixels);
}

TEST(MalformedDems, EachCaseIsCataloguedOrRefusedWithoutHarm) {
    SKIP_IF_MISSING(sharedData("malformed/dem/valid-10x10/t.hdr"));
    CatalogueReset reset;
    RecordingUIProvider ui;
    struct Case {
        const char* folder;
        int catalogued;
        // For a catalogued DEM: whether loading its whole area succeeds (else a read error).
        bool loads;
    };
    const Case cases[] = {
        {"valid-10x10", 1, true},
        {"ncols-zero", 0, false},
        {"ncols-negative", 0, false},
        {"ncols-2pow31", 0, false},
        {"size-product-overflow", 1, false},
        {"grid-short", 1, false},
        {"grid-empty", 1, false},
        {"grid-odd-length", 1, false},
        {"xdim-zero", 0, false},
        {"xdim-negative", 0, false},
        {"xdim-nan", 0, false},
        {"missing-nrows", 0, false},
        {"nodata-out-of-int16", 1, true},
        {"hdr-crlf", 1, true},
        {"hdr-1MB-value", 1, true},
        {"hdr-binary", 0, false},
        {"case-mismatch", 0, false},
        {"dialect2-inverted", 0, false},
        {"dialect2-huge-cols", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        cat().clearBuffers();
        testing::internal::CaptureStderr();
        cat().scanDir(sharedData(std::string("malformed/dem/") + c.folder).string());
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(cat().numberOfDEMs(), c.catalogued);
        if (c.catalogued == 0) continue;
        const Elevation::DemHeader* h = cat().getHeader(0);
        // The first tenth of a degree from the north-west corner (the whole grid of the small cases).
        const GTRectangle area(h->area.x, h->area.y, std::min(0.1, h->area.width), std::min(0.1, h->area.height));
        if (c.loads) {
            ASSERT_TRUE(cat().loadArea(area));
            EXPECT_FLOAT_EQ(cat().getElevation(h->area.y - 0.05, h->area.x + 0.05), 500.0f);
        } else {
            try {
                cat().loadArea(area);
                ADD_FAILURE() << "no exception";
            } catch (IOException& e) {
                EXPECT_EQ(e.what(), "Error while reading file (" + h->filename + ")");
            }
            EXPECT_TRUE(cat().getBuffers().empty());
        }
    }
    EXPECT_EQ(ui.errors.size(), 1u);  // dialect2-inverted
}
