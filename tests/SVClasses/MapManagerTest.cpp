#include "SVClasses/MapManager.h"
#include "SVClasses/GDALUtils.h"
#include "SVClasses/GdalSetup.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace fs = std::filesystem;
using testsupport::sharedData;
using testsupport::TempDir;

namespace {

// A small georeferenced GeoTIFF (width x height, bands bands) at path.
void writeGeoTiff(const std::string& path, int width = 8, int height = 4, int bands = 1) {
    GdalSetup::registerDrivers();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    GDALDatasetPtr ds(driver->Create(path.c_str(), width, height, bands, GDT_Byte, nullptr));
    double transform[6] = {6.0, 0.125, 0.0, 46.0, 0.0, -0.125};
    ds->SetGeoTransform(transform);
    ds->SetProjection(SRS_WKT_WGS84_LAT_LONG);
}

std::vector<std::string> fileNames(const MapManager& maps) {
    std::vector<std::string> names;
    for (int i = 0; i < maps.getCount(); ++i) names.push_back(maps.getMap(i)->getFileName());
    return names;
}

class MapManagerTest : public testing::Test {
  protected:
    void SetUp() override { GdalSetup::registerDrivers(); }
    TempDir dir;
};

}  // namespace

TEST_F(MapManagerTest, WritesASideFileOnFirstSightAndOpensItAfterwards) {
    writeGeoTiff(dir.file("a.tif"));
    {
        MapManager maps(dir.path().string());
        EXPECT_EQ(fileNames(maps), std::vector<std::string>{"a.tif.vrt"});
        EXPECT_EQ(maps.getDir(), dir.path().string());
    }
    ASSERT_TRUE(fs::exists(dir.file("a.tif.vrt")));
    const auto written = fs::last_write_time(dir.file("a.tif.vrt"));
    const std::string contents = testsupport::readFile(dir.file("a.tif.vrt"));
    EXPECT_NE(contents.find("<SourceFilename relativeToVRT=\"1\">a.tif</SourceFilename>"), std::string::npos);

    MapManager again(dir.path().string());
    EXPECT_EQ(fileNames(again), std::vector<std::string>{"a.tif.vrt"});
    EXPECT_EQ(fs::last_write_time(dir.file("a.tif.vrt")), written);
    EXPECT_EQ(again.getMap(0)->getDataset()->GetDriver()->GetDescription(), std::string("VRT"));
    size_t files = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    EXPECT_EQ(files, 2u);
}

TEST_F(MapManagerTest, ClosingTheMapsWritesNothing) {
    writeGeoTiff(dir.file("a.tif"));
    auto maps = std::make_unique<MapManager>(dir.path().string());
    ASSERT_EQ(maps->getCount(), 1);
    testing::internal::CaptureStderr();
    maps.reset();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(MapManagerTest, SkipsCompanionAndHiddenFilesAndSearchesSubFolders) {
    testsupport::writeFile(dir.file("x.ovr"), "overview");
    testsupport::writeFile(dir.file("y.wld"), "1\n0\n0\n-1\n0\n0\n");
    fs::create_directories(dir.path() / "Sub" / "Deeper");
    writeGeoTiff(dir.file(".hidden"));
    writeGeoTiff(dir.file("Sub/c.tif"));
    writeGeoTiff(dir.file("Sub/Deeper/d.tif"));
    MapManager maps(dir.path().string());
    EXPECT_EQ(fileNames(maps), (std::vector<std::string>{"Sub/c.tif.vrt", "Sub/Deeper/d.tif.vrt"}));
    EXPECT_FALSE(fs::exists(dir.file("x.ovr.vrt")));
    EXPECT_FALSE(fs::exists(dir.file("y.wld.vrt")));
    EXPECT_FALSE(fs::exists(dir.file(".hidden.vrt")));
    EXPECT_TRUE(fs::exists(dir.file("Sub/c.tif.vrt")));
}

TEST_F(MapManagerTest, OrdersByNameIgnoringCaseAndAnswersLookups) {
    writeGeoTiff(dir.file("b.tif"));
    writeGeoTiff(dir.file("A.tif"));
    writeGeoTiff(dir.file("ab.tif"));
    MapManager maps(dir.path().string());
    EXPECT_EQ(fileNames(maps), (std::vector<std::string>{"A.tif.vrt", "ab.tif.vrt", "b.tif.vrt"}));
    EXPECT_EQ(maps.getMap(5), nullptr);
    EXPECT_EQ(maps.getMap(-1), nullptr);
    EXPECT_EQ(maps.getMap("ab.tif.vrt")->getFileName(), "ab.tif.vrt");
    EXPECT_EQ(maps.getMap("AB.tif.vrt"), nullptr);
}

TEST_F(MapManagerTest, UnreadableImagesAreReportedAndLeaveNoSideFile) {
    testsupport::writeFile(dir.file("notes.txt"), "not an image");
    testing::internal::CaptureStderr();
    MapManager maps(dir.path().string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(maps.getCount(), 0);
    EXPECT_NE(err.find("Could not create VRT dataset for " + dir.file("notes.txt")), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir.file("notes.txt.vrt")));
    EXPECT_FALSE(fs::exists(dir.file("notes.txt.vrt.tmp")));
}

TEST_F(MapManagerTest, AddMapForFileAndItsErrors) {
    MapManager maps(dir.path().string());
    writeGeoTiff(dir.file("late.tif"));
    ASSERT_TRUE(maps.createVRTForFile(dir.file("late.tif")));

    struct Recorder : GTObserver {
        int notices = 0;
        void update(GTObservable*, const char*) override { ++notices; }
    } recorder;
    maps.addObserver(&recorder);
    auto map = maps.addMapForFile(dir.file("late.tif.vrt"));
    EXPECT_EQ(map->getFileName(), "late.tif.vrt");
    EXPECT_EQ(maps.getCount(), 1);
    EXPECT_EQ(recorder.notices, 1);

    TempDir elsewhere;
    writeGeoTiff(elsewhere.file("out.tif"));
    try {
        maps.addMapForFile(elsewhere.file("out.tif"));
        FAIL();
    } catch (Exception& e) {
        EXPECT_EQ(e.what(), "Map not found in Maps directory.");
    }
    try {
        maps.addMapForFile(dir.file("absent.tif.vrt"));
        FAIL();
    } catch (Exception& e) {
        EXPECT_EQ(e.what(), "Could not open VRT dataset.");
    }
    EXPECT_EQ(maps.getCount(), 1);

    // Reopening replaces the entry; the old map lives on while someone holds it.
    auto fresh = maps.addMapForPreviousFile(dir.file("late.tif.vrt"));
    EXPECT_EQ(maps.getCount(), 1);
    EXPECT_NE(fresh.get(), map.get());
    EXPECT_EQ(map->getDataset()->GetRasterXSize(), 8);
    maps.removeObserver(&recorder);
}

TEST_F(MapManagerTest, RelativePaths) {
    fs::create_directories(dir.path() / "Alps");
    MapManager maps(dir.path().string());
    EXPECT_EQ(maps.relativePath(dir.file("Alps/summit.tif.vrt")), "Alps/summit.tif.vrt");
    EXPECT_EQ(maps.relativePath("Alps/x.vrt"), "Alps/x.vrt");
    EXPECT_EQ(maps.relativePath("/"), "");
    EXPECT_EQ(maps.relativePath(dir.path().parent_path().string() + "/other.vrt"), "");
}

TEST_F(MapManagerTest, RealMapsLoadAndConvertCoordinates) {
    SKIP_IF_MISSING(sharedData("maps/land_shallow_topo_2048.tif"));
    for (const auto& entry : fs::directory_iterator(sharedData("maps")))
        fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    testing::internal::CaptureStderr();
    MapManager maps(dir.path().string());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(fileNames(maps),
              (std::vector<std::string>{"a39se10.jpg.vrt", "CM13ct.png.vrt", "grid.gif.vrt",
                                        "land_shallow_topo_2048.tif.vrt", "RGB.byte.tif.vrt", "shade.tif.vrt",
                                        "test_color_table.tif.vrt", "toronto.tif.vrt", "world.byte.tif.vrt"}));
    // World files are no images: none got a side file.
    EXPECT_FALSE(fs::exists(dir.file("CM13ct.pgw.vrt")));

    // The world in plain latitude and longitude, 512 x 256 pixels of about 0.7 degrees.
    GDALDataset* world = maps.getMap("land_shallow_topo_2048.tif.vrt")->getDataset();
    double gt[6];
    ASSERT_EQ(world->GetGeoTransform(gt), CE_None);
    double x = 0, y = 0;
    image2LatLon(world, x, y);
    EXPECT_DOUBLE_EQ(x, gt[0]);
    EXPECT_DOUBLE_EQ(y, gt[3]);
    EXPECT_NEAR(x, -180.0, 0.5);
    EXPECT_NEAR(y, 90.0, 0.5);
    x = gt[0] + 256 * gt[1];  // longitude
    y = gt[3] + 64 * gt[5];   // latitude
    latLon2Image(world, x, y);
    EXPECT_NEAR(x, 256.0, 1e-9);
    EXPECT_NEAR(y, 64.0, 1e-9);

    // UTM zone 18N: a pixel goes to WGS84 and back.
    GDALDataset* utm = maps.getMap("RGB.byte.tif.vrt")->getDataset();
    x = 100.5;
    y = 200.25;
    image2LatLon(utm, x, y);
    EXPECT_GT(x, -80.0);  // Bahamas, west of Greenwich
    EXPECT_LT(x, -75.0);
    EXPECT_GT(y, 20.0);
    EXPECT_LT(y, 26.0);
    latLon2Image(utm, x, y);
    EXPECT_NEAR(x, 100.5, 1e-6);
    EXPECT_NEAR(y, 200.25, 1e-6);
}

TEST_F(MapManagerTest, DatasetWithoutGeotransformCannotBeConverted) {
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDatasetPtr ds(mem->Create("", 4, 4, 1, GDT_Byte, nullptr));
    double x = 1, y = 1;
    EXPECT_THROW(latLon2Image(ds.get(), x, y), std::runtime_error);
    EXPECT_THROW(image2LatLon(ds.get(), x, y), std::runtime_error);
}

// GDAL would wait for ever on a FIFO, whether it is the map itself or a companion file it
// looks for beside the map (a.tif.aux.xml): such entries are skipped, and so are the other
// maps of their folder, within a hang guard.
TEST_F(MapManagerTest, FifosAndOtherSpecialFilesAreNeverHandedToGdal) {
    fs::create_directories(dir.path() / "Fifo");
    fs::create_directories(dir.path() / "Companion");
    fs::create_directories(dir.path() / "Link");
    fs::create_directories(dir.path() / "Clean");
    writeGeoTiff(dir.file("Clean/ok.tif"));
    testsupport::makeFifo(dir.file("Fifo/map.png"));
    testsupport::makeFifo(dir.file("Fifo/side.tif.vrt"));
    writeGeoTiff(dir.file("Companion/a.tif"));
    testsupport::makeFifo(dir.file("Companion/a.tif.aux.xml"));
    testsupport::makeFifo(dir.file("target"));  // in the root, which is skipped as well
    fs::create_symlink(dir.file("target"), dir.file("Link/linked.png"));
    const std::vector<std::string> fifos = {"Fifo/map.png", "Fifo/side.tif.vrt", "Companion/a.tif.aux.xml", "target"};
    auto releaseAll = [&] {
        for (const std::string& f : fifos) testsupport::releaseFifo(dir.file(f));
    };

    std::unique_ptr<MapManager> maps;
    std::string err;
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            testing::internal::CaptureStderr();
            maps = std::make_unique<MapManager>(dir.path().string());
            err = testing::internal::GetCapturedStderr();
        },
        releaseAll));
    EXPECT_EQ(fileNames(*maps), std::vector<std::string>{"Clean/ok.tif.vrt"}) << err;
    for (const char* line : {"Fifo/map.png: it is a FIFO", "Fifo/side.tif.vrt: it is a FIFO",
                             "Companion/a.tif.aux.xml: it is a FIFO", "Link/linked.png: it is a FIFO"})
        EXPECT_NE(err.find("Skipped " + dir.path().string() + "/" + line), std::string::npos) << line << "\n" << err;
    EXPECT_FALSE(fs::exists(dir.file("Companion/a.tif.vrt")));

    // Opened directly, as a map file the user names: refused the same way.
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            testing::internal::CaptureStderr();
            EXPECT_FALSE(GdalSetup::openRaster(dir.file("Fifo/map.png")));
            EXPECT_FALSE(GdalSetup::openRaster(dir.file("Companion/a.tif")));
            EXPECT_FALSE(maps->createVRTForFile(dir.file("Companion/a.tif")));
            EXPECT_THROW(maps->addMapForFile(dir.file("Fifo/side.tif.vrt")), Exception);
            err = testing::internal::GetCapturedStderr();
        },
        releaseAll));
    EXPECT_NE(err.find("Refused raster " + dir.file("Fifo/map.png") + ": it is a FIFO"), std::string::npos) << err;
    EXPECT_NE(err.find("Refused raster " + dir.file("Companion/a.tif") +
                       ": its folder holds a.tif.aux.xml (it is a FIFO), which GDAL could wait on for ever"),
              std::string::npos)
        << err;
}
