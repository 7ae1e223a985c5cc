// GDAL stays inside the files it is given: hostile side files and images in the Maps
// folder are refused, and no network driver or virtual file system is reachable.
#include "SVClasses/GdalSetup.h"
#include "SVClasses/MapManager.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using testsupport::sharedData;
using testsupport::TempDir;

namespace {

std::set<std::string> mapNames(const MapManager& maps) {
    std::set<std::string> names;
    for (int i = 0; i < maps.getCount(); ++i) names.insert(maps.getMap(i)->getFileName());
    return names;
}

void copyFolder(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(from)) fs::copy_file(entry.path(), to / entry.path().filename());
}

// Every metadata item of every map, to look for text of files nobody gave us.
std::string allMetadata(const MapManager& maps) {
    std::string text;
    for (int i = 0; i < maps.getCount(); ++i) {
        char** items = maps.getMap(i)->getDataset()->GetMetadata();
        for (int j = 0; items && items[j]; ++j) text += std::string(items[j]) + "\n";
    }
    return text;
}

constexpr const char* CANARY = "/tmp/skyvell-canary-vrt-python";

}  // namespace

TEST(GdalSetup, NetworkDriversAndVirtualFileSystemsAreOff) {
    GdalSetup::registerDrivers();
    for (const char* name : {"WMS", "WMTS", "HTTP", "WCS", "EEDAI", "DAAS", "OGCAPI", "PLMOSAIC", "STACTA"})
        EXPECT_EQ(GetGDALDriverManager()->GetDriverByName(name), nullptr) << name;
    EXPECT_NE(GetGDALDriverManager()->GetDriverByName("VRT"), nullptr);
    EXPECT_NE(GetGDALDriverManager()->GetDriverByName("GTiff"), nullptr);
    // A closed local port: with the curl file systems off, nothing even tries it.
    CPLPushErrorHandler(CPLQuietErrorHandler);
    VSIStatBufL stat;
    EXPECT_NE(VSIStatL("/vsicurl/http://127.0.0.1:9/x.tif", &stat), 0);
    GDALDatasetH ds = GDALOpen("/vsicurl/http://127.0.0.1:9/x.tif", GA_ReadOnly);
    CPLPopErrorHandler();
    EXPECT_EQ(ds, nullptr);
    EXPECT_STREQ(CPLGetConfigOption("GDAL_VRT_ENABLE_PYTHON", ""), "NO");
}

TEST(GdalSetup, SideFileChecks) {
    GdalSetup::registerDrivers();
    TempDir dir;
    GDALDriver* png = GetGDALDriverManager()->GetDriverByName("PNG");
    GDALDriver* mem = GetGDALDriverManager()->GetDriverByName("MEM");
    GDALDatasetPtr src(mem->Create("", 4, 4, 1, GDT_Byte, nullptr));
    GDALDatasetPtr(png->CreateCopy(dir.file("img.png").c_str(), src.get(), FALSE, nullptr, nullptr, nullptr));
    const std::string band = "<VRTRasterBand dataType=\"Byte\" band=\"1\"><SimpleSource>";
    struct Case {
        const char* what;
        std::string xml;
        bool accepted;
    };
    const Case cases[] = {
        {"sibling image",
         "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\">" + band +
             "<SourceFilename relativeToVRT=\"1\">img.png</SourceFilename></SimpleSource>"
             "</VRTRasterBand></VRTDataset>",
         true},
        {"sibling by absolute path",
         "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\">" + band + "<SourceFilename relativeToVRT=\"0\">" +
             dir.file("img.png") + "</SourceFilename></SimpleSource></VRTRasterBand></VRTDataset>",
         true},
        {"element names in other case",
         "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\">" + band +
             "<sourcefilename relativeToVRT=\"0\">/etc/passwd</sourcefilename>"
             "</SimpleSource></VRTRasterBand></VRTDataset>",
         false},
        {"sub-folder",
         "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\">" + band +
             "<SourceFilename relativeToVRT=\"1\">sub/img.png</SourceFilename></SimpleSource>"
             "</VRTRasterBand></VRTDataset>",
         false},
        {"warped dataset", "<VRTDataset subClass=\"VRTWarpedDataset\" rasterXSize=\"4\" rasterYSize=\"4\"/>", false},
        {"not VRT", "<Something/>", false},
        {"not XML", "hello", false},
    };
    for (const Case& c : cases) {
        testsupport::writeFile(dir.file("t.vrt"), c.xml);
        std::string reason;
        EXPECT_EQ(GdalSetup::checkSideFile(dir.file("t.vrt"), reason), c.accepted) << c.what << ": " << reason;
    }
}

// No texture layout has more than four bands: a map with more is refused, a side file
// before its XML is parsed (tens of thousands of bands took gigabytes in GDAL).
TEST(GdalSetup, MapsWithMoreBandsThanATextureCanUseAreRefused) {
    GdalSetup::registerDrivers();
    TempDir dir;
    GDALDriver* gtiff = GetGDALDriverManager()->GetDriverByName("GTiff");
    GDALDatasetPtr(gtiff->Create(dir.file("img.tif").c_str(), 4, 4, 1, GDT_Byte, nullptr));
    GDALDatasetPtr(gtiff->Create(dir.file("five.tif").c_str(), 4, 4, 5, GDT_Byte, nullptr));
    const std::string source = "<SimpleSource><SourceFilename relativeToVRT=\"1\">img.tif</SourceFilename>"
                               "<SourceBand>1</SourceBand></SimpleSource>";
    auto sideFile = [&](int bands, bool masks) {
        std::string xml = "<VRTDataset rasterXSize=\"4\" rasterYSize=\"4\">\n";
        for (int b = 1; b <= bands; ++b) {
            xml += "<VRTRasterBand dataType=\"Byte\" band=\"" + std::to_string(b) + "\">" + source;
            if (masks) xml += "<MaskBand><vrtRasterBand dataType=\"Byte\">" + source + "</vrtRasterBand></MaskBand>";
            xml += "</VRTRasterBand>\n";
        }
        return xml + "</VRTDataset>\n";
    };
    testsupport::writeFile(dir.file("many.vrt"), sideFile(30000, false));
    testsupport::writeFile(dir.file("five.vrt"), sideFile(5, false));
    testsupport::writeFile(dir.file("masked.vrt"), sideFile(4, true));

    std::string reason;
    EXPECT_FALSE(GdalSetup::checkSideFile(dir.file("many.vrt"), reason));
    EXPECT_EQ(reason, "unsupported number of bands: 30000 (a map has at most 4)");
    EXPECT_FALSE(GdalSetup::checkSideFile(dir.file("five.vrt"), reason));
    // Mask bands are no bands of the map.
    EXPECT_TRUE(GdalSetup::checkSideFile(dir.file("masked.vrt"), reason)) << reason;

    testing::internal::CaptureStderr();
    EXPECT_FALSE(GdalSetup::openRaster(dir.file("many.vrt")));
    EXPECT_FALSE(GdalSetup::openRaster(dir.file("five.tif")));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Refused side file " + dir.file("many.vrt") + ": unsupported number of bands: 30000"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Refused raster " + dir.file("five.tif") + ": unsupported number of bands: 5"),
              std::string::npos)
        << err;
    GDALDatasetPtr masked = GdalSetup::openRaster(dir.file("masked.vrt"));
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->GetRasterCount(), 4);
}

TEST(GdalSetup, HostileSideFilesInTheMapsFolderAreRefused) {
    SKIP_IF_MISSING(sharedData("malformed/vrt/valid.png.vrt"));
    GdalSetup::registerDrivers();
    fs::remove(CANARY);
    TempDir dir;
    copyFolder(sharedData("malformed/vrt"), dir.path());
    testing::internal::CaptureStderr();
    MapManager maps(dir.path().string());
    const std::string err = testing::internal::GetCapturedStderr();

    const std::set<std::string> names = mapNames(maps);
    EXPECT_TRUE(names.count("valid.png.vrt")) << err;
    EXPECT_TRUE(names.count("img.png.vrt"));
    for (const char* refused :
         {"vrt-raw-etc-passwd.vrt", "vrt-source-traversal.vrt", "vrt-source-absolute.vrt", "vrt-vsicurl.vrt",
          "vrt-huge-size.vrt", "vrt-negative-size.vrt", "vrt-self-reference.vrt", "vrt-python-pixelfunc.vrt",
          "vrt-xxe.vrt", "vrt-srs-url.vrt", "vrt-empty.vrt", "vrt-truncated.vrt", "vrt-many-bands.vrt"})
        EXPECT_FALSE(names.count(refused)) << refused;
    EXPECT_FALSE(fs::exists(CANARY));
    EXPECT_EQ(allMetadata(maps).find("root:"), std::string::npos);
}

TEST(GdalSetup, DisguisedAndAbsurdImagesAreRefused) {
    SKIP_IF_MISSING(sharedData("malformed/map-images/img-vrt-disguised.png"));
    GdalSetup::registerDrivers();
    TempDir dir;
    copyFolder(sharedData("malformed/map-images"), dir.path());
    testing::internal::CaptureStderr();
    MapManager maps(dir.path().string());
    testing::internal::GetCapturedStderr();
    const std::set<std::string> names = mapNames(maps);
    EXPECT_TRUE(names.count("img-valid-8x8.png.vrt"));
    EXPECT_TRUE(names.count("img-valid-8x8.jpeg.vrt"));
    for (const char* refused :
         {"img-vrt-disguised.png.vrt", "img-huge-dims.png.vrt", "img-huge-dims.jpeg.vrt", "img-huge-dims.gif.vrt",
          "img-huge-dims.tif.vrt", "img-zero-dims.png.vrt", "img-empty.png.vrt", "img-html-as-jpeg.jpeg.vrt"}) {
        EXPECT_FALSE(names.count(refused)) << refused;
        EXPECT_FALSE(fs::exists(dir.path() / refused)) << refused;
    }
    EXPECT_EQ(allMetadata(maps).find("root:"), std::string::npos);
}
