#include "DemoDocuments.h"

#include "DemoFiles.h"
#include "DemoFlight.h"
#include "Document/SVDocument.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/GPXFormat.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "Waypoint/Waypoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace demo {

namespace {

// Columns of a B record (0-based): "B", time, latitude, longitude, validity, then the
// pressure and GPS altitudes of five characters each.
constexpr std::size_t B_PRESSURE_COLUMN = 25;
constexpr std::size_t B_ALTITUDE_WIDTH = 5;
constexpr std::size_t B_MIN_LENGTH = 35;

}  // namespace

SVDocument* DemoDocuments::flightDocument(const DemoFlight& flight) {
    auto doc = std::make_unique<SVDocument>();
    auto track = std::make_unique<Track>();
    track->setPilot(flight.pilot());
    track->setType(flight.gliderType());
    track->setIdent(flight.gliderId());
    track->setComment(flight.comment());
    track->reserveFixes(flight.fixes().size());
    for (const DemoFix& f : flight.fixes())
        track->addFix(static_cast<long>(f.time), static_cast<float>(f.latitude), static_cast<float>(f.longitude),
                      static_cast<float>(f.gpsAltitude));
    for (const DemoWaypoint& w : flight.waypoints())
        track->getTurnpoints().push_back(new WaypointImpl(w.name, GTCoordinates(w.latitude, w.longitude, 0.0)));
    doc->addTrack(track.release());
    return doc.release();
}

std::string DemoDocuments::flightIGC(const DemoFlight& flight) {
    std::unique_ptr<SVDocument> doc(flightDocument(flight));
    void* data = nullptr;
    unsigned length = 0;
    IGCFormat().getDataForDoc(doc.get(), data, length);
    if (!data) throw IllegalStateException("The demo flight has no fixes");
    std::string text(static_cast<const char*>(data), length);
    std::free(data);

    // The fixes follow the header in the same order as the flight's fixes.
    const auto& fixes = flight.fixes();
    std::size_t fix = 0;
    std::size_t pos = 0;
    while (pos < text.size() && fix < fixes.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        if (text[pos] == 'B' && end - pos >= B_MIN_LENGTH && text[pos + 24] == 'A') {
            char field[B_ALTITUDE_WIDTH + 1];
            const long alt = static_cast<long>(std::trunc(fixes[fix].pressureAltitude));
            std::snprintf(field, sizeof field, "%05ld", std::max(-9999L, std::min(99999L, alt)));
            text.replace(pos + B_PRESSURE_COLUMN, B_ALTITUDE_WIDTH, field);
        }
        if (text[pos] == 'B') ++fix;
        pos = end + 1;
    }
    return text;
}

void DemoDocuments::writeFlightIGC(const DemoFlight& flight, const std::string& path) {
    writeFileAtomically(path, flightIGC(flight));
}

SVDocument* DemoDocuments::waypointsDocument(const DemoFlight& flight) {
    auto doc = std::make_unique<SVDocument>();
    for (const DemoWaypoint& w : flight.waypoints()) {
        auto* p = new WaypointImpl(w.name, GTCoordinates(w.latitude, w.longitude, w.altitude));
        p->setSymbol(w.symbol);
        p->setDescription(w.description);
        doc->addWaypoint(p, false);
    }
    return doc.release();
}

void DemoDocuments::writeWaypointsGPX(const DemoFlight& flight, const std::string& path) {
    std::unique_ptr<SVDocument> doc(waypointsDocument(flight));
    std::ostringstream out;
    GPXFormat().writeDocument(doc.get(), out);
    writeFileAtomically(path, out.str());
}

}  // namespace demo
