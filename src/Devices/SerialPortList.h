// The serial ports of this machine: an ordered map (byte-wise by name) from a port's
// TTY name to the device file that opens it. Found through sysfs: USB serial adapters
// (ttyUSB*), ACM devices (ttyACM*), Bluetooth serial ports (rfcomm*) and the real
// serial ports (ttyS*, ttyAMA*, ...) that the kernel knows a UART for. Linux has no
// separate callout devices: the device file opened without waiting for a carrier
// (O_NONBLOCK) plays that role.
#pragma once

#include <iosfwd>
#include <map>
#include <string>

class SerialPortList : public std::map<std::string, std::string> {
  public:
    SerialPortList() = default;
    virtual ~SerialPortList() = default;

    // Scans `sysClassTty` (normally /sys/class/tty) and names paths under `devDir`
    // (normally /dev); a port whose device file is missing is left out. A later entry
    // with the same name replaces the earlier one. Failures leave the list as it is
    // and write a line to the error stream.
    void scan(const std::string& sysClassTty = "/sys/class/tty", const std::string& devDir = "/dev");
    // Adds a device typed by the user, under its own path as name, when it names a
    // character device; false otherwise.
    bool addTypedDevice(const std::string& path);
};

// One line per entry: name ":'" path "'".
std::ostream& operator<<(std::ostream& os, const SerialPortList& list);
