#include "Toolkit/Geometry.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace {

// The scene's projection and the distance code share this rounded value of pi so that
// degrees and radians convert identically everywhere in the geometry layer.
constexpr double kPi = 3.14159;
constexpr double kDegToRad = kPi / 180.0;
constexpr double kRadToDeg = 180.0 / kPi;

// WGS84 ellipsoid.
constexpr double kSemiMajorAxis = 6378137.0;  // [m]
constexpr double kEccentricitySquared = 0.0066943799901413165;
constexpr double kOneMinusEccentricitySquared = 0.9933056200098587;

double norm(const GTCoordinates& v) { return std::sqrt(v.lat * v.lat + v.lon * v.lon + v.alt * v.alt); }

// acos of a value that rounding may have pushed a hair outside [-1, 1].
double safeAcos(double v) { return std::acos(std::clamp(v, -1.0, 1.0)); }

}  // namespace

std::ostream& operator<<(std::ostream& os, const GTPoint& p) {
    return os << "(" << p.x << ", " << p.y << ", " << p.z << ")";
}

// ---------------------------------------------------------------------------------------------
// GTCoordinates

GTCoordinates GTCoordinates::geo2rect() const {
    const double h = std::isnan(alt) ? 0.0 : alt;
    const double phi = lat * kDegToRad;
    const double lambda = lon * kDegToRad;
    const double sinPhi = std::sin(phi);
    const double n = std::fabs(kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * sinPhi * sinPhi));
    return GTCoordinates((h + n) * std::cos(phi) * std::cos(lambda), (h + n) * std::cos(phi) * std::sin(lambda),
                         (n * kOneMinusEccentricitySquared + h) * sinPhi);
}

double GTCoordinates::distTo(const GTCoordinates& other) const {
    return distance(surfaceTerms(), other.surfaceTerms());
}

GTCoordinates::SurfaceTerms GTCoordinates::surfaceTerms() const {
    SurfaceTerms t;
    t.phi = lat * kDegToRad;
    t.lambda = lon * kDegToRad;
    t.sinPhi = std::sin(t.phi);
    t.cosPhi = std::cos(t.phi);
    // The distance from the earth's centre, |geo2rect()|: the longitude does not change it,
    // so its sine and cosine are left out.
    const double h = std::isnan(alt) ? 0.0 : alt;
    const double n = std::fabs(kSemiMajorAxis / std::sqrt(1.0 - kEccentricitySquared * t.sinPhi * t.sinPhi));
    const double equatorial = (h + n) * t.cosPhi;
    const double polar = (n * kOneMinusEccentricitySquared + h) * t.sinPhi;
    t.rho = std::sqrt(equatorial * equatorial + polar * polar);
    return t;
}

double GTCoordinates::distance(const SurfaceTerms& from, const SurfaceTerms& to) {
    const double sDPhi = std::sin((from.phi - to.phi) / 2.0);
    const double sDLambda = std::sin((from.lambda - to.lambda) / 2.0);
    const double a = sDPhi * sDPhi + from.cosPhi * to.cosPhi * sDLambda * sDLambda;
    // Antipodal rounding can push a above 1, where asin has no value.
    return 2.0 * from.rho * std::asin(std::sqrt(std::min(a, 1.0)));
}

double GTCoordinates::getCourseTo(const GTCoordinates& other) const {
    double course = 0.0;
    distCourseTo(other, nullptr, &course, nullptr);
    return course;
}

void GTCoordinates::distCourseTo(const GTCoordinates& other, double* dist, double* course,
                                 double* reverseCourse) const {
    const GTCoordinates p1 = geo2rect();
    const GTCoordinates p2 = other.geo2rect();
    const double dx = p2.lat - p1.lat;
    const double dy = p2.lon - p1.lon;
    const double dz = p2.alt - p1.alt;
    const double rho = norm(p1);

    const double phi1 = lat * kDegToRad;
    const double lambda1 = lon * kDegToRad;
    const double phi2 = other.lat * kDegToRad;
    const double lambda2 = other.lon * kDegToRad;

    if (course || reverseCourse) {
        // Outward normal at this position, from the geographic angles.
        const double nx = std::cos(phi1) * std::cos(lambda1);
        const double ny = std::cos(phi1) * std::sin(lambda1);
        const double nz = std::sin(phi1);
        // k = n x D: the normal of the plane through the local vertical and the chord.
        double kx = ny * dz - nz * dy;
        double ky = nz * dx - nx * dz;
        double kz = nx * dy - ny * dx;
        const double kLen = std::sqrt(kx * kx + ky * ky + kz * kz);
        kx /= kLen;
        ky /= kLen;
        kz /= kLen;
        double c = safeAcos(std::sin(lambda1) * kx - std::cos(lambda1) * ky) * kRadToDeg;
        if (kz < 0) c = 360.0 - c;
        if (course) *course = c;
        if (reverseCourse) *reverseCourse = c > 180.0 ? c - 180.0 : c + 180.0;
    }
    if (dist) {
        *dist = rho * safeAcos(std::sin(phi1) * std::sin(phi2) +
                               std::cos(phi1) * std::cos(phi2) * std::cos(lambda1 - lambda2));
    }
}

double GTCoordinates::approxDist4d(double lat1, double lon1, double lat2, double lon2) {
    return GTCoordinates(lat1, lon1, 0.0).distTo(GTCoordinates(lat2, lon2, 0.0));
}

std::ostream& operator<<(std::ostream& os, const GTCoordinates& c) {
    return os << "(" << c.lat << ", " << c.lon << ", " << c.alt << ")";
}

// ---------------------------------------------------------------------------------------------
// GTRectangle

GTRectangle::GTRectangle(const GTCube& cube)
    : x(cube.corner.x), y(cube.corner.y), width(cube.width), height(cube.height) {}

void GTRectangle::reset() {
    x = std::numeric_limits<double>::quiet_NaN();
    y = std::numeric_limits<double>::quiet_NaN();
    width = 0.0;
    height = 0.0;
}

bool GTRectangle::isValid() const {
    return !std::isnan(x) && !std::isnan(y) && !std::isnan(width) && !std::isnan(height);
}

bool GTRectangle::contains(double px, double py) const {
    return px >= x && px <= x + width && py >= y - height && py <= y;
}

bool GTRectangle::contains(const GTRectangle& r) const {
    return r.x >= x && r.x + r.width <= x + width && r.y <= y && r.y - r.height >= y - height;
}

bool GTRectangle::intersects(const GTRectangle& r) const {
    return r.x <= x + width && r.x + r.width >= x && r.y - r.height <= y && r.y >= y - height;
}

bool GTRectangle::merge(const GTRectangle& r) {
    if (contains(r)) return false;
    if (std::isnan(x)) {
        *this = r;
        return true;
    }
    // fmax/fmin ignore a NaN operand, so a NaN rectangle leaves every edge as it was.
    const double top = std::fmax(y, r.y);
    const double left = std::fmin(x, r.x);
    const double right = std::fmax(x + width, r.x + r.width);
    const double bottom = std::fmin(y - height, r.y - r.height);
    x = left;
    y = top;
    width = right - left;
    height = top - bottom;
    return true;
}

bool GTRectangle::merge(double px, double py) {
    if (contains(px, py)) return false;
    if (std::isnan(x)) {
        *this = GTRectangle(px, py, 0.0, 0.0);
        return true;
    }
    const double top = std::fmax(y, py);
    const double left = std::fmin(x, px);
    const double right = std::fmax(x + width, px);
    const double bottom = std::fmin(y - height, py);
    x = left;
    y = top;
    width = right - left;
    height = top - bottom;
    return true;
}

void GTRectangle::getCenter(double& cx, double& cy) const {
    cx = x + 0.5 * width;
    cy = y - 0.5 * height;
}

bool GTRectangle::operator!=(const GTRectangle& r) const {
    return x != r.x || y != r.y || width != r.width || height != r.height;
}

std::ostream& operator<<(std::ostream& os, const GTRectangle& r) {
    return os << "GTRectangle: (" << r.x << "," << r.y << "):" << r.width << " x " << r.height;
}

// ---------------------------------------------------------------------------------------------
// GTCube

bool GTCube::isValid() const {
    return !std::isnan(corner.x) && !std::isnan(corner.y) && !std::isnan(corner.z) && !std::isnan(width) &&
           !std::isnan(height) && !std::isnan(depth);
}

bool GTCube::contains(const GTCube& b) const {
    if (!isValid() || !b.isValid()) return false;
    return b.corner.x >= corner.x && b.corner.x + b.width <= corner.x + width && b.corner.y <= corner.y &&
           b.corner.y - b.height >= corner.y - height && b.corner.z >= corner.z &&
           b.corner.z + b.depth <= corner.z + depth;
}

bool GTCube::merge(const GTCube& b) {
    if (!isValid()) {
        *this = b;
        return true;
    }
    if (!b.isValid()) return false;
    if (contains(b)) return false;
    const double nx = std::min(corner.x, b.corner.x);
    const double ny = std::max(corner.y, b.corner.y);
    const double nz = std::min(corner.z, b.corner.z);
    const double right = std::max(corner.x + width, b.corner.x + b.width);
    const double bottom = std::min(corner.y - height, b.corner.y - b.height);
    const double top = std::max(corner.z + depth, b.corner.z + b.depth);
    corner = GTPoint(nx, ny, nz);
    width = right - nx;
    height = ny - bottom;
    depth = top - nz;
    return true;
}

std::ostream& operator<<(std::ostream& os, const GTCube& c) {
    return os << "GTCube: (" << c.corner.x << ", " << c.corner.y << ", " << c.corner.z << "):" << c.width << " x "
              << c.height << "x" << c.depth;
}
