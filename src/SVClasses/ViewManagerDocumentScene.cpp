#include "SVClasses/ViewManagerDocumentScene.h"

#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "Waypoint/SimpleGeoDB.h"
#include "Waypoint/Waypoint.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"
#include "World/World3D.h"

WaypointsRender* ViewManagerDocumentScene::createWaypointsRender(SVDocument& doc, SimpleGeoDB& waypoints) {
    auto* render = new WaypointsRender(waypoints, vm.getWorld3D());
    render->setSVDocument(&doc);
    render->setAttributesFrom(vm.getAllWaypointsAttributes());
    vm.addObject(render);
    return render;
}

TrackRender* ViewManagerDocumentScene::createTrackRender(SVDocument& doc, Track& track) {
    auto* render = new TrackRender();
    render->setAttributesFrom(vm.getAllTracksAttributes());
    render->setWorld(vm.getWorld3D());
    render->setTrack(&track);
    render->setSVDocument(&doc);
    vm.addObject(render);
    return render;
}

void ViewManagerDocumentScene::destroyWaypointsRender(WaypointsRender* render) {
    if (!render) return;
    vm.removeObject(render);
    delete render;
}

void ViewManagerDocumentScene::destroyTrackRender(TrackRender* render) {
    if (!render) return;
    vm.removeObject(render);
    delete render;
}

unsigned ViewManagerDocumentScene::waypointAdded(WaypointsRender* render, Waypoint* w) {
    return render ? render->waypointAdded(w) : 0;
}

unsigned ViewManagerDocumentScene::waypointDeleted(WaypointsRender* render, Waypoint* w) {
    return render ? render->waypointDeleted(w) : 0;
}

void ViewManagerDocumentScene::waypointModified(WaypointsRender* render, Waypoint* w) {
    if (render) render->waypointModified(w);
}

void ViewManagerDocumentScene::verticalScaleChanged(WaypointsRender* render) {
    if (!render) return;
    const float scale = vm.getWorld3D()->getVerticalScale();
    render->zScaleChanged(scale, scale);
}

void ViewManagerDocumentScene::selectTrack(TrackRender* render) { vm.selectObject(render, 0); }

void ViewManagerDocumentScene::selectWaypoint(WaypointsRender* render, unsigned subItem) {
    vm.selectObject(render, subItem);
}

void ViewManagerDocumentScene::clearSelection() { vm.selectObject(nullptr, 0); }

void ViewManagerDocumentScene::setNeedsDisplay() { vm.getWorld3D()->setNeedsDisplay(false); }

void ViewManagerDocumentScene::recomputeBoundingBox() { vm.updateBoundingBox(); }
