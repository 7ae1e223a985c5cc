#include "SVClasses/SVViewManager.h"

#include "Document/SVDocument.h"
#include "SVClasses/Map.h"
#include "SVClasses/ViewManagerDocumentScene.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"
#include "World/Terrain.h"
#include "World/Texture.h"
#include "World/World3D.h"
#include "World/WorldObject.h"

#include <algorithm>
#include <cmath>

SVViewManager* SVViewManager::sharedInstance = nullptr;

namespace {

// A single point gets an area this wide (degrees) before enlargement.
constexpr double POINT_AREA_SIZE = 0.1;

bool allNumbers(const GTRectangle& r) {
    return !std::isnan(r.x) && !std::isnan(r.y) && !std::isnan(r.width) && !std::isnan(r.height);
}

bool sameRectangle(const GTRectangle& a, const GTRectangle& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

GTColor colorFromText(const std::string& text) {
    GTColor c;
    c.fromString(text);
    return c;
}

GTRectangle zeroRectangle() {
    GTRectangle r;
    r.x = r.y = r.width = r.height = 0;
    return r;
}

}  // namespace

SVViewManager::SVViewManager(GTProperties& properties) : GTSettings(properties) {
    bbox = zeroRectangle();
    area = zeroRectangle();
    if (!sharedInstance) sharedInstance = this;

    zScale = 5.0f;
    addSetting("VerticalScale", &zScaleSetting);
    areaBBFactor = 0.1f;
    addSetting("AreaBBEnlargeFactor", &areaBBFactorSetting);
    seaColor = GTColor(0, 0, 1);
    addSetting("TerrainSeaColor", &seaColor);
    terrainColors.addColor(GTColor(0, 1, 1), -500);
    terrainColors.addColor(GTColor(0, 1, 0), 0);
    terrainColors.addColor(GTColor(0.8f, 0.4f, 0.2f), 1000);
    terrainColors.addColor(GTColor(1, 1, 1), 3500);
    addSetting("TerrainGradient", &terrainColors);

    // Template attributes, read straight from the settings file.
    trackRenderTempl.setSelectedColor(colorFromText(properties.getString("TrackSelectedColor", "{1,0,0}")));
    trackRenderTempl.setNotSelectedColor(colorFromText(properties.getString("TrackNotSelectedColor", "{0.8,0,0}")));
    trackRenderTempl.setPointColor(colorFromText(properties.getString("TrackSelectionPointColor", "{1,.4,.4}")));
    trackRenderTempl.setSelectedWidth(static_cast<float>(properties.getDouble("TrackSelectedWidth", 1)));
    trackRenderTempl.setNotSelectedWidth(static_cast<float>(properties.getDouble("TrackNotSelectedWidth", 1)));
    trackRenderTempl.setPointSize(static_cast<float>(properties.getDouble("TrackSelectionPointWidth", 7)));
    trackRenderTempl.setDisplayShadow(properties.getBool("TrackShadowDisplayed", true));
    trackRenderTempl.setUseVarioGradient(properties.getBool("TrackColorUsingVario", false));
    wptRenderTempl.setSize(static_cast<float>(properties.getDouble("WaypointSize", 5)));
    wptRenderTempl.setSymbol(WaypointsRender::representationFromInt(
        properties.getInt("WaypointShape", WaypointsRender::DoubleCone), WaypointsRender::DoubleCone));
    wptRenderTempl.setLabelsVisible(properties.getBool("WaypointLabelsVisible", true));
    GTColor wptColor = colorFromText(properties.getString("WaypointColor", "{1,0,1}"));
    const float wptRGB[3] = {wptColor.getRed(), wptColor.getGreen(), wptColor.getBlue()};
    wptRenderTempl.setColor(wptRGB);

    selectionColor = GTColor(1, 1, 0);
    addSetting("SelectionColor", &selectionColor);
    varioGradient.addColor(GTColor(1, 0, 0), -3);
    varioGradient.addColor(GTColor(1, 1, 1), 0);
    varioGradient.addColor(GTColor(0, 0, 1), 3);
    addSetting("VarioGradient", &varioGradient);
    addSetting("AltitudeSource", &altitudeSourceSetting);
    addSetting("AltitudeQNH", &altitudeQnhSetting);

    loadSettings();
    // Unknown stored values give the defaults; the documents opened from now on use the choice.
    AltitudeChoice& choice = AltitudeChoice::current();
    choice.source = altitudeSource == 1 ? AltitudeSource::Pressure : AltitudeSource::Gnss;
    choice.qnh = altitudeQnh >= LOWEST_QNH && altitudeQnh <= HIGHEST_QNH ? altitudeQnh : STANDARD_QNH;
    altitudeSource = static_cast<int>(choice.source);
    altitudeQnh = choice.qnh;

    areaAutosize = true;
    projectionInitialized = false;
    selectedObj = linkedObj = nullptr;

    world3D = new World3D(&defaultProj, zScale);
    terrain = new Terrain(terrainColors, seaColor, world3D, properties);
    world3D->add(terrain);

    trackRenderTempl.setVarioGradient(varioGradient);
    const float selRGB[3] = {selectionColor.getRed(), selectionColor.getGreen(), selectionColor.getBlue()};
    world3D->setSelectionColor(selRGB);
    displaySettingChanged();

    if (sharedInstance == this) {
        documentScene = std::make_unique<ViewManagerDocumentScene>(*this);
        SVDocument::setScene(documentScene.get());
    }
}

SVViewManager::~SVViewManager() {
    // The desktop's panels may outlive the core (tests start it again).
    notifyObservers(GOING_AWAY);
    if (terrain) terrain->setMap(nullptr);
    if (documentScene && SVDocument::getScene() == documentScene.get()) SVDocument::setScene(nullptr);
    delete texture;
    if (world3D && terrain) world3D->remove(terrain);
    delete terrain;
    delete world3D;
    if (sharedInstance == this) sharedInstance = nullptr;
}

SVViewManager* SVViewManager::shared() { return sharedInstance; }

// ---- objects -----------------------------------------------------------------

void SVViewManager::addObject(WorldObject* obj) {
    world3D->add(obj);
    objects.push_back(obj);
    updateBoundingBox();
    obj->zScaleChanged(zScale, zScale);
    world3D->refresh();
}

void SVViewManager::removeObject(WorldObject* obj) {
    auto it = std::find(objects.begin(), objects.end(), obj);
    if (it == objects.end()) throw IllegalArgumentException("Object to remove was never added to the view");
    objects.erase(it);
    world3D->remove(obj);
    if (obj->getSVDocument() == frontDocument) frontDocument = nullptr;
    auto sel = std::find(selection.begin(), selection.end(), obj);
    if (sel != selection.end()) {
        selection.erase(sel);
        // Its fixes or waypoints go with it.
        selectedObj = nullptr;
        linkedObj = nullptr;
        notifyObservers(SELECTION_CHANGED);
    }
    if (mouseDownResult.object == obj) mouseDownResult = SelectionResult();
    if (lastResult.object == obj) lastResult = SelectionResult();
    updateBoundingBox();
    world3D->refresh();
}

// ---- area and view -------------------------------------------------------------

void SVViewManager::updateBoundingBox() {
    GTRectangle newBox = zeroRectangle();
    if (!objects.empty()) {
        newBox = GTRectangle(objects.front()->getBoundingBox());
        for (WorldObject* obj : objects) newBox.merge(GTRectangle(obj->getBoundingBox()));
    }
    if (!projectionInitialized && allNumbers(newBox)) {
        projectionInitialized = true;
        GTCoordinates centre(newBox.y - 0.5 * newBox.height, newBox.x + 0.5 * newBox.width, 0);
        proj.setProjectionCenter(centre);
        world3D->setProjection(&proj);
    }
    if (!objects.empty()) {
        // Objects without any position (an empty document) give no area to show.
        if (!allNumbers(newBox) || sameRectangle(newBox, bbox)) return;
        bbox = newBox;
        updateTerrainArea();
    } else {
        terrain->setVisible(false);
    }
}

void SVViewManager::updateTerrainArea() {
    if (!areaAutosize) return;
    area = bbox;
    if (area.width == 0) {
        area.width = POINT_AREA_SIZE;
        area.x -= POINT_AREA_SIZE / 2;
    }
    if (area.height == 0) {
        area.height = POINT_AREA_SIZE;
        area.y += POINT_AREA_SIZE / 2;
    }
    const double f = areaBBFactor;
    area.x -= f * area.width;
    area.y += f * area.height;
    area.width += 2 * f * area.width;
    area.height += 2 * f * area.height;
    terrain->setArea(area);
    terrain->setVisible(true);
    world3D->setAngles(0, 0);
    world3D->centerAround(proj.getProjectedArea(area));
    world3D->refresh();
    notifyObservers(AREA_CHANGED);
}

void SVViewManager::setDisplayedArea(const GTRectangle& a) {
    area = a;
    terrain->setArea(area);
    terrain->setVisible(true);
    world3D->setAngles(0, 0);
    world3D->centerAround(proj.getProjectedArea(area));
    world3D->refresh();
    notifyObservers(AREA_CHANGED);
}

void SVViewManager::reset3DView() {
    world3D->setAngles(0, 0);
    world3D->setDistance(4);
    world3D->centerAround(proj.getProjectedArea(area));
    world3D->refresh();
}

bool SVViewManager::fitToObjects() {
    GTCube box;
    for (WorldObject* obj : objects) box.merge(obj->getBoundingBox());
    if (!box.isValid() || !projectionInitialized) return false;
    const GTRectangle plan = proj.getProjectedArea(GTRectangle(box));
    const double depth = box.depth * zScale;
    const double cx = plan.x + 0.5 * plan.width, cy = plan.y - 0.5 * plan.height;
    const double cz = (box.corner.z + 0.5 * box.depth) * zScale;
    // The sphere around the objects' box fits in the narrower of the two fields of view.
    const double r =
        std::max(0.5 * std::sqrt(plan.width * plan.width + plan.height * plan.height + depth * depth), 50.0);
    int w = 0, h = 0;
    world3D->getDisplaySize(w, h);
    const double vertical = world3D->getFieldOfView() * M_PI / 180.0;
    const double aspect = (w > 0 && h > 0) ? double(w) / double(h) : 1.0;
    const double horizontal = 2.0 * std::atan(std::tan(vertical / 2.0) * aspect);
    const double d = 1.05 * r / std::sin(std::min(vertical, horizontal) / 2.0);
    if (!std::isfinite(d)) return false;
    // Clip planes for a square as wide as the sphere, then the camera on the sphere.
    world3D->centerAround(GTRectangle(cx - r, cy + r, 2 * r, 2 * r));
    world3D->setCenter(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz));
    world3D->setDistance(static_cast<float>(std::min(d, double(world3D->getClipFar()) - r)));
    world3D->refresh();
    return true;
}

// A display setting took a new value: redraw, tell the observers and store the settings.
void SVViewManager::displaySettingChanged() {
    world3D->refresh();
    notifyObservers("");
    saveSettings();
}

void SVViewManager::setAreaEnlargement(float f) {
    areaBBFactor = f;
    saveSettings();
    updateTerrainArea();
}

void SVViewManager::setAltitudeZoomFactor(float z) {
    zScale = z;
    world3D->setVerticalScale(z);
    displaySettingChanged();
}

void SVViewManager::setAltitudeSource(AltitudeSource source, float qnh) {
    if (!(qnh >= LOWEST_QNH && qnh <= HIGHEST_QNH)) qnh = STANDARD_QNH;
    AltitudeChoice::current() = {source, qnh};
    altitudeSource = static_cast<int>(source);
    altitudeQnh = qnh;
    for (WorldObject* obj : objects) {
        auto* render = dynamic_cast<TrackRender*>(obj);
        if (!render || !render->getTrack()) continue;
        render->getTrack()->showAltitudes(source, qnh);
        render->altitudesChanged();
    }
    world3D->refresh();
    notifyObservers(ALTITUDES_CHANGED);
    saveSettings();
}

// ---- colours and templates -------------------------------------------------------

void SVViewManager::setColorGradient(const GTColorGradient& g) {
    terrainColors = g;
    terrain->setColorGradient(terrainColors);
    displaySettingChanged();
}

void SVViewManager::setSeaColor(const GTColor& c) {
    seaColor = c;
    terrain->setSeaColor(seaColor);
    displaySettingChanged();
}

void SVViewManager::setSelectionColor(const GTColor& c) {
    selectionColor = c;
    const float rgb[3] = {c.getRed(), c.getGreen(), c.getBlue()};
    world3D->setSelectionColor(rgb);
    displaySettingChanged();
}

void SVViewManager::setAllTracksAttributes(const TrackRender& t) {
    varioGradient = t.getVarioGradient();
    trackRenderTempl.setAttributesFrom(t);
    saveSettings();
}

void SVViewManager::applyDefaultTrackAttributes() {
    for (WorldObject* obj : objects)
        if (auto* tr = dynamic_cast<TrackRender*>(obj)) tr->setAttributesFrom(trackRenderTempl);
    world3D->refresh();
}

void SVViewManager::applyDefaultWaypointAttributes() {
    for (WorldObject* obj : objects)
        if (auto* wr = dynamic_cast<WaypointsRender*>(obj)) wr->setAttributesFrom(wptRenderTempl);
    world3D->refresh();
}

// ---- map -------------------------------------------------------------------------------------

void SVViewManager::setMap(const std::shared_ptr<Map>& aMap, bool modulate, bool divideBy2) {
    // The old texture (and its OpenGL object) goes before the new one is built, so that two
    // large textures never live at once. The terrain lets go of it first.
    terrain->setMap(nullptr);
    delete texture;
    texture = nullptr;
    map.reset();
    if (aMap) {
        // A map the texture refuses (no geotransform) throws and leaves no map shown.
        texture = new Texture(aMap->getDataset(), modulate ? Texture::Modulate : Texture::Decal, divideBy2);
        texture->setGLOptions(textureOptions);
        map = aMap;
    }
    terrain->setMap(texture);
    int w = 0;
    int h = 0;
    world3D->getDisplaySize(w, h);
    world3D->setDisplaySize(static_cast<float>(w), static_cast<float>(h));
}

void SVViewManager::setMapTextureOptions(const TextureGLOptions& options) {
    textureOptions = options;
    if (!texture) return;
    texture->setGLOptions(options);
    // The terrain's drawing holds the combination mode: it is made again.
    terrain->setMap(texture);
    world3D->refresh();
}

void SVViewManager::setModulateMap(bool modulate) {
    if (texture) {
        texture->setEnvironmentMode(modulate ? Texture::Modulate : Texture::Decal);
        // The texture was made again: the terrain's drawing binds the new one.
        terrain->setMap(texture);
        world3D->refresh();
    }
}

// ---- selection and links -----------------------------------------------------------

void SVViewManager::deselectAll() {
    for (WorldObject* obj : selection) obj->setSelected(false);
    selection.clear();
}

void SVViewManager::objectSelected(const SelectionResult& item) {
    deselectAll();
    selectedObj = item.waypoint;
    if (item.object) {
        item.object->setSelected(true);
        item.object->pickingPerformed(static_cast<unsigned>(item.ID));
        selection.push_back(item.object);
    }
    linkedObj = nullptr;
    notifyObservers(SELECTION_CHANGED);
}

void SVViewManager::selectObject(WorldObject* toSelect, unsigned subItem) {
    deselectAll();
    if (toSelect) {
        toSelect->setSelected(true);
        toSelect->pickingPerformed(subItem);
        selection.push_back(toSelect);
    }
    linkedObj = nullptr;
    // The line of the link that is gone would otherwise stay drawn.
    world3D->eraseLine();
    notifyObservers(SELECTION_CHANGED);
    world3D->setNeedsDisplay(false);
}

void SVViewManager::objectDeselected() {
    deselectAll();
    selectedObj = nullptr;
    notifyObservers(SELECTION_CHANGED);
}

void SVViewManager::objectsLinked(const SelectionResult& item1, const SelectionResult& item2, bool) {
    linkTo(item1, item2);
}

void SVViewManager::objectUnlinked() { unlink(); }

void SVViewManager::linkTo(const SelectionResult& from, const SelectionResult& to) {
    world3D->drawLine(from.position, to.position);
    linkedObj = to.waypoint;
    notifyObservers(LINK_CHANGED);
}

void SVViewManager::unlink() {
    linkedObj = nullptr;
    world3D->eraseLine();
    notifyObservers(LINK_CHANGED);
}

SVDocument* SVViewManager::getSelectedDocument() const {
    return selection.empty() ? nullptr : selection.front()->getSVDocument();
}

// ---- input ---------------------------------------------------------------------------

bool SVViewManager::mouseAction(MouseAction action, int x, int y) {
    switch (action) {
    case MouseDown:
        mouseDownResult = world3D->select(x, y);
        mouseDownX = x;
        mouseDownY = y;
        if (mouseDownResult.getCount() == 0) return false;
        objectSelected(mouseDownResult);
        unlink();
        return true;
    case MouseDragged:
        lastResult = world3D->select(x, y);
        if (mouseDownResult.getCount() != 0 && lastResult.getCount() != 0)
            linkTo(mouseDownResult, lastResult);
        else
            unlink();
        return lastResult.getCount() != 0;
    case MouseUp:
        lastResult = world3D->select(x, y);
        if (mouseDownResult.getCount() != 0 && lastResult.getCount() != 0) {
            // A release where the press was keeps the link the drag left.
            if (x == mouseDownX || y == mouseDownY) return true;
            linkTo(mouseDownResult, lastResult);
            return true;
        }
        if (lastResult.getCount() == 0) unlink();
        return lastResult.getCount() != 0;
    case MouseDoubleClick: {
        GTCoordinates pos = world3D->getCoordinates(x, y);
        SVDocument* doc = getSelectedDocument();
        if (!doc) doc = frontDocument;
        if (pos.posValid() && doc) {
            auto* wpt =
                new WaypointImpl("Untitled", GTCoordinates(pos.getLat(), pos.getLon(), std::round(pos.getAlt())));
            wpt->setTime(0);
            doc->addWaypoint(wpt, true);
        }
        return lastResult.getCount() != 0;
    }
    case MouseMoved: return lastResult.getCount() != 0;
    }
    return false;
}

bool SVViewManager::keyAction(Key) { return false; }

void SVViewManager::update(GTObservable*, const char*) {}
