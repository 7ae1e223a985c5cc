// What the user has picked in the 3D view: the selected object and its waypoint or fix,
// the waypoint linked to it by a drag (drawn as a line), and the front document a
// double-click on the ground adds a waypoint to. Mouse input drives it; panels select
// through it too. Every change is told to `notices` as SELECTION_CHANGED or LINK_CHANGED.
#pragma once

#include "World/SelectionResult.h"

#include <list>

class GTObservable;
class SVDocument;
class Waypoint;
class World3D;
class WorldObject;

class ViewSelection {
  public:
    static constexpr const char* SELECTION_CHANGED = "SELECTION_CHANGED";
    static constexpr const char* LINK_CHANGED = "LINK_CHANGED";

    enum MouseAction { MouseMoved = 0, MouseDown = 1, MouseUp = 2, MouseDragged = 3, MouseDoubleClick = 4 };
    enum Key { DeleteKey = 0, EscapeKey = 1, ReturnKey = 2 };

    // Picks in `world`, draws the link line there and notifies `notices` (neither owned).
    ViewSelection(World3D& world, GTObservable& notices);
    ViewSelection(const ViewSelection&) = delete;
    ViewSelection& operator=(const ViewSelection&) = delete;

    void objectSelected(const SelectionResult& item);
    // Selects an object from outside the view (a panel): any link and its line go.
    void selectObject(WorldObject* toSelect, unsigned subItem);
    void objectDeselected();
    void objectsLinked(const SelectionResult& from, const SelectionResult& to);
    void objectUnlinked();
    // An object leaves the view: it stops being selected, picked or the front document's.
    void forget(WorldObject* obj);

    Waypoint* getSelectedObject() const { return selectedObj; }
    Waypoint* getLinkedObject() const { return linkedObj; }
    const std::list<WorldObject*>& getSelection() const { return selection; }
    SVDocument* getSelectedDocument() const;
    void setFrontDocument(SVDocument* doc) { frontDocument = doc; }
    SVDocument* getFrontDocument() const { return frontDocument; }

    // Window pixels with the origin at the bottom left; true when the pointer is on an object.
    bool mouseAction(MouseAction action, int x, int y);
    bool keyAction(Key key);

  private:
    void deselectAll();
    void linkTo(const SelectionResult& from, const SelectionResult& to);
    void unlink();

    World3D& world;
    GTObservable& notices;
    Waypoint* selectedObj = nullptr;
    Waypoint* linkedObj = nullptr;
    std::list<WorldObject*> selection;
    SVDocument* frontDocument = nullptr;
    SelectionResult mouseDownResult;
    int mouseDownX = 0;
    int mouseDownY = 0;
    SelectionResult lastResult;
};
