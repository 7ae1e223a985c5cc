// GPX text from memory through Tracks/GPXReader.h, as an opened file is read; what it
// returns is written back with the GPX writer, as a save does, and must read again with
// the same points. Only BadDataException is documented.
#include "Toolkit/Exceptions.h"
#include "Tracks/GPXOutput.h"
#include "Tracks/GPXReader.h"
#include "Tracks/GPXStreamWriter.h"
#include "support/FuzzSupport.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

bool onGlobe(double lat, double lon) { return std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0; }

void checkPromises(const GPXContent& content) {
    for (const auto& track : content.tracks) {
        FUZZ_CHECK(track->getPilot().size() <= Track::PILOT_MAX);
        FUZZ_CHECK(track->getIdent().size() <= Track::IDENT_MAX);
        FUZZ_CHECK(track->getType().size() <= Track::TYPE_MAX);
        for (const TrackPoint* p : *track) {
            FUZZ_CHECK(onGlobe(p->lat, p->lon));
            FUZZ_CHECK(!p->altValid || std::isfinite(p->alt));
        }
    }
    for (const auto& w : content.waypoints) {
        const GTCoordinates& pos = w->getPosition();
        FUZZ_CHECK(onGlobe(pos.lat, pos.lon));
        FUZZ_CHECK(std::isnan(pos.alt) || std::isfinite(pos.alt));
    }
}

// The same steps as the GPX format's save.
std::string write(const GPXContent& content) {
    GPXMemoryOutput out;
    GPXStreamWriter w(out);
    w.beginDocument("Skyvell fuzz");
    const double noAltitude = std::numeric_limits<double>::quiet_NaN();
    for (const auto& wpt : content.waypoints) {
        const GTCoordinates& pos = wpt->getPosition();
        w.waypoint(pos.lat, pos.lon, pos.alt, wpt->getTime(), wpt->getName(), wpt->getComment(), wpt->getDescription(),
                   wpt->getSymbol());
    }
    for (const auto& track : content.tracks) {
        w.beginTrack(track->getComment(), track->getPilot(), track->getType(), track->getIdent());
        for (const TrackPoint* p : *track)
            w.trackPoint(p->lat, p->lon, p->altValid ? p->alt : noAltitude, p->getTime());
        w.endTrack();
    }
    w.endDocument();
    const std::size_t size = out.size();
    std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(out.release()), &std::free);
    return std::string(block.get(), size);
}

void checkSamePoints(const GPXContent& a, const GPXContent& b) {
    FUZZ_CHECK(a.tracks.size() == b.tracks.size());
    for (std::size_t t = 0; t < a.tracks.size(); ++t) {
        const Track& x = *a.tracks[t];
        const Track& y = *b.tracks[t];
        FUZZ_CHECK(x.size() == y.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            FUZZ_CHECK(x[i]->lat == y[i]->lat && x[i]->lon == y[i]->lon);
            FUZZ_CHECK(x[i]->getTime() == y[i]->getTime() && x[i]->altValid == y[i]->altValid);
        }
    }
    FUZZ_CHECK(a.waypoints.size() == b.waypoints.size());
    for (std::size_t i = 0; i < a.waypoints.size(); ++i) {
        const GTCoordinates& p = a.waypoints[i]->getPosition();
        const GTCoordinates& q = b.waypoints[i]->getPosition();
        // Written with eight decimals.
        FUZZ_CHECK(std::fabs(p.lat - q.lat) <= 1e-8 && std::fabs(p.lon - q.lon) <= 1e-8);
        FUZZ_CHECK(a.waypoints[i]->getTime() == b.waypoints[i]->getTime());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStandardError();
    // Held for the whole run, so that each read does not set the library up again.
    xercesc::XMLPlatformUtils::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    GPXContent content;
    try {
        content = GPXReader::read(data, size);
    } catch (const BadDataException&) {
        return 0;
    }
    checkPromises(content);
    const std::string saved = write(content);
    GPXContent again;
    try {
        again = GPXReader::read(saved.data(), saved.size());
    } catch (const BadDataException& e) {
        fuzz::fail(("the saved document does not read again: " + e.what()).c_str(), __FILE__, __LINE__);
    }
    checkSamePoints(content, again);
    return 0;
}
