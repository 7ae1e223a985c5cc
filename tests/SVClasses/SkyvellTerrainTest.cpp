// Start-up and shutdown steps of the terrain data: raster drivers, the map library, the
// DEM catalogue and its interpolation setting.
#include "Elevation/Elevation.h"
#include "SVClasses/ConsoleUIProvider.h"
#include "SVClasses/MapManager.h"
#include "SVClasses/Skyvell.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class AlertRecorder : public ConsoleUIProvider {
  public:
    AlertRecorder() { setShared(); }
    void runAlertDialog(const std::string& title, const std::string& message) const override {
        alerts.push_back(title + " | " + message);
    }
    mutable std::vector<std::string> alerts;
};

class SkyvellTerrain : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(support / "DEMs");
        fs::create_directories(support / "Maps");
    }
    void TearDown() override { Elevation::shared().setInterpolation(Elevation::Bicubic); }
    void start() {
        core.setSupportFolder(support.string());
        core.init(nullptr, 0, 90);
    }
    testsupport::TempDir tmp;
    fs::path support = tmp.path() / "support";
    AlertRecorder ui;
    Skyvell core;
};

}  // namespace

TEST_F(SkyvellTerrain, StartUpCataloguesDemsAndMapsAndRestoresTheInterpolation) {
    testsupport::writeFile(support / "DEMs" / "t.hdr",
                           "BYTEORDER M\nNODATA -9999\nULXMAP 6\nULYMAP 46\nXDIM 0.5\nYDIM 0.5\nNCOLS 2\nNROWS 2\n");
    testsupport::writeFile(support / "DEMs" / "t.dem", std::string(8, '\0'));
    {
        GDALAllRegister();
        GDALDriver* tiff = GetGDALDriverManager()->GetDriverByName("GTiff");
        GDALDataset* ds = tiff->Create((support / "Maps" / "m.tif").c_str(), 4, 4, 1, GDT_Byte, nullptr);
        GDALClose(GDALDataset::ToHandle(ds));
    }
    testsupport::writeFile(support / "settings", "ElevationInterpolation = 1\n");
    start();
    EXPECT_TRUE(ui.alerts.empty());
    EXPECT_EQ(Elevation::shared().numberOfDEMs(), 1);
    EXPECT_EQ(core.getMaps().getCount(), 1);
    EXPECT_EQ(core.getMaps().getMap(0)->getFileName(), "m.tif.vrt");
    EXPECT_EQ(Elevation::shared().getInterpolation(), Elevation::Bilinear);
    EXPECT_EQ(GetGDALDriverManager()->GetDriverByName("WMS"), nullptr);

    Elevation::shared().setInterpolation(Elevation::None);
    core.quit();
    EXPECT_NE(testsupport::readFile(support / "settings").find("ElevationInterpolation\t= 0\n"), std::string::npos);
}

TEST_F(SkyvellTerrain, UnreadableDemFolderGivesOneAlertAndStartUpGoesOn) {
    fs::remove(support / "DEMs");
    testsupport::writeFile(support / "DEMs", "not a folder");
    start();
    const std::string path = support.string() + "/DEMs/";
    ASSERT_EQ(ui.alerts.size(), 1u);
    EXPECT_EQ(ui.alerts[0],
              "An error occured when trying to read DEM files (IOException:Could not open dem directory:" + path +
                  ") | You might want to check that the DEM direcory is at the location specified in "
                  "the preferences.");
    EXPECT_EQ(Elevation::shared().numberOfDEMs(), 0);
    EXPECT_EQ(core.getMaps().getCount(), 0);
}
