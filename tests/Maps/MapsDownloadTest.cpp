#include "Maps/ExpediaMapsDownload.h"
#include "Maps/JPLSatDownload.h"
#include "Maps/TileMapsDownload.h"
#include "SVClasses/GdalSetup.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// An image of the given driver at path, with no georeferencing (as a server sends it).
void writeImage(const std::string& path, const char* driver, int w, int h, int bands = 3, GByte value = 120) {
    GdalSetup::registerDrivers();
    GDALDatasetPtr mem(GetGDALDriverManager()->GetDriverByName("MEM")->Create("", w, h, bands, GDT_Byte, nullptr));
    for (int b = 1; b <= bands; ++b) mem->GetRasterBand(b)->Fill(value + b);
    GDALDatasetPtr out(GetGDALDriverManager()->GetDriverByName(driver)->CreateCopy(path.c_str(), mem.get(), FALSE,
                                                                                   nullptr, nullptr, nullptr));
    ASSERT_TRUE(out) << path;
}

void readTransform(const std::string& path, double t[6], std::string* wkt = nullptr) {
    GDALDatasetPtr ds = GdalSetup::openRaster(path);
    ASSERT_TRUE(ds) << path;
    ASSERT_EQ(ds->GetGeoTransform(t), CE_None);
    if (wkt) *wkt = ds->GetProjectionRef();
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(ExpediaMapsDownloadTest, UrlZoomSizesAndRefusedSettings) {
    ExpediaMapsDownload e;
    EXPECT_EQ(e.getURLToDownload(), "") << "no server address, no request";
    e.setServerAddress("http://127.0.0.1:8080/");
    e.setReference(6.5, 45.25);
    e.setXScale(10);
    EXPECT_EQ(e.zoom(), 8);
    EXPECT_EQ(e.getURLToDownload(), "http://127.0.0.1:8080/pub/agent.dll?qscr=mrdt&CenP=45.25,6.5&Lang=0409WLD"
                                    "&Alti=8&Size=2000,2000&Offs=0,0");
    EXPECT_EQ(e.getOutputFileName(), "expedia_10_45.2500,6.5000.gif");

    ExpediaMapsDownload s;
    s.setSize(1000, 500);
    double w, h;
    s.getExtents(w, h);
    EXPECT_DOUBLE_EQ(w, 200);
    EXPECT_DOUBLE_EQ(h, 100);
    EXPECT_DOUBLE_EQ(s.getXScale(), 0.2);
    s.setSize(2001, 10);
    s.setReference(200, 0);
    int iw, ih;
    s.getSize(iw, ih);
    EXPECT_EQ(iw, 1000);
    double lon, lat;
    s.getReference(lon, lat);
    EXPECT_EQ(lon, 0);
}

TEST(ExpediaMapsDownloadTest, SideFileIsOrthographicAroundTheCentreAtTheServersZoom) {
    TempDir dir;
    ExpediaMapsDownload e;
    e.setOutputPath(dir.path().string());
    e.setSize(200, 100);
    e.setReference(6.5, 45.25);
    e.setXScale(10);
    writeImage(dir.file(e.getOutputFileName()), "GIF", 200, 100, 1);
    e.processDownloadedFile();
    double t[6];
    std::string wkt;
    readTransform(dir.file(e.getOutputFileName() + ".vrt"), t, &wkt);
    EXPECT_NEAR(t[1], 11.26248, 1e-9);
    EXPECT_NEAR(t[5], -11.26248, 1e-9);
    EXPECT_NEAR(t[0], -11.26248 * 100, 1e-6);
    EXPECT_NEAR(t[3], 11.26248 * 50, 1e-6);
    OGRSpatialReference srs(wkt.c_str());
    EXPECT_TRUE(contains(srs.GetAttrValue("PROJECTION"), "Orthographic"));
    // The centre pixel is the reference point.
    OGRSpatialReference geog;
    geog.SetWellKnownGeogCS("WGS84");
    geog.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> back(OGRCreateCoordinateTransformation(&srs, &geog));
    double x = t[0] + 100 * t[1];
    double y = t[3] + 50 * t[5];
    ASSERT_TRUE(back->Transform(1, &x, &y));
    EXPECT_NEAR(x, 6.5, 1e-9);
    EXPECT_NEAR(y, 45.25, 1e-9);
}

TEST(JPLSatDownloadTest, WmsGetMapOfTheBoxAndNames) {
    JPLSatDownload j;
    j.setBox(6, 45, 7, 46);
    EXPECT_EQ(j.getOutputFileName(), "jpl_6.0000,45.0000,7.0000,46.0000.jpeg");
    EXPECT_EQ(j.getURLToDownload(), "");
    j.setServerAddress("https://gibs.example/wms/epsg4326/best");
    const std::string url = j.getURLToDownload();
    EXPECT_EQ(url, "https://gibs.example/wms/epsg4326/best/wms.cgi?service=WMS&version=1.1.1&request=GetMap"
                   "&format=image/jpeg&bbox=6,45,7,46&width=2048&height=2048&layers=global_mosaic&styles="
                   "&srs=EPSG%3A4326");
    j.setUserSelectedType(3);
    j.setLayerOverride("BlueMarble ShadedRelief");
    EXPECT_TRUE(contains(j.getURLToDownload(), "format=image/png&"));
    EXPECT_TRUE(contains(j.getURLToDownload(), "layers=BlueMarble%20ShadedRelief&"));
    EXPECT_EQ(j.getOutputFileName(), "jpl_6.0000,45.0000,7.0000,46.0000.png");
    j.setOutputFileName("valley.png");
    EXPECT_EQ(j.getFileNameNoExt(), "valley.");
    j.setOutputFileName("");
    EXPECT_EQ(j.getOutputFileName(), "jpl_6.0000,45.0000,7.0000,46.0000.png");
    j.setReference(6.5, 45.5);
    j.setSize(9000, 10);
    int w, h;
    j.getSize(w, h);
    EXPECT_EQ(w, 2048);
    EXPECT_DOUBLE_EQ(j.getXScale(), 1.0 / 2048);
}

TEST(JPLSatDownloadTest, SideFileGivesTheBoxAndRefusesWhatIsNoImage) {
    TempDir dir;
    JPLSatDownload j;
    j.setOutputPath(dir.path().string());
    j.setBox(6, 45, 7, 46);
    j.setSize(200, 100);
    writeImage(dir.file(j.getOutputFileName()), "JPEG", 200, 100);
    j.processDownloadedFile();
    double t[6];
    std::string wkt;
    readTransform(dir.file(j.getOutputFileName() + ".vrt"), t, &wkt);
    const double expected[6] = {6, 1.0 / 200, 0, 46, 0, -1.0 / 100};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(t[i], expected[i]);
    EXPECT_EQ(wkt, "");

    const fs::path malformed = testsupport::sharedData("malformed/map-images");
    if (!fs::exists(malformed)) GTEST_SKIP() << "sample files missing: " << malformed.string();
    for (const auto& entry : fs::directory_iterator(malformed)) {
        const std::string name = entry.path().filename().string();
        if (name.find("valid") != std::string::npos) continue;
        TempDir one;
        JPLSatDownload bad;
        bad.setOutputPath(one.path().string());
        bad.setOutputFileName(name);
        fs::copy_file(entry.path(), one.file(name));
        // Asked for the size the file declares, so that only its content can be refused.
        if (GDALDatasetPtr plain{GDALDataset::Open(entry.path().c_str(), GDAL_OF_RASTER)})
            bad.setSize(plain->GetRasterXSize(), plain->GetRasterYSize());
        try {
            bad.processDownloadedFile();
            ADD_FAILURE() << name << " was accepted";
        } catch (const IOException& e) {
            EXPECT_TRUE(contains(e.what(), "Could not open downloaded file with GDAL ")) << name << ": " << e.what();
        }
        EXPECT_FALSE(fs::exists(one.file(name + ".vrt"))) << name;
    }
}

TEST(TileMapsDownloadTest, TilesOfTheAreaAndTheirLimit) {
    TileMapsDownload t;
    EXPECT_EQ(t.getURLToDownload(), "");
    t.setTemplate("http://127.0.0.1:1/{z}/{x}/{y}.png");
    t.setZoom(10);
    t.setBox(6.0, 45.0, 6.5, 45.4);
    int x0, y0, x1, y1;
    t.tileRange(x0, y0, x1, y1);
    // x = floor((lon + 180) / 360 * 1024), y from the Web Mercator formula.
    EXPECT_EQ(x0, 529);
    EXPECT_EQ(x1, 530);
    EXPECT_EQ(y0, 366);
    EXPECT_EQ(y1, 368);
    EXPECT_EQ(t.tiles().size(), 6u);
    EXPECT_EQ(t.tileURL(t.tiles()[1]), "http://127.0.0.1:1/10/530/366.png");
    EXPECT_EQ(t.tiles()[2].y, 367);
    EXPECT_NE(t.tileCacheFile("/c", t.tiles()[0]).find("/10/529/366.tile"), std::string::npos);
    t.setZoom(14);
    EXPECT_THROW(t.checkTileCount(), IOException);
    EXPECT_TRUE(t.tiles().empty());
    t.setMaxTiles(1000);
    EXPECT_NO_THROW(t.checkTileCount());
}

TEST(TileMapsDownloadTest, AssembledImageHasTheGeotransformOfItsTiles) {
    TempDir dir;
    TileMapsDownload t;
    t.setTemplate("http://127.0.0.1:1/{z}/{x}/{y}.png");
    t.setZoom(10);
    t.setBox(6.0, 45.0, 6.5, 45.4);
    t.setOutputPath(dir.path().string());
    std::vector<std::string> files;
    int i = 0;
    for (const auto& key : t.tiles()) {
        const std::string f = dir.file("t" + std::to_string(key.x) + "_" + std::to_string(key.y) + ".png");
        writeImage(f, "PNG", 256, 256, i == 0 ? 1 : 3, static_cast<GByte>(40 * i));
        files.push_back(f);
        ++i;
    }
    const std::string out = dir.file(t.getOutputFileName());
    t.writeAssembledImage(files, out);
    double g[6];
    std::string wkt;
    readTransform(out, g, &wkt);
    // The north-west corner of tile (529, 366) at zoom 10 and 256 pixels a tile.
    const double span = 2 * TileMapsDownload::MERCATOR_HALF / 1024;
    EXPECT_NEAR(g[0], -TileMapsDownload::MERCATOR_HALF + 529 * span, 1e-6);
    EXPECT_NEAR(g[3], TileMapsDownload::MERCATOR_HALF - 366 * span, 1e-6);
    EXPECT_NEAR(g[1], span / 256, 1e-9);
    EXPECT_NEAR(g[5], -span / 256, 1e-9);
    OGRSpatialReference srs(wkt.c_str());
    EXPECT_STREQ(srs.GetAuthorityCode(nullptr), "3857");
    GDALDatasetPtr ds = GdalSetup::openRaster(out);
    EXPECT_EQ(ds->GetRasterXSize(), 512);
    EXPECT_EQ(ds->GetRasterCount(), 3);
    ds.reset();
    t.processDownloadedFile();
    double side[6];
    readTransform(out + ".vrt", side);
    for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(side[k], g[k]);

    // A tile that is no image: a clear error and no image left behind.
    testsupport::writeFile(files[2], "<html>rate limited</html>");
    const std::string broken = dir.file("broken.tif");
    EXPECT_THROW(t.writeAssembledImage(files, broken), IOException);
    EXPECT_FALSE(fs::exists(broken));
}
