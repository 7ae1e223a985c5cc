// Turns the simulated flight into the program's own documents and writes them with the
// core's formats: the flight as an IGC log, the waypoints as GPX.
#pragma once

#include <string>

class SVDocument;

namespace demo {

class DemoFlight;

class DemoDocuments {
  public:
    // A document with one track: the flight's fixes (GPS altitude), its pilot, glider and
    // comment, and its waypoints as declared turnpoints. The caller owns the result.
    static SVDocument* flightDocument(const DemoFlight& flight);
    // The IGC text of the flight. The core's writer puts the fix altitude into both
    // altitude fields; the pressure field is then set to the barometric altitude.
    static std::string flightIGC(const DemoFlight& flight);
    static void writeFlightIGC(const DemoFlight& flight, const std::string& path);
    // A document holding the flight's waypoints (take-off, turnpoints, landing) with their
    // ground heights, symbols and descriptions, written as GPX. The caller owns the result.
    static SVDocument* waypointsDocument(const DemoFlight& flight);
    static void writeWaypointsGPX(const DemoFlight& flight, const std::string& path);
};

}  // namespace demo
