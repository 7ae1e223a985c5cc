#include "Tracks/GPXFormat.h"

#include "Document/SVDocument.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/GPXNamespaces.h"
#include "Tracks/GPXOutput.h"
#include "Tracks/GPXReader.h"
#include "Tracks/GPXStreamWriter.h"
#include "Tracks/Track.h"

#include <xercesc/util/PlatformUtils.hpp>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <ostream>

namespace {

SVDocument* makeDocument(GPXContent content) {
    auto* doc = new SVDocument();
    for (auto& track : content.tracks) doc->addTrack(track.release());
    for (auto& waypoint : content.waypoints) doc->addWaypoint(waypoint.release(), false);
    doc->setCreatedWithThisProgram(content.createdWithThisProgram);
    return doc;
}

}  // namespace

std::string GPXFormat::defaultCreator() { return std::string("Skyvell ") + SKYVELL_VERSION + " " + gpxns::WEB_SITE; }

GPXFormat::GPXFormat(const std::string& creator) : creator(creator) {
    // Initialisation counts calls, so every format object may do it.
    xercesc::XMLPlatformUtils::Initialize();
}

GPXFormat::~GPXFormat() { xercesc::XMLPlatformUtils::Terminate(); }

void GPXFormat::write(const SVDocument* doc, GPXOutput& out) const {
    GPXStreamWriter w(out);
    w.beginDocument(creator);
    // The schema wants every waypoint before the first track.
    for (const Waypoint* wpt : doc->getWaypointList()) {
        const GTCoordinates& pos = wpt->getPosition();
        w.waypoint(pos.lat, pos.lon, pos.alt, wpt->getTime(), wpt->getName(), wpt->getComment(), wpt->getDescription(),
                   wpt->getSymbol());
    }
    for (unsigned i = 0; i < doc->getTrackNumber(); ++i) {
        const Track& track = *doc->getTrack(i);
        w.beginTrack(track.getComment(), track.getPilot(), track.getType(), track.getIdent());
        // "ele" is the GNSS altitude whichever altitude the fixes show; the barometer's follows it.
        for (unsigned j = 0; j < track.size(); ++j) {
            const TrackPoint* p = track[j];
            w.trackPoint(p->lat, p->lon, track.getGnssAltitude(j), p->getTime(), track.getPressureAltitude(j));
        }
        w.endTrack();
    }
    w.endDocument();
}

void GPXFormat::getDataForDoc(const SVDocument* doc, void*& data, unsigned& length) const {
    if (!doc) return;
    try {
        GPXMemoryOutput out;
        write(doc, out);
        if (out.size() > std::numeric_limits<unsigned>::max()) throw Exception("document too large");
        length = static_cast<unsigned>(out.size());
        data = out.release();
    } catch (const Exception& e) {
        std::cerr << "Exception message is: \n" << e.what() << "\n";
    } catch (...) {
        std::cerr << "Unexpected Exception \n";
    }
}

SVDocument* GPXFormat::getDocForData(const void* data, unsigned length) const {
    return makeDocument(GPXReader::read(data, length));
}

SVDocument* GPXFormat::readDocument(std::istream& in) const { return makeDocument(GPXReader::read(in, "GPX stream")); }

void GPXFormat::writeDocument(const SVDocument* doc, std::ostream& out) const {
    try {
        GPXStreamOutput stream(out);
        write(doc, stream);
    } catch (const IOException&) {
        throw IOException("Could not write document");
    }
    out.flush();
    if (!out) throw IOException("Could not write document");
}
