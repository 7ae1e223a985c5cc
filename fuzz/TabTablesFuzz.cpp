// A tab-separated table read by both readers of Waypoint/Tab*Reader.h. They read only
// from a path, so the bytes go to a scratch file first. The databases they return must
// hold only positions on the globe and answer the searches the program makes. Both
// document BadDataException for bad content (IOException would mean the scratch file
// could not be opened, which is not the input's doing).
#include "Toolkit/Exceptions.h"
#include "Waypoint/GeoDB.h"
#include "Waypoint/TabAirportReader.h"
#include "Waypoint/TabWaypointReader.h"
#include "Waypoint/Waypoint.h"
#include "support/FuzzSupport.h"

#include <cmath>
#include <memory>

namespace {

// Deletes the objects of a database the caller owns, then the database.
struct GeoDBDeleter {
    void operator()(GeoDB* db) const {
        for (Positionable* p : db->getAllPoints()) delete p;
        delete db;
    }
};
using GeoDBPtr = std::unique_ptr<GeoDB, GeoDBDeleter>;

void check(const GeoDB& db) {
    for (const Positionable* p : db.getAllPoints()) {
        const GTCoordinates& pos = p->getPosition();
        FUZZ_CHECK(std::fabs(pos.lat) <= 90.0 && std::fabs(pos.lon) <= 180.0);
        FUZZ_CHECK(std::isnan(pos.alt) || std::isfinite(pos.alt));
    }
    if (db.size() == 0) return;
    const GTRectangle& box = db.getBoundingBox();
    FUZZ_CHECK(std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) && std::isfinite(box.height));
    WaypointImpl here("here", GTCoordinates(46.0, 7.0, 0.0));
    const std::vector<GeoDBResult> nearest = db.getNearest(here, 5);
    FUZZ_CHECK(nearest.size() <= 5 && nearest.size() <= db.size());
    for (std::size_t i = 1; i < nearest.size(); ++i) FUZZ_CHECK(nearest[i - 1].distance <= nearest[i].distance);
    // (x, y) is the north-west corner: the rectangle below is the whole globe.
    FUZZ_CHECK(db.getSet(GTRectangle(-180.0, 90.0, 360.0, 180.0)).size() == db.size());
}

template <typename Reader> void readWith(const std::string& path) {
    GeoDBPtr db;
    try {
        db.reset(Reader::read(path));
    } catch (const BadDataException&) {
        return;
    }
    FUZZ_CHECK(db != nullptr);
    check(*db);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::ScratchFolder::write("table.txt", data, size);
    readWith<TabWaypointReader>(path);
    readWith<TabAirportReader>(path);
    return 0;
}
