// The instruments the download panel offers, in the order of its device menu, and the
// line speeds of its speed menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

class SerialDevice;

struct DeviceKind {
    const char* title;               // shown in the menu and stored in the preferences
    bool tracks, waypoints, routes;  // what the instrument can send
};

class DeviceCatalog {
  public:
    // [bit/s], in the speed menu's order.
    static const std::vector<int>& serialSpeeds();
    // Index in the device menu: 0 Garmin, 1 Palm, 2 MLR SP24XC, 3 Magellan, 4 Compeo.
    static const std::vector<DeviceKind>& kinds();
    // A new device object of that kind; null for an index outside the menu.
    static std::unique_ptr<SerialDevice> create(int index);
    // The menu index of a title, or -1.
    static int indexOf(const std::string& title);
};
