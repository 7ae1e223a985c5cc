#include "Devices/SerialDevice.h"

#include <iostream>

SerialDevice::~SerialDevice() = default;

void SerialDevice::downloadWaypoints(std::vector<Waypoint*>&, ProgressListener*) {
    std::cerr << "Not implemented" << std::endl;
}

void SerialDevice::downloadRoutes(std::vector<Waypoint*>&, ProgressListener*) {
    std::cerr << "Not implemented" << std::endl;
}
