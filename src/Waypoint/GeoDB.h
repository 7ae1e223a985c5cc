// A collection of positioned objects (waypoints, airports, turnpoints) that can be
// listed whole, filtered by a latitude/longitude rectangle, counted, searched for
// the nearest objects and asked for its bounding box.
#pragma once

#include "Toolkit/Geometry.h"
#include "Waypoint/Positionable.h"

#include <set>
#include <vector>

// One answer of a nearest search: the object and its surface distance [m].
struct GeoDBResult {
    Positionable* point = nullptr;
    double distance = 0.0;

    bool operator<(const GeoDBResult& other) const { return distance < other.distance; }
};

class GeoDB {
  public:
    virtual ~GeoDB() = default;

    virtual void add(Positionable* point) = 0;
    // The `count` objects nearest to `from` by surface distance (altitudes are
    // ignored), nearest first; fewer when the database holds fewer objects with a
    // position.
    virtual std::vector<GeoDBResult> getNearest(const Positionable& from, int count) const = 0;
    // The nearest object; a result without point and with distance 0 when there is none.
    virtual GeoDBResult getNearest(const Positionable& from) const = 0;
    // Objects whose position lies inside the rectangle (x longitude, y latitude), edges included.
    virtual std::set<Positionable*> getSet(const GTRectangle& area) const = 0;
    virtual std::set<Positionable*> getAllPoints() const = 0;
    virtual const GTRectangle& getBoundingBox() const = 0;
    virtual unsigned size() const = 0;
};
