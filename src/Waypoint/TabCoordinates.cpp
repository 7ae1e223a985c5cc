#include "Waypoint/TabCoordinates.h"

#include <cmath>
#include <cstdlib>

namespace tabcoord {

namespace {

constexpr const char* PADDING = "00000";
constexpr double MINUTES_PER_DEGREE = 60.0;
constexpr double MILLI_ARC_SECONDS_PER_DEGREE = 3600000.0;
constexpr double MAX_LATITUDE = 90.0;    // [deg]
constexpr double MAX_LONGITUDE = 180.0;  // [deg]

// The decimal integer at text[pos, pos + count), 0 when that range is past the end.
long part(const std::string& text, std::size_t pos, std::size_t count) {
    if (pos >= text.size()) return 0;
    const std::string digits = text.substr(pos, count);
    return std::strtol(digits.c_str(), nullptr, 10);
}

double dms(const std::string& text, char positive, std::size_t degreesAt) {
    const std::string padded = text + PADDING;
    const double sign = padded[0] == positive ? 1.0 : -1.0;
    const double degrees = static_cast<double>(part(padded, degreesAt, 2));
    const double minutes = static_cast<double>(part(padded, degreesAt + 2, 2));
    const double milliSeconds = static_cast<double>(part(padded, degreesAt + 4, 5));
    return sign * (degrees + minutes / MINUTES_PER_DEGREE + milliSeconds / MILLI_ARC_SECONDS_PER_DEGREE);
}

}  // namespace

double parseLatitude(const std::string& text) { return dms(text, 'N', 1); }

double parseLongitude(const std::string& text) { return dms(text, 'E', 2); }

bool parseDecimal(const std::string& text, double& value) {
    const char* begin = text.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    return end != begin && std::isfinite(value);
}

bool validPosition(double lat, double lon) { return std::fabs(lat) <= MAX_LATITUDE && std::fabs(lon) <= MAX_LONGITUDE; }

}  // namespace tabcoord
