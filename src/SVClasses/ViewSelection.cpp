#include "SVClasses/ViewSelection.h"

#include "Document/SVDocument.h"
#include "Toolkit/GTObservable.h"
#include "Waypoint/Waypoint.h"
#include "World/World3D.h"
#include "World/WorldObject.h"

#include <algorithm>
#include <cmath>

ViewSelection::ViewSelection(World3D& world, GTObservable& notices) : world(world), notices(notices) {}

void ViewSelection::deselectAll() {
    for (WorldObject* obj : selection) obj->setSelected(false);
    selection.clear();
}

void ViewSelection::objectSelected(const SelectionResult& item) {
    deselectAll();
    selectedObj = item.waypoint;
    if (item.object) {
        item.object->setSelected(true);
        item.object->pickingPerformed(static_cast<unsigned>(item.ID));
        selection.push_back(item.object);
    }
    linkedObj = nullptr;
    notices.notifyObservers(SELECTION_CHANGED);
}

void ViewSelection::selectObject(WorldObject* toSelect, unsigned subItem) {
    deselectAll();
    if (toSelect) {
        toSelect->setSelected(true);
        toSelect->pickingPerformed(subItem);
        selection.push_back(toSelect);
    }
    linkedObj = nullptr;
    // The line of the link that is gone would otherwise stay drawn.
    world.eraseLine();
    notices.notifyObservers(SELECTION_CHANGED);
    world.setNeedsDisplay(false);
}

void ViewSelection::objectDeselected() {
    deselectAll();
    selectedObj = nullptr;
    notices.notifyObservers(SELECTION_CHANGED);
}

void ViewSelection::objectsLinked(const SelectionResult& from, const SelectionResult& to) { linkTo(from, to); }

void ViewSelection::objectUnlinked() { unlink(); }

void ViewSelection::forget(WorldObject* obj) {
    if (obj->getSVDocument() == frontDocument) frontDocument = nullptr;
    auto sel = std::find(selection.begin(), selection.end(), obj);
    if (sel != selection.end()) {
        selection.erase(sel);
        // Its fixes or waypoints go with it.
        selectedObj = nullptr;
        linkedObj = nullptr;
        notices.notifyObservers(SELECTION_CHANGED);
    }
    if (mouseDownResult.object == obj) mouseDownResult = SelectionResult();
    if (lastResult.object == obj) lastResult = SelectionResult();
}

void ViewSelection::linkTo(const SelectionResult& from, const SelectionResult& to) {
    world.drawLine(from.position, to.position);
    linkedObj = to.waypoint;
    notices.notifyObservers(LINK_CHANGED);
}

void ViewSelection::unlink() {
    linkedObj = nullptr;
    world.eraseLine();
    notices.notifyObservers(LINK_CHANGED);
}

SVDocument* ViewSelection::getSelectedDocument() const {
    return selection.empty() ? nullptr : selection.front()->getSVDocument();
}

bool ViewSelection::mouseAction(MouseAction action, int x, int y) {
    switch (action) {
    case MouseDown:
        mouseDownResult = world.select(x, y);
        mouseDownX = x;
        mouseDownY = y;
        if (mouseDownResult.getCount() == 0) return false;
        objectSelected(mouseDownResult);
        unlink();
        return true;
    case MouseDragged:
        lastResult = world.select(x, y);
        if (mouseDownResult.getCount() != 0 && lastResult.getCount() != 0)
            linkTo(mouseDownResult, lastResult);
        else
            unlink();
        return lastResult.getCount() != 0;
    case MouseUp:
        lastResult = world.select(x, y);
        if (mouseDownResult.getCount() != 0 && lastResult.getCount() != 0) {
            // A release where the press was keeps the link the drag left.
            if (x == mouseDownX || y == mouseDownY) return true;
            linkTo(mouseDownResult, lastResult);
            return true;
        }
        if (lastResult.getCount() == 0) unlink();
        return lastResult.getCount() != 0;
    case MouseDoubleClick: {
        GTCoordinates pos = world.getCoordinates(x, y);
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

bool ViewSelection::keyAction(Key) { return false; }
