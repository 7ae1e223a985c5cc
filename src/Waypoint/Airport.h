// A waypoint from an airport list. The airport reader fills its own name and position
// fields, which the name and position accessors use instead of the inherited ones.
#pragma once

#include <string>

#include "Waypoint/Waypoint.h"

class Airport : public WaypointImpl {
  public:
    // Kinds of use; nothing in the program branches on them.
    static const int PUBLIC = 0;
    static const int MILITARY = 1;
    static const int RESTRICTED = 2;
    static const int PRIVATE = 3;
    static const int MICROLIGHT = 4;
    static const int OTHER = 5;

    Airport() = default;
    ~Airport() override = default;

    const std::string& getName() const override { return name; }
    void setName(const std::string& n) override { name = n; }
    const GTCoordinates& getPosition() const override { return pos; }
    // The modifying accessors use the airport's own position too, so that an edit is seen.
    GTCoordinates& getPosition() override { return pos; }
    void setCoordinates(const GTCoordinates& c) override {
        pos.lat = c.lat;
        pos.lon = c.lon;
        pos.alt = c.alt;
    }

    std::string icao;
    std::string remark;
    int use = OTHER;
    GTCoordinates pos;
    std::string name;
};
