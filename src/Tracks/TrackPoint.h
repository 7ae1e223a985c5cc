// One GPS fix of a track. Kept small (single-precision coordinates); the double-precision
// position is built only when getPosition() is asked for.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Waypoint/Waypoint.h"

class Track;

class TrackPoint : public Waypoint {
  public:
    // Altitude written for a fix whose altitude is not known.
    static constexpr float NO_ALTITUDE = -9999.0f;

    static const std::string name;   // "Trackpoint"
    static const std::string EMPTY;  // symbol, comment and description of every fix

    TrackPoint() = default;
    TrackPoint(long t, float latitude, float longitude) : time(t), lat(latitude), lon(longitude) {}
    TrackPoint(long t, float latitude, float longitude, float altitude)
        : time(t), lat(latitude), lon(longitude), alt(altitude), altValid(true) {}
    ~TrackPoint() override = default;

    // Latitude, longitude and altitude (NaN when not valid) as doubles, in a cache
    // inside the fix.
    const GTCoordinates& getPosition() const override;
    // "Trackpoint <index>": built in one buffer shared by all fixes, so the text is
    // valid only until the next call for any fix.
    const std::string& getName() const override;
    long getTime() const override { return static_cast<long>(time); }
    const std::string& getSymbol() const override { return EMPTY; }
    const std::string& getComment() const override { return EMPTY; }
    const std::string& getDescription() const override { return EMPTY; }

    Track* getTrack() const { return track; }
    void setTrack(Track* t) { track = t; }

    // Seconds since 1970-01-01 UTC; 64 bits so that dates after January 2038 stay right.
    std::int64_t time = 0;
    float lat = 0.0f;         // [deg]
    float lon = 0.0f;         // [deg]
    float alt = NO_ALTITUDE;  // [m], meaningful only when altValid
    bool altValid = false;

  private:
    mutable GTCoordinates position;
    Track* track = nullptr;  // owner, not owned

    static std::string str;
};

// The local time of the fix as the C library writes it, then " : (lat,lon) altm".
std::ostream& operator<<(std::ostream& os, const TrackPoint& p);
