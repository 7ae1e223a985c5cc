// Flight logs on instruments that show up as USB drives: the mounted removable drives
// (a block device whose disk sysfs marks removable or that sits on a USB bus, or any
// mount under /media or /run/media, where the desktop mounts what is plugged in), and
// the IGC files on them, newest first. Only regular files are listed; the walk is
// bounded in depth and in files so that a large drive cannot hold it up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct InstrumentFlight {
    std::string path;
    std::string name;       // file name
    std::string drive;      // mount point it was found on
    std::int64_t modified;  // [s since 1970]
    std::uint64_t size;     // [bytes]
    // Identifies the flight across mounts (mount points change): name and size.
    std::string key() const { return name + "|" + std::to_string(size); }
};

class InstrumentDrives {
  public:
    static constexpr int MAX_DEPTH = 4;
    static constexpr std::size_t MAX_FILES = 20000;  // entries looked at per drive

    // The mount points of removable drives in `mountsFile` (the format of /proc/mounts).
    static std::vector<std::string> removableMounts(const std::string& mountsFile = "/proc/self/mounts",
                                                    const std::string& sysClassBlock = "/sys/class/block");
    // The IGC files (".igc", any case) under each folder, newest first.
    static std::vector<InstrumentFlight> flights(const std::vector<std::string>& drives);
};
