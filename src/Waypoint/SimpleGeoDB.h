// A GeoDB that keeps its objects in a set ordered by pointer. It does not own
// the objects, except that remove() destroys the object it takes out: whoever
// fills the database destroys the objects it still holds at the end.
#pragma once

#include "Waypoint/GeoDB.h"

class SimpleGeoDB : public GeoDB {
  public:
    SimpleGeoDB();
    ~SimpleGeoDB() override = default;

    // Adds the pointer once and grows the bounding box by its position.
    void add(Positionable* point) override;
    // Takes the object out and destroys it; unknown pointers change nothing.
    void remove(Positionable* point);
    // Call after moving an object: the box is rebuilt on the next request.
    void invalidateBoundingBox() const { bbValid = false; }

    std::vector<GeoDBResult> getNearest(const Positionable& from, int count) const override;
    GeoDBResult getNearest(const Positionable& from) const override;
    std::set<Positionable*> getSet(const GTRectangle& area) const override;
    std::set<Positionable*> getAllPoints() const override { return db; }
    const GTRectangle& getBoundingBox() const override;
    unsigned size() const override { return static_cast<unsigned>(db.size()); }

  private:
    std::set<Positionable*> db;
    mutable bool bbValid = true;
    mutable GTRectangle bb;  // x longitude, y latitude; empty when db is empty
};
