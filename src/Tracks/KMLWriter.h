// Writes a document for globe viewers as KML 2.2: each track as time-stamped tracks
// (gx:Track, absolute altitudes) cut where the colour of its vertical speed changes, so
// that the flight is coloured with the application's vario gradient; optionally a
// curtain down to the ground; the waypoints; and routes such as the scored route of a
// flight.
#pragma once

#include "Toolkit/Color.h"
#include "Toolkit/Geometry.h"

#include <ostream>
#include <string>
#include <vector>

class SVDocument;

// A route drawn over the ground with its turnpoints, such as the claim of a scored flight.
struct KMLRoute {
    std::string name;
    std::vector<GTCoordinates> points;  // in flight order
    bool closed = false;                // a closing leg back to the first point
};

struct KMLOptions {
    // Name of the KML document (the file name, for viewers' lists).
    std::string name;
    // Track colours by vertical speed [m/s]; the default is the desktop's default.
    GTColorGradient varioGradient = defaultVarioGradient();
    // Also a curtain from each track down to the ground.
    bool extrude = false;
    // Routes drawn after the tracks and waypoints: the claims of the flights
    // (Analysis/XCKmlRoute).
    std::vector<KMLRoute> routes;

    // Red for sink (-3 m/s and below), white for level flight, blue for climb (3 m/s and up).
    static GTColorGradient defaultVarioGradient();
};

class KMLWriter {
  public:
    // Number of colours a track is drawn in, spread evenly over the gradient's range.
    static constexpr int COLOUR_STEPS = 12;

    // Writes the whole document; throws IOException "Could not write KML data" when the
    // stream fails.
    static void write(const SVDocument& doc, const KMLOptions& options, std::ostream& out);
};
