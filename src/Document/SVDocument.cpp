#include "Document/SVDocument.h"

#include <algorithm>
#include <stdexcept>

#include "Document/DocumentScene.h"
#include "Tracks/AltitudeSource.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

namespace {
DocumentScene* installedScene = nullptr;
}

const char* const SVDocument::WAYPOINT_ADDED = "WAYPOINT_ADDED";
const char* const SVDocument::WAYPOINT_DELETED = "WAYPOINT_DELETED";
const char* const SVDocument::WAYPOINT_MODIFIED = "WAYPOINT_MODIFIED";

void SVDocument::setScene(DocumentScene* s) { installedScene = s; }

DocumentScene* SVDocument::getScene() { return installedScene; }

SVDocument::SVDocument() : scene(installedScene) {
    if (scene) wptsRender = scene->createWaypointsRender(*this, wpts);
}

SVDocument::~SVDocument() {
    for (TrackSet& set : tracks) {
        delete set.track;
        if (scene) scene->destroyTrackRender(set.render);
    }
    if (scene) scene->destroyWaypointsRender(wptsRender);
    // The database does not destroy what it holds; the document owns its waypoints.
    for (Positionable* w : wpts.getAllPoints()) delete w;
}

void SVDocument::addTrack(Track* track) {
    if (!track) return;
    // Before the renderer and the panels first read its fixes.
    const AltitudeChoice& choice = AltitudeChoice::current();
    track->showAltitudes(choice.source, choice.qnh);
    TrackRender* render = scene ? scene->createTrackRender(*this, *track) : nullptr;
    tracks.emplace_back(track, render);
    track->addObserver(this, GTObservable::PRIORITY_NORMAL);
    notifyObservers("");
}

Track* SVDocument::getTrack(unsigned i) const { return tracks.at(i).track; }

TrackRender* SVDocument::getTrackRender(unsigned i) const { return tracks.at(i).render; }

void SVDocument::addWaypoint(Waypoint* w, bool notify) {
    unsigned id = 0;
    if (w) {
        const unsigned before = wpts.size();
        wpts.add(w);
        if (wpts.size() != before) wptList.push_back(w);
        if (scene) id = scene->waypointAdded(wptsRender, w);
    }
    if (notify) {
        notifyObservers(WAYPOINT_ADDED);
        if (scene) {
            scene->selectWaypoint(wptsRender, id);
            scene->setNeedsDisplay();
            scene->recomputeBoundingBox();
        }
    }
}

void SVDocument::deleteWaypoint(Waypoint* w, bool notify) {
    unsigned next = 0;
    if (w) {
        if (scene) next = scene->waypointDeleted(wptsRender, w);
        const auto it = std::find(wptList.begin(), wptList.end(), w);
        if (it != wptList.end()) wptList.erase(it);
        wpts.remove(w);
    }
    if (notify) {
        notifyObservers(WAYPOINT_DELETED);
        if (scene) {
            if (wpts.size() > 0 && next != 0)
                scene->selectWaypoint(wptsRender, next);
            else
                scene->clearSelection();
            scene->setNeedsDisplay();
        }
    }
}

void SVDocument::waypointModified(Waypoint* w) {
    // The waypoint may have moved out of the cached box.
    wpts.invalidateBoundingBox();
    if (scene) scene->waypointModified(wptsRender, w);
    notifyObservers(WAYPOINT_MODIFIED);
    if (scene) {
        scene->recomputeBoundingBox();
        scene->setNeedsDisplay();
    }
}

void SVDocument::loadingFinished() {
    if (!scene) return;
    scene->verticalScaleChanged(wptsRender);
    if (!tracks.empty())
        scene->selectTrack(tracks.front().render);
    else if (wpts.size() > 0)
        scene->selectWaypoint(wptsRender, 0);
}

void SVDocument::update(GTObservable*, const char* change) { notifyObservers(change); }
