// Areas of the download panels: a distance or an angle typed by the user turned into the
// service's own units (metres for a projected service, degrees for a geographic one), and
// back for display, on a sphere of the WGS84 equatorial radius.
#pragma once

namespace AreaConversion {
constexpr double EARTH_RADIUS = 6378137.0;  // [m]
constexpr double DEG_TO_RAD = 0.0174532925199;
constexpr double RAD_TO_DEG = 57.29577951322445;

// metres: a width or height [m]; lat: the service's reference latitude [deg].
double widthFromMetres(bool projected, double metres, double lat);
double heightFromMetres(bool projected, double metres);
double widthFromDegrees(bool projected, double degrees, double lat);
double heightFromDegrees(bool projected, double degrees);

// The inverses, from the service's units.
double widthToMetres(bool projected, double value, double lat);
double heightToMetres(bool projected, double value);
double widthToDegrees(bool projected, double value, double lat);
double heightToDegrees(bool projected, double value);
}  // namespace AreaConversion
