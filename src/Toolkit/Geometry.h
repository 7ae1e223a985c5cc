// Small value types shared by the whole program: geographic positions, scene points,
// rectangles and boxes. A missing value is a quiet NaN throughout.
#pragma once

#include <cmath>
#include <iosfwd>
#include <limits>

#include "Waypoint/Positionable.h"

// A point in scene space: metres east and north of the projection centre, altitude in metres
// (not yet multiplied by the scene's vertical scale).
class GTPoint {
  public:
    double x = 0.0;  // [m] east
    double y = 0.0;  // [m] north
    double z = 0.0;  // [m] altitude

    GTPoint() = default;
    GTPoint(double px, double py, double pz) : x(px), y(py), z(pz) {}
};

std::ostream& operator<<(std::ostream& os, const GTPoint& p);

// A geographic position in decimal degrees (north and east positive), altitude in metres.
class GTCoordinates : public Positionable {
  public:
    double lat;  // [deg]
    double lon;  // [deg]
    double alt;  // [m], NaN when missing

    GTCoordinates(double latitude = std::numeric_limits<double>::quiet_NaN(),
                  double longitude = std::numeric_limits<double>::quiet_NaN(),
                  double altitude = std::numeric_limits<double>::quiet_NaN())
        : lat(latitude), lon(longitude), alt(altitude) {}
    GTCoordinates(const GTCoordinates&) = default;
    GTCoordinates& operator=(const GTCoordinates&) = default;

    const GTCoordinates& getPosition() const override { return *this; }

    double getLat() const { return lat; }
    double getLatitude() const { return lat; }
    double getLon() const { return lon; }
    double getLongitude() const { return lon; }
    double getAlt() const { return alt; }
    double getAltitude() const { return alt; }
    void setLat(double v) { lat = v; }
    void setLatitude(double v) { lat = v; }
    void setLon(double v) { lon = v; }
    void setLongitude(double v) { lon = v; }
    void setAlt(double v) { alt = v; }
    void setAltitude(double v) { alt = v; }
    bool posValid() const { return !std::isnan(lat) && !std::isnan(lon); }
    bool positionValid() const { return posValid(); }
    bool altValid() const { return !std::isnan(alt); }
    bool altitudeValid() const { return altValid(); }

    // Metres along the surface (haversine on a sphere whose radius is this position's
    // distance from the Earth's centre).
    double distTo(const GTCoordinates& other) const;
    // The terms of distTo that depend on one position only, so that a sum along many
    // positions works each of them out once: distance(terms(a), terms(b)) == a.distTo(b).
    struct SurfaceTerms {
        double phi;     // latitude [rad]
        double lambda;  // longitude [rad]
        double sinPhi;
        double cosPhi;
        double rho;  // distance from the Earth's centre [m]
    };
    SurfaceTerms surfaceTerms() const;
    static double distance(const SurfaceTerms& from, const SurfaceTerms& to);
    // Initial course towards other in degrees, 0 north, 90 east, in [0, 360).
    double getCourseTo(const GTCoordinates& other) const;
    // Distance, course and reverse course in one pass; null pointers are skipped.
    void distCourseTo(const GTCoordinates& other, double* dist, double* course, double* reverseCourse) const;
    // distTo between two positions at altitude 0.
    static double approxDist4d(double lat1, double lon1, double lat2, double lon2);
    // Earth-centred Cartesian coordinates on WGS84 in metres: lat holds X, lon Y, alt Z.
    GTCoordinates geo2rect() const;
};

// "(" lat ", " lon ", " alt ")"
std::ostream& operator<<(std::ostream& os, const GTCoordinates& c);

class GTCube;

// Axis-aligned rectangle with the y axis pointing up: (x, y) is the top-left (north-west)
// corner, the right edge is x + width, the bottom edge y - height. All edges count as inside.
class GTRectangle {
  public:
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;

    GTRectangle() = default;
    GTRectangle(double rx, double ry, double rwidth, double rheight) : x(rx), y(ry), width(rwidth), height(rheight) {}
    // Drops the third dimension of a box.
    explicit GTRectangle(const GTCube& cube);

    // Empty rectangle: origin NaN, size 0.
    void reset();
    bool isValid() const;

    double getX() const { return x; }
    double getY() const { return y; }
    double getWidth() const { return width; }
    double getHeight() const { return height; }
    void setOrigin(double nx, double ny) {
        x = nx;
        y = ny;
    }
    void setSize(double w, double h) {
        width = w;
        height = h;
    }

    bool contains(double px, double py) const;
    bool contains(const GTRectangle& r) const;
    bool intersects(const GTRectangle& r) const;
    // Grows to the smallest rectangle holding both; false when nothing had to change.
    bool merge(const GTRectangle& r);
    bool merge(double px, double py);
    void getCenter(double& cx, double& cy) const;

    bool operator!=(const GTRectangle& r) const;
    bool operator==(const GTRectangle& r) const { return !(*this != r); }
};

// "GTRectangle: (" x "," y "):" width " x " height
std::ostream& operator<<(std::ostream& os, const GTRectangle& r);

// Axis-aligned 3D box: x spans corner.x .. corner.x + width, y spans corner.y - height ..
// corner.y, z spans corner.z .. corner.z + depth. For geographic boxes x is the western
// longitude, y the northern latitude and z the lowest altitude.
class GTCube {
  public:
    GTPoint corner{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::quiet_NaN()};
    double width = 0.0;
    double height = 0.0;
    double depth = 0.0;

    GTCube() = default;
    GTCube(double x, double y, double z, double w, double h, double d)
        : corner(x, y, z), width(w), height(h), depth(d) {}

    bool isValid() const;
    bool contains(const GTCube& b) const;
    // Grows to hold b; an invalid box takes b as it is; an invalid b changes nothing.
    bool merge(const GTCube& b);
};

// "GTCube: (" x ", " y ", " z "):" width " x " height "x" depth
std::ostream& operator<<(std::ostream& os, const GTCube& c);
