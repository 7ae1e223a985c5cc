#include "Waypoint/SimpleGeoDB.h"

#include <algorithm>

SimpleGeoDB::SimpleGeoDB() { bb.reset(); }

void SimpleGeoDB::add(Positionable* point) {
    if (!point) return;
    db.insert(point);
    const GTCoordinates& pos = point->getPosition();
    bb.merge(pos.lon, pos.lat);
}

void SimpleGeoDB::remove(Positionable* point) {
    auto it = db.find(point);
    if (it == db.end()) return;
    db.erase(it);
    bbValid = false;
    delete point;
}

const GTRectangle& SimpleGeoDB::getBoundingBox() const {
    if (!bbValid) {
        bb.reset();
        for (const Positionable* p : db) {
            const GTCoordinates& pos = p->getPosition();
            bb.merge(pos.lon, pos.lat);
        }
        bbValid = true;
    }
    return bb;
}

std::set<Positionable*> SimpleGeoDB::getSet(const GTRectangle& area) const {
    std::set<Positionable*> result;
    if (!getBoundingBox().intersects(area)) return result;
    for (Positionable* p : db) {
        const GTCoordinates& pos = p->getPosition();
        if (area.contains(pos.lon, pos.lat)) result.insert(result.end(), p);
    }
    return result;
}

std::vector<GeoDBResult> SimpleGeoDB::getNearest(const Positionable& from, int count) const {
    std::vector<GeoDBResult> result;
    const GTCoordinates& origin = from.getPosition();
    if (count <= 0 || !origin.posValid()) return result;
    result.reserve(db.size());
    for (Positionable* p : db) {
        const GTCoordinates& pos = p->getPosition();
        if (!pos.posValid()) continue;  // nothing to measure from
        const double d = GTCoordinates::approxDist4d(origin.lat, origin.lon, pos.lat, pos.lon);
        if (std::isnan(d)) continue;
        result.push_back(GeoDBResult{p, d});
    }
    const std::size_t keep = std::min(result.size(), static_cast<std::size_t>(count));
    // Ties keep set order, so answers are reproducible.
    std::partial_sort(result.begin(), result.begin() + static_cast<std::ptrdiff_t>(keep), result.end(),
                      [](const GeoDBResult& a, const GeoDBResult& b) {
                          return a.distance < b.distance || (a.distance == b.distance && a.point < b.point);
                      });
    result.resize(keep);
    return result;
}

GeoDBResult SimpleGeoDB::getNearest(const Positionable& from) const {
    std::vector<GeoDBResult> one = getNearest(from, 1);
    return one.empty() ? GeoDBResult{} : one.front();
}
