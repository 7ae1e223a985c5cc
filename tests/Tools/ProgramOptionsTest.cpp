#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

// Every program answers --version and --help in the usual form, on standard output
// with status 0, without a display.
TEST(ProgramOptions, VersionAndHelp) {
    const struct {
        const char* program;
        const char* path;  // in the build folder
        const char* helpText;
    } programs[] = {
        {"skyvell", "src/UI/skyvell", "usage: skyvell "},
        {"skyvell-info", "src/Tools/skyvell-info/skyvell-info", "Usage: skyvell-info "},
        {"skyvell-render", "src/Tools/skyvell-render/skyvell-render", "usage: skyvell-render "},
        {"skyvell-demo", "src/Tools/skyvell-demo/skyvell-demo", "usage: skyvell-demo "},
        {"skyvell-init", "src/Tools/skyvell-init/skyvell-init", "usage: skyvell-init "},
    };
    for (const auto& p : programs) {
        const fs::path binary = fs::path(SKYVELL_BINARY_DIR) / p.path;
        if (!fs::exists(binary)) {
            ASSERT_STREQ(p.program, "skyvell") << binary << " was not built";
            continue;  // the desktop is optional in the build
        }
        std::string out;
        EXPECT_EQ(testsupport::runCommand("env -u DISPLAY '" + binary.string() + "' --version 2>/dev/null", &out), 0);
        EXPECT_EQ(out, std::string(p.program) + " (Skyvell) " SKYVELL_VERSION "\n");
        EXPECT_EQ(testsupport::runCommand("env -u DISPLAY '" + binary.string() + "' --help 2>/dev/null", &out), 0);
        EXPECT_EQ(out.rfind(p.helpText, 0), 0u) << out;
        EXPECT_NE(out.find("--version"), std::string::npos) << out;
    }
}
