#include "Tracks/TrackPoint.h"

#include <ctime>
#include <limits>
#include <ostream>
#include <string>

#include "Tracks/Track.h"

const std::string TrackPoint::name = "Trackpoint";
const std::string TrackPoint::EMPTY;
std::string TrackPoint::str;

const GTCoordinates& TrackPoint::getPosition() const {
    position.lat = lat;
    position.lon = lon;
    position.alt = altValid ? static_cast<double>(alt) : std::numeric_limits<double>::quiet_NaN();
    return position;
}

const std::string& TrackPoint::getName() const {
    const int index = track ? track->indexOf(this) : -1;
    str = name;
    str += ' ';
    str += std::to_string(index);
    return str;
}

std::ostream& operator<<(std::ostream& os, const TrackPoint& p) {
    // ctime's text is 24 characters plus its line end.
    char text[32] = {};
    const std::time_t t = static_cast<std::time_t>(p.time);
    if (ctime_r(&t, text) == nullptr) text[0] = '\0';
    text[24] = '\0';
    return os << text << " : (" << p.lat << "," << p.lon << ") " << p.alt << "m";
}
