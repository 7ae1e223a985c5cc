// Flight logs on instruments mounted as drives: which mounts count as removable, and
// which files are offered, newest first.
#include "Devices/InstrumentDrives.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

namespace fs = std::filesystem;

TEST(InstrumentDrives, FindsRemovableMounts) {
    testsupport::TempDir sys;
    // sysfs: sdb is removable, sdc sits on a USB bus, sda is the fixed system disk.
    for (const char* disk : {"devices/pci0/ata1/block/sda/sda1", "devices/pci0/ata2/block/sdb/sdb1",
                             "devices/pci0/usb2/2-1/block/sdc/sdc1"})
        fs::create_directories(sys.path() / disk);
    testsupport::writeFile(sys.path() / "devices/pci0/ata1/block/sda/removable", "0\n");
    testsupport::writeFile(sys.path() / "devices/pci0/ata2/block/sdb/removable", "1\n");
    testsupport::writeFile(sys.path() / "devices/pci0/usb2/2-1/block/sdc/removable", "0\n");
    fs::create_directories(sys.path() / "class/block");
    for (const char* part : {"sda1", "sdb1", "sdc1"}) {
        const std::string disk = std::string(part, 3);
        const char* bus = disk == "sda" ? "ata1" : disk == "sdb" ? "ata2" : "usb2/2-1";
        fs::create_symlink(sys.path() / "devices/pci0" / bus / "block" / disk / part,
                           sys.path() / "class/block" / part);
    }
    testsupport::writeFile(sys.path() / "mounts", "/dev/sda1 / ext4 rw 0 0\n"
                                                  "/dev/sdb1 /mnt/flytec vfat rw 0 0\n"
                                                  "/dev/sdc1 /mnt/usb\\040stick vfat rw 0 0\n"
                                                  "/dev/sdd1 /media/pilot/VARIO vfat rw 0 0\n"
                                                  "tmpfs /tmp tmpfs rw 0 0\n"
                                                  "garbage\n");
    EXPECT_EQ(InstrumentDrives::removableMounts(sys.file("mounts"), sys.file("class/block")),
              (std::vector<std::string>{"/mnt/flytec", "/mnt/usb stick", "/media/pilot/VARIO"}));
    EXPECT_TRUE(InstrumentDrives::removableMounts(sys.file("missing"), sys.file("class/block")).empty());
}

TEST(InstrumentDrives, ListsFlightLogsNewestFirst) {
    testsupport::TempDir drive;
    auto flight = [&](const std::string& relative, long modified) {
        fs::create_directories((drive.path() / relative).parent_path());
        testsupport::writeFile(drive.path() / relative, "AXXX\r\n");
        struct utimbuf times {
            modified, modified
        };
        utime((drive.path() / relative).c_str(), &times);
    };
    flight("2007-07-13.IGC", 1184300000);
    flight("FLIGHTS/2008/2008-05-01.igc", 1209600000);
    flight("FLIGHTS/2006/old.igc", 1150000000);
    flight("a/b/c/d/e/too-deep.igc", 1300000000);
    flight("notes.txt", 1300000000);
    fs::create_directories(drive.path() / "folder.igc");
    testsupport::makeFifo(drive.path() / "pipe.igc");
    const auto found = InstrumentDrives::flights({drive.path().string(), drive.file("absent")});
    std::vector<std::string> names;
    for (const InstrumentFlight& f : found) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"2008-05-01.igc", "2007-07-13.IGC", "old.igc"}));
    EXPECT_EQ(found[0].drive, drive.path().string());
    EXPECT_EQ(found[0].key(), "2008-05-01.igc|6");
}
