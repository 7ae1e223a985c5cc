// Turns the shared SRTM sample tiles into DEM pairs of both header dialects, through
// the converter script that ships beside them. Header-only: tests and benchmarks use it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

// The converter script in the shared "dem" folder ("" when the folder or script is absent).
inline std::filesystem::path sampleDemConverter() {
    const std::filesystem::path folder = std::filesystem::path(SKYVELL_SHARED_DATA) / "dem";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("make-", 0) == 0 && name.size() > 8 && name.compare(name.size() - 8, 8, "-dems.py") == 0)
            return entry.path();
    }
    return {};
}

// Writes the DEM pairs (e.g. N42E001.hdr/.dem) into outDir; false when that is impossible.
inline bool makeSampleDemPairs(const std::filesystem::path& outDir) {
    const std::filesystem::path script = sampleDemConverter();
    if (script.empty()) return false;
    const std::string command = "python3 '" + script.string() + "' '" + outDir.string() + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

}  // namespace testsupport
