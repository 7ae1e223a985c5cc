// Base of everything drawn in the scene: terrain, track renderers, waypoint renderers.
#pragma once

#include "Toolkit/Geometry.h"
#include "World/SelectionResult.h"

class GTProjection;
class SVDocument;
class World3D;

class WorldObject {
  public:
    WorldObject() = default;
    explicit WorldObject(World3D* scene) : world(scene) {}
    WorldObject(const WorldObject&) = delete;
    WorldObject& operator=(const WorldObject&) = delete;
    virtual ~WorldObject() = default;

    // Static geometry of the object.
    virtual void render() const = 0;
    // Drawn after every object's static geometry (labels, transparent things).
    virtual void renderAfter() const {}
    // Geographic extent (degrees, metres); an invalid box when the object has no extent.
    virtual GTCube getBoundingBox() const = 0;
    virtual void projectionChanged(const GTProjection& projection) { (void)projection; }
    // The vertical scale or the elevation data changed (then both values are equal).
    virtual void zScaleChanged(float oldScale, float newScale) {
        (void)oldScale;
        (void)newScale;
    }
    // Draws the pickable items for selection mode, each after loading its own name.
    virtual void select() const {}
    // Rebuilds display lists and other context resources after a new context.
    virtual void rebuildGLObject() {}
    // The item drawn under name id by select(); an empty result by default.
    virtual SelectionResult getSelectedItem(unsigned id) const {
        (void)id;
        return SelectionResult();
    }
    virtual void pickingPerformed(unsigned id) { (void)id; }
    // Among the items under the pointer, those of the highest priority win the pick, the
    // nearest first: a waypoint's marker or label beats a nearer fix of a track.
    virtual int pickPriority() const { return 0; }
    // The item whose label the last frame drew over window pixel (x, y) (origin at the
    // bottom left), or 0: labels are drawn flat on the screen, outside the pick.
    virtual unsigned labelAt(int x, int y) const {
        (void)x;
        (void)y;
        return 0;
    }
    // The fast-changing overlay (selected point, moving marker).
    virtual void renderDynamic() const {}

    void setWorld(World3D* scene) { world = scene; }
    World3D* getWorld() const { return world; }
    // Asks the scene, when there is one, for a full redraw.
    void setNeedsDisplay() const;
    bool isVisible() const { return visible; }
    void setVisible(bool v) { visible = v; }
    bool isSelected() const { return selected; }
    void setSelected(bool s) { selected = s; }
    void setSVDocument(SVDocument* doc) { document = doc; }
    SVDocument* getSVDocument() const { return document; }

  protected:
    SVDocument* document = nullptr;
    World3D* world = nullptr;
    bool visible = true;
    bool selected = false;
};
