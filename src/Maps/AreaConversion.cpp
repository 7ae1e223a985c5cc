#include "Maps/AreaConversion.h"

#include <cmath>

namespace AreaConversion {

double widthFromMetres(bool projected, double m, double lat) {
    return projected ? m : m / (std::cos(lat * DEG_TO_RAD) * EARTH_RADIUS) * RAD_TO_DEG;
}
double heightFromMetres(bool projected, double m) { return projected ? m : m / EARTH_RADIUS * RAD_TO_DEG; }
double widthFromDegrees(bool projected, double d, double lat) {
    return projected ? d * DEG_TO_RAD * EARTH_RADIUS * std::cos(lat * DEG_TO_RAD) : d;
}
double heightFromDegrees(bool projected, double d) { return projected ? d * DEG_TO_RAD * EARTH_RADIUS : d; }

double widthToMetres(bool projected, double v, double lat) {
    return projected ? v : v * DEG_TO_RAD * std::cos(lat * DEG_TO_RAD) * EARTH_RADIUS;
}
double heightToMetres(bool projected, double v) { return projected ? v : v * DEG_TO_RAD * EARTH_RADIUS; }
double widthToDegrees(bool projected, double v, double lat) {
    return projected ? v / (DEG_TO_RAD * EARTH_RADIUS * std::cos(lat * DEG_TO_RAD)) : v;
}
double heightToDegrees(bool projected, double v) { return projected ? v / (DEG_TO_RAD * EARTH_RADIUS) : v; }

}  // namespace AreaConversion
