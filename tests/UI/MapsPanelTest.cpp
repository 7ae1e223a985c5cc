// The maps panel on the real application: a map of the Maps folder draped over the
// terrain from the map information panel, taken off again, and a scanned map calibrated
// from three control points that then drapes where its points say.
#include "Maps/MapsDownload.h"
#include "SVClasses/GdalSetup.h"
#include "SVClasses/Map.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "UI/App/MainWindow.h"
#include "UI/FlightAppFixture.h"
#include "UI/LoopbackHttpServer.h"
#include "UI/Maps/CalibrationImageView.h"
#include "UI/Maps/GDALInfoView.h"
#include "UI/Maps/ImageCalibrationController.h"
#include "UI/Maps/MapDownloadSettingsController.h"
#include "UI/Maps/MapsController.h"
#include "UI/QtTestEnvironment.h"
#include "UI/View/OGLView.h"
#include "support/TestSupport.h"

#include <gdal_priv.h>

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// West half green, east half blue (the track is red), split at longitude `middle`, two
// degrees wide and high around (middle, centreLat): where each colour lands tells whether
// the map is placed and oriented as its georeferencing says.
void writeHalves(const std::string& path, const char* driverName, double middle, double centreLat, bool georeferenced) {
    // The MEM driver and the output driver are looked up by name below, so the drivers are
    // registered first.
    GdalSetup::registerDrivers();
    const int w = 200;
    const int h = 100;
    // The image is built in memory first and then copied, because some formats (PNG among them)
    // can only be written by CreateCopy, not created directly.
    GDALDatasetPtr mem(GetGDALDriverManager()->GetDriverByName("MEM")->Create("", w, h, 3, GDT_Byte, nullptr));
    std::vector<GByte> plane(w * h);
    // Red (band 1) stays 0 everywhere; green (band 2) is 255 in columns 0 to 99 and blue (band 3)
    // in columns 100 to 199.
    for (int b = 1; b <= 3; ++b) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) plane[y * w + x] = (b == 2 && x < w / 2) || (b == 3 && x >= w / 2) ? 255 : 0;
        // One call writes the whole 200 x 100 band; pixel and line spacings of 0 mean tightly
        // packed bytes.
        ASSERT_EQ(mem->GetRasterBand(b)->RasterIO(GF_Write, 0, 0, w, h, plane.data(), w, h, GDT_Byte, 0, 0), CE_None);
    }
    if (georeferenced) {
        // North-up transform whose top-left corner is at (middle - 1, centreLat + 1), with 0.01°
        // per column and -0.02° per row. With middle = 7, the columns span 6° to 8° and column
        // 100, where green meets blue, lies at 7°.
        double t[6] = {middle - 1, 2.0 / w, 0, centreLat + 1, 0, -2.0 / h};
        mem->SetGeoTransform(t);
        // WGS84 latitude and longitude, so the transform's numbers are degrees.
        mem->SetProjection(SRS_WKT_WGS84_LAT_LONG);
    }
    // Without georeferencing the copy carries no transform, which is how a scanned map is
    // simulated.
    GDALDatasetPtr out(GetGDALDriverManager()
                           ->GetDriverByName(driverName)
                           ->CreateCopy(path.c_str(), mem.get(), FALSE, nullptr, nullptr, nullptr));
    ASSERT_TRUE(out);
}

// The number of strongly green and strongly blue pixels in a frame, and the mean column of each.
struct ColourSpread {
    int green = 0;
    int blue = 0;
    double greenX = 0;
    double blueX = 0;
};

// The thresholds accept near-pure green or blue only, so the red track and the terrain count as
// neither. Each mean is a sum of columns that is divided by its count at the end.
ColourSpread spreadOf(const QImage& image) {
    ColourSpread s;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 180 && c.red() < 70 && c.blue() < 70) {
                ++s.green;
                s.greenX += x;
            } else if (c.blue() > 180 && c.red() < 70 && c.green() < 70) {
                ++s.blue;
                s.blueX += x;
            }
        }
    // A colour with no pixels keeps a mean of 0 instead of dividing by zero.
    if (s.green) s.greenX /= s.green;
    if (s.blue) s.blueX /= s.blue;
    return s;
}

// Opens the maps dock on the running application and finds the centre of the flight, where the
// test maps are placed.
class MapsPanelTest : public FlightAppTest {
  protected:
    void SetUp() override {
        FlightAppTest::SetUp();
        // If the base setup failed, the window can't be used.
        if (HasFatalFailure()) return;
        maps = window()->mapsPanel();
        ASSERT_NE(maps, nullptr);
        dock = window()->findChild<QDockWidget*>("mapsDock");
        // Triggering the action shows the dock, but only after events run, hence the wait.
        window()->findChild<QAction*>("showMapsAction")->trigger();
        ASSERT_TRUE(uitest::waitUntil([&] { return dock->isVisible(); }));
        // Maps written into this folder are the ones a rescan lists.
        mapsDir = support->path() / "Maps";
        // The middle of the flight: the halves of the test maps meet there.
        const Track& track = *trackOf(flightDoc());
        // The extremes start inverted, so the first fix sets all four.
        double west = 180, east = -180, south = 90, north = -90;
        for (unsigned i = 0; i < track.size(); ++i) {
            const GTCoordinates& p = track[i]->getPosition();
            west = std::min(west, p.lon);
            east = std::max(east, p.lon);
            south = std::min(south, p.lat);
            north = std::max(north, p.lat);
        }
        // Centre of the bounding box, not the mean of the fixes: longitudes from 6.0 to 8.0 give
        // 7.0 whatever the spread of fixes between them.
        middleLon = (west + east) / 2;
        middleLat = (south + north) / 2;
    }
    void TearDown() override {
        // Takes off any draped map at the end of each test; maps stays null if SetUp stopped
        // before setting it.
        if (maps) maps->removeMap();
    }
    GDALInfoView* info() const { return maps->infoView(); }
    void clickButton(const char* name) { QTest::mouseClick(info()->findChild<QPushButton*>(name), Qt::LeftButton); }
    // Waits for a redraw first, so the grab shows the current state of the scene.
    QImage frame() {
        waitForFrame();
        return view()->grabFramebuffer();
    }
    // The file was written after the last scan, so the list is rescanned before selectMap can find
    // the title.
    void rescanAndSelect(const QString& title) {
        clickButton("rescanButton");
        ASSERT_TRUE(info()->selectMap(title)) << title.toStdString();
    }
    static void saveShot(const QImage& image, const char* name) {
        // Images are saved only when SKYVELL_SCREENSHOT_DIR is set; otherwise nothing is written.
        if (const char* dir = std::getenv("SKYVELL_SCREENSHOT_DIR")) image.save(QString(dir) + "/" + name);
    }

    MapsController* maps = nullptr;
    QDockWidget* dock = nullptr;
    fs::path mapsDir;
    double middleLon = 0;
    double middleLat = 0;
};

}  // namespace

TEST_F(MapsPanelTest, DrapesTheChosenMapAtOnceAndRemoveMapTakesItOff) {
    auto* list = info()->findChild<QListWidget*>("mapList");
    // A georeferenced GeoTIFF whose halves meet at the flight's centre, so both colours fall in
    // the view.
    writeHalves((mapsDir / "halves.tif").string(), "GTiff", middleLon, middleLat, true);
    rescanAndSelect("halves.tif");
    EXPECT_GE(list->count(), 1);
    // The label gives a resolution in °/pix only when the file's georeferencing was read.
    EXPECT_NE(info()->findChild<QLabel*>("georeferencing")->text().indexOf("°/pix"), -1);
    EXPECT_FALSE(info()->findChild<QLabel*>("preview")->pixmap().isNull());

    // Colour counts before draping, so the checks below measure only what the map adds.
    const ColourSpread before = spreadOf(frame());
    // Opaque keeps the map's colours unshaded, inside the thresholds of spreadOf.
    info()->findChild<QCheckBox*>("opaqueBox")->setChecked(true);
    clickButton("drapeButton");
    ASSERT_TRUE(vm().getMap());
    // The draped file is the side VRT beside the image, not the TIFF itself.
    EXPECT_EQ(vm().getMap()->getFileName(), "halves.tif.vrt");
    const QImage draped = frame();
    saveShot(draped, "maps-draped-halves.png");
    const ColourSpread after = spreadOf(draped);
    EXPECT_GT(after.green, before.green + 1000);
    EXPECT_GT(after.blue, before.blue + 1000);
    // Green has the smaller mean column, so the map is not mirrored east to west.
    EXPECT_LT(after.greenX, after.blueX) << "the west half must lie left of the east half";

    // One shading setting: the view settings' box follows the maps panel's Opaque, and back.
    auto* shade = window()->findChild<QCheckBox*>("modulateCB");
    auto* opaque = info()->findChild<QCheckBox*>("opaqueBox");
    ASSERT_NE(shade, nullptr);
    EXPECT_FALSE(shade->isChecked());
    EXPECT_FALSE(vm().isMapModulated());
    // Turning shading on clears Opaque; setting Opaque again turns shading off and unchecks the
    // box.
    shade->click();
    EXPECT_TRUE(vm().isMapModulated());
    EXPECT_FALSE(opaque->isChecked());
    opaque->setChecked(true);
    EXPECT_FALSE(vm().isMapModulated());
    EXPECT_FALSE(shade->isChecked());

    auto* remove = window()->findChild<QAction*>("removeMapAction");
    EXPECT_TRUE(remove->isEnabled());
    // Removing the map also disables the action until another map is draped.
    remove->trigger();
    EXPECT_FALSE(vm().getMap());
    EXPECT_FALSE(remove->isEnabled());
    const ColourSpread off = spreadOf(frame());
    // Green must drop below a tenth of the draped count, leaving room for green that the scene
    // shows without the map.
    EXPECT_LT(off.green, after.green / 10);
}

TEST_F(MapsPanelTest, AScannedMapIsCalibratedFromThreePointsAndDrapesWhereTheySay) {
    // A PNG without georeferencing, like a scanned map.
    writeHalves((mapsDir / "scan.png").string(), "PNG", middleLon, middleLat, false);
    rescanAndSelect("scan.png");
    // Draping is refused until the map has georeferencing.
    EXPECT_FALSE(info()->findChild<QPushButton*>("drapeButton")->isEnabled());
    EXPECT_NE(info()->findChild<QLabel*>("georeferencing")->text().indexOf("no georeferencing"), -1);

    clickButton("calibrateButton");
    ImageCalibrationController* panel = maps->calibrationPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(uitest::waitUntil([&] { return panel->isVisible(); }));
    auto* save = panel->findChild<QPushButton*>("saveCalibration");
    // Saving stays disabled until every point has both its pixel and its position.
    EXPECT_FALSE(save->isEnabled());
    // Each point placed by a click on the image, as the user does.
    const double points[3][4] = {{0, 0, middleLat + 1, middleLon - 1},
                                 {200, 0, middleLat + 1, middleLon + 1},
                                 {0, 100, middleLat - 1, middleLon - 1}};
    auto* image = panel->imageView();
    for (int i = 0; i < 3; ++i) {
        panel->selectPoint(i);
        // Converts the image pixel to widget coordinates at the view's current zoom.
        QPoint at = image->toWidget(QPointF(points[i][0], points[i][1])).toPoint();
        // Inside the widget, and never (0, 0), which QTest reads as "the centre".
        at = QPoint(std::clamp(at.x(), 1, image->width() - 1), std::clamp(at.y(), 1, image->height() - 1));
        QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, at);
        const auto& placed = panel->calibration().getPoint(i);
        // The tolerance is two widget pixels expressed in image pixels: at a zoom of 0.5, a click
        // may land up to 4 image pixels away.
        EXPECT_NEAR(placed.pixel, points[i][0], 2.0 / image->zoom());
        // The exact corner, as if typed after zooming in.
        panel->calibration().setPointPixel(i, points[i][0], points[i][1]);
        // Gives the point its latitude and longitude, the other half of what Save needs.
        panel->setPointPosition(i, points[i][2], points[i][3]);
    }
    ASSERT_TRUE(save->isEnabled());
    saveShot(panel->grab().toImage(), "maps-calibration-panel.png");
    QTest::mouseClick(save, Qt::LeftButton);
    // Saving closes the panel, after which calibrationPanel returns null.
    ASSERT_TRUE(uitest::waitUntil([&] { return !maps->calibrationPanel(); }));

    // Reopened from its side file, georeferenced, and draped where the points say.
    ASSERT_TRUE(info()->selectMap("scan.png"));
    ASSERT_TRUE(info()->findChild<QPushButton*>("drapeButton")->isEnabled());
    info()->findChild<QCheckBox*>("opaqueBox")->setChecked(true);
    clickButton("drapeButton");
    ASSERT_TRUE(vm().getMap());
    const QImage draped = frame();
    saveShot(draped, "maps-calibrated-scan.png");
    const ColourSpread s = spreadOf(draped);
    EXPECT_GT(s.green, 1000);
    EXPECT_GT(s.blue, 1000);
    EXPECT_LT(s.greenX, s.blueX);

    // A restart reads the calibration back from the side file.
    GDALDatasetPtr ds = GdalSetup::openRaster((mapsDir / "scan.png.vrt").string());
    ASSERT_TRUE(ds);
    double t[6];
    ASSERT_EQ(ds->GetGeoTransform(t), CE_None);
    EXPECT_NEAR(t[0], middleLon - 1, 1e-9);
    EXPECT_NEAR(t[1], 0.01, 1e-12);
    EXPECT_NEAR(t[3], middleLat + 1, 1e-9);
    EXPECT_NEAR(t[5], -0.02, 1e-12);
}

TEST_F(MapsPanelTest, AWorldMapOfTheSampleFilesDrapesOverTheFlight) {
    const auto tif = testsupport::sharedData("maps/land_shallow_topo_2048.tif");
    const auto wld = testsupport::sharedData("maps/land_shallow_topo_2048.wld");
    // Without the sample files the test is skipped rather than failed.
    if (!fs::exists(tif) || !fs::exists(wld)) GTEST_SKIP() << "sample world map missing: " << tif.string();
    // The .wld world file beside the TIFF supplies its georeferencing.
    fs::copy_file(tif, mapsDir / "land_shallow_topo_2048.tif", fs::copy_options::overwrite_existing);
    fs::copy_file(wld, mapsDir / "land_shallow_topo_2048.wld", fs::copy_options::overwrite_existing);
    rescanAndSelect("land_shallow_topo_2048.tif");
    // The preview comes from an overview of at most 300 pixels built beside the map (the
    // image's own on the first reading, the side file's afterwards).
    EXPECT_TRUE(fs::exists(mapsDir / "land_shallow_topo_2048.tif.vrt.ovr") ||
                fs::exists(mapsDir / "land_shallow_topo_2048.tif.ovr"));
    EXPECT_FALSE(info()->findChild<QLabel*>("preview")->pixmap().isNull());
    const QImage plain = frame();
    info()->findChild<QCheckBox*>("opaqueBox")->setChecked(true);
    clickButton("drapeButton");
    ASSERT_TRUE(vm().getMap());
    const QImage draped = frame();
    saveShot(draped, "maps-world-over-flight.png");
    // Only every fourth pixel in each direction is sampled, w*h/16 samples in all; on an 800 x 600
    // frame, more than 3000 of the 30000 samples must differ.
    int changed = 0;
    for (int y = 0; y < draped.height(); y += 4)
        for (int x = 0; x < draped.width(); x += 4) changed += draped.pixel(x, y) != plain.pixel(x, y);
    EXPECT_GT(changed, draped.width() * draped.height() / 16 / 10);
}

TEST_F(MapsPanelTest, TheDisplayedAreaIsDownloadedFromTheSatelliteServiceAndDrapedAtOnce) {
    // The download panel at index 1 is brought to the front as a tab.
    MapDownloadSettingsController* landsat = maps->downloadPanel(1);
    maps->showTab(landsat);
    auto* download = landsat->findChild<QPushButton*>("downloadButton");
    auto* note = landsat->findChild<QLabel*>("addressNote");
    // An empty address disables the download, and the note says why.
    landsat->setServerAddress("");
    EXPECT_FALSE(download->isEnabled());
    EXPECT_TRUE(note->text().contains("no server address"));

    // The server answers with the green and blue halves, as a PNG of the size asked for.
    LoopbackHttpServer server([&](const QString& path) {
        LoopbackHttpServer::Answer a;
        // The query string is everything after the first '?' of the request path.
        const QUrlQuery q(path.section('?', 1));
        const std::string png = (support->path() / "reply.png").string();
        // The reply image has no georeferencing; only the area that was requested places it on the
        // map.
        writeHalves(png, "PNG", 0, 0, false);
        QFile f(QString::fromStdString(png));
        f.open(QIODevice::ReadOnly);
        // Only a request 200 pixels wide gets the image; any other width gets HTML, still labelled
        // image/png, which the failure case below relies on.
        a.body = q.queryItemValue("width") == "200" ? f.readAll() : QByteArray("<html>wrong size</html>");
        a.contentType = "image/png";
        return a;
    });
    landsat->setServerAddress(server.base() + "/wms");
    EXPECT_TRUE(download->isEnabled());
    // The area comes from the view first; the size and file name are set on the service
    // afterwards.
    QTest::mouseClick(landsat->findChild<QPushButton*>("useDisplayedArea"), Qt::LeftButton);
    landsat->service().setSize(200, 100);
    landsat->service().setOutputFileName("area.png");
    landsat->refresh();
    double lon = 0, lat = 0;
    // The reference is the centre of the displayed area: x is its west edge and y its north edge,
    // so half the height is subtracted. For example x = 6 and width = 2 give 7.
    landsat->service().getReference(lon, lat);
    const GTRectangle area = vm().getDisplayedArea();
    EXPECT_NEAR(lon, area.x + area.width / 2, 1e-9);
    EXPECT_NEAR(lat, area.y - area.height / 2, 1e-9);

    QTest::mouseClick(download, Qt::LeftButton);
    // The download runs while events are processed, so the test waits for the new map to be
    // draped.
    ASSERT_TRUE(uitest::waitUntil([&] { return vm().getMap() && vm().getMap()->getFileName() == "area.png.vrt"; }));
    EXPECT_TRUE(fs::exists(mapsDir / "area.png.vrt"));
    // The downloaded file is listed without a rescan.
    EXPECT_TRUE(info()->selectMap("area.png"));
    const ColourSpread s = spreadOf(frame());
    saveShot(view()->grabFramebuffer(), "maps-downloaded-area.png");
    EXPECT_GT(s.green, 1000);
    EXPECT_GT(s.blue, 1000);
    EXPECT_LT(s.greenX, s.blueX);

    // A reply that is no image: the failure alert, and the library unchanged.
    const auto before = std::distance(fs::directory_iterator(mapsDir), fs::directory_iterator());
    // A width of 100 makes the server answer with HTML instead of an image.
    landsat->service().setSize(100, 50);
    landsat->service().setOutputFileName("bad.png");
    landsat->refresh();
    // The answerer is set up before the click, because the alert is modal.
    uitest::MessageBoxAnswerer ok("OK");
    QTest::mouseClick(download, Qt::LeftButton);
    ASSERT_TRUE(uitest::waitUntil([&] { return ok.answered(); }));
    EXPECT_TRUE(ok.text.startsWith("Download failed! Error - ")) << ok.text.toStdString();
    EXPECT_EQ(std::distance(fs::directory_iterator(mapsDir), fs::directory_iterator()), before);
    EXPECT_FALSE(info()->selectMap("bad.png"));
}
