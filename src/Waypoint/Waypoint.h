// Named places: the Waypoint interface shared by fixes, waypoints and airports, and
// WaypointImpl, the ordinary waypoint read from files, devices or entered by the user.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Toolkit/Geometry.h"
#include "Waypoint/Positionable.h"

class Waypoint : public Positionable {
  public:
    const GTCoordinates& getPosition() const override = 0;
    virtual const std::string& getName() const = 0;
    // Seconds since 1970-01-01 UTC.
    virtual long getTime() const = 0;
    virtual const std::string& getSymbol() const = 0;
    virtual const std::string& getComment() const = 0;
    virtual const std::string& getDescription() const = 0;
    ~Waypoint() override = default;
};

// Name, a space and the position: "Summit (46.1, 7.2, 3000)".
std::ostream& operator<<(std::ostream& os, const Waypoint& w);

class WaypointImpl : public Waypoint {
  public:
    // Empty texts, time 0, no position.
    WaypointImpl() = default;
    WaypointImpl(const std::string& name, const GTCoordinates& position);
    // Copies name, position and time; comment, description and symbol start empty.
    explicit WaypointImpl(const Waypoint& other);
    WaypointImpl(const WaypointImpl&) = default;
    WaypointImpl& operator=(const WaypointImpl&) = default;
    ~WaypointImpl() override = default;

    const GTCoordinates& getPosition() const override { return pos; }
    const std::string& getName() const override { return name; }
    long getTime() const override { return static_cast<long>(time); }
    const std::string& getSymbol() const override { return symbol; }
    const std::string& getComment() const override { return comment; }
    const std::string& getDescription() const override { return description; }

    virtual void setTime(long t) { time = t; }
    virtual void setSymbol(const std::string& s) { symbol = s; }
    virtual void setComment(const std::string& c) { comment = c; }
    virtual void setDescription(const std::string& d) { description = d; }
    virtual void setName(const std::string& n) { name = n; }
    // Modifiable position, for editors that move the waypoint in place.
    virtual GTCoordinates& getPosition() { return pos; }
    // Copies latitude, longitude and altitude.
    virtual void setCoordinates(const GTCoordinates& c);

  protected:
    std::string name;
    GTCoordinates pos;
    // 64 bits so that dates after January 2038 stay right.
    std::int64_t time = 0;
    std::string comment;
    std::string description;
    std::string symbol;
};
