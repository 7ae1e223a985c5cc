// Shows the waypoints of one geographic database: a symbol standing on the ground at each
// waypoint, sized to keep its apparent size at any viewing distance, and a text label drawn
// flat on the screen above it. The picked waypoint is redrawn in the selection colour.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Toolkit/Geometry.h"
#include "World/GraphicAttributes.h"
#include "World/WaypointRenderParameters.h"
#include "World/WorldObject.h"

class GeoDB;
class Positionable;

class WaypointsRender : public WorldObject {
  public:
    enum WaypointRepresentation { Point = 0, Sphere = 1, DoubleCone = 2, Line = 3 };
    // The representation of a stored number, or `fallback` when the number names none.
    static WaypointRepresentation representationFromInt(int value, WaypointRepresentation fallback);

    static constexpr float DEFAULT_SYMBOL_SIZE = 70.0f;
    static constexpr int DEFAULT_LINE_WIDTH = 3;      // [px]
    static constexpr float POINT_SYMBOL_SIZE = 6.0f;  // [px]

    // The template renderer of the view manager: no database.
    WaypointsRender();
    WaypointsRender(const GeoDB& database, World3D* scene);
    ~WaypointsRender() override;

    void render() const override;
    void renderAfter() const override;
    GTCube getBoundingBox() const override;
    void projectionChanged(const GTProjection& projection) override;
    void zScaleChanged(float oldScale, float newScale) override;
    void select() const override;
    void rebuildGLObject() override;
    SelectionResult getSelectedItem(unsigned id) const override;
    // Above the tracks: a click on a marker beside a track means the waypoint.
    int pickPriority() const override { return 1; }
    unsigned labelAt(int x, int y) const override;
    void pickingPerformed(unsigned id) override;

    // Copies labels, symbol, size and colour.
    void setAttributesFrom(const WaypointsRender& other);
    void setSymbol(WaypointRepresentation r);
    WaypointRepresentation getSymbol() const { return rep; }
    void setSize(float f) { symbolSize = f; }
    float getSize() const { return symbolSize; }
    void setColor(const float rgb[3]);
    const float* getColor() const { return color; }
    void setLabelsVisible(bool b) { showsLabels = b; }
    bool labelsVisible() const { return showsLabels; }
    // Shows only the waypoints inside the area (all of them when a field is NaN).
    void setArea(const GTRectangle& a);

    unsigned waypointAdded(Positionable* p);
    void waypointModified(Positionable* p);
    // The identifier of the waypoint to select next when p was the selected one, else 0.
    unsigned waypointDeleted(Positionable* p);
    unsigned getSelectionId(const Positionable* p) const;
    Positionable* getSelectedWaypoint() const;
    size_t numberOfWaypoints() const;

  private:
    void createWaypointsList() const;
    void createWaypointRender(Positionable* p) const;
    void placeEntry(WaypointRenderParameters& e) const;
    void makeLabel(WaypointRenderParameters& e) const;
    void ensureLists() const;
    void createGLList() const;
    void compileSymbol() const;
    void drawSymbol() const;
    float symbolScale() const;
    const WaypointRenderParameters* entryForId(unsigned id) const;

    Positionable* selectedPoint = nullptr;
    std::unique_ptr<GraphicAttributes> graphicAttr;
    mutable std::map<Positionable*, WaypointRenderParameters> waypoints;
    WaypointRepresentation rep = DoubleCone;
    const GeoDB* waypointsDB = nullptr;
    GTRectangle area;
    mutable unsigned listNum = 0;
    int lineWidth = DEFAULT_LINE_WIDTH;
    mutable bool waypointListInvalid = true;
    mutable bool displayListInvalid = true;
    bool showsLabels = true;
    float symbolSize = DEFAULT_SYMBOL_SIZE;
    float color[3] = {1.0f, 0.0f, 1.0f};
    // Item identifiers: stable for a waypoint as long as it is shown, never reused, never 0.
    mutable std::map<const Positionable*, unsigned> ids;
    mutable std::map<unsigned, Positionable*> idPoints;
    mutable unsigned nextId = 1;
    // Where the last frame drew each label, in window pixels from the bottom left.
    struct LabelBox {
        int x0, y0, x1, y1;
        unsigned id;
    };
    mutable std::vector<LabelBox> labelBoxes;
    unsigned identifierFor(Positionable* p) const;
};
