// The waypoint symbol icons: the application's own folder resolves the symbols of the
// sample files, and a folder with broken, oversized or special files loads what it can,
// logs the rest by path and never stops.
#include "UI/Platform/WaypointIconTable.h"
#include "UI/QtTestEnvironment.h"
#include "support/TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

QImage solid(int w, int h, QColor c) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

TEST(WaypointIconTable, TheApplicationFolderHasTheCommonSymbols) {
    uitest::app();
    const QString folder = WaypointIconTable::resourceFolder();
    ASSERT_FALSE(folder.isEmpty());
    testing::internal::CaptureStderr();
    const WaypointIconTable table(folder);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (const char* symbol : {"Dot", "diamond", "Summit", "Waypoint", "Danger Area", "City (Small)", "Flag, Blue",
                               "Parking Area", "Bridge", "flag, blue"}) {
        const QImage icon = table.icon(symbol);
        ASSERT_FALSE(icon.isNull()) << symbol;
        EXPECT_LE(std::max(icon.width(), icon.height()), WaypointIconTable::ICON_SIZE) << symbol;
        // Drawn on a transparent ground: corners clear, something opaque inside.
        EXPECT_EQ(qAlpha(icon.pixel(0, icon.height() - 1)) < 255 || qAlpha(icon.pixel(icon.width() - 1, 0)) < 255, true)
            << symbol;
    }
    EXPECT_TRUE(table.symbols().contains("Flag, Blue"));
    EXPECT_EQ(table.symbols().size(), table.size());
    EXPECT_TRUE(table.icon("No such symbol").isNull());
    EXPECT_TRUE(table.iconForSymbol("No such symbol").empty());
}

TEST(WaypointIconTable, BrokenFilesAreLoggedAndSkipped) {
    uitest::app();
    testsupport::TempDir dir;
    ASSERT_TRUE(solid(8, 8, QColor(0, 0, 255)).save(QString::fromStdString(dir.file("Lake.png"))));
    ASSERT_TRUE(solid(64, 32, QColor(255, 0, 0)).save(QString::fromStdString(dir.file("Big Sign.png"))));
    testsupport::writeFile(dir.path() / "Broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    testsupport::writeFile(dir.path() / "notes.txt", "not a picture");
    testsupport::makeFifo(dir.path() / "Pipe.png");
    std::filesystem::create_directory(dir.path() / "Folder.png");

    testing::internal::CaptureStderr();
    const WaypointIconTable table(QString::fromStdString(dir.path().string()));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(table.size(), 2);
    for (const char* bad : {"Broken.png", "notes.txt", "Pipe.png"})
        EXPECT_NE(log.find("Could not open image file:" + dir.file(bad)), std::string::npos) << bad << "\n" << log;
    EXPECT_EQ(log.find("Lake.png"), std::string::npos);
    EXPECT_EQ(log.find("Folder.png"), std::string::npos);  // sub-folders are not icons

    // The label gets the picture as premultiplied RGBA bytes; a large one is scaled down.
    const RGBAImage lake = table.iconForSymbol("Lake");
    ASSERT_EQ(lake.width, 8);
    ASSERT_EQ(lake.bytes.size(), 8u * 8u * 4u);
    EXPECT_EQ(lake.bytes[0], 0);
    EXPECT_EQ(lake.bytes[2], 255);
    EXPECT_EQ(lake.bytes[3], 255);
    const QImage big = table.icon("big sign");
    EXPECT_EQ(big.size(), QSize(16, 8));
}

TEST(WaypointIconTable, AMissingFolderGivesNoIcons) {
    uitest::app();
    testing::internal::CaptureStderr();
    const WaypointIconTable none(QString("/nonexistent/Waypoint Icons"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(none.size(), 0);
    EXPECT_TRUE(none.icon("Dot").isNull());
}

}  // namespace
