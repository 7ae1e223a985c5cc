// What a document needs from the 3D scene: building, registering and destroying the
// renderers that draw its tracks and waypoints, and the selection and redraw requests
// of the view manager. The scene installs one with SVDocument::setScene; without one
// (command-line tools, tests) documents have no renderers and these calls are skipped.
#pragma once

class SVDocument;
class SimpleGeoDB;
class Track;
class TrackRender;
class Waypoint;
class WaypointsRender;

class DocumentScene {
  public:
    virtual ~DocumentScene() = default;

    // New renderers with the view manager's default attributes, added to its objects.
    virtual WaypointsRender* createWaypointsRender(SVDocument& doc, SimpleGeoDB& waypoints) = 0;
    virtual TrackRender* createTrackRender(SVDocument& doc, Track& track) = 0;
    // Removes the renderer from the view manager's objects and destroys it.
    virtual void destroyWaypointsRender(WaypointsRender* render) = 0;
    virtual void destroyTrackRender(TrackRender* render) = 0;

    // The waypoint renderer's bookkeeping; the results are selection identifiers
    // (after a deletion: of the waypoint to select next, or 0).
    virtual unsigned waypointAdded(WaypointsRender* render, Waypoint* w) = 0;
    virtual unsigned waypointDeleted(WaypointsRender* render, Waypoint* w) = 0;
    virtual void waypointModified(WaypointsRender* render, Waypoint* w) = 0;
    // Tells the renderer the scene's current vertical scale (as old and new value).
    virtual void verticalScaleChanged(WaypointsRender* render) = 0;

    // View manager requests.
    virtual void selectTrack(TrackRender* render) = 0;
    virtual void selectWaypoint(WaypointsRender* render, unsigned subItem) = 0;
    virtual void clearSelection() = 0;
    virtual void setNeedsDisplay() = 0;
    virtual void recomputeBoundingBox() = 0;
};
