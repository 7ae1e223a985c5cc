// Port discovery from a made-up sysfs tree: which TTYs count as serial ports.
#include "Devices/SerialPortList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

TEST(SerialPortList, FindsAdaptersAndRealPortsOnly) {
    testsupport::TempDir sys, dev;
    auto tty = [&](const std::string& name, bool device, const char* type) {
        fs::create_directories(sys.path() / name);
        if (device) fs::create_directories(sys.path() / name / "device");
        if (type) testsupport::writeFile(sys.path() / name / "type", type);
        fs::create_symlink("/dev/null", dev.path() / name);  // any character device will do
    };
    tty("ttyUSB0", true, nullptr);
    tty("ttyACM1", true, nullptr);
    tty("rfcomm0", false, nullptr);
    tty("ttyS0", true, "4\n");  // a UART
    tty("ttyS1", true, "0\n");  // a placeholder without hardware
    tty("tty3", false, nullptr);
    tty("ptmx", false, nullptr);
    fs::create_directories(sys.path() / "ttyUSB7");  // no device file in /dev
    testsupport::writeFile(dev.path() / "ttyACM2", "");
    fs::create_directories(sys.path() / "ttyACM2");  // a regular file is no device

    SerialPortList list;
    list.scan(sys.path().string(), dev.path().string());
    std::ostringstream printed;
    printed << list;
    const std::string d = dev.path().string();
    EXPECT_EQ(printed.str(), "rfcomm0:'" + d + "/rfcomm0'\nttyACM1:'" + d + "/ttyACM1'\nttyS0:'" + d +
                                 "/ttyS0'\nttyUSB0:'" + d + "/ttyUSB0'\n");

    EXPECT_TRUE(list.addTypedDevice("/dev/null"));
    EXPECT_EQ(list.at("/dev/null"), "/dev/null");
    EXPECT_FALSE(list.addTypedDevice(sys.file("ttyUSB0")));

    SerialPortList none;
    none.scan(sys.file("missing"), d);
    EXPECT_TRUE(none.empty());
}
