#include "SVClasses/ViewArea.h"

#include "Toolkit/GTObservable.h"
#include "World/Terrain.h"
#include "World/World3D.h"
#include "World/WorldObject.h"

#include <algorithm>
#include <cmath>

namespace {

// A single point gets an area this wide (degrees) before enlargement.
constexpr double POINT_AREA_SIZE = 0.1;

bool allNumbers(const GTRectangle& r) {
    return !std::isnan(r.x) && !std::isnan(r.y) && !std::isnan(r.width) && !std::isnan(r.height);
}

bool sameRectangle(const GTRectangle& a, const GTRectangle& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

GTRectangle zeroRectangle() {
    GTRectangle r;
    r.x = r.y = r.width = r.height = 0;
    return r;
}

}  // namespace

ViewArea::ViewArea(World3D& world, Terrain& terrain, const std::list<WorldObject*>& objects, const float& enlargement,
                   GTObservable& notices)
    : world(world), terrain(terrain), objects(objects), enlargement(enlargement), notices(notices),
      bbox(zeroRectangle()), area(zeroRectangle()) {}

void ViewArea::updateBoundingBox() {
    GTRectangle newBox = zeroRectangle();
    if (!objects.empty()) {
        newBox = GTRectangle(objects.front()->getBoundingBox());
        for (WorldObject* obj : objects) newBox.merge(GTRectangle(obj->getBoundingBox()));
    }
    if (!projectionInitialized && allNumbers(newBox)) {
        projectionInitialized = true;
        GTCoordinates centre(newBox.y - 0.5 * newBox.height, newBox.x + 0.5 * newBox.width, 0);
        proj.setProjectionCenter(centre);
        world.setProjection(&proj);
    }
    if (!objects.empty()) {
        // Objects without any position (an empty document) give no area to show.
        if (!allNumbers(newBox) || sameRectangle(newBox, bbox)) return;
        bbox = newBox;
        updateTerrainArea();
    } else {
        terrain.setVisible(false);
    }
}

void ViewArea::updateTerrainArea() {
    area = bbox;
    if (area.width == 0) {
        area.width = POINT_AREA_SIZE;
        area.x -= POINT_AREA_SIZE / 2;
    }
    if (area.height == 0) {
        area.height = POINT_AREA_SIZE;
        area.y += POINT_AREA_SIZE / 2;
    }
    const double f = enlargement;
    area.x -= f * area.width;
    area.y += f * area.height;
    area.width += 2 * f * area.width;
    area.height += 2 * f * area.height;
    showArea();
}

void ViewArea::setDisplayedArea(const GTRectangle& a) {
    area = a;
    showArea();
}

void ViewArea::showArea() {
    terrain.setArea(area);
    terrain.setVisible(true);
    world.setAngles(0, 0);
    world.centerAround(proj.getProjectedArea(area));
    world.refresh();
    notices.notifyObservers(AREA_CHANGED);
}

void ViewArea::reset3DView() {
    world.setAngles(0, 0);
    world.setDistance(4);
    world.centerAround(proj.getProjectedArea(area));
    world.refresh();
}

bool ViewArea::fitToObjects() {
    GTCube box;
    for (WorldObject* obj : objects) box.merge(obj->getBoundingBox());
    if (!box.isValid() || !projectionInitialized) return false;
    const double zScale = world.getVerticalScale();
    const GTRectangle plan = proj.getProjectedArea(GTRectangle(box));
    const double depth = box.depth * zScale;
    const double cx = plan.x + 0.5 * plan.width, cy = plan.y - 0.5 * plan.height;
    const double cz = (box.corner.z + 0.5 * box.depth) * zScale;
    // The sphere around the objects' box fits in the narrower of the two fields of view.
    const double r =
        std::max(0.5 * std::sqrt(plan.width * plan.width + plan.height * plan.height + depth * depth), 50.0);
    int w = 0, h = 0;
    world.getDisplaySize(w, h);
    const double vertical = world.getFieldOfView() * M_PI / 180.0;
    const double aspect = (w > 0 && h > 0) ? double(w) / double(h) : 1.0;
    const double horizontal = 2.0 * std::atan(std::tan(vertical / 2.0) * aspect);
    const double d = 1.05 * r / std::sin(std::min(vertical, horizontal) / 2.0);
    if (!std::isfinite(d)) return false;
    // Clip planes for a square as wide as the sphere, then the camera on the sphere.
    world.centerAround(GTRectangle(cx - r, cy + r, 2 * r, 2 * r));
    world.setCenter(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz));
    world.setDistance(static_cast<float>(std::min(d, double(world.getClipFar()) - r)));
    world.refresh();
    return true;
}
