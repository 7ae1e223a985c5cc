// Map downloads over HTTP from a server of the test on 127.0.0.1: the satellite and tile
// services' requests, georeferencing and side files, and every way a reply can fail,
// none of which leaves anything in the Maps folder.
#include "Maps/JPLSatDownload.h"
#include "Maps/TileMapsDownload.h"
#include "SVClasses/GdalSetup.h"
#include "SVClasses/MapManager.h"
#include "UI/LoopbackHttpServer.h"
#include "UI/Maps/MapDownloader.h"
#include "UI/QtTestEnvironment.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QUrlQuery>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The bytes of an image of the given driver (JPEG, PNG), filled with one grey per band.
QByteArray imageBytes(const char* driver, int w, int h, int bands = 3, GByte value = 90) {
    GdalSetup::registerDrivers();
    TempDir dir;
    const std::string path = dir.file("image");
    GDALDatasetPtr mem(GetGDALDriverManager()->GetDriverByName("MEM")->Create("", w, h, bands, GDT_Byte, nullptr));
    for (int b = 1; b <= bands; ++b) mem->GetRasterBand(b)->Fill(value + 20 * b);
    GDALDatasetPtr out(GetGDALDriverManager()->GetDriverByName(driver)->CreateCopy(path.c_str(), mem.get(), FALSE,
                                                                                   nullptr, nullptr, nullptr));
    out.reset();
    QFile f(QString::fromStdString(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

std::vector<std::string> folderContents(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir)) names.push_back(e.path().filename().string());
    return names;
}

class MapDownloadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        uitest::app();
        fs::create_directories(mapsDir());
        wms.setOutputPath(mapsDir().string());
        wms.setBox(6, 45, 7, 46);
        wms.setSize(64, 32);
    }
    fs::path mapsDir() const { return support.path() / "Maps"; }
    QString cache() const { return QString::fromStdString((support.path() / "TileCache").string()); }

    // Runs a download to its end; the failure text, or empty on success.
    // tileSource: the same service when it downloads tiles.
    QString run(MapDownloader& loader, MapsDownload& service, int timeoutMs = 60000,
                TileMapsDownload* tileSource = nullptr) {
        QString failure;
        bool done = false;
        QObject::connect(&loader, &MapDownloader::failed, [&](const QString& m) {
            failure = m;
            done = true;
        });
        QObject::connect(&loader, &MapDownloader::finished, [&](const QString& side) {
            sideFile = side;
            done = true;
        });
        loader.setTimeout(timeoutMs);
        if (!loader.start(service, tileSource)) return failure;
        EXPECT_TRUE(uitest::waitUntil([&] { return done; })) << "the download never ended";
        return failure;
    }

    TempDir support;
    JPLSatDownload wms;
    QString sideFile;
};

}  // namespace

TEST_F(MapDownloadTest, SatelliteImageIsStoredGeoreferencedAndAddedToTheLibrary) {
    const QByteArray jpeg = imageBytes("JPEG", 64, 32);
    LoopbackHttpServer server([&](const QString&) {
        LoopbackHttpServer::Answer a;
        a.body = jpeg;
        a.contentType = "image/jpeg";
        return a;
    });
    wms.setServerAddress(server.base().toStdString() + "/gibs/best");
    MapDownloader loader(cache());
    ASSERT_EQ(run(loader, wms), "");
    ASSERT_EQ(server.requests().size(), 1);
    const QString request = server.requests().first();
    EXPECT_TRUE(request.startsWith("/gibs/best/wms.cgi?service=WMS&version=1.1.1&request=GetMap"))
        << request.toStdString();
    const QUrlQuery query(request.section('?', 1));
    EXPECT_EQ(query.queryItemValue("bbox"), "6,45,7,46");
    EXPECT_EQ(query.queryItemValue("width"), "64");
    EXPECT_EQ(query.queryItemValue("height"), "32");
    EXPECT_EQ(query.queryItemValue("srs", QUrl::FullyDecoded), "EPSG:4326");
    EXPECT_TRUE(server.lastUserAgent().startsWith("Skyvell/")) << server.lastUserAgent().toStdString();

    EXPECT_EQ(sideFile.toStdString(), (mapsDir() / "jpl_6.0000,45.0000,7.0000,46.0000.jpeg.vrt").string());
    EXPECT_EQ(folderContents(mapsDir()).size(), 2u) << "the image and its side file, nothing else";
    MapManager library(mapsDir().string());
    ASSERT_EQ(library.getCount(), 1);
    double t[6];
    ASSERT_EQ(library.getMap(0)->getDataset()->GetGeoTransform(t), CE_None);
    const double expected[6] = {6, 1.0 / 64, 0, 46, 0, -1.0 / 32};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(t[i], expected[i]);
}

TEST_F(MapDownloadTest, BadRepliesFailAndLeaveNothingInTheMapsFolder) {
    const QByteArray jpeg = imageBytes("JPEG", 64, 32);
    struct Case {
        const char* name;
        LoopbackHttpServer::Answer answer;
        const char* expected;  // part of the alert
    };
    std::vector<Case> cases;
    LoopbackHttpServer::Answer a;
    a.body = jpeg.left(jpeg.size() / 2);
    cases.push_back({"truncated", a, "Could not open downloaded file with GDAL"});
    a = {};
    a.body = "<html><body>Service exception</body></html>";
    cases.push_back({"not an image", a, "Could not open downloaded file with GDAL"});
    a = {};
    a.body = imageBytes("JPEG", 30, 30);
    cases.push_back({"wrong size", a, "not the 64 x 32 asked for"});
    a = {};
    a.body = QByteArray(64 * 32 * 3 * 2 + (2 << 20), 'x');
    cases.push_back({"huge", a, "larger than the image"});
    a = {};
    a.body = jpeg;
    a.announcedLength = 1LL << 40;
    a.stallAfter = 0;
    cases.push_back({"huge announced", a, "larger than the image"});
    a = {};
    a.body = jpeg;
    a.stallAfter = 100;
    cases.push_back({"stalled", a, "time-out"});
    a = {};
    a.status = 404;
    cases.push_back({"missing", a, "Download failed! Error - "});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server([&](const QString&) { return c.answer; });
        wms.setServerAddress(server.base().toStdString());
        MapDownloader loader(cache());
        const QString failure = run(loader, wms, 1000);
        EXPECT_TRUE(failure.startsWith("Download failed! Error - ")) << failure.toStdString();
        EXPECT_TRUE(failure.contains(c.expected)) << failure.toStdString();
        EXPECT_TRUE(folderContents(mapsDir()).empty());
        EXPECT_FALSE(loader.isRunning());
    }
}

TEST_F(MapDownloadTest, RedirectsBeyondFiveFailAndCancelStopsAtOnce) {
    const QByteArray jpeg = imageBytes("JPEG", 64, 32);
    int hops = 0;
    LoopbackHttpServer* self = nullptr;
    LoopbackHttpServer server([&](const QString& path) {
        LoopbackHttpServer::Answer a;
        if (path.startsWith("/hop")) {
            const int n = path.mid(4, 1).toInt();
            if (n < hops) {
                a.status = 302;
                a.redirectTo = self->base() + QString("/hop%1/wms.cgi").arg(n + 1);
                return a;
            }
            a.body = jpeg;
            return a;
        }
        a.body = jpeg;
        a.stallAfter = 10;
        return a;
    });
    self = &server;
    {
        hops = 5;  // five redirects are followed
        wms.setServerAddress(server.base().toStdString() + "/hop0");
        MapDownloader loader(cache());
        EXPECT_EQ(run(loader, wms), "");
    }
    fs::remove_all(mapsDir());
    fs::create_directories(mapsDir());
    {
        hops = 6;
        MapDownloader loader(cache());
        const QString failure = run(loader, wms);
        EXPECT_TRUE(failure.startsWith("Download failed! Error - ")) << failure.toStdString();
        EXPECT_TRUE(folderContents(mapsDir()).empty());
    }
    {
        wms.setServerAddress(server.base().toStdString() + "/stall");
        MapDownloader loader(cache());
        bool ended = false;
        QObject::connect(&loader, &MapDownloader::failed, [&] { ended = true; });
        QObject::connect(&loader, &MapDownloader::finished, [&] { ended = true; });
        ASSERT_TRUE(loader.start(wms));
        ASSERT_TRUE(uitest::waitUntil([&] { return server.openConnections() > 0; }));
        uitest::pump(100);
        loader.cancel();
        EXPECT_FALSE(loader.isRunning());
        EXPECT_TRUE(folderContents(mapsDir()).empty());
        EXPECT_TRUE(uitest::waitUntil([&] { return server.openConnections() == 0; })) << "the request was not ended";
        uitest::pump(50);
        EXPECT_FALSE(ended) << "a cancelled download reports nothing";
    }
}

TEST_F(MapDownloadTest, TilesAreFetchedTwoAtATimeCachedAndAssembledInWebMercator) {
    const QByteArray png = imageBytes("PNG", 256, 256);
    LoopbackHttpServer server([&](const QString&) {
        LoopbackHttpServer::Answer a;
        a.body = png;
        a.contentType = "image/png";
        a.delayMs = 30;  // so that requests overlap
        return a;
    });
    TileMapsDownload tiles;
    tiles.setOutputPath(mapsDir().string());
    tiles.setTemplate(server.base().toStdString() + "/{z}/{x}/{y}.png");
    tiles.setZoom(10);
    tiles.setBox(6.0, 45.0, 6.5, 45.4);  // 2 x 3 tiles
    MapDownloader loader(cache());
    ASSERT_EQ(run(loader, tiles, 60000, &tiles), "");
    EXPECT_EQ(server.requests().size(), 6);
    EXPECT_TRUE(server.requests().contains("/10/529/366.png"));
    EXPECT_LE(server.mostAtOnce(), MapDownloader::TILES_AT_ONCE);
    EXPECT_TRUE(server.lastUserAgent().startsWith("Skyvell/"));

    // The image has the geotransform of its tiles, as GDAL reads the written GeoTIFF.
    const std::string tif = (mapsDir() / tiles.getOutputFileName()).string();
    GDALDatasetPtr ds = GdalSetup::openRaster(tif);
    ASSERT_TRUE(ds);
    double t[6];
    ASSERT_EQ(ds->GetGeoTransform(t), CE_None);
    const double span = 2 * TileMapsDownload::MERCATOR_HALF / 1024;
    EXPECT_NEAR(t[0], -TileMapsDownload::MERCATOR_HALF + 529 * span, 1e-6);
    EXPECT_NEAR(t[3], TileMapsDownload::MERCATOR_HALF - 366 * span, 1e-6);
    EXPECT_NEAR(t[1], span / 256, 1e-9);
    EXPECT_EQ(ds->GetRasterXSize(), 512);
    EXPECT_EQ(ds->GetRasterYSize(), 768);
    ds.reset();
    EXPECT_TRUE(fs::exists(tif + ".vrt"));

    // Again: every tile comes from the cache.
    tiles.setOutputFileName("again.tif");
    MapDownloader second(cache());
    ASSERT_EQ(run(second, tiles, 60000, &tiles), "");
    EXPECT_EQ(server.requests().size(), 6);

    // Beyond the limit nothing is asked for.
    tiles.setZoom(16);
    MapDownloader third(cache());
    const QString failure = run(third, tiles, 60000, &tiles);
    EXPECT_TRUE(failure.contains("more than the limit")) << failure.toStdString();
    EXPECT_EQ(server.requests().size(), 6);
}
