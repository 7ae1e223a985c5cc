// A simulated paraglider flight over the demo terrain: a wait on the take-off slope, a
// forward launch, thermal climbs that drift with the wind, glides along the sunny side of
// the main valley out to a turnpoint and back, and a landing pattern onto the valley floor.
#pragma once

#include "DemoNoise.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

class DemoTerrain;

struct DemoFix {
    std::int64_t time = 0;  // seconds since 1970-01-01 UTC
    double latitude = 0;    // degrees, as the GPS reports it
    double longitude = 0;
    double gpsAltitude = 0;       // metres above sea level, with the GPS's vertical error
    double pressureAltitude = 0;  // metres, standard atmosphere on a warm high-pressure day
    double trueAltitude = 0;      // metres, where the pilot really was
    bool airborne = false;
};

// What the pilot was doing over a run of fixes, as the generator flew it.
struct DemoPhase {
    enum Kind { Ground, Launch, Glide, Thermal, LandingTurns, Final };
    Kind kind = Ground;
    std::size_t first = 0, last = 0;  // fix indices; the next phase starts at last + 1
    int turn = 0;                     // Thermal and LandingTurns: -1 left (anticlockwise), +1 right
};

struct DemoWaypoint {
    std::string name;
    std::string description;
    std::string symbol;
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
};

class DemoFlight {
  public:
    static constexpr std::uint64_t DEFAULT_SEED = 7;
    // 12 July 2026, 10:40:00 UTC: midday thermals in the Alps.
    static constexpr std::int64_t START_TIME = 1783852800;
    static constexpr int FIX_INTERVAL_S = 1;

    explicit DemoFlight(const DemoTerrain& terrain, std::uint64_t seed = DEFAULT_SEED);

    const std::vector<DemoFix>& fixes() const { return track; }
    // Every fix in one phase, in flight order.
    const std::vector<DemoPhase>& phases() const { return flown; }
    // Take-off, the two turnpoints and the landing, in flight order.
    const std::vector<DemoWaypoint>& waypoints() const { return points; }
    const std::string& pilot() const { return pilotName; }
    const std::string& gliderType() const { return glider; }
    const std::string& gliderId() const { return gliderIdent; }
    const std::string& comment() const { return flightComment; }

  private:
    std::vector<DemoFix> track;
    std::vector<DemoPhase> flown;
    std::vector<DemoWaypoint> points;
    std::string pilotName = "Demo Pilot";
    std::string glider = "Paraglider EN-B";
    std::string gliderIdent = "DEMO-1";
    std::string flightComment;
};

}  // namespace demo
