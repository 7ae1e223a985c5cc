#include "SVClasses/CommandLine.h"

#include "Toolkit/Exceptions.h"

namespace {
const char* const SUPPORT_DIR_OPTION = "--support-dir";

bool hasOption(int argc, char** argv, const char* a, const char* b) {
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") return false;
        if (arg == a || (b && arg == b)) return true;
    }
    return false;
}
}  // namespace

bool asksForVersion(int argc, char** argv) { return hasOption(argc, argv, "--version", nullptr); }

bool asksForHelp(int argc, char** argv) { return hasOption(argc, argv, "--help", "-h"); }

std::string versionLine(const std::string& program) { return program + " (Skyvell) " SKYVELL_VERSION "\n"; }

std::string takeSupportDirOption(int& argc, char** argv) {
    const std::string option = SUPPORT_DIR_OPTION;
    const std::string withValue = option + "=";
    std::string dir;
    bool seen = false;
    int kept = 1;  // argv[0] is the program
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == option) {
            if (i + 1 >= argc) throw IllegalArgumentException("Missing folder after " + option);
            dir = argv[++i];
            seen = true;
        } else if (arg.compare(0, withValue.size(), withValue) == 0) {
            dir = arg.substr(withValue.size());
            seen = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    if (seen && dir.empty()) throw IllegalArgumentException("Missing folder after " + option);
    if (argc > 0) {
        argc = kept;
        argv[argc] = nullptr;
    }
    return dir;
}
