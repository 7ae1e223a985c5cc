// The single owner of the 3D view and the face the desktop and the tools see: it owns the
// scene (World3D and its terrain), keeps the objects contributed by open documents and the
// view settings ("VerticalScale", "AreaBBEnlargeFactor"), and hands each other duty to a
// part of its own:
//   ViewArea        the objects' bounding box, the displayed area, the projection centre,
//                   the camera fitted to the objects;
//   SceneTemplates  colours, renderer templates, the altitude source and QNH;
//   DrapedMap       the map over the terrain and its texture;
//   ViewSelection   the selected and linked objects, the front document, mouse and keys.
// Observers hear SELECTION_CHANGED, AREA_CHANGED, LINK_CHANGED, ALTITUDES_CHANGED and MAP_CHANGED
// from it.
#pragma once

#include "SVClasses/DrapedMap.h"
#include "SVClasses/SceneTemplates.h"
#include "SVClasses/ViewArea.h"
#include "SVClasses/ViewSelection.h"
#include "Toolkit/Color.h"
#include "Toolkit/GTObservable.h"
#include "Toolkit/GTSettings.h"
#include "Toolkit/Geometry.h"
#include "Toolkit/Projection.h"
#include "Toolkit/Serializable.h"
#include "Tracks/AltitudeSource.h"
#include "World/SelectionResult.h"
#include "World/TextureGLOptions.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"

#include <list>
#include <memory>

class DocumentScene;
class Map;
class SVDocument;
class Terrain;
class Waypoint;
class World3D;
class WorldObject;

class SVViewManager : public GTSettings, public GTObserver {
  public:
    static constexpr const char* SELECTION_CHANGED = ViewSelection::SELECTION_CHANGED;
    static constexpr const char* AREA_CHANGED = ViewArea::AREA_CHANGED;
    static constexpr const char* LINK_CHANGED = ViewSelection::LINK_CHANGED;
    // Sent when the open tracks' fixes show other altitudes.
    static constexpr const char* ALTITUDES_CHANGED = "ALTITUDES_CHANGED";
    // Sent when a map is draped or taken off, or its shading changes.
    static constexpr const char* MAP_CHANGED = "MAP_CHANGED";

    using MouseAction = ViewSelection::MouseAction;
    static constexpr MouseAction MouseMoved = ViewSelection::MouseMoved;
    static constexpr MouseAction MouseDown = ViewSelection::MouseDown;
    static constexpr MouseAction MouseUp = ViewSelection::MouseUp;
    static constexpr MouseAction MouseDragged = ViewSelection::MouseDragged;
    static constexpr MouseAction MouseDoubleClick = ViewSelection::MouseDoubleClick;
    using Key = ViewSelection::Key;
    static constexpr Key DeleteKey = ViewSelection::DeleteKey;
    static constexpr Key EscapeKey = ViewSelection::EscapeKey;
    static constexpr Key ReturnKey = ViewSelection::ReturnKey;

    explicit SVViewManager(GTProperties& properties);
    ~SVViewManager() override;
    SVViewManager(const SVViewManager&) = delete;
    SVViewManager& operator=(const SVViewManager&) = delete;

    // The first view manager constructed (none before, none after it is destroyed).
    static SVViewManager* shared();

    // Objects contributed by documents (not owned).
    void addObject(WorldObject* obj);
    void removeObject(WorldObject* obj);
    const std::list<WorldObject*>& getObjects() const { return objects; }
    World3D* getWorld3D() const { return world3D.get(); }
    Terrain* getTerrain() const { return terrain.get(); }

    // Area and view.
    void updateBoundingBox() { area->updateBoundingBox(); }
    void updateTerrainArea() { area->updateTerrainArea(); }
    void setDisplayedArea(const GTRectangle& a) { area->setDisplayedArea(a); }
    const GTRectangle& getDisplayedArea() const { return area->getDisplayedArea(); }
    const GTRectangle& getBoundingBox() const { return area->getBoundingBox(); }
    bool isProjectionInitialized() const { return area->isProjectionInitialized(); }
    const GTCylindricalEquidistantProjection& getProjection() const { return area->getProjection(); }
    void reset3DView() { area->reset3DView(); }
    // Keeps the camera's angles and moves it so that every object (tracks and waypoints
    // with their altitudes) is in the picture. False when no object has a position.
    bool fitToObjects() { return area->fitToObjects(); }
    void setAreaEnlargement(float f);
    float getAreaEnlargement() const { return areaBBFactor; }
    void setAltitudeZoomFactor(float z);
    float getAltitudeZoomFactor() const { return zScale; }

    // The altitude the scene, the panels and the graphs use: GNSS (the default) or pressure,
    // the latter corrected for qnh [hPa] (STANDARD_QNH: none). Stored in the settings
    // ("AltitudeSource": 0 GNSS, 1 pressure; "AltitudeQNH"), applied to every open track and
    // to the documents opened next (AltitudeChoice); sends ALTITUDES_CHANGED.
    void setAltitudeSource(AltitudeSource source, float qnh);
    AltitudeSource getAltitudeSource() const { return templates.getAltitudeSource(); }
    float getAltitudeQnh() const { return templates.getAltitudeQnh(); }

    // Colours and templates.
    void setColorGradient(const GTColorGradient& g);
    const GTColorGradient& getColorGradient() const { return templates.getColorGradient(); }
    void setSeaColor(const GTColor& c);
    const GTColor& getSeaColor() const { return templates.getSeaColor(); }
    void setSelectionColor(const GTColor& c);
    const GTColor& getSelectionColor() const { return templates.getSelectionColor(); }
    TrackRender& getAllTracksAttributes() { return templates.getTrackTemplate(); }
    WaypointsRender& getAllWaypointsAttributes() { return templates.getWaypointTemplate(); }
    void setAllTracksAttributes(const TrackRender& t);
    void applyDefaultTrackAttributes();
    void applyDefaultWaypointAttributes();

    // The map draped over the terrain, in the current OpenGL context; an empty pointer removes
    // it. The previous map's texture is deleted first. Throws Exception when the map has no
    // geotransform (no map is shown then).
    // Sends MAP_CHANGED, also when the texture was refused (the map is off then).
    void setMap(const std::shared_ptr<Map>& aMap, bool modulate, bool divideBy2);
    std::shared_ptr<Map> getMap() const { return drapedMap->getMap(); }
    // One setting for every control of the map's shading; sends MAP_CHANGED.
    void setModulateMap(bool modulate) {
        drapedMap->setModulate(modulate);
        notifyObservers(MAP_CHANGED);
    }
    bool isMapModulated() const { return drapedMap->isModulated(); }
    // How the draped map's texture combines, wraps and what border it shows, for this run
    // (never saved); applied in the current OpenGL context and kept for maps draped later.
    void setMapTextureOptions(const TextureGLOptions& options) { drapedMap->setTextureOptions(options); }
    const TextureGLOptions& getMapTextureOptions() const { return drapedMap->getTextureOptions(); }

    // Selection and links; every one notifies the observers.
    void objectSelected(const SelectionResult& item) { selection->objectSelected(item); }
    void selectObject(WorldObject* toSelect, unsigned subItem) { selection->selectObject(toSelect, subItem); }
    void objectDeselected() { selection->objectDeselected(); }
    void objectsLinked(const SelectionResult& item1, const SelectionResult& item2, bool /*mouseReleased*/) {
        selection->objectsLinked(item1, item2);
    }
    void objectUnlinked() { selection->objectUnlinked(); }
    Waypoint* getSelectedObject() const { return selection->getSelectedObject(); }
    Waypoint* getLinkedObject() const { return selection->getLinkedObject(); }
    std::list<WorldObject*>::const_iterator getSelectedObjects() const { return selection->getSelection().begin(); }
    unsigned getSelectedObjectsNumber() const { return static_cast<unsigned>(selection->getSelection().size()); }
    SVDocument* getSelectedDocument() const { return selection->getSelectedDocument(); }
    // The document a double-click on the ground adds its waypoint to when nothing is
    // selected (the frontmost one; not owned). It is forgotten when its objects leave.
    void setFrontDocument(SVDocument* doc) { selection->setFrontDocument(doc); }
    SVDocument* getFrontDocument() const { return selection->getFrontDocument(); }

    // Input: window pixels with the origin at the bottom left.
    bool mouseAction(MouseAction action, int x, int y) { return selection->mouseAction(action, x, y); }
    bool keyAction(Key key) { return selection->keyAction(key); }

    void update(GTObservable* subject, const char* message) override;

  private:
    void displaySettingChanged();
    void showSelectionColor();

    static SVViewManager* sharedInstance;

    // The view settings.
    float zScale = 5.0f;
    GTSerializableValue<float> zScaleSetting{&zScale};
    float areaBBFactor = 0.1f;
    GTSerializableValue<float> areaBBFactorSetting{&areaBBFactor};
    SceneTemplates templates;
    // The scene's own projection until the first valid bounding box centres the area's.
    GTCylindricalEquidistantProjection defaultProj;
    std::unique_ptr<World3D> world3D;
    std::unique_ptr<Terrain> terrain;
    std::list<WorldObject*> objects;
    std::unique_ptr<ViewArea> area;
    std::unique_ptr<ViewSelection> selection;
    std::unique_ptr<DrapedMap> drapedMap;
    // How documents made while this manager is the shared one reach it.
    std::unique_ptr<DocumentScene> documentScene;
};
