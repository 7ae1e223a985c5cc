// An MLR SP24XC byte stream, as reads deliver it, given to the transfer state of a
// track download and of a waypoint broadcast: it may refuse the stream with an
// exception of the Exception family, never anything else, and what it keeps is on the
// globe and owned by the lists it was given.
#include "Devices/MLRTransfer.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"
#include "support/FuzzSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t READ_SIZE = 200;  // what one read of the protocol gives at most
constexpr std::int64_t MLR_EPOCH = 315964800;

void feed(bool tracks, const std::uint8_t* data, std::size_t size) {
    std::vector<Track*> got;
    std::vector<Waypoint*> waypoints;
    MLRTransfer transfer(tracks, got, !tracks, waypoints, nullptr, MLR_EPOCH);
    MLRTransfer::Commands commands{[] {}, [] {}, [] {}};
    try {
        for (std::size_t at = 0; at < size && !transfer.finished(); at += READ_SIZE)
            transfer.received(data + at, std::min(READ_SIZE, size - at), commands);
    } catch (const Exception&) {
    }
    for (Track* t : got) {
        for (const TrackPoint* p : *t) FUZZ_CHECK(std::fabs(p->lat) <= 90.0f && std::fabs(p->lon) <= 180.0f);
        delete t;
    }
    for (Waypoint* w : waypoints) {
        const GTCoordinates& c = w->getPosition();
        FUZZ_CHECK(std::fabs(c.lat) <= 90 && std::fabs(c.lon) <= 180);
        for (char ch : w->getName() + w->getComment()) FUZZ_CHECK(ch >= 0x20 && ch < 0x7F);
        delete w;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStandardError();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    feed(true, data, size);
    feed(false, data, size);
    return 0;
}
