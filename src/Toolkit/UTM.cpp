#include "Toolkit/UTM.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Toolkit/Exceptions.h"

namespace {

struct Ellipsoid {
    const char* name;
    double equatorialRadius;     // [m]
    double eccentricitySquared;  // first eccentricity squared
};

const Ellipsoid kEllipsoids[] = {
    {"Placeholder", 0, 0},
    {"Airy", 6377563, 0.00667054},
    {"Australian National", 6378160, 0.006694542},
    {"Bessel 1841", 6377397, 0.006674372},
    {"Bessel 1841 (Nambia)", 6377484, 0.006674372},
    {"Clarke 1866", 6378206, 0.006768658},
    {"Clarke 1880", 6378249, 0.006803511},
    {"Everest", 6377276, 0.006637847},
    {"Fischer 1960 (Mercury)", 6378166, 0.006693422},
    {"Fischer 1968", 6378150, 0.006693422},
    {"GRS 1967", 6378160, 0.006694605},
    {"GRS 1980", 6378137, 0.00669438},
    {"Helmert 1906", 6378200, 0.006693422},
    {"Hough", 6378270, 0.00672267},
    {"International", 6378388, 0.00672267},
    {"Krassovsky", 6378245, 0.006693422},
    {"Modified Airy", 6377340, 0.00667054},
    {"Modified Everest", 6377304, 0.006637847},
    {"Modified Fischer 1960", 6378155, 0.006693422},
    {"South American 1969", 6378160, 0.006694542},
    {"WGS 60", 6378165, 0.006693422},
    {"WGS 66", 6378145, 0.006694542},
    {"WGS-72", 6378135, 0.006694318},
    {"WGS-84", 6378137, 0.00669438},
};
constexpr int kEllipsoidCount = sizeof(kEllipsoids) / sizeof(kEllipsoids[0]);

constexpr double kDegToRad = 0.0174532925;     // pi taken as 3.14159265
constexpr double kScaleFactor = 0.9996;        // k0 on the central meridian
constexpr double kFalseEasting = 500000.0;     // [m]
constexpr double kFalseNorthing = 10000000.0;  // [m] southern hemisphere only
constexpr double kZoneWidth = 6.0;             // [deg]

const char kBandLetters[] = "CDEFGHJKLMNPQRSTUVW";  // 8 degree bands from -80 to 72
constexpr double kBandHeight = 8.0;                 // [deg]
constexpr double kSouthernBandLimit = -80.0;        // [deg]
constexpr double kBandXLower = 72.0;                // [deg]
constexpr double kNorthernBandLimit = 84.0;         // [deg]

int zoneNumber(double lat, double lon) {
    // Norway's south-west coast and Svalbard have widened zones.
    if (lat >= 56.0 && lat < 64.0 && lon >= 3.0 && lon < 12.0) return 32;
    if (lat >= 72.0 && lat < 84.0) {
        if (lon >= 0.0 && lon < 9.0) return 31;
        if (lon >= 9.0 && lon < 21.0) return 33;
        if (lon >= 21.0 && lon < 33.0) return 35;
        if (lon >= 33.0 && lon < 42.0) return 37;
    }
    return static_cast<int>((lon + 180.0) / kZoneWidth) + 1;
}

}  // namespace

char UTMLetterDesignator(double lat) {
    if (lat >= kBandXLower && lat <= kNorthernBandLimit) return 'X';
    if (lat >= kSouthernBandLimit && lat < kBandXLower) {
        return kBandLetters[static_cast<int>((lat - kSouthernBandLimit) / kBandHeight)];
    }
    return 'Z';
}

void LLtoUTM(int ellipsoid, double lat, double lon, double& northing, double& easting, char* zone) {
    if (ellipsoid < 1 || ellipsoid >= kEllipsoidCount) {
        throw IllegalArgumentException("Unknown ellipsoid " + std::to_string(ellipsoid));
    }
    if (!std::isfinite(lat) || !std::isfinite(lon)) {
        northing = easting = std::numeric_limits<double>::quiet_NaN();
        zone[0] = '\0';
        return;
    }
    const double a = kEllipsoids[ellipsoid].equatorialRadius;
    const double e2 = kEllipsoids[ellipsoid].eccentricitySquared;
    const double ep2 = e2 / (1.0 - e2);  // second eccentricity squared

    // Longitude into [-180, 180); fmod truncates like the integer division of the classic
    // formula, and a longitude west of -180 wraps round to the east as well.
    double lonTemp = std::fmod(lon + 180.0, 360.0) - 180.0;
    if (lonTemp < -180.0) lonTemp += 360.0;

    const int zoneNum = zoneNumber(lat, lonTemp);
    const double lonOrigin = (zoneNum - 1) * kZoneWidth - 180.0 + 3.0;  // central meridian

    const double latRad = lat * kDegToRad;
    const double lonRad = lonTemp * kDegToRad;
    const double lonOriginRad = lonOrigin * kDegToRad;
    const double sinLat = std::sin(latRad);
    const double cosLat = std::cos(latRad);
    const double tanLat = std::tan(latRad);

    const double N = a / std::sqrt(1.0 - e2 * sinLat * sinLat);
    const double T = tanLat * tanLat;
    const double C = ep2 * cosLat * cosLat;
    const double A = cosLat * (lonRad - lonOriginRad);

    const double e4 = e2 * e2;
    const double e6 = e4 * e2;
    // Meridian distance from the equator.
    const double M = a * ((1.0 - e2 / 4.0 - 3.0 * e4 / 64.0 - 5.0 * e6 / 256.0) * latRad -
                          (3.0 * e2 / 8.0 + 3.0 * e4 / 32.0 + 45.0 * e6 / 1024.0) * std::sin(2.0 * latRad) +
                          (15.0 * e4 / 256.0 + 45.0 * e6 / 1024.0) * std::sin(4.0 * latRad) -
                          (35.0 * e6 / 3072.0) * std::sin(6.0 * latRad));

    const double A2 = A * A, A3 = A2 * A, A4 = A3 * A, A5 = A4 * A, A6 = A5 * A;
    easting = kScaleFactor * N *
                  (A + (1.0 - T + C) * A3 / 6.0 + (5.0 - 18.0 * T + T * T + 72.0 * C - 58.0 * ep2) * A5 / 120.0) +
              kFalseEasting;
    northing = kScaleFactor * (M + N * tanLat *
                                       (A2 / 2.0 + (5.0 - T + 9.0 * C + 4.0 * C * C) * A4 / 24.0 +
                                        (61.0 - 58.0 * T + T * T + 600.0 * C - 330.0 * ep2) * A6 / 720.0));
    if (lat < 0.0) northing += kFalseNorthing;

    // Zones run 1..60 once the longitude is wrapped, so the text always fits.
    const std::string text = std::to_string(zoneNum) + UTMLetterDesignator(lat);
    const std::size_t length = std::min<std::size_t>(text.size(), UTM_ZONE_TEXT_SIZE - 1);
    std::memcpy(zone, text.data(), length);
    zone[length] = '\0';
}
