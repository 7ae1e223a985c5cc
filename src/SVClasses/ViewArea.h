// The ground the 3D view shows: the bounding box of the scene's objects, the displayed
// area grown from it by the enlargement on every side (or set by hand, kept until the box
// changes or the area is grown again), the projection centred on the first valid box, the
// terrain cut to the area, and the camera fitted to the objects.
// Tells `notices` AREA_CHANGED whenever the displayed area is set.
#pragma once

#include "Toolkit/Geometry.h"
#include "Toolkit/Projection.h"

#include <list>

class GTObservable;
class Terrain;
class World3D;
class WorldObject;

class ViewArea {
  public:
    static constexpr const char* AREA_CHANGED = "AREA_CHANGED";

    // `objects` is the scene's object list; `enlargement` the share of the box's width and
    // height added on every side, read at each update (a stored setting of the caller).
    // Nothing is owned.
    ViewArea(World3D& world, Terrain& terrain, const std::list<WorldObject*>& objects, const float& enlargement,
             GTObservable& notices);
    ViewArea(const ViewArea&) = delete;
    ViewArea& operator=(const ViewArea&) = delete;

    // After an object came or went: a box that moved gives a new area; the first valid one
    // also centres the projection; no object at all hides the terrain.
    void updateBoundingBox();
    // The area around the box again (with the enlargement as it is now).
    void updateTerrainArea();
    void setDisplayedArea(const GTRectangle& a);
    const GTRectangle& getDisplayedArea() const { return area; }
    const GTRectangle& getBoundingBox() const { return bbox; }
    bool isProjectionInitialized() const { return projectionInitialized; }
    const GTCylindricalEquidistantProjection& getProjection() const { return proj; }

    // Looks straight down at the area from the default distance.
    void reset3DView();
    // Keeps the camera's angles and moves it so that every object (with its altitudes) is in
    // the picture. False when no object has a position.
    bool fitToObjects();

  private:
    void showArea();

    World3D& world;
    Terrain& terrain;
    const std::list<WorldObject*>& objects;
    const float& enlargement;
    GTObservable& notices;
    GTRectangle bbox;
    GTRectangle area;
    bool projectionInitialized = false;
    GTCylindricalEquidistantProjection proj;
};
