// A pilot drops the SRTM tile as downloaded (N42E001.hgt.zip) into the DEMs folder and opens
// a flight over it: the desktop draws the terrain from it, with no header written.
#include "Document/SVDocument.h"
#include "Elevation/DemBuffer.h"
#include "Elevation/Elevation.h"
#include "SVClasses/Skyvell.h"
#include "Tracks/Track.h"
#include "UI/App/MainWindow.h"
#include "UI/App/SkyvellApp.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/QtTestEnvironment.h"
#include "UI/View/OGLView.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

TEST(DroppedSrtmTile, GivesTerrainInTheDesktop) {
    const auto flight = testsupport::sharedData("igc/0246.igc");
    const auto tile = testsupport::sharedData("dem/N42E001.hgt.zip");
    SKIP_IF_MISSING(flight);
    SKIP_IF_MISSING(tile);
    testsupport::TempDir support;
    std::filesystem::create_directories(support.path() / "DEMs");
    std::filesystem::copy_file(tile, support.path() / "DEMs" / "N42E001.hgt.zip");

    auto app = std::make_unique<SkyvellApp>(Skyvell::handle());
    SkyvellApp::Options options;
    options.supportDir = QString::fromStdString(support.path().string());
    options.files << QString::fromStdString(flight.string());
    app->start(options);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->mainWindow()));

    const Elevation& dems = Elevation::shared();
    ASSERT_EQ(dems.numberOfDEMs(), 1);
    EXPECT_EQ(std::filesystem::path(dems.getHeader(0)->filename).filename(), "N42E001.hgt.zip");
    ASSERT_FALSE(dems.getBuffers().empty()) << "no terrain block was cut from the tile";
    // The ground under the take-off (Organya, about 1000 m) comes from the tile.
    const Track& track = *app->documents()->documents().front()->coreDocument()->getTrack(0);
    const float ground = dems.getElevation(track.front()->lat, track.front()->lon);
    EXPECT_GT(ground, 500.0f);
    EXPECT_LT(ground, track.front()->alt + 50.0f);

    // And the view shows it: coloured ground, not the grey background.
    OGLView* view = app->mainWindow()->view();
    const long target = view->framesDrawn() + 1;
    view->update();
    ASSERT_TRUE(uitest::waitUntil([&] { return view->framesDrawn() >= target; }));
    const QImage image = view->grabFramebuffer();
    image.save(QString::fromStdString((std::filesystem::temp_directory_path() / "skyvell-srtm-view.png").string()));
    int coloured = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 16)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; x += 16) {
            const QRgb c = image.pixel(x, y);
            if (!(std::abs(qRed(c) - 128) < 6 && std::abs(qGreen(c) - 128) < 6 && std::abs(qBlue(c) - 128) < 6))
                ++coloured;
        }
    EXPECT_GT(coloured, 50);
    app.reset();
}
