#include "Analysis/XCGeometry.h"

#include <GeographicLib/Geocentric.hpp>

namespace xcgeo {

XCVec surfacePoint(double latitude, double longitude) {
    XCVec p;
    GeographicLib::Geocentric::WGS84().Forward(latitude, longitude, 0.0, p.x, p.y, p.z);
    return p;
}

}  // namespace xcgeo
