#include "SVClasses/SVViewManager.h"

#include "Document/SVDocument.h"
#include "SVClasses/ViewManagerDocumentScene.h"
#include "Toolkit/Exceptions.h"
#include "World/Terrain.h"
#include "World/World3D.h"
#include "World/WorldObject.h"

#include <algorithm>

SVViewManager* SVViewManager::sharedInstance = nullptr;

SVViewManager::SVViewManager(GTProperties& properties) : GTSettings(properties), templates(*this, properties) {
    addSetting("VerticalScale", &zScaleSetting);
    addSetting("AreaBBEnlargeFactor", &areaBBFactorSetting);
    loadSettings();
    templates.settingsLoaded();

    // The scene is built with the stored values.
    world3D = std::make_unique<World3D>(&defaultProj, zScale);
    terrain =
        std::make_unique<Terrain>(templates.getColorGradient(), templates.getSeaColor(), world3D.get(), properties);
    world3D->add(terrain.get());
    area = std::make_unique<ViewArea>(*world3D, *terrain, objects, areaBBFactor, *this);
    selection = std::make_unique<ViewSelection>(*world3D, *this);
    drapedMap = std::make_unique<DrapedMap>(*world3D, *terrain);

    showSelectionColor();
    displaySettingChanged();

    // Only a manager that was fully built becomes the shared one.
    if (!sharedInstance) {
        sharedInstance = this;
        documentScene = std::make_unique<ViewManagerDocumentScene>(*this);
        SVDocument::setScene(documentScene.get());
    }
}

SVViewManager::~SVViewManager() {
    if (documentScene && SVDocument::getScene() == documentScene.get()) SVDocument::setScene(nullptr);
    // The terrain lets go of the map's texture before the texture goes.
    drapedMap.reset();
    world3D->remove(terrain.get());
    if (sharedInstance == this) sharedInstance = nullptr;
}

SVViewManager* SVViewManager::shared() { return sharedInstance; }

// ---- objects -----------------------------------------------------------------

void SVViewManager::addObject(WorldObject* obj) {
    world3D->add(obj);
    objects.push_back(obj);
    area->updateBoundingBox();
    obj->zScaleChanged(zScale, zScale);
    world3D->refresh();
}

void SVViewManager::removeObject(WorldObject* obj) {
    auto it = std::find(objects.begin(), objects.end(), obj);
    if (it == objects.end()) throw IllegalArgumentException("Object to remove was never added to the view");
    objects.erase(it);
    world3D->remove(obj);
    selection->forget(obj);
    area->updateBoundingBox();
    world3D->refresh();
}

// ---- view settings -------------------------------------------------------------

// A display setting took a new value: redraw, tell the observers and store the settings.
void SVViewManager::displaySettingChanged() {
    world3D->refresh();
    notifyObservers("");
    saveSettings();
}

void SVViewManager::setAreaEnlargement(float f) {
    areaBBFactor = f;
    saveSettings();
    area->updateTerrainArea();
}

void SVViewManager::setAltitudeZoomFactor(float z) {
    zScale = z;
    world3D->setVerticalScale(z);
    displaySettingChanged();
}

// ---- altitudes, colours and templates ---------------------------------------------

void SVViewManager::setAltitudeSource(AltitudeSource source, float qnh) {
    templates.setAltitudeSource(source, qnh, objects);
    world3D->refresh();
    notifyObservers(ALTITUDES_CHANGED);
    saveSettings();
}

void SVViewManager::setColorGradient(const GTColorGradient& g) {
    templates.setColorGradient(g);
    terrain->setColorGradient(templates.getColorGradient());
    displaySettingChanged();
}

void SVViewManager::setSeaColor(const GTColor& c) {
    templates.setSeaColor(c);
    terrain->setSeaColor(templates.getSeaColor());
    displaySettingChanged();
}

void SVViewManager::setSelectionColor(const GTColor& c) {
    templates.setSelectionColor(c);
    showSelectionColor();
    displaySettingChanged();
}

void SVViewManager::showSelectionColor() {
    const GTColor& c = templates.getSelectionColor();
    const float rgb[3] = {c.getRed(), c.getGreen(), c.getBlue()};
    world3D->setSelectionColor(rgb);
}

void SVViewManager::setAllTracksAttributes(const TrackRender& t) {
    templates.setTrackTemplate(t);
    saveSettings();
}

void SVViewManager::applyDefaultTrackAttributes() {
    templates.applyTrackTemplate(objects);
    world3D->refresh();
}

void SVViewManager::applyDefaultWaypointAttributes() {
    templates.applyWaypointTemplate(objects);
    world3D->refresh();
}

void SVViewManager::update(GTObservable*, const char*) {}

void SVViewManager::setMap(const std::shared_ptr<Map>& aMap, bool modulate, bool divideBy2) {
    try {
        drapedMap->setMap(aMap, modulate, divideBy2);
    } catch (...) {
        notifyObservers(MAP_CHANGED);
        throw;
    }
    notifyObservers(MAP_CHANGED);
}
