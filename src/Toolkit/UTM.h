// Latitude/longitude to Universal Transverse Mercator, after the forward transverse Mercator
// series of USGS Professional Paper 1395 (Snyder).
#pragma once

// Index of WGS-84 in the ellipsoid table; the one ellipsoid the program uses.
constexpr int UTM_ELLIPSOID_WGS84 = 23;
// Room for a zone text such as "32T" and its terminator.
constexpr int UTM_ZONE_TEXT_SIZE = 5;

// Converts a position in decimal degrees to northing and easting in metres and writes the zone
// text ("%d%c": zone number and latitude band) into zone, which must hold UTM_ZONE_TEXT_SIZE
// characters. Throws IllegalArgumentException for an ellipsoid outside the table. A position
// that is not finite gives NaN northing and easting and an empty zone text.
void LLtoUTM(int ellipsoid, double lat, double lon, double& northing, double& easting, char* zone);

// Latitude band letter: C..X in 8 degree bands from -80 (X spans 72 to 84), 'Z' outside.
char UTMLetterDesignator(double lat);
