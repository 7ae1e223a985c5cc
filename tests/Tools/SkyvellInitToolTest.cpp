#include "support/TestSupport.h"

#include <gtest/gtest.h>


namespace fs = std::filesystem;

namespace {

const fs::path TOOL = fs::path(SKYVELL_BINARY_DIR) / "src/Tools/skyvell-init/skyvell-init";

struct ToolRun {
    int status;
    std::string output;
};

ToolRun run(const std::string& arguments)
{
    std::string output;
    const int status = testsupport::runCommand(TOOL.string() + " " + arguments + " 2>&1", &output);
    return {status, output};
}

TEST(SkyvellInitTool, StartsAndQuitsOnTheGivenSupportFolder)
{
    SKIP_IF_MISSING(TOOL);
    testsupport::TempDir dir;
    const fs::path support = dir.path() / "support";
    const ToolRun r = run("--support-dir '" + support.string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output,
              "Skyvell 0.0.18\n"
              "[  0%] Initializing...\n"
              "[  9%] Loading settings...\n"
              "[ 18%] GDAL init...\n"
              "[ 27%] Loading maps...\n"
              "[ 62%] Loading waypoints...\n"
              "[ 72%] Loading DEMs...\n"
              // A fresh, empty DEMs folder is no error.
              "[ 81%] Controllers init...\n"
              "[100%] Start-up finished.\n"
              "Support folder: " + support.string() + "/\n"
              "Settings saved: " + support.string() + "/settings\n");
    EXPECT_EQ(testsupport::readFile(support / "settings"),
              "AreaBBEnlargeFactor\t= 0.1\nElevationInterpolation\t= 3\n"
              "PositionFormatter\t= 2\nSVVersion\t= 0.0.18\nSelectionColor\t= {1, 1, 0}\n"
              "TerrainGradient\t= { {-500 , {0, 1, 1}}, {0 , {0, 1, 0}}, {1000 , {0.8, 0.4, 0.2}}, {3500 , {1, 1, 1}} }\n"
              "TerrainSeaColor\t= {0, 0, 1}\nTrackColorUsingVario\t= FALSE\n"
              "TrackNotSelectedColor\t= {0.8, 0, 0}\nTrackNotSelectedWidth\t= 1\n"
              "TrackSelectedColor\t= {1, 0, 0}\nTrackSelectedWidth\t= 1\nTrackSelectionPointWidth\t= 7\n"
              "TrackShadowDisplayed\t= TRUE\n"
              "UnitAltitude\t= { \"Feet\", \"ft\", 3.28084 }\n"
              "UnitDistance\t= { \"Nautic miles\", \"nm\", 0.000539957 }\n"
              "UnitSpeed\t= { \"Knots\", \"kt\", 1.94384 }\n"
              "UnitVerticalSpeed\t= { \"Feet per minute\", \"ft/min\", 196.85 }\n"
              "VarioGradient\t= { {-3 , {1, 0, 0}}, {0 , {1, 1, 1}}, {3 , {0, 0, 1}} }\n"
              "VerticalScale\t= 5\nWaypointColor\t= {1, 0, 1}\nWaypointLabelsVisible\t= TRUE\n"
              "WaypointShape\t= 2\nWaypointSize\t= 5\n");
}

TEST(SkyvellInitTool, BadArgumentsAndUnusableFoldersFailClearly)
{
    SKIP_IF_MISSING(TOOL);
    testsupport::TempDir dir;
    EXPECT_EQ(run("--support-dir").status, 2);
    EXPECT_EQ(run("--support-dir " + dir.file("a") + " extra").status, 2);
    testsupport::writeFile(dir.path() / "file", "");
    const ToolRun r = run("--support-dir " + dir.file("file/support"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("Could not create folder '" + dir.file("file/support") + "/' : Not a directory"),
              std::string::npos)
        << r.output;
}

}  // namespace
