// Reads an airport table (columns "NAME", "LAT", "LON" in the degree-minute-second
// text form, optional "ELEV" in feet) into a new SimpleGeoDB of Airport objects.
#pragma once

#include <string>

class GeoDB;

class TabAirportReader {
  public:
    static constexpr double FEET = 0.3048;  // [m] per foot

    // The caller owns the database and the airports in it. Records with an
    // impossible position are skipped with a line on the error stream; an
    // unreadable elevation leaves the altitude unknown. Throws like
    // TabFileReader, and BadDataException when a required column is missing.
    static GeoDB* read(const std::string& path);
};
