#include "Toolkit/Projection.h"

#include <cmath>

namespace {
// Centre of a projection built without one [deg].
constexpr double kDefaultCenterLatitude = 0.7853975;
}  // namespace

GTRectangle GTProjection::getProjectedArea(const GTRectangle& area) const {
    const GTPoint p1 = project(GTCoordinates(area.y, area.x, 0.0));
    const GTPoint p2 = project(GTCoordinates(area.y - area.height, area.x + area.width, 0.0));
    return GTRectangle(p1.x, p1.y, p2.x - p1.x, p1.y - p2.y);
}

GTCylindricalEquidistantProjection::GTCylindricalEquidistantProjection() {
    setProjectionCenter(GTCoordinates(kDefaultCenterLatitude, 0.0, 0.0));
}

GTCylindricalEquidistantProjection::GTCylindricalEquidistantProjection(const GTCoordinates& center) {
    setProjectionCenter(center);
}

void GTCylindricalEquidistantProjection::setProjectionCenter(const GTCoordinates& center) {
    origin = center;
    rCosLat0 = std::cos(center.lat * PI / 180.0) * R;
}

GTPoint GTCylindricalEquidistantProjection::project(const GTCoordinates& g) const {
    return GTPoint(((g.lon - origin.lon) * PI / 180.0) * rCosLat0, ((g.lat - origin.lat) * PI / 180.0) * R, g.alt);
}

GTCoordinates GTCylindricalEquidistantProjection::unProject(const GTPoint& p) const {
    return GTCoordinates((p.y / R) * 180.0 / PI + origin.lat, (p.x / rCosLat0) * 180.0 / PI + origin.lon, p.z);
}
