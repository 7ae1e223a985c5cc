// Several databases presented as one. The member databases are not owned.
#pragma once

#include "Waypoint/GeoDB.h"

#include <vector>

class MultipleGeoDB : public GeoDB {
  public:
    MultipleGeoDB();
    ~MultipleGeoDB() override = default;

    // Objects are added to the member databases, never here: does nothing.
    void add(Positionable* point) override;
    std::vector<GeoDBResult> getNearest(const Positionable& from, int count) const override;
    // On equal distances the member added first wins.
    GeoDBResult getNearest(const Positionable& from) const override;
    std::set<Positionable*> getSet(const GTRectangle& area) const override;
    std::set<Positionable*> getAllPoints() const override;
    const GTRectangle& getBoundingBox() const override { return bb; }
    unsigned size() const override;

    virtual void add(const GeoDB* db);
    // Removes the first occurrence and rebuilds the box from the remaining members.
    virtual void remove(const GeoDB* db);
    virtual void reset();

  private:
    std::vector<const GeoDB*> dbs;
    GTRectangle bb;
};
