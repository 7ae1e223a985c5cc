#include "Devices/SerialPortList.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

bool isCharacterDevice(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A UART port of the serial core: sysfs gives its type, 0 (PORT_UNKNOWN) for the
// placeholders the 8250 driver creates for ports that are not there.
bool isRealUart(const fs::path& entry) {
    std::ifstream type(entry / "type");
    int value = 0;
    return type >> value && value != 0;
}

bool isSerialPort(const std::string& name, const fs::path& entry) {
    if (startsWith(name, "ttyUSB") || startsWith(name, "ttyACM") || startsWith(name, "rfcomm")) return true;
    // Virtual terminals, pseudo-terminals and consoles have no device behind them.
    std::error_code ec;
    if (!fs::exists(entry / "device", ec)) return false;
    return isRealUart(entry);
}

}  // namespace

void SerialPortList::scan(const std::string& sysClassTty, const std::string& devDir) {
    std::error_code ec;
    fs::directory_iterator it(sysClassTty, ec);
    if (ec) {
        std::cerr << "Could not list serial ports in " << sysClassTty << ": " << ec.message() << std::endl;
        return;
    }
    std::map<std::string, std::string> found;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (!isSerialPort(name, entry.path())) continue;
        const std::string path = (fs::path(devDir) / name).string();
        if (isCharacterDevice(path)) found[name] = path;
    }
    for (const auto& [name, path] : found) (*this)[name] = path;
}

bool SerialPortList::addTypedDevice(const std::string& path) {
    if (path.empty() || !isCharacterDevice(path)) return false;
    (*this)[path] = path;
    return true;
}

std::ostream& operator<<(std::ostream& os, const SerialPortList& list) {
    for (const auto& [name, path] : list) os << name << ":'" << path << "'" << std::endl;
    return os;
}
