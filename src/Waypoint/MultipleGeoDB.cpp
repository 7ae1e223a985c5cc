#include "Waypoint/MultipleGeoDB.h"

#include <algorithm>

MultipleGeoDB::MultipleGeoDB() { bb.reset(); }

void MultipleGeoDB::add(Positionable*) {}

void MultipleGeoDB::add(const GeoDB* db) {
    if (!db) return;
    dbs.push_back(db);
    bb.merge(db->getBoundingBox());
}

void MultipleGeoDB::remove(const GeoDB* db) {
    auto it = std::find(dbs.begin(), dbs.end(), db);
    if (it == dbs.end()) return;
    dbs.erase(it);
    bb.reset();
    for (const GeoDB* member : dbs) bb.merge(member->getBoundingBox());
}

void MultipleGeoDB::reset() { dbs.clear(); }

std::vector<GeoDBResult> MultipleGeoDB::getNearest(const Positionable& from, int count) const {
    std::vector<GeoDBResult> all;
    for (const GeoDB* member : dbs) {
        std::vector<GeoDBResult> part = member->getNearest(from, count);
        all.insert(all.end(), part.begin(), part.end());
    }
    // Stable, so on equal distances the member added first comes first.
    std::stable_sort(all.begin(), all.end());
    if (count >= 0 && all.size() > static_cast<std::size_t>(count)) all.resize(static_cast<std::size_t>(count));
    return all;
}

GeoDBResult MultipleGeoDB::getNearest(const Positionable& from) const {
    GeoDBResult best;
    bool found = false;
    for (const GeoDB* member : dbs) {
        GeoDBResult r = member->getNearest(from);
        if (!r.point) continue;  // an empty member has no answer
        if (!found || r.distance < best.distance) {
            best = r;
            found = true;
        }
    }
    return best;
}

std::set<Positionable*> MultipleGeoDB::getSet(const GTRectangle& area) const {
    std::set<Positionable*> result;
    for (const GeoDB* member : dbs) {
        std::set<Positionable*> part = member->getSet(area);
        result.insert(part.begin(), part.end());
    }
    return result;
}

std::set<Positionable*> MultipleGeoDB::getAllPoints() const {
    std::set<Positionable*> result;
    for (const GeoDB* member : dbs) {
        std::set<Positionable*> part = member->getAllPoints();
        result.insert(part.begin(), part.end());
    }
    return result;
}

unsigned MultipleGeoDB::size() const {
    unsigned total = 0;
    for (const GeoDB* member : dbs) total += member->size();
    return total;
}
