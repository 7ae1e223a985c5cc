// Number texts of the tab-separated waypoint and airport tables.
#pragma once

#include <string>

namespace tabcoord {

// Latitude text: hemisphere ("N" north, anything else south), two digits of
// degrees, two of minutes, five of thousandths of arc seconds; short texts read
// as if padded with zeros on the right. Each part is read as a decimal integer.
double parseLatitude(const std::string& text);
// Longitude text: hemisphere ("E" east, anything else west), one character that
// is not read, then degrees, minutes and thousandths of arc seconds as above.
double parseLongitude(const std::string& text);
// The leading decimal number of the text; false when there is none or it is not finite.
bool parseDecimal(const std::string& text, double& value);
// Latitude in [-90, 90] and longitude in [-180, 180].
bool validPosition(double lat, double lon);

}  // namespace tabcoord
