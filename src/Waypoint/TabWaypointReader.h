// Reads a waypoint table into a new SimpleGeoDB of WaypointImpl objects: "NAME",
// the position from "DLAT"/"DLON" (decimal degrees) when both exist, otherwise
// from "LAT"/"LON" (degree-minute-second text), optional "ELEV" in metres.
#pragma once

#include <string>

class GeoDB;

class TabWaypointReader {
  public:
    // The caller owns the database and the waypoints in it. Records whose
    // position cannot be read or is impossible are skipped with a line on the
    // error stream; an unreadable elevation leaves the altitude unknown.
    static GeoDB* read(const std::string& path);
};
