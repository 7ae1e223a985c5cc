#include "DemoFlight.h"

#include "DemoTerrain.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/TimeConstants.h"

#include <algorithm>
#include <cmath>

namespace demo {

namespace {

// Wind from the west-south-west: the up-valley breeze of a summer afternoon (m/s).
constexpr double WIND_EAST = 2.2;
constexpr double WIND_NORTH = 0.8;
// Glider polar: trim speed, its sink, and the slower circling speed (m/s).
constexpr double TRIM_SPEED = 10.6;
constexpr double TRIM_SINK = 1.1;
constexpr double CIRCLING_SPEED = 9.4;
constexpr double CIRCLING_SINK = 1.25;
constexpr double THERMAL_RADIUS = 38.0;
constexpr double BIG_EARS_SINK = 2.6;
// Turn rate the pilot uses when changing heading in straight flight (rad/s).
constexpr double MAX_TURN_RATE = 18.0 * M_PI / 180.0;
// The pilot keeps this much air between himself and the slope while following a ridge.
constexpr double RIDGE_CLEARANCE = 330.0;
constexpr double RIDGE_LOOKAHEAD = 450.0;
constexpr double PLAN_STEP = 200.0;
// Farther from the valley's axis than this the slope belongs to a side valley.
constexpr double RIDGE_MAX_OFFSET = 3200.0;
// Expected glide over the ground with the wind behind and against the pilot.
constexpr double GLIDE_DOWNWIND = 11.0;
constexpr double GLIDE_UPWIND = 7.5;
// Below this height above the slope the pilot moves away from it.
constexpr double SAFETY_AGL = 90.0;
// A warm high-pressure day: QNH 1020 hPa, about 8.3 m per hPa, and a warmer than standard air column.
constexpr double PRESSURE_OFFSET_M = -56.0;
constexpr double PRESSURE_TEMPERATURE_FACTOR = 0.035;
constexpr double PRESSURE_REFERENCE_M = 600.0;
// Four hours of fixes: far more than the flight needs.
constexpr std::size_t MAX_FIXES = 4 * SECONDS_PER_HOUR;

double wrapAngle(double a) {
    while (a > M_PI) a -= 2 * M_PI;
    while (a < -M_PI) a += 2 * M_PI;
    return a;
}

// A slowly varying random quantity (first-order autoregressive process).
struct Drift {
    double value = 0;
    double keep;
    double kick;
    double next(DemoRandom& rnd) {
        value = keep * value + kick * rnd.gaussian();
        return value;
    }
};

struct State {
    std::int64_t time;
    double x, y, z;
    bool airborne;
};

// The pilot and glider, flown one second at a time.
class Pilot {
  public:
    Pilot(const DemoTerrain& terrain, DemoRandom& rnd, double x, double y, std::int64_t t)
        : terrain(terrain), rnd(rnd), x(x), y(y), z(terrain.heightAt(x, y)), time(t) {}

    double agl() const { return z - terrain.heightAt(x, y); }

    // Starts a phase with the next recorded fix (a phase of the same kind and turn goes on).
    void begin(DemoPhase::Kind kind, int turn = 0) {
        if (!phases.empty() && phases.back().kind == kind && phases.back().turn == turn) return;
        if (!phases.empty()) phases.back().last = states.size() - 1;
        DemoPhase p;
        p.kind = kind;
        p.first = states.size();
        p.turn = turn;
        phases.push_back(p);
    }

    void record() {
        // Every phase ends on its own for this terrain; the bound only guards against a
        // tuning change that leaves a phase without an end.
        if (states.size() >= MAX_FIXES)
            throw IllegalStateException("The demo flight did not come to an end (" + phase + ")");
        states.push_back({time, x, y, z, airborne});
    }

    // Standing or walking on the ground.
    void standFor(int seconds, double walkSpeed) {
        double dir = rnd.uniform(0, 2 * M_PI);
        for (int i = 0; i < seconds; ++i) {
            if (rnd.uniform() < 0.05) dir = rnd.uniform(0, 2 * M_PI);
            const double v = walkSpeed * (rnd.uniform() < 0.6 ? 1.0 : 0.0);
            x += v * std::cos(dir);
            y += v * std::sin(dir);
            z = terrain.heightAt(x, y);
            ++time;
            record();
        }
    }

    // Forward launch: a few steps of running down the slope, then the wing flies.
    void launch() {
        begin(DemoPhase::Launch);
        double dx, dy;
        terrain.downhill(x, y, dx, dy);
        heading = std::atan2(dy, dx);
        const double runSpeeds[] = {1.0, 2.0, 3.2, 4.5, 5.8, 7.0};
        for (double v : runSpeeds) {
            x += v * dx;
            y += v * dy;
            z = terrain.heightAt(x, y);
            ++time;
            record();
        }
        airborne = true;
        for (int i = 0; i < 25; ++i) straight(heading, TRIM_SPEED, TRIM_SINK, 0.0);
    }

    // One second of flight on a heading, with the air's own rising or sinking.
    void straight(double wantedHeading, double airspeed, double sink, double airLift) {
        const double turn = wrapAngle(wantedHeading - heading);
        heading = wrapAngle(heading + std::max(-MAX_TURN_RATE, std::min(MAX_TURN_RATE, turn)));
        const double gx = WIND_EAST + gust.next(rnd);
        const double gy = WIND_NORTH + gust2.next(rnd);
        x += airspeed * std::cos(heading) + gx;
        y += airspeed * std::sin(heading) + gy;
        z += -sink + airLift + turbulence.next(rnd);
        ++time;
        record();
    }

    void glideTo(double tx, double ty, double stopDistance, bool nearSlope = true) {
        phase = "glideTo";
        begin(DemoPhase::Glide);
        double last = std::hypot(tx - x, ty - y);
        while (last > stopDistance) {
            double want = std::atan2(ty - y, tx - x);
            if (nearSlope) want = avoidSlope(want);
            straight(want, TRIM_SPEED, TRIM_SINK, glideAir());
            const double now = std::hypot(tx - x, ty - y);
            // Passing the point within a turn's width is as good as reaching it.
            if (now > last && now < 3 * stopDistance) break;
            last = now;
        }
    }

    // Glides along the main valley's north side to xEnd. The line is planned ahead: at each
    // point the pilot wants the slope about RIDGE_CLEARANCE below his expected height, and
    // the line is smoothed so that he does not chase every rib of the slope.
    void ridgeGlide(double xEnd, double glideRatio) {
        phase = "ridgeGlide";
        begin(DemoPhase::Glide);
        const double dir = xEnd > x ? 1.0 : -1.0;
        std::vector<double> px, py;
        double expected = z;
        for (double ax = x; (xEnd - ax) * dir > -RIDGE_LOOKAHEAD; ax += dir * PLAN_STEP) {
            const double axis = terrain.valleyAxisY(ax);
            double d = DemoTerrain::FLOOR_HALF_WIDTH_M;
            while (d < RIDGE_MAX_OFFSET && terrain.heightAt(ax, axis + d) < expected - RIDGE_CLEARANCE) d += 40.0;
            px.push_back(ax);
            if (d >= RIDGE_MAX_OFFSET && !py.empty()) {
                // The mouth of a side valley: straight across it.
                py.push_back(py.back());
            } else {
                py.push_back(axis + std::max(DemoTerrain::FLOOR_HALF_WIDTH_M, d - 150.0));
            }
            expected -= PLAN_STEP / glideRatio;
        }
        std::vector<double> smooth(py.size());
        for (std::size_t i = 0; i < py.size(); ++i) {
            double sum = 0;
            int n = 0;
            for (std::size_t j = (i >= 3 ? i - 3 : 0); j < py.size() && j <= i + 3; ++j, ++n) sum += py[j];
            // Never closer to the slope than the plan allows at this point.
            smooth[i] = std::min(py[i], sum / n);
        }
        while ((xEnd - x) * dir > 0) {
            std::size_t k = 0;
            while (k + 1 < px.size() && (px[k] - x) * dir < RIDGE_LOOKAHEAD) ++k;
            const double want = avoidSlope(std::atan2(smooth[k] - y, px[k] - x));
            straight(want, TRIM_SPEED, TRIM_SINK, glideAir() + 0.2);
        }
    }

    // Circles in a thermal drifting with the wind until topAltitude. The climb builds up
    // while the pilot centres the core and weakens under the cloud.
    void thermal(double topAltitude, double strength, int direction) {
        phase = "thermal";
        // The circle's angle grows with `direction` +1: anticlockwise seen from above, a left turn.
        begin(DemoPhase::Thermal, -direction);
        const double startZ = z;
        double cx = x - direction * THERMAL_RADIUS * std::sin(heading);
        double cy = y + direction * THERMAL_RADIUS * std::cos(heading);
        double phase = std::atan2(y - cy, x - cx);
        double radius = THERMAL_RADIUS * 1.6;
        int seconds = 0;
        while (z < topAltitude) {
            const double frac = (z - startZ) / std::max(1.0, topAltitude - startZ);
            const double centring = std::min(1.0, 0.25 + seconds / 60.0);
            radius = std::max(THERMAL_RADIUS, radius - 0.4);
            double climb = strength * centring * (0.55 + 0.45 * std::sin(M_PI * std::min(1.0, frac * 1.2 + 0.1)));
            climb += turbulence.next(rnd) * 1.6;
            // The thermal leans with the wind.
            cx += WIND_EAST + gust.next(rnd);
            cy += WIND_NORTH + gust2.next(rnd);
            if (agl() < SAFETY_AGL * 1.5) {
                double dx, dy;
                terrain.downhill(x, y, dx, dy);
                cx += 2.5 * dx;
                cy += 2.5 * dy;
            }
            phase += direction * CIRCLING_SPEED / radius;
            const double nx = cx + radius * std::cos(phase);
            const double ny = cy + radius * std::sin(phase);
            heading = std::atan2(ny - y, nx - x);
            x = nx;
            y = ny;
            z += climb;
            ++time;
            ++seconds;
            record();
        }
    }

    // Loses height in turns over a point, then flies downwind, base and a final into the
    // wind onto the landing point, flares and stands.
    void land(double lx, double ly) {
        phase = "land";
        const double windDir = std::atan2(WIND_NORTH, WIND_EAST);
        // Final approach runs into the wind and ends at the landing point.
        const double finalLength = 420.0;
        const double fx = lx + finalLength * std::cos(windDir);
        const double fy = ly + finalLength * std::sin(windDir);
        // Height-losing turns beside the field, on the downwind side.
        const double sx = fx + 250.0 * std::cos(windDir + M_PI / 2);
        const double sy = fy + 250.0 * std::sin(windDir + M_PI / 2);
        glideTo(sx, sy, 60.0, false);
        const double ground = terrain.heightAt(lx, ly);
        double phase = std::atan2(y - sy, x - sx);
        begin(DemoPhase::LandingTurns, -1);
        while (z - ground > 110.0) {
            phase += 9.8 / 55.0;
            const double nx = sx + 55.0 * std::cos(phase);
            const double ny = sy + 55.0 * std::sin(phase);
            heading = std::atan2(ny - y, nx - x);
            x = nx;
            y = ny;
            // Big ears: the pilot folds the wing tips to come down faster.
            z += -BIG_EARS_SINK + turbulence.next(rnd) * 0.5;
            ++time;
            record();
        }
        glideTo(fx, fy, 25.0, false);
        // Final: the pilot sets the descent with the brakes to touch down on the point.
        begin(DemoPhase::Final);
        while (std::hypot(lx - x, ly - y) > 9.0) {
            const double groundSpeed = std::max(3.0, TRIM_SPEED * 0.85 - std::hypot(WIND_EAST, WIND_NORTH));
            const double timeLeft = std::hypot(lx - x, ly - y) / groundSpeed;
            const double sink = std::min(2.0, std::max(0.6, (z - terrain.heightAt(x, y) - 1.0) / timeLeft));
            straight(std::atan2(ly - y, lx - x), TRIM_SPEED * 0.85, sink, 0.0);
        }
        // Flare: the wing slows to a stop and the pilot steps down.
        const double flare[] = {5.0, 3.5, 2.0, 1.0, 0.3};
        for (double v : flare) {
            x += v * std::cos(heading);
            y += v * std::sin(heading);
            const double g = terrain.heightAt(x, y);
            z = std::max(g, z - std::max(0.5, (z - g) / 2));
            ++time;
            record();
        }
        z = terrain.heightAt(x, y);
        airborne = false;
        begin(DemoPhase::Ground);
        standFor(1, 0.0);
        standFor(150, 0.6);
    }

    const DemoTerrain& terrain;
    DemoRandom& rnd;
    double x, y, z;
    double heading = 0;
    std::int64_t time;
    bool airborne = false;
    std::vector<State> states;
    std::vector<DemoPhase> phases;
    std::string phase = "take-off";

  private:
    // Sinking and rising air met in a glide.
    double glideAir() { return airMass.next(rnd); }

    // Turns away from the slope when it comes too close below.
    double avoidSlope(double want) {
        const double aheadX = x + 150.0 * std::cos(want);
        const double aheadY = y + 150.0 * std::sin(want);
        if (z - terrain.heightAt(aheadX, aheadY) > SAFETY_AGL && agl() > SAFETY_AGL) return want;
        double dx, dy;
        terrain.downhill(x, y, dx, dy);
        return std::atan2(dy, dx);
    }

    Drift gust{0, 0.95, 0.15};
    Drift gust2{0, 0.95, 0.15};
    Drift turbulence{0, 0.7, 0.12};
    Drift airMass{0, 0.985, 0.06};
};

// The point where the main valley's north wall reaches a height at x.
void northWallPoint(const DemoTerrain& terrain, double x, double height, double& px, double& py) {
    const double axis = terrain.valleyAxisY(x);
    double d = DemoTerrain::FLOOR_HALF_WIDTH_M;
    while (d < 8000.0 && terrain.heightAt(x, axis + d) < height) d += 10.0;
    px = x;
    py = axis + d;
}

DemoWaypoint waypointAt(const DemoTerrain& terrain, const std::string& name, const std::string& description,
                        const std::string& symbol, double x, double y) {
    DemoWaypoint w;
    w.name = name;
    w.description = description;
    w.symbol = symbol;
    terrain.toGeo(x, y, w.latitude, w.longitude);
    w.altitude = std::round(terrain.heightAt(x, y));
    return w;
}

}  // namespace

DemoFlight::DemoFlight(const DemoTerrain& terrain, std::uint64_t seed) {
    DemoRandom rnd(seed);

    // Take-off on the sunny slope above the main valley; the landing field on the valley
    // floor below, south of the river.
    double tox, toy;
    northWallPoint(terrain, -7200.0, 1480.0, tox, toy);
    const double lzx = -4300.0;
    const double lzy = terrain.valleyAxisY(lzx) - 260.0;

    Pilot p(terrain, rnd, tox, toy, START_TIME);
    p.begin(DemoPhase::Ground);
    p.record();
    p.standFor(150, 0.15);
    p.launch();

    // First climb on the spur beside the take-off.
    double tx, ty;
    northWallPoint(terrain, -6600.0, 1250.0, tx, ty);
    p.glideTo(tx, ty, 40.0);
    p.thermal(2450.0, 2.0, +1);

    // Out along the north side to the east with the wind, a climb every few kilometres.
    p.ridgeGlide(-1000.0, GLIDE_DOWNWIND);
    p.thermal(2800.0, 2.5, -1);
    p.ridgeGlide(5000.0, GLIDE_DOWNWIND);
    p.thermal(2850.0, 2.8, +1);
    p.ridgeGlide(10800.0, GLIDE_DOWNWIND);
    const double tp1x = p.x, tp1y = p.y;
    p.thermal(2700.0, 2.2, +1);

    // Back against the wind: shorter glides.
    p.ridgeGlide(6000.0, GLIDE_UPWIND);
    p.thermal(2750.0, 2.4, -1);
    p.ridgeGlide(800.0, GLIDE_UPWIND);
    const double tp2x = p.x, tp2y = p.y;
    p.thermal(2400.0, 1.8, -1);
    p.ridgeGlide(-3200.0, GLIDE_UPWIND);

    p.land(lzx, lzy);
    p.phases.back().last = p.states.size() - 1;
    flown = p.phases;

    // GPS and barometer errors: slow drifts with a little jitter.
    Drift eastError{0, 0.97, 0.35}, northError{0, 0.97, 0.35}, altError{0, 0.995, 0.2};
    Drift baroNoise{0, 0.8, 0.12};
    for (const State& s : p.states) {
        DemoFix f;
        f.time = s.time;
        terrain.toGeo(s.x + eastError.next(rnd), s.y + northError.next(rnd), f.latitude, f.longitude);
        f.trueAltitude = s.z;
        f.gpsAltitude = s.z + altError.next(rnd);
        f.pressureAltitude =
            s.z + PRESSURE_OFFSET_M - PRESSURE_TEMPERATURE_FACTOR * (s.z - PRESSURE_REFERENCE_M) + baroNoise.next(rnd);
        f.airborne = s.airborne;
        track.push_back(f);
    }

    points.push_back(waypointAt(terrain, "Take-off", "South-facing launch above the valley", "Flag", tox, toy));
    points.push_back(waypointAt(terrain, "TP1 East spur", "Eastern turnpoint on the north side", "Summit", tp1x, tp1y));
    points.push_back(waypointAt(terrain, "TP2 Home spur", "Last climb before the landing", "Summit", tp2x, tp2y));
    points.push_back(
        waypointAt(terrain, "Landing", "Field on the valley floor, south of the river", "Airport", lzx, lzy));
    flightComment = "Thermals along the north side of the valley, to the east spur and back.";
}

}  // namespace demo
