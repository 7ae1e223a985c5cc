#include "Toolkit/UTM.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Toolkit/Exceptions.h"

namespace {

struct UTMCase {
    const char* name;
    double lat, lon;
    const char* zone;
    double northing, easting;  // [m]
};

// Expected northings and eastings from PROJ's cs2cs (proj-bin 9.1.1):
//   echo "LON LAT" | cs2cs -f %.3f +proj=longlat +datum=WGS84 +to +proj=utm +zone=Z [+south] +datum=WGS84
// The series and the rounded constants of the conversion agree with PROJ to a few centimetres
// across a zone, far below the whole metres the position display shows.
const UTMCase kCases[] = {
    {"EquatorCentralMeridian", 0, 3, "31N", 0.0, 500000.0},
    {"Alps", 45.5, 6.25, "32T", 5042175.408, 285152.633},
    {"Sydney", -33.8688, 151.2093, "56H", 6250948.345, 334368.634},
    {"WestOfZoneBorder", 47.3769, 5.9999, "31T", 5251413.131, 726451.874},
    {"OnZoneBorder", 47.3769, 6.0, "32T", 5251413.422, 273540.578},
    {"NorwayWidenedZone", 60, 5, "32V", 6658157.202, 276979.926},
    {"SvalbardZone31", 78, 8.9, "31X", 8665261.550, 636716.846},
    {"SvalbardZone33", 78, 9, "33X", 8665496.996, 360973.604},
    {"SvalbardZone37", 78, 40, "37X", 8658567.700, 523208.738},
    {"Antimeridian180", 0, 180, "1N", 0.0, 166021.443},
    {"AntimeridianMinus180", 10, -180, "1P", 1106908.854, 171071.264},
    {"LongitudeBeyond180Wraps", 10, 190, "2P", 1105578.589, 609600.773},
    {"LongitudeBelowMinus180Wraps", 10, -530, "2P", 1105578.589, 609600.773},
    {"Patagonia", -45, -70.5, "19G", 5015955.202, 381777.034},
    {"FarNorth", 83.9, -100, "14X", 9317033.097, 488136.731},
    {"FarSouth", -79.9, 120, "51C", 1128062.171, 441292.553},
    {"WestOfGreenwich", 30, -3.2, "30R", 3318802.186, 480710.443},
};

constexpr double kToleranceMetres = 0.05;

TEST(UTMTest, ConvertsLikeProj) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        double northing = 0, easting = 0;
        char zone[UTM_ZONE_TEXT_SIZE] = "???";
        LLtoUTM(UTM_ELLIPSOID_WGS84, c.lat, c.lon, northing, easting, zone);
        EXPECT_STREQ(zone, c.zone);
        EXPECT_NEAR(northing, c.northing, kToleranceMetres);
        EXPECT_NEAR(easting, c.easting, kToleranceMetres);
    }
}

struct BandCase {
    double lat;
    char letter;
};

TEST(UTMTest, LatitudeBands) {
    const BandCase cases[] = {
        {-80.0001, 'Z'}, {-80, 'C'},     {-72.0001, 'C'},
        {-72, 'D'},      {-0.0001, 'M'}, {0, 'N'},
        {45.5, 'T'},     {64, 'W'},      {71.9999, 'W'},
        {72, 'X'},       {84, 'X'},      {84.0001, 'Z'},
        {-90, 'Z'},      {90, 'Z'},      {std::numeric_limits<double>::quiet_NaN(), 'Z'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTMLetterDesignator(c.lat), c.letter) << c.lat;
    }
}

TEST(UTMTest, SouthernHemisphereAddsFalseNorthing) {
    double nNorth = 0, nSouth = 0, e = 0;
    char zone[UTM_ZONE_TEXT_SIZE];
    LLtoUTM(UTM_ELLIPSOID_WGS84, 1e-7, 3, nNorth, e, zone);
    EXPECT_STREQ(zone, "31N");
    LLtoUTM(UTM_ELLIPSOID_WGS84, -1e-7, 3, nSouth, e, zone);
    EXPECT_STREQ(zone, "31M");
    EXPECT_NEAR(nSouth, 10000000.0, 0.1);
    EXPECT_NEAR(nNorth, 0.0, 0.1);
}

TEST(UTMTest, RejectsUnknownEllipsoidAndNonFinitePositions) {
    double n = 0, e = 0;
    char zone[UTM_ZONE_TEXT_SIZE] = "x";
    EXPECT_THROW(LLtoUTM(24, 45, 6, n, e, zone), IllegalArgumentException);
    EXPECT_THROW(LLtoUTM(0, 45, 6, n, e, zone), IllegalArgumentException);
    EXPECT_THROW(LLtoUTM(-1, 45, 6, n, e, zone), IllegalArgumentException);
    LLtoUTM(UTM_ELLIPSOID_WGS84, std::numeric_limits<double>::quiet_NaN(), 6, n, e, zone);
    EXPECT_TRUE(std::isnan(n));
    EXPECT_TRUE(std::isnan(e));
    EXPECT_STREQ(zone, "");
    LLtoUTM(UTM_ELLIPSOID_WGS84, 45, std::numeric_limits<double>::infinity(), n, e, zone);
    EXPECT_TRUE(std::isnan(n));
    EXPECT_STREQ(zone, "");
}

}  // namespace
