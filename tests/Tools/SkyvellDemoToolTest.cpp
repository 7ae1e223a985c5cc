#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path DEMO_TOOL = fs::path(SKYVELL_BINARY_DIR) / "src/Tools/skyvell-demo/skyvell-demo";

int runDemoTool(const std::string& arguments, std::string* output = nullptr) {
    return testsupport::runCommand(DEMO_TOOL.string() + " " + arguments + " 2>&1", output);
}

}  // namespace

TEST(SkyvellDemoTool, WritesTheDemoSupportFolder) {
    SKIP_IF_MISSING(DEMO_TOOL);
    testsupport::TempDir dir;
    const fs::path out = dir.path() / "demo";
    std::string output;
    ASSERT_EQ(runDemoTool("'" + out.string() + "'", &output), 0) << output;
    for (const char* file : {"DEMs/DemoValley.hdr", "DEMs/DemoValley.dem", "Maps/DemoValley-relief.tif",
                             "Flights/DemoFlight.igc", "Waypoints/DemoWaypoints.gpx"})
        EXPECT_TRUE(fs::is_regular_file(out / file)) << file;
    EXPECT_EQ(testsupport::readFile(out / "Flights/DemoFlight.igc").substr(0, 14), "AXXX000Skyvell");

    // Without the map (what the tests read): the same files but the map.
    const fs::path quick = dir.path() / "quick";
    ASSERT_EQ(runDemoTool("--no-map '" + quick.string() + "'", &output), 0) << output;
    EXPECT_FALSE(fs::exists(quick / "Maps"));
    for (const char* file :
         {"DEMs/DemoValley.hdr", "DEMs/DemoValley.dem", "Flights/DemoFlight.igc", "Waypoints/DemoWaypoints.gpx"})
        EXPECT_EQ(testsupport::readFile(quick / file), testsupport::readFile(out / file)) << file;
    EXPECT_VALID_GPX_FILE(out / "Waypoints/DemoWaypoints.gpx");
}

TEST(SkyvellDemoTool, BadArgumentsAndUnusableFoldersFail) {
    SKIP_IF_MISSING(DEMO_TOOL);
    EXPECT_EQ(runDemoTool(""), 2);
    EXPECT_EQ(runDemoTool("a b"), 2);
    EXPECT_EQ(runDemoTool("--bogus"), 2);
    EXPECT_EQ(runDemoTool("--no-map"), 2);
    EXPECT_EQ(runDemoTool("--no-map a b"), 2);
    EXPECT_EQ(runDemoTool("--bogus a"), 2);
    testsupport::TempDir dir;
    testsupport::writeFile(dir.path() / "file", "");
    std::string output;
    EXPECT_EQ(runDemoTool(dir.file("file/demo"), &output), 1);
    EXPECT_NE(output.find("skyvell-demo: "), std::string::npos) << output;
}
