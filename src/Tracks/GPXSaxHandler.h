// Builds tracks and waypoints from the SAX events of a GPX document, one pass,
// without keeping a tree: memory holds only the fixes and waypoints read.
//
// What it reads, in terms of the document:
// - the root element decides the input namespace (GPX 1.0, 1.1 or none) and,
//   through a "creator" beginning with "Skyvell", whether this program wrote it;
// - each child of the root named "trk" becomes a track: comment from the first
//   "desc" in the input namespace anywhere inside; pilot, type and ident from the
//   first private-namespace elements inside the first "extensions" element in the
//   input namespace, or anywhere inside the track when it has none; every "trkpt"
//   anywhere inside, in document order (all segments make one track);
// - each child of the root named "wpt" becomes a waypoint with the first "name",
//   "cmt", "desc" and "sym" inside it;
// - a point's position comes from its "lat" and "lon" attributes (the leading
//   number, 0 without one), its altitude and time from the first "ele" and
//   "time" inside it. A point whose position is not finite or lies outside
//   [-90, 90] x [-180, 180] is skipped with a line on the error stream; an "ele"
//   that is not a finite number gives no altitude.
// Everything else (metadata, routes, comments) is ignored. A time that cannot be
// decoded throws BadDataException.
//
// A document beyond the bounds below throws GPXSaxHandler::Refused as soon as
// the handler sees it: nesting deeper than MAX_DEPTH, an element with more than
// MAX_ATTRIBUTES attributes, more than MAX_NAMESPACES_IN_SCOPE namespace
// declarations in scope at once, one element's kept text longer than
// MAX_TEXT_LENGTH, and any entity declaration (GPX needs no entities of its own,
// and every expansion of one would add to a text).
#pragma once

#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

#include <xercesc/sax2/DefaultHandler.hpp>

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// What a GPX document holds, owned until handed over to a document.
struct GPXContent {
    std::vector<std::unique_ptr<Track>> tracks;
    std::vector<std::unique_ptr<WaypointImpl>> waypoints;
    // The "name" child of each track, in the order of `tracks` ("" without one): the
    // track name other programs write (the device adapter reads it).
    std::vector<std::string> trackNames;
    bool createdWithThisProgram = false;
};

class GPXSaxHandler : public xercesc::DefaultHandler {
  public:
    // Deeper than any GPX needs (about 8 levels with extensions), far below where
    // namespace resolution becomes slow.
    static constexpr int MAX_DEPTH = 1000;
    // [bytes of UTF-8, or UTF-16 units for the numbers of points] of one element's
    // text; real descriptions stay far below.
    static constexpr std::size_t MAX_TEXT_LENGTH = 1 << 20;
    // Real GPX has a few attributes per element and declares about a dozen
    // namespaces, on the root; the parser looks every prefixed name up through
    // all the declarations in scope.
    static constexpr unsigned MAX_ATTRIBUTES = 128;
    static constexpr unsigned MAX_NAMESPACES_IN_SCOPE = 128;

    // Thrown through the parser when a document goes beyond a bound; says which.
    struct Refused {
        const char* reason;
    };

    void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                      const xercesc::Attributes& attrs) override;
    void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override;
    void characters(const XMLCh* chars, const XMLSize_t length) override;
    void startPrefixMapping(const XMLCh* prefix, const XMLCh* uri) override;
    void endPrefixMapping(const XMLCh* prefix) override;
    void internalEntityDecl(const XMLCh* name, const XMLCh* value) override;
    void externalEntityDecl(const XMLCh* name, const XMLCh* publicId, const XMLCh* systemId) override;

    GPXContent& content() { return result; }

  private:
    // The text of one element (its own character data) being collected, as UTF-8
    // text or, for the numbers of points, as the parser's UTF-16 units.
    struct Capture {
        int depth;
        std::string* text;
        std::u16string* units;
    };
    // A trkpt or wpt being read.
    struct OpenPoint {
        int depth = 0;
        TrackPoint* fix = nullptr;         // for a trkpt
        WaypointImpl* waypoint = nullptr;  // for a wpt
        double lat = 0.0, lon = 0.0;
        bool valid = false;
        bool hasEle = false, hasTime = false, hasPressure = false;
        std::u16string ele, time, pressure;
        std::size_t fixIndex = 0;  // of a trkpt's fix in its track
    };
    // The first element of a kind inside the current track or waypoint.
    struct FirstText {
        bool found = false;
        std::string text;
        void reset() {
            found = false;
            text.clear();
        }
    };
    enum PrivateText { PILOT, TYPE, IDENT, PRIVATE_COUNT };

    void beginCapture(FirstText& first);
    void startRoot(const XMLCh* uri, const xercesc::Attributes& attrs);
    void startPoint(bool isFix, const xercesc::Attributes& attrs);
    void finishPoint(OpenPoint& point);
    void finishTrack();
    void finishWaypoint();
    // The text, or "" when the element was absent (every one of them is optional).
    static std::string textOf(const FirstText& first) { return first.found ? first.text : std::string(); }

    GPXContent result;
    int depth = 0;
    unsigned namespacesInScope = 0;
    std::u16string inputNamespace;
    std::vector<Capture> captures;
    // The current track's pressure altitudes by fix (NaN for none); empty until one is read.
    std::vector<float> trackPressures;
    // Open points are pointPool[0 .. openPoints); the pool only grows, so its
    // elements (and their buffers) are reused from point to point, and a deque
    // keeps the captures' pointers into them valid.
    std::deque<OpenPoint> pointPool;
    std::size_t openPoints = 0;

    std::unique_ptr<Track> track;
    FirstText trackDesc;
    FirstText trackName;
    bool extensionsSeen = false;
    int extensionsDepth = 0;  // depth of the first "extensions" while it is open, else 0
    FirstText privateInExtensions[PRIVATE_COUNT];
    FirstText privateAnywhere[PRIVATE_COUNT];

    std::unique_ptr<WaypointImpl> waypoint;
    FirstText wptName, wptCmt, wptDesc, wptSym;
};
