// The distances the route optimiser compares: fixes as points on the WGS84 ellipsoid
// (Earth-centred coordinates, heights ignored as the leagues ignore them) and the
// length of the arc over each chord. For legs of scoring flights (up to 1000 km) that
// length is within 1.5e-5 of the geodesic's, and unlike the geodesic it has cheap bounds
// between boxes of points. Claims are measured on the geodesic.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

struct XCVec {
    double x = 0, y = 0, z = 0;  // [m] Earth-centred, Earth-fixed
};

// A box around points, with float corners rounded outwards so that it holds them.
struct XCBox {
    float lo[3];
    float hi[3];
};

namespace xcgeo {

// Mean Earth radius [m]: the arc over a chord is taken on a sphere of this radius.
constexpr double MEAN_RADIUS = 6371008.8;

// The point of the ellipsoid's surface under a latitude and longitude [deg].
XCVec surfacePoint(double latitude, double longitude);

// Length of the arc over a chord c [m]: 2R asin(c / 2R) by its series, exact to 1e-12
// for chords below 2000 km.
inline double arcOfChord(double c) {
    const double x = c / (2 * MEAN_RADIUS);
    const double x2 = x * x;
    return c * (1.0 + x2 * (1.0 / 6.0 + x2 * (3.0 / 40.0 + x2 * (5.0 / 112.0))));
}

inline double chord2(const XCVec& a, const XCVec& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

inline double distance(const XCVec& a, const XCVec& b) { return arcOfChord(std::sqrt(chord2(a, b))); }

inline double larger(double a, double b) { return a > b ? a : b; }

// Squared chords: the shortest between any two points of the boxes, the longest.
inline double minChord2(const XCBox& a, const XCBox& b) {
    double s = 0;
    for (int k = 0; k < 3; ++k) {
        const double gap = larger(0.0, larger(double(a.lo[k]) - b.hi[k], double(b.lo[k]) - a.hi[k]));
        s += gap * gap;
    }
    return s;
}
inline double maxChord2(const XCBox& a, const XCBox& b) {
    double s = 0;
    for (int k = 0; k < 3; ++k) {
        const double span = larger(double(a.hi[k]) - b.lo[k], double(b.hi[k]) - a.lo[k]);
        s += span * span;
    }
    return s;
}
inline double minChord2(const XCVec& p, const XCBox& b) {
    const double v[3] = {p.x, p.y, p.z};
    double s = 0;
    for (int k = 0; k < 3; ++k) {
        const double gap = larger(0.0, larger(v[k] - b.hi[k], b.lo[k] - v[k]));
        s += gap * gap;
    }
    return s;
}
inline double maxChord2(const XCVec& p, const XCBox& b) {
    const double v[3] = {p.x, p.y, p.z};
    double s = 0;
    for (int k = 0; k < 3; ++k) {
        const double span = larger(v[k] - b.lo[k], b.hi[k] - v[k]);
        s += span * span;
    }
    return s;
}

inline double minDistance(const XCBox& a, const XCBox& b) { return arcOfChord(std::sqrt(minChord2(a, b))); }
inline double maxDistance(const XCBox& a, const XCBox& b) { return arcOfChord(std::sqrt(maxChord2(a, b))); }

// The next float towards minus or plus infinity of a finite float (as std::nextafter,
// without its call: boxes of single fixes are made on the fly).
inline float floatBelow(float f) {
    if (f == 0.0f) return -std::numeric_limits<float>::denorm_min();
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits += f > 0 ? -1 : 1;
    std::memcpy(&f, &bits, sizeof bits);
    return f;
}
inline float floatAbove(float f) { return -floatBelow(-f); }

// Float values that stay on the outer side of a double bound.
inline float below(double v) {
    const float f = static_cast<float>(v);
    return double(f) > v ? floatBelow(f) : f;
}
inline float above(double v) {
    const float f = static_cast<float>(v);
    return double(f) < v ? floatAbove(f) : f;
}

// The box of one point, and the union of two boxes.
inline XCBox boxOf(const XCVec& p) {
    return XCBox{{below(p.x), below(p.y), below(p.z)}, {above(p.x), above(p.y), above(p.z)}};
}
inline XCBox unite(const XCBox& a, const XCBox& b) {
    XCBox u;
    for (int k = 0; k < 3; ++k) {
        u.lo[k] = a.lo[k] < b.lo[k] ? a.lo[k] : b.lo[k];
        u.hi[k] = a.hi[k] > b.hi[k] ? a.hi[k] : b.hi[k];
    }
    return u;
}

}  // namespace xcgeo
