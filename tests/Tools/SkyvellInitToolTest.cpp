#include "support/DefaultSettings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

const fs::path TOOL = fs::path(SKYVELL_BINARY_DIR) / "src/Tools/skyvell-init/skyvell-init";

struct ToolRun {
    int status;
    std::string output;
};

ToolRun run(const std::string& arguments) {
    std::string output;
    const int status = testsupport::runCommand(TOOL.string() + " " + arguments + " 2>&1", &output);
    return {status, output};
}

TEST(SkyvellInitTool, StartsAndQuitsOnTheGivenSupportFolder) {
    SKIP_IF_MISSING(TOOL);
    testsupport::TempDir dir;
    const fs::path support = dir.path() / "support";
    const ToolRun r = run("--support-dir '" + support.string() + "'");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, "Skyvell 0.0.18\n"
                        "[  0%] Initializing...\n"
                        "[  9%] Loading settings...\n"
                        "[ 18%] GDAL init...\n"
                        "[ 27%] Loading maps...\n"
                        "[ 62%] Loading waypoints...\n"
                        "[ 72%] Loading DEMs...\n"
                        // A fresh, empty DEMs folder is no error.
                        "[ 81%] Controllers init...\n"
                        "[100%] Start-up finished.\n"
                        "Support folder: " +
                            support.string() +
                            "/\n"
                            "Settings saved: " +
                            support.string() + "/settings\n");
    EXPECT_EQ(testsupport::readFile(support / "settings"), testsupport::DEFAULT_SETTINGS_TEXT);
}

TEST(SkyvellInitTool, BadArgumentsAndUnusableFoldersFailClearly) {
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
