// A document: the tracks and waypoints shown together in the 3D scene. It owns its
// tracks, its waypoints and the renderers that draw them, and re-announces every
// change of its tracks to its own observers.
#pragma once

#include <vector>

#include "Toolkit/GTObservable.h"
#include "Waypoint/SimpleGeoDB.h"

class DocumentScene;
class GeoDB;
class Track;
class TrackRender;
class Waypoint;
class WaypointsRender;

// A track with the renderer that draws it (null without a scene); both owned.
struct TrackSet {
    Track* track;
    TrackRender* render;
    TrackSet(Track* t, TrackRender* r) : track(t), render(r) {}
};

class SVDocument : public GTObservable, public GTObserver {
  public:
    static const char* const WAYPOINT_ADDED;
    static const char* const WAYPOINT_DELETED;
    static const char* const WAYPOINT_MODIFIED;

    // The scene that documents made from now on register their renderers with; null
    // (the default) leaves them without renderers.
    static void setScene(DocumentScene* scene);
    static DocumentScene* getScene();

    SVDocument();
    // Deletes the tracks, the renderers and the waypoints still held.
    ~SVDocument() override;
    SVDocument(const SVDocument&) = delete;
    SVDocument& operator=(const SVDocument&) = delete;

    // Takes ownership; a null track is ignored. Notifies with the empty change name.
    void addTrack(Track* track);
    // Throw std::out_of_range for an index past the end.
    Track* getTrack(unsigned i) const;
    TrackRender* getTrackRender(unsigned i) const;
    unsigned getTrackNumber() const { return static_cast<unsigned>(tracks.size()); }

    GeoDB& getWaypoints() { return wpts; }
    const GeoDB& getWaypoints() const { return wpts; }
    // The waypoints added through addWaypoint, in that order (the database keeps no
    // order), so that files are written in the order they were read.
    const std::vector<Waypoint*>& getWaypointList() const { return wptList; }
    WaypointsRender* getWaypointsRender() const { return wptsRender; }

    // Takes ownership of `w`; with `notify`, tells observers and selects it.
    void addWaypoint(Waypoint* w, bool notify);
    // Destroys `w`; with `notify`, tells observers and selects the next waypoint.
    void deleteWaypoint(Waypoint* w, bool notify);
    // After `w` was edited in place.
    void waypointModified(Waypoint* w);
    // Once, after the document was read from a file: selects its first track, or its
    // waypoints when it has no track.
    void loadingFinished();

    // Re-announces the change of a track under the same name.
    void update(GTObservable* source, const char* change) override;

    bool isCreatedWithThisProgram() const { return createdWithThisProgram; }
    void setCreatedWithThisProgram(bool created) { createdWithThisProgram = created; }

  private:
    std::vector<TrackSet> tracks;
    SimpleGeoDB wpts;
    WaypointsRender* wptsRender = nullptr;
    bool createdWithThisProgram = true;
    std::vector<Waypoint*> wptList;
    DocumentScene* scene;  // the one installed when the document was made
};
