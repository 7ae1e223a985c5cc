#include "Tracks/GPXSaxHandler.h"

#include "Tracks/DecimalText.h"
#include "Tracks/GPXNamespaces.h"
#include "Tracks/GPXTime.h"
#include "Tracks/XMLText.h"

#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>

using xercesc::XMLString;

namespace {

constexpr const char* CREATOR_PREFIX = "Skyvell";
constexpr double MAX_LATITUDE = 90.0;    // [deg]
constexpr double MAX_LONGITUDE = 180.0;  // [deg]
constexpr std::size_t TIME_TEXT_MAX = 64;
constexpr int ROOT_DEPTH = 1;
constexpr int ROOT_CHILD_DEPTH = 2;

const std::u16string PRIVATE_NS(gpxns::PRIVATE, gpxns::PRIVATE + std::char_traits<char>::length(gpxns::PRIVATE));
const char16_t* const PRIVATE_NAMES[] = {u"pilot", u"type", u"ident"};

inline bool is(const XMLCh* name, const char16_t* expected) { return XMLString::equals(name, expected); }

// The leading decimal number of a text; false when there is none.
bool leadingNumber(const XMLCh* text, double& value) { return decimaltext::parse(text, value); }

}  // namespace

void GPXSaxHandler::beginCapture(FirstText& first) {
    first.found = true;
    first.text.clear();
    captures.push_back(Capture{depth, &first.text, nullptr});
}

void GPXSaxHandler::startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                                 const xercesc::Attributes& attrs) {
    if (++depth > MAX_DEPTH) throw Refused{"elements nested deeper than the reader accepts"};
    if (attrs.getLength() > MAX_ATTRIBUTES) throw Refused{"an element with more attributes than the reader accepts"};
    if (depth == ROOT_DEPTH) {
        startRoot(uri, attrs);
        return;
    }
    if (depth == ROOT_CHILD_DEPTH) {
        if (is(qname, u"trk")) {
            track = std::make_unique<Track>();
            trackPressures.clear();
            trackDesc.reset();
            trackName.reset();
            extensionsSeen = false;
            extensionsDepth = 0;
            for (int i = 0; i < PRIVATE_COUNT; ++i) {
                privateInExtensions[i].reset();
                privateAnywhere[i].reset();
            }
        } else if (is(qname, u"wpt")) {
            waypoint = std::make_unique<WaypointImpl>();
            wptName.reset();
            wptCmt.reset();
            wptDesc.reset();
            wptSym.reset();
            startPoint(false, attrs);
        }
        return;
    }

    // "ele" and "time" are neither texts of the track nor extensions: settle them first.
    if (openPoints != 0) {
        const bool isEle = is(qname, u"ele");
        if (isEle || is(qname, u"time")) {
            for (std::size_t i = 0; i < openPoints; ++i) {
                OpenPoint& p = pointPool[i];
                bool& has = isEle ? p.hasEle : p.hasTime;
                if (has) continue;
                has = true;
                captures.push_back(Capture{depth, nullptr, isEle ? &p.ele : &p.time});
            }
            return;
        }
        // The barometer's altitude of a fix, in our private namespace inside its extensions.
        OpenPoint& innermost = pointPool[openPoints - 1];
        if (innermost.fix && !innermost.hasPressure && PRIVATE_NS == uri && is(localname, u"pressureAltitude")) {
            innermost.hasPressure = true;
            captures.push_back(Capture{depth, nullptr, &innermost.pressure});
            return;
        }
    }

    if (track) {
        if (is(qname, u"trkpt")) {
            startPoint(true, attrs);
            return;  // a point is neither text nor extensions
        }
        const bool inInputNamespace = inputNamespace == uri;
        if (inInputNamespace && !trackDesc.found && is(localname, u"desc")) beginCapture(trackDesc);
        if (inInputNamespace && depth == ROOT_CHILD_DEPTH + 1 && !trackName.found && is(localname, u"name"))
            beginCapture(trackName);
        if (inInputNamespace && !extensionsSeen && is(localname, u"extensions")) {
            extensionsSeen = true;
            extensionsDepth = depth;
        }
        if (PRIVATE_NS == uri) {
            for (int i = 0; i < PRIVATE_COUNT; ++i) {
                if (!is(localname, PRIVATE_NAMES[i])) continue;
                if (!privateAnywhere[i].found) beginCapture(privateAnywhere[i]);
                if (extensionsDepth != 0 && !privateInExtensions[i].found) beginCapture(privateInExtensions[i]);
            }
        }
    } else if (waypoint) {
        if (!wptName.found && is(qname, u"name"))
            beginCapture(wptName);
        else if (!wptCmt.found && is(qname, u"cmt"))
            beginCapture(wptCmt);
        else if (!wptDesc.found && is(qname, u"desc"))
            beginCapture(wptDesc);
        else if (!wptSym.found && is(qname, u"sym"))
            beginCapture(wptSym);
    }
}

void GPXSaxHandler::characters(const XMLCh* chars, const XMLSize_t length) {
    for (auto it = captures.rbegin(); it != captures.rend() && it->depth == depth; ++it) {
        std::size_t kept;
        if (it->units) {
            it->units->append(chars, length);
            kept = it->units->size();
        } else {
            xmltext::appendUtf8(*it->text, chars, length);
            kept = it->text->size();
        }
        if (kept > MAX_TEXT_LENGTH) throw Refused{"an element's text longer than the reader accepts"};
    }
}

void GPXSaxHandler::startPrefixMapping(const XMLCh*, const XMLCh*) {
    if (++namespacesInScope > MAX_NAMESPACES_IN_SCOPE)
        throw Refused{"more namespace declarations in scope than the reader accepts"};
}

void GPXSaxHandler::endPrefixMapping(const XMLCh*) { --namespacesInScope; }

void GPXSaxHandler::internalEntityDecl(const XMLCh*, const XMLCh*) { throw Refused{"an entity declaration"}; }

void GPXSaxHandler::externalEntityDecl(const XMLCh*, const XMLCh*, const XMLCh*) {
    throw Refused{"an entity declaration"};
}

void GPXSaxHandler::endElement(const XMLCh*, const XMLCh*, const XMLCh*) {
    while (!captures.empty() && captures.back().depth == depth) captures.pop_back();
    if (openPoints != 0 && pointPool[openPoints - 1].depth == depth) {
        finishPoint(pointPool[openPoints - 1]);
        if (depth == ROOT_CHILD_DEPTH && waypoint) finishWaypoint();
        --openPoints;
    }
    if (depth == extensionsDepth) extensionsDepth = 0;
    if (depth == ROOT_CHILD_DEPTH && track) finishTrack();
    --depth;
}

void GPXSaxHandler::startRoot(const XMLCh* uri, const xercesc::Attributes& attrs) {
    inputNamespace = uri ? std::u16string(uri) : std::u16string();
    result.createdWithThisProgram = xmltext::startsWith(attrs.getValue(u"creator"), CREATOR_PREFIX);
}

void GPXSaxHandler::startPoint(bool isFix, const xercesc::Attributes& attrs) {
    if (openPoints == pointPool.size()) pointPool.emplace_back();
    OpenPoint& p = pointPool[openPoints++];
    p.depth = depth;
    p.fix = nullptr;
    p.waypoint = nullptr;
    p.hasEle = p.hasTime = p.hasPressure = false;
    p.ele.clear();
    p.time.clear();
    p.pressure.clear();
    double lat = 0.0, lon = 0.0;
    // Unprefixed attributes are the ones without a namespace; looking them up by
    // local name spares the library building qualified names.
    for (XMLSize_t i = 0, n = attrs.getLength(); i < n; ++i) {
        const XMLCh* uri = attrs.getURI(i);
        if (uri && *uri) continue;
        const XMLCh* local = attrs.getLocalName(i);
        if (is(local, u"lat")) {
            if (!leadingNumber(attrs.getValue(i), lat)) lat = 0.0;
        } else if (is(local, u"lon")) {
            if (!leadingNumber(attrs.getValue(i), lon)) lon = 0.0;
        }
    }
    p.lat = lat;
    p.lon = lon;
    // NaN, infinite or impossible positions would poison bounding boxes and the scene.
    p.valid =
        std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= MAX_LATITUDE && std::fabs(lon) <= MAX_LONGITUDE;
    if (!p.valid) std::cerr << "Invalid position in " << (isFix ? "trkpt" : "wpt") << ", point skipped" << std::endl;
    if (isFix && p.valid) {
        p.fixIndex = track->size();
        p.fix = track->addFix(0, static_cast<float>(lat), static_cast<float>(lon));
    }
    if (!isFix) p.waypoint = waypoint.get();
}

void GPXSaxHandler::finishPoint(OpenPoint& p) {
    double alt = std::numeric_limits<double>::quiet_NaN();
    if (p.hasEle) {
        double value;
        // Garbage, NaN and infinite heights leave the altitude unknown.
        if (decimaltext::parse(p.ele.c_str(), value) && std::isfinite(value) && std::fabs(value) <= FLT_MAX)
            alt = value;
    }
    long time = 0;
    if (p.hasTime) {
        // Only ASCII can form a time, and nothing past its first few dozen
        // characters is read: anything else ends the text where it stands.
        char ascii[TIME_TEXT_MAX];
        xmltext::toAscii(p.time.c_str(), ascii, sizeof ascii);
        time = gpxtime::decodeTime(ascii);
    }
    if (p.fix && p.hasPressure) {
        double value;
        if (decimaltext::parse(p.pressure.c_str(), value) && std::isfinite(value) && std::fabs(value) <= FLT_MAX) {
            if (trackPressures.size() <= p.fixIndex)
                trackPressures.resize(p.fixIndex + 1, std::numeric_limits<float>::quiet_NaN());
            trackPressures[p.fixIndex] = static_cast<float>(value);
        }
    }
    if (p.fix) {
        p.fix->time = time;
        if (!std::isnan(alt)) {
            p.fix->alt = static_cast<float>(alt);
            p.fix->altValid = true;
        }
    } else if (p.waypoint && p.valid) {
        p.waypoint->setCoordinates(GTCoordinates(p.lat, p.lon, alt));
        if (time != 0) p.waypoint->setTime(time);
    }
}

void GPXSaxHandler::finishTrack() {
    track->setComment(textOf(trackDesc));
    const FirstText* source = extensionsSeen ? privateInExtensions : privateAnywhere;
    track->setPilot(textOf(source[PILOT]));
    track->setType(textOf(source[TYPE]));
    track->setIdent(textOf(source[IDENT]));
    if (!trackPressures.empty()) {
        trackPressures.resize(track->size(), std::numeric_limits<float>::quiet_NaN());
        track->setPressureAltitudes(std::move(trackPressures));
        trackPressures = {};
        if (track->fallBackToPressureIfGnssZero())
            std::cerr << "GNSS altitudes all zero: the pressure altitudes are used\n";
    }
    result.tracks.push_back(std::move(track));
    result.trackNames.push_back(trackName.text);
}

void GPXSaxHandler::finishWaypoint() {
    const bool valid = pointPool[openPoints - 1].valid;
    if (valid) {
        waypoint->setName(wptName.text);
        if (!wptCmt.text.empty()) waypoint->setComment(wptCmt.text);
        if (!wptDesc.text.empty()) waypoint->setDescription(wptDesc.text);
        if (!wptSym.text.empty()) waypoint->setSymbol(wptSym.text);
        result.waypoints.push_back(std::move(waypoint));
    }
    waypoint.reset();
}
