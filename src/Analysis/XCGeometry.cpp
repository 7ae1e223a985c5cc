#include "Analysis/XCGeometry.h"

#include <GeographicLib/Geocentric.hpp>
#include <algorithm>

namespace xcgeo {

namespace {

// Float values that stay on the outer side of a double bound.
float below(double v) {
    float f = static_cast<float>(v);
    return double(f) > v ? std::nextafter(f, -INFINITY) : f;
}
float above(double v) {
    float f = static_cast<float>(v);
    return double(f) < v ? std::nextafter(f, INFINITY) : f;
}

}  // namespace

XCVec surfacePoint(double latitude, double longitude) {
    XCVec p;
    GeographicLib::Geocentric::WGS84().Forward(latitude, longitude, 0.0, p.x, p.y, p.z);
    return p;
}

XCBox boxOf(const XCVec& p) {
    return XCBox{{below(p.x), below(p.y), below(p.z)}, {above(p.x), above(p.y), above(p.z)}};
}

XCBox unite(const XCBox& a, const XCBox& b) {
    XCBox u;
    for (int k = 0; k < 3; ++k) {
        u.lo[k] = std::min(a.lo[k], b.lo[k]);
        u.hi[k] = std::max(a.hi[k], b.hi[k]);
    }
    return u;
}

}  // namespace xcgeo
