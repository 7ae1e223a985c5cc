#include "Devices/InstrumentDrives.h"

#include "Toolkit/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// /proc/mounts writes blanks and backslashes in paths as octal escapes ("\040").
std::string unescapeMountField(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool readFlag(const fs::path& file) {
    std::ifstream in(file);
    int value = 0;
    return in >> value && value == 1;
}

// A partition's disk is removable, or the device hangs off a USB bus.
bool isRemovableDevice(const std::string& device, const std::string& sysClassBlock) {
    if (!startsWith(device, "/dev/")) return false;
    const fs::path entry = fs::path(sysClassBlock) / fs::path(device).filename();
    std::error_code ec;
    const fs::path real = fs::canonical(entry, ec);
    if (ec) return false;
    if (readFlag(real / "removable") || readFlag(real.parent_path() / "removable")) return true;
    return real.string().find("/usb") != std::string::npos;
}

}  // namespace

std::vector<std::string> InstrumentDrives::removableMounts(const std::string& mountsFile,
                                                           const std::string& sysClassBlock) {
    std::vector<std::string> mounts;
    std::ifstream in(mountsFile);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint;
        if (!(fields >> device >> mountPoint)) continue;
        device = unescapeMountField(device);
        mountPoint = unescapeMountField(mountPoint);
        const bool desktopMount = startsWith(mountPoint, "/media/") || startsWith(mountPoint, "/run/media/");
        if ((desktopMount || isRemovableDevice(device, sysClassBlock)) &&
            std::find(mounts.begin(), mounts.end(), mountPoint) == mounts.end())
            mounts.push_back(mountPoint);
    }
    return mounts;
}

std::vector<InstrumentFlight> InstrumentDrives::flights(const std::vector<std::string>& drives) {
    std::vector<InstrumentFlight> found;
    for (const std::string& drive : drives) {
        std::error_code ec;
        fs::recursive_directory_iterator it(drive, fs::directory_options::skip_permission_denied, ec), end;
        std::size_t seen = 0;
        for (; !ec && it != end && seen < MAX_FILES; it.increment(ec), ++seen) {
            if (it.depth() >= MAX_DEPTH) it.disable_recursion_pending();
            const fs::path& p = it->path();
            if (asciiLower(p.extension().string()) != ".igc") continue;
            struct stat st {};
            // stat follows links: a link to a FIFO or a device is no flight log.
            if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            found.push_back({p.string(), p.filename().string(), drive, static_cast<std::int64_t>(st.st_mtime),
                             static_cast<std::uint64_t>(st.st_size)});
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const InstrumentFlight& a, const InstrumentFlight& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
    });
    return found;
}
