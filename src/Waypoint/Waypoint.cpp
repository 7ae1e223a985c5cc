#include "Waypoint/Waypoint.h"

#include <ostream>

std::ostream& operator<<(std::ostream& os, const Waypoint& w) { return os << w.getName() << ' ' << w.getPosition(); }

WaypointImpl::WaypointImpl(const std::string& n, const GTCoordinates& position)
    : name(n), pos(position.lat, position.lon, position.alt) {}

WaypointImpl::WaypointImpl(const Waypoint& other) : name(other.getName()), time(other.getTime()) {
    setCoordinates(other.getPosition());
}

void WaypointImpl::setCoordinates(const GTCoordinates& c) {
    pos.lat = c.lat;
    pos.lon = c.lon;
    pos.alt = c.alt;
}
