// What a pick in the scene found: one item of one scene object, or nothing (count 0).
#pragma once

#include <string>

#include "Toolkit/Geometry.h"

class WorldObject;
class Waypoint;

class SelectionResult {
  public:
    std::string name;        // label of the item, "Point 8" for the track fix at index 7
    GTCoordinates position;  // geographic position of the item
    int ID = 0;              // identifier of the item inside its object
    WorldObject* object = nullptr;
    Waypoint* waypoint = nullptr;  // the picked fix or waypoint
    int count = 0;                 // 0: nothing picked; 1: an object filled it in

    SelectionResult() = default;
    SelectionResult(const std::string& itemName, const GTCoordinates& itemPosition, int itemID, WorldObject* owner,
                    Waypoint* item)
        : name(itemName), position(itemPosition), ID(itemID), object(owner), waypoint(item), count(1) {}

    WorldObject* getWorldObject() const { return object; }
    Waypoint* getWaypoint() const { return waypoint; }
    int getCount() const { return count; }
};
