/*
 * Tests of the shared elevation catalogue, run on small DEMs that writeDem and writeDialect2Dem
 * write into a temporary folder. scanDir catalogues the header and data file pairs, and loadArea
 * cuts a DemBuffer block out of the first DEM that covers a rectangle. getElevation and
 * getElevations then sample only the loaded blocks, in the current interpolation mode. Calls must
 * come in that order: a point outside every loaded block answers NODATA, even when a catalogued
 * DEM covers it. Failures show up in three ways: as IOException messages, as diagnostics captured
 * from stderr, or as error panels recorded by RecordingUIProvider.
 */
#include "Elevation/Elevation.h"
#include "Elevation/DemBuffer.h"
#include "Elevation/ElevationTestSupport.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace elevationtest;
using testsupport::TempDir;

namespace {

// Every test reaches the one shared catalogue through this, so blocks, DEMs and the interpolation
// mode persist across calls within a test.
Elevation& cat() { return Elevation::shared(); }

// Sample generator for writeDem, called with (column, row): a constant height makes every
// interpolation mode return 500 at any covered point.
short flat500(int, int) { return 500; }

// Heights that differ everywhere: 1000 + 10 x column + row.
short varied(int c, int r) { return static_cast<short>(1000 + 10 * c + r); }

// Compares only the file name, because the temporary folder differs on every run.
std::string baseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Each test gets a fresh folder and UI recorder; members are built in declaration order, so reset
// exists before ui and dir and is destroyed after them.
class ElevationTest : public testing::Test {
  protected:
    CatalogueReset reset;
    RecordingUIProvider ui;
    TempDir dir;
};

}  // namespace

TEST_F(ElevationTest, ReadsBothDialectsWithTheirGrids) {
    // 16 columns × 0.125 gives a width of 2.0 degrees, and 8 rows × 0.125 gives a height of 1.0.
    writeDem(dir, "alps", 6.0, 46.0, 0.125, 16, 8, -9999, flat500);
    // The four numbers are west 5, north 47, east 7 and south 46, with a 0.25-degree grid of 8 × 4
    // samples.
    writeDialect2Dem(dir, "jura", 5.0, 47.0, 7.0, 46.0, 0.25, 8, 4, flat500);
    ChangeRecorder changes(cat());
    cat().scanDir(dir.path().string());

    ASSERT_EQ(cat().numberOfDEMs(), 2);
    const Elevation::DemHeader* alps = cat().getHeader(0);
    // The header records the data file's path, not the .hdr path.
    EXPECT_EQ(alps->filename, dir.file("alps.dem"));
    EXPECT_EQ(alps->columns, 16);
    EXPECT_EQ(alps->rows, 8);
    EXPECT_DOUBLE_EQ(alps->area.x, 6.0);
    EXPECT_DOUBLE_EQ(alps->area.y, 46.0);
    EXPECT_DOUBLE_EQ(alps->area.width, 2.0);
    EXPECT_DOUBLE_EQ(alps->area.height, 1.0);
    EXPECT_EQ(alps->nodata, -9999);
    EXPECT_FALSE(alps->topbottom);
    const Elevation::DemHeader* jura = cat().getHeader(1);
    EXPECT_EQ(jura->filename, dir.file("jura.bin"));
    EXPECT_DOUBLE_EQ(jura->gridx, 0.25);
    EXPECT_DOUBLE_EQ(jura->gridy, 0.25);
    EXPECT_DOUBLE_EQ(jura->area.width, 2.0);  // columns x grid, not right_map_x - left_map_x
    // An index past the last DEM yields null rather than failing.
    EXPECT_EQ(cat().getHeader(2), nullptr);
    // A whole scan raises a single notification with an empty name, not one per DEM.
    EXPECT_EQ(changes.changes, std::vector<std::string>{""});
}

TEST_F(ElevationTest, DataFileExtensionIgnoresCaseButBaseNameDoesNot) {
    writeDem(dir, "a", 6.0, 46.0, 0.125, 4, 4, -9999, flat500, ".DEM");
    writeDem(dir, "bb", 6.0, 46.0, 0.125, 4, 4, -9999, flat500);
    // The data file's base name now differs in case from bb.hdr, so that pair no longer matches
    // and is dropped.
    std::filesystem::rename(dir.file("bb.dem"), dir.file("BB.dem"));
    cat().scanDir(dir.path().string());
    ASSERT_EQ(cat().numberOfDEMs(), 1);
    EXPECT_EQ(baseName(cat().getHeader(0)->filename), "a.DEM");
}

TEST_F(ElevationTest, LastHeaderLineWithoutNewlineIsRead) {
    writeDem(dir, "a", 6.0, 46.0, 0.125, 4, 2, -9999, flat500);
    // NROWS is the final line and has no trailing newline.
    testsupport::writeFile(dir.file("a.hdr"),
                           "BYTEORDER M\nNODATA -9999\nULXMAP 6\nULYMAP 46\nXDIM 0.125\nYDIM 0.125\nNCOLS 4\nNROWS 2");
    cat().scanDir(dir.path().string());
    ASSERT_EQ(cat().numberOfDEMs(), 1);
    EXPECT_EQ(cat().getHeader(0)->rows, 2);
}

TEST_F(ElevationTest, HeaderWithoutNrowsIsReportedAndSkipped) {
    writeDem(dir, "a1", 6.0, 46.0, 0.125, 4, 4, -9999, flat500);
    // The header is rewritten without NROWS, while b2 stays intact to show that the scan continues
    // past a bad header.
    testsupport::writeFile(dir.file("a1.hdr"),
                           "BYTEORDER M\nNODATA -9999\nULXMAP 6\nULYMAP 46\nXDIM 0.125\nYDIM 0.125\nNCOLS 4\n");
    writeDem(dir, "b2", 6.0, 46.0, 0.125, 4, 4, -9999, flat500);
    testing::internal::CaptureStderr();
    cat().scanDir(dir.path().string());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("No such field 'NROWS' in properties\n"), std::string::npos) << err;
    ASSERT_EQ(cat().numberOfDEMs(), 1);
    EXPECT_EQ(baseName(cat().getHeader(0)->filename), "b2.dem");
}

TEST_F(ElevationTest, InvalidDialect2CoordinatesShowTheErrorPanelOnce) {
    // The order is west, north, east, south: north 45 is below south 46 and east 5 is west of west
    // 6, so this header is refused.
    writeDialect2Dem(dir, "inv", 6.0, 45.0, 5.0, 46.0, 0.25, 4, 4, flat500);
    // North and south are both 45, which gives a zero-height area.
    writeDialect2Dem(dir, "line", 6.0, 45.0, 7.0, 45.0, 0.25, 4, 4, flat500);
    cat().scanDir(dir.path().string());
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].first,
              "The DEM header '" + dir.path().string() +
                  "/inv.hdr' contains invalid coordinates, you should download it again after making sure that "
                  "the North latitude value is greater than the South one, and that the East longitude value is "
                  "greater than the West one.");
    // The panel's second line lists the values read, in the order N, S, E, W.
    EXPECT_EQ(ui.errors[0].second, "Current values: N:45 S:46  E:5 W:6");
    ASSERT_EQ(cat().numberOfDEMs(), 1);  // north equal to south is accepted
    EXPECT_EQ(baseName(cat().getHeader(0)->filename), "line.bin");
}

TEST_F(ElevationTest, HeaderWithoutDataFileIsDroppedSilently) {
    writeDem(dir, "lone", 6.0, 46.0, 0.125, 4, 4, -9999, flat500);
    std::filesystem::remove(dir.file("lone.dem"));
    testing::internal::CaptureStderr();
    cat().scanDir(dir.path().string());
    // A header whose data file is missing produces no diagnostic at all.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(cat().numberOfDEMs(), 0);
}

TEST_F(ElevationTest, UnreadableFolderThrowsEmptyOneDoesNot) {
    const std::string missing = dir.file("nothere");
    try {
        cat().scanDir(missing);
        FAIL() << "no exception";
    } catch (IOException& e) {
        // The message joins the path directly after the colon, with no space.
        EXPECT_EQ(e.what(), "Could not open dem directory:" + missing);
    }
    EXPECT_EQ(cat().numberOfDEMs(), 0);
    // An empty folder that opens is simply empty.
    EXPECT_NO_THROW(cat().scanDir(dir.path().string()));
    EXPECT_EQ(cat().numberOfDEMs(), 0);
}

TEST_F(ElevationTest, LoadAreaCutsTheCoveringBlockAndSamplesIt) {
    // 40 x 20 samples of 1/8 degree from 6E 46N.
    writeDem(dir, "a", 6.0, 46.0, 0.125, 40, 20, -9999, varied);
    cat().scanDir(dir.path().string());
    cat().setInterpolation(Elevation::None);

    // The rectangle is given by its north-west corner (6.3E, 45.625N) and extends south and east.
    const GTRectangle wanted(6.3, 45.625, 0.5, 0.625);
    // Reading the counter counts itself: measure that first.
    const long long calibration = bytesReadSoFar();
    const long long before = bytesReadSoFar();
    ASSERT_TRUE(cat().loadArea(wanted));
    // The counter's own cost per read is before − calibration; subtracting it leaves only the
    // bytes that loadArea read.
    const long long read = bytesReadSoFar() - before - (before - calibration);

    ASSERT_EQ(cat().getBuffers().size(), 1u);
    const DemBuffer& block = *cat().getBuffers()[0];
    // Rows trunc(0.375/0.125) = 3 to ceil(1.0/0.125) = 8, columns trunc(2.4) = 2 to ceil(6.4) = 7.
    EXPECT_EQ(block.getRows(), 6);
    EXPECT_EQ(block.getColumns(), 6);
    // x = 6 + 2 × 0.125 and y = 46 − 3 × 0.125; six samples span five steps, so width and height
    // are 5 × 0.125.
    EXPECT_DOUBLE_EQ(block.getArea().x, 6.25);
    EXPECT_DOUBLE_EQ(block.getArea().y, 45.625);
    EXPECT_DOUBLE_EQ(block.getArea().width, 0.625);
    EXPECT_DOUBLE_EQ(block.getArea().height, 0.625);
    // sampleAt takes (column, row) relative to the block: (0, 0) is file column 2, row 3, giving
    // 1023.
    EXPECT_EQ(block.sampleAt(0, 0), varied(2, 3));
    EXPECT_EQ(block.sampleAt(5, 5), varied(7, 8));
    // Only the block's rows and columns were read.
    if (before >= 0) {
        // 6 rows × 6 columns × 2 bytes per 16-bit sample.
        EXPECT_EQ(read, 6 * 6 * 2);
    }

    // Row (46 − 45.5) / 0.125 = 4 and column 0.5 / 0.125 = 4 lie inside the block, so mode None
    // returns varied(4, 4) = 1044.
    EXPECT_FLOAT_EQ(cat().getElevation(45.5, 6.5), varied(4, 4));
    // 44.0N is inside the DEM but south of the block's 45.0N edge, and getElevation does not load
    // on demand.
    EXPECT_FLOAT_EQ(cat().getElevation(44.0, 6.5), Elevation::NODATA);
}

TEST_F(ElevationTest, GridOfHeightsMatchesThePointsInsideAndOutsideTheBlocks) {
    writeDem(dir, "a", 6.0, 46.0, 0.125, 40, 20, -9999,
             [](int c, int r) -> short { return static_cast<short>(1000 + 13 * c - 7 * r + (c * r) % 9); });
    cat().scanDir(dir.path().string());
    ASSERT_TRUE(cat().loadArea(GTRectangle(6.3, 45.625, 0.5, 0.625)));
    ASSERT_TRUE(cat().loadArea(GTRectangle(6.6, 45.5, 0.5, 0.5)));  // overlaps the first block
    for (Elevation::Interpolation mode : {Elevation::Bilinear, Elevation::Bicubic}) {
        cat().setInterpolation(mode);
        // Inside the first block; across both blocks; reaching outside every block.
        const double grids[][4] = {{45.6, 6.31, 0.0123, 0.0171}, {45.45, 6.4, 0.011, 0.013}, {45.7, 6.2, 0.02, 0.03}};
        for (const auto& g : grids) {
            const int across = 37, down = 41;
            std::vector<float> heights(across * down);
            testing::internal::CaptureStderr();  // points outside a block are reported
            // The output is row-major: point (i, j) lies at lat0 − dlat·j, lon0 + dlon·i, and must
            // equal the single-point answer exactly, NODATA included.
            cat().getElevations(g[0], g[1], g[2], g[3], across, down, heights.data());
            for (int j = 0; j < down; ++j)
                for (int i = 0; i < across; ++i)
                    ASSERT_EQ(heights[j * across + i], cat().getElevation(g[0] - g[2] * j, g[1] + g[3] * i))
                        << "mode " << mode << " grid at " << g[0] << "," << g[1] << " point " << i << "," << j;
            testing::internal::GetCapturedStderr();
        }
    }
}

TEST_F(ElevationTest, AreaEndingInTheLastGridStepIsClampedToTheLastSample) {
    writeDem(dir, "a", 6.0, 46.0, 0.125, 8, 8, -9999, varied);  // samples up to 6.875E, 45.125N
    cat().scanDir(dir.path().string());
    ASSERT_TRUE(cat().loadArea(GTRectangle(6.5, 45.5, 0.45, 0.45)));  // reaches 6.95E, 45.05N
    // ceil(0.95 / 0.125) = 8 lies past the last index 7 in both directions, so the end is clamped
    // instead of reading past the grid.
    const DemBuffer& block = *cat().getBuffers()[0];
    EXPECT_EQ(block.getColumns(), 4);  // columns 4 to 7
    EXPECT_EQ(block.getRows(), 4);     // rows 4 to 7
    // Block position (3, 3) is file column 7, row 7, giving 1077.
    EXPECT_EQ(block.sampleAt(3, 3), varied(7, 7));
}

TEST_F(ElevationTest, FirstCoveringDemByNameIsUsedAndStraddlingAreasAreRefused) {
    writeDem(dir, "b", 6.0, 46.0, 0.125, 8, 8, -9999, [](int, int) -> short { return 2; });
    writeDem(dir, "a", 6.0, 46.0, 0.125, 8, 8, -9999, [](int, int) -> short { return 1; });
    writeDem(dir, "c", 7.0, 46.0, 0.125, 8, 8, -9999, [](int, int) -> short { return 3; });
    cat().scanDir(dir.path().string());
    ASSERT_EQ(cat().numberOfDEMs(), 3);
    // Spans 6.8E to 7.2E, and no single DEM covers it, so nothing is loaded.
    EXPECT_FALSE(cat().loadArea(GTRectangle(6.8, 45.8, 0.4, 0.2)));  // over a/b and c, in neither
    EXPECT_TRUE(cat().getBuffers().empty());
    // a and b cover this area equally; a's value 1 shows that DEMs are tried in name order, not in
    // the order they were written.
    ASSERT_TRUE(cat().loadArea(GTRectangle(6.2, 45.8, 0.2, 0.2)));
    EXPECT_FLOAT_EQ(cat().getElevation(45.7, 6.3), 1.0f);

    // d spans both degrees: a block from it also covers the point answered above.
    writeDem(dir, "d", 6.0, 46.0, 0.125, 16, 8, -9999, [](int, int) -> short { return 4; });
    // Rescanning keeps the blocks already loaded, as the check below shows.
    cat().scanDir(dir.path().string());
    // 6.2E to 7.5E fits only inside d, which spans 16 × 0.125 = 2 degrees.
    ASSERT_TRUE(cat().loadArea(GTRectangle(6.2, 45.8, 1.3, 0.2)));
    EXPECT_FLOAT_EQ(cat().getElevation(45.7, 6.3), 1.0f);  // the older block answers first
    // 7.4E lies only in d's block.
    EXPECT_FLOAT_EQ(cat().getElevation(45.7, 7.4), 4.0f);
}

TEST_F(ElevationTest, FileNodataBecomesMinus9999) {
    // Voids too large to fill: only the file's no-data value marks them.
    auto withHole = [](int c, int r) -> short { return c < 210 && r < 210 ? -32768 : 700; };
    writeDem(dir, "a", 6.0, 46.0, 0.001, 220, 220, -32768, withHole);
    cat().scanDir(dir.path().string());
    // 0.219 / 0.001 = 219, so the block holds all 220 columns and rows.
    ASSERT_TRUE(cat().loadArea(GTRectangle(6.0, 46.0, 0.219, 0.219)));
    const DemBuffer& block = *cat().getBuffers()[0];
    EXPECT_EQ(block.sampleAt(0, 0), -9999);
    EXPECT_EQ(block.sampleAt(215, 0), 700);
    // The hole's last sample, at column and row 209.
    EXPECT_EQ(block.sampleAt(209, 209), -9999);
}

// A sloping field (1000 m + 10 m a column) with holes in it: each small hole is filled from
// the samples around it when the block is loaded, so no sampling mode sees a pit; a hole far
// larger than any void of a real tile stays missing and is answered as no data.
TEST_F(ElevationTest, VoidsAreFilledFromTheirNeighboursWhenABlockIsLoaded) {
    struct Hole {
        int firstColumn, firstRow, columns, rows;
        bool filled;
    };
    // The {0, 50} hole touches the west edge, so it has ground on one side only; the last hole
    // (250 × 250) is far larger than the others.
    const Hole holes[] = {{5, 5, 1, 1, true},  {20, 8, 3, 2, true},   {40, 30, 12, 7, true},
                          {0, 50, 2, 4, true}, {70, 60, 40, 3, true}, {130, 100, 250, 250, false}};
    auto inHole = [&](int c, int r) {
        for (const Hole& h : holes)
            if (c >= h.firstColumn && c < h.firstColumn + h.columns && r >= h.firstRow && r < h.firstRow + h.rows)
                return true;
        return false;
    };
    const auto slope = [](double column) { return 1000.0 + 10.0 * column; };
    // The SRTM void value is a void even where the header names another no-data value.
    for (int nodata : {-32768, -9999}) {
        SCOPED_TRACE(nodata);
        TempDir folder;
        writeDem(folder, "a", 6.0, 46.0, 0.001, 400, 400, nodata, [&](int c, int r) -> short {
            // Odd columns use the header's no-data value and even columns −32768, so each hole
            // mixes both void spellings.
            return inHole(c, r) ? static_cast<short>(c % 2 ? nodata : -32768) : static_cast<short>(slope(c));
        });
        cat().clearBuffers();
        cat().scanDir(folder.path().string());
        // Loads the whole 400 × 400 grid, so every hole and its neighbours are in one block.
        ASSERT_TRUE(cat().loadArea(GTRectangle(6.0, 46.0, 0.399, 0.399)));
        for (const Hole& h : holes) {
            SCOPED_TRACE(testing::Message() << "hole at " << h.firstColumn << "," << h.firstRow);
            // A point inside the hole, a quarter of a cell south-east of a sample.
            const double column = h.firstColumn + std::min(h.columns - 1, 1) + 0.25;
            const double row = h.firstRow + std::min(h.rows - 1, 1) + 0.25;
            for (int mode : {Elevation::None, Elevation::Bilinear, Elevation::Bilinear2, Elevation::Bicubic}) {
                cat().setInterpolation(mode);
                const float height = cat().getElevation(46.0 - row * 0.001, 6.0 + column * 0.001);
                if (h.filled) {
                    // Between the heights of the columns on either side of the hole.
                    EXPECT_GE(height, slope(h.firstColumn - 1) - 1) << "mode " << mode;
                    EXPECT_LE(height, slope(h.firstColumn + h.columns) + 1) << "mode " << mode;
                } else {
                    EXPECT_EQ(height, Elevation::NODATA) << "mode " << mode;
                }
            }
        }
    }
    // The loop left the shared catalogue in its last mode; this returns it to Bicubic.
    cat().setInterpolation(Elevation::Bicubic);
}

TEST_F(ElevationTest, LoadAreaFileErrors) {
    writeDem(dir, "gone", 6.0, 46.0, 0.125, 8, 8, -9999, flat500);
    writeDem(dir, "short", 8.0, 46.0, 0.125, 8, 8, -9999, flat500);
    cat().scanDir(dir.path().string());
    // Both changes happen after the scan catalogued the files, so they surface only when a block
    // is read.
    std::filesystem::remove(dir.file("gone.dem"));
    // 8 × 5 × 2 + 3 = 83 bytes: five full rows plus three bytes of the sixth.
    std::filesystem::resize_file(dir.file("short.dem"), 8 * 5 * 2 + 3);

    try {
        cat().loadArea(GTRectangle(6.1, 45.9, 0.2, 0.2));
        FAIL() << "no exception";
    } catch (IOException& e) {
        EXPECT_EQ(e.what(), "Could not open dem file (" + dir.file("gone.dem") + ")");
    }
    // Rows 0 to 3 lie in the file; rows 5 onward do not.
    EXPECT_TRUE(cat().loadArea(GTRectangle(8.1, 45.9, 0.2, 0.2)));
    try {
        // Rows 4 to ceil(0.8 / 0.125) = 7 need rows past the cut.
        cat().loadArea(GTRectangle(8.1, 45.4, 0.2, 0.2));
        FAIL() << "no exception";
    } catch (IOException& e) {
        EXPECT_EQ(e.what(), "Error while reading file (" + dir.file("short.dem") + ")");
    }
    // Only the successful block remains; neither failed load left a buffer.
    EXPECT_EQ(cat().getBuffers().size(), 1u);
}

TEST_F(ElevationTest, SetInterpolationNotifiesOnlyRealChanges) {
    ChangeRecorder changes(cat());
    // 7 and −1 are outside the modes and are ignored, and Bicubic equals the current mode, so none
    // of the three notifies.
    cat().setInterpolation(7);
    cat().setInterpolation(-1);
    cat().setInterpolation(Elevation::Bicubic);
    EXPECT_TRUE(changes.changes.empty());
    EXPECT_EQ(cat().getInterpolation(), Elevation::Bicubic);
    cat().setInterpolation(Elevation::Bilinear2);
    // A real change raises one notification named INTERPOLATION.
    EXPECT_EQ(changes.changes, std::vector<std::string>{"INTERPOLATION"});
    EXPECT_EQ(cat().getInterpolation(), Elevation::Bilinear2);
}

TEST_F(ElevationTest, BrokenHeaderValuesAreSkippedWithADiagnostic) {
    struct Case {
        const char* key;
        const char* value;
        const char* message;
    };
    const Case cases[] = {
        {"NCOLS", "0", "Invalid value in field 'NCOLS'"},
        {"NCOLS", "-5", "Invalid value in field 'NCOLS'"},
        {"NCOLS", "2147483648", "Value out of range in field 'NCOLS'"},
        {"NROWS", "abc", "Could not read int in field 'NROWS'"},
        {"XDIM", "0", "Invalid value in field 'XDIM'"},
        {"YDIM", "-0.1", "Invalid value in field 'YDIM'"},
        {"XDIM", "nan", "Value out of range in field 'XDIM'"},
        {"ULXMAP", "inf", "Value out of range in field 'ULXMAP'"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        writeDem(folder, "t", 6.0, 46.0, 0.125, 4, 4, -9999, flat500);
        std::string header = testsupport::readFile(folder.file("t.hdr"));
        // Finds the key's line, then replaces that line's value up to its newline while keeping
        // the rest of the header.
        const std::size_t at = header.find(std::string(c.key) + " ");
        const std::size_t end = header.find('\n', at);
        header.replace(at, end - at, std::string(c.key) + " " + c.value);
        testsupport::writeFile(folder.file("t.hdr"), header);
        testing::internal::CaptureStderr();
        cat().scanDir(folder.path().string());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(cat().numberOfDEMs(), 0) << c.key << " " << c.value;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(ElevationTest, HeadersAndDataFilesThatAreNotRegularFilesAreSkipped) {
    namespace fs = std::filesystem;
    writeDem(dir, "good", 6.0, 46.0, 0.125, 4, 4, -9999, flat500);
    // Headers: a FIFO, a folder and a link to a FIFO, each with a data file beside it.
    testsupport::makeFifo(dir.file("fifo.hdr"));
    fs::create_directory(dir.file("folder.hdr"));
    testsupport::makeFifo(dir.file("target"));
    fs::create_symlink(dir.file("target"), dir.file("linked.hdr"));
    // The empty data files beside each header mean only the header's file type can cause the skip.
    for (const char* name : {"fifo.dem", "folder.dem", "linked.dem"}) testsupport::writeFile(dir.file(name), "");
    // Data files: a FIFO, a folder and a link to a FIFO behind good headers.
    for (const char* name : {"pipedata", "dirdata", "linkdata"})
        writeDem(dir, name, 6.0, 46.0, 0.125, 4, 4, -9999, flat500);
    // These good headers now point at a FIFO, a folder and a link to a FIFO.
    for (const char* name : {"pipedata.dem", "dirdata.dem", "linkdata.dem"}) fs::remove(dir.file(name));
    testsupport::makeFifo(dir.file("pipedata.dem"));
    fs::create_directory(dir.file("dirdata.dem"));
    fs::create_symlink(dir.file("target"), dir.file("linkdata.dem"));

    std::string err;
    // Opening a FIFO for reading blocks until a writer appears, so the scan runs under a time
    // limit, with a second callback that releases the three FIFOs.
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            testing::internal::CaptureStderr();
            cat().scanDir(dir.path().string());
            err = testing::internal::GetCapturedStderr();
        },
        [&] {
            for (const char* fifo : {"fifo.hdr", "target", "pipedata.dem"}) testsupport::releaseFifo(dir.file(fifo));
        }));
    ASSERT_EQ(cat().numberOfDEMs(), 1);
    EXPECT_EQ(baseName(cat().getHeader(0)->filename), "good.dem");
    for (const char* line :
         {"fifo.hdr: it is a FIFO\n", "folder.hdr: it is a folder\n", "linked.hdr: it is a FIFO\n",
          "pipedata.dem: it is a FIFO\n", "dirdata.dem: it is a folder\n", "linkdata.dem: it is a FIFO\n"})
        EXPECT_NE(err.find("Skipped " + dir.path().string() + "/" + line), std::string::npos) << line << err;
}

TEST_F(ElevationTest, DataFileTurnedIntoAFifoAfterTheScanFailsToLoad) {
    writeDem(dir, "swapped", 6.0, 46.0, 0.125, 8, 8, -9999, flat500);
    cat().scanDir(dir.path().string());
    ASSERT_EQ(cat().numberOfDEMs(), 1);
    std::filesystem::remove(dir.file("swapped.dem"));
    // The scan saw a regular file; loadArea must refuse the FIFO that replaced it.
    testsupport::makeFifo(dir.file("swapped.dem"));
    std::string message;
    ASSERT_TRUE(testsupport::returnsWithin(
        testsupport::HANG_GUARD,
        [&] {
            testing::internal::CaptureStderr();
            message = testsupport::thrownMessage<IOException>([] { cat().loadArea(GTRectangle(6.1, 45.9, 0.2, 0.2)); });
            testing::internal::GetCapturedStderr();
        },
        [&] { testsupport::releaseFifo(dir.file("swapped.dem")); }));
    EXPECT_EQ(message, "Could not open dem file (" + dir.file("swapped.dem") + ")");
    // The failed load keeps no block.
    EXPECT_TRUE(cat().getBuffers().empty());
}
