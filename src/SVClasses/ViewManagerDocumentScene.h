// What documents see of the view manager: their renderers are built with the
// view manager's template attributes on its scene, registered with it, and
// removed again; selections and redraws go through it.
#pragma once

#include "Document/DocumentScene.h"

class SVViewManager;

class ViewManagerDocumentScene : public DocumentScene {
  public:
    explicit ViewManagerDocumentScene(SVViewManager& manager) : vm(manager) {}

    WaypointsRender* createWaypointsRender(SVDocument& doc, SimpleGeoDB& waypoints) override;
    TrackRender* createTrackRender(SVDocument& doc, Track& track) override;
    void destroyWaypointsRender(WaypointsRender* render) override;
    void destroyTrackRender(TrackRender* render) override;

    unsigned waypointAdded(WaypointsRender* render, Waypoint* w) override;
    unsigned waypointDeleted(WaypointsRender* render, Waypoint* w) override;
    void waypointModified(WaypointsRender* render, Waypoint* w) override;
    void verticalScaleChanged(WaypointsRender* render) override;

    void selectTrack(TrackRender* render) override;
    void selectWaypoint(WaypointsRender* render, unsigned subItem) override;
    void clearSelection() override;
    void setNeedsDisplay() override;
    void recomputeBoundingBox() override;

  private:
    SVViewManager& vm;
};
