// The single owner of the 3D view: the scene with its projection and terrain,
// the objects contributed by open documents, the displayed area derived from
// their bounding boxes, the user's view settings, the attribute templates of
// new track and waypoint renderers, the draped map, and the pick/select/link
// logic behind mouse clicks. Observers hear SELECTION_CHANGED, AREA_CHANGED,
// LINK_CHANGED and ALTITUDES_CHANGED.
#pragma once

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
class Texture;
class Waypoint;
class World3D;
class WorldObject;

class SVViewManager : public GTSettings, public GTObserver {
  public:
    static constexpr const char* SELECTION_CHANGED = "SELECTION_CHANGED";
    static constexpr const char* AREA_CHANGED = "AREA_CHANGED";
    static constexpr const char* LINK_CHANGED = "LINK_CHANGED";
    // Sent when the open tracks' fixes show other altitudes.
    static constexpr const char* ALTITUDES_CHANGED = "ALTITUDES_CHANGED";

    enum MouseAction { MouseMoved = 0, MouseDown = 1, MouseUp = 2, MouseDragged = 3, MouseDoubleClick = 4 };
    enum Key { DeleteKey = 0, EscapeKey = 1, ReturnKey = 2 };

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
    World3D* getWorld3D() const { return world3D; }
    Terrain* getTerrain() const { return terrain; }

    // Area and view.
    void updateBoundingBox();
    void updateTerrainArea();
    void setDisplayedArea(const GTRectangle& a);
    const GTRectangle& getDisplayedArea() const { return area; }
    const GTRectangle& getBoundingBox() const { return bbox; }
    bool isProjectionInitialized() const { return projectionInitialized; }
    const GTCylindricalEquidistantProjection& getProjection() const { return proj; }
    void reset3DView();
    // Keeps the camera's angles and moves it so that every object (tracks and waypoints
    // with their altitudes) is in the picture. False when no object has a position.
    bool fitToObjects();
    void setAreaEnlargement(float f);
    float getAreaEnlargement() const { return areaBBFactor; }
    void setAltitudeZoomFactor(float z);
    float getAltitudeZoomFactor() const { return zScale; }

    // The altitude the scene, the panels and the graphs use: GNSS (the default) or pressure,
    // the latter corrected for qnh [hPa] (STANDARD_QNH: none). Stored in the settings
    // ("AltitudeSource": 0 GNSS, 1 pressure; "AltitudeQNH"), applied to every open track and
    // to the documents opened next (AltitudeChoice); sends ALTITUDES_CHANGED.
    void setAltitudeSource(AltitudeSource source, float qnh);
    AltitudeSource getAltitudeSource() const { return AltitudeChoice::current().source; }
    float getAltitudeQnh() const { return AltitudeChoice::current().qnh; }

    // Colours and templates.
    void setColorGradient(const GTColorGradient& g);
    const GTColorGradient& getColorGradient() const { return terrainColors; }
    void setSeaColor(const GTColor& c);
    const GTColor& getSeaColor() const { return seaColor; }
    void setSelectionColor(const GTColor& c);
    const GTColor& getSelectionColor() const { return selectionColor; }
    TrackRender& getAllTracksAttributes() { return trackRenderTempl; }
    WaypointsRender& getAllWaypointsAttributes() { return wptRenderTempl; }
    void setAllTracksAttributes(const TrackRender& t);
    void applyDefaultTrackAttributes();
    void applyDefaultWaypointAttributes();

    // The map draped over the terrain, in the current OpenGL context; an empty pointer removes
    // it. The previous map's texture is deleted first. Throws Exception when the map has no
    // geotransform (no map is shown then).
    void setMap(const std::shared_ptr<Map>& aMap, bool modulate, bool divideBy2);
    std::shared_ptr<Map> getMap() const { return map; }
    void setModulateMap(bool modulate);
    // How the draped map's texture combines, wraps and what border it shows, for this run
    // (never saved); applied in the current OpenGL context and kept for maps draped later.
    void setMapTextureOptions(const TextureGLOptions& options);
    const TextureGLOptions& getMapTextureOptions() const { return textureOptions; }

    // Selection and links; every one notifies the observers.
    void objectSelected(const SelectionResult& item);
    void selectObject(WorldObject* toSelect, unsigned subItem);
    void objectDeselected();
    void objectsLinked(const SelectionResult& item1, const SelectionResult& item2, bool mouseReleased);
    void objectUnlinked();
    Waypoint* getSelectedObject() const { return selectedObj; }
    Waypoint* getLinkedObject() const { return linkedObj; }
    std::list<WorldObject*>::const_iterator getSelectedObjects() const { return selection.begin(); }
    unsigned getSelectedObjectsNumber() const { return static_cast<unsigned>(selection.size()); }
    SVDocument* getSelectedDocument() const;
    // The document a double-click on the ground adds its waypoint to when nothing is
    // selected (the frontmost one; not owned). It is forgotten when its objects leave.
    void setFrontDocument(SVDocument* doc) { frontDocument = doc; }
    SVDocument* getFrontDocument() const { return frontDocument; }

    // Input: window pixels with the origin at the bottom left.
    bool mouseAction(MouseAction action, int x, int y);
    bool keyAction(Key key);

    void update(GTObservable* subject, const char* message) override;

  private:
    void displaySettingChanged();
    void deselectAll();
    void linkTo(const SelectionResult& from, const SelectionResult& to);
    void unlink();

    static SVViewManager* sharedInstance;

    GTRectangle bbox;
    World3D* world3D = nullptr;
    Terrain* terrain = nullptr;
    GTRectangle area;
    bool areaAutosize = true;
    bool projectionInitialized = false;
    std::list<WorldObject*> objects;
    float areaBBFactor = 0.1f;
    float zScale = 5.0f;
    GTSerializableValue<float> zScaleSetting{&zScale};
    int altitudeSource = 0;
    float altitudeQnh = STANDARD_QNH;
    GTSerializableValue<int> altitudeSourceSetting{&altitudeSource};
    GTSerializableValue<float> altitudeQnhSetting{&altitudeQnh};
    GTSerializableValue<float> areaBBFactorSetting{&areaBBFactor};
    GTCylindricalEquidistantProjection proj;
    // The scene's own projection until the first valid bounding box centres `proj`.
    GTCylindricalEquidistantProjection defaultProj;
    GTColor seaColor;
    GTColorGradient terrainColors;
    GTColorGradient varioGradient;
    TrackRender trackRenderTempl;
    WaypointsRender wptRenderTempl;
    SelectionResult mouseDownResult;
    int mouseDownX = 0;
    int mouseDownY = 0;
    SelectionResult lastResult;
    Waypoint* selectedObj = nullptr;
    Waypoint* linkedObj = nullptr;
    std::list<WorldObject*> selection;
    std::shared_ptr<Map> map;
    Texture* texture = nullptr;
    TextureGLOptions textureOptions;
    GTColor selectionColor;
    SVDocument* frontDocument = nullptr;
    // How documents made while this manager is the shared one reach it.
    std::unique_ptr<DocumentScene> documentScene;
};
