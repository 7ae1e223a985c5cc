#include "Devices/DeviceCatalog.h"

#include "Devices/GPSBabelIO.h"
#include "Devices/IQCompeoIO.h"
#include "Devices/MLRSP24XCIO.h"
#include "Devices/PalmIO.h"

const std::vector<int>& DeviceCatalog::serialSpeeds() {
    static const std::vector<int> speeds{4800, 9600, 19200, 38400, 57600, 115200};
    return speeds;
}

const std::vector<DeviceKind>& DeviceCatalog::kinds() {
    static const std::vector<DeviceKind> list{
        {"Garmin receiver", true, true, false},
        {"Palm organiser", true, false, false},
        {"MLR SP24XC", true, true, false},
        {"Magellan receiver", true, true, false},
        {"Compeo flight instrument", true, true, true},
    };
    return list;
}

std::unique_ptr<SerialDevice> DeviceCatalog::create(int index) {
    switch (index) {
    case 0: return std::make_unique<GPSBabelIO>(Garmin);
    case 1: return std::make_unique<PalmIO>();
    case 2: return std::make_unique<MLRSP24XCIO>();
    case 3: return std::make_unique<GPSBabelIO>(Magellan);
    case 4: return std::make_unique<IQCompeoIO>();
    default: return nullptr;
    }
}

int DeviceCatalog::indexOf(const std::string& title) {
    const auto& list = kinds();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (title == list[i].title) return static_cast<int>(i);
    return -1;
}
