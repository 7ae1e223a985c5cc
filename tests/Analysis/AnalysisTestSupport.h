// Helpers of the analysis tests: small tracks and unit settings, real flights read
// through the IGC format, and positions laid out in kilometres around a point.
#pragma once

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Analysis/XCScore.h"
#include "SVClasses/SVUnits.h"
#include "Toolkit/GTProperties.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"

class SVDocument;

namespace analysistest {

struct Fix {
    long time;   // [s]
    double lat;  // [deg]
    double lon;  // [deg]
    float alt;   // [m], NaN: no altitude
};

inline std::unique_ptr<Track> makeTrack(std::initializer_list<Fix> fixes) {
    auto t = std::make_unique<Track>();
    for (const Fix& f : fixes) {
        auto* p = std::isnan(f.alt)
                      ? new TrackPoint(f.time, static_cast<float>(f.lat), static_cast<float>(f.lon))
                      : new TrackPoint(f.time, static_cast<float>(f.lat), static_cast<float>(f.lon), f.alt);
        p->setTrack(t.get());
        t->push_back(p);
    }
    return t;
}

// Units chosen from the tables by index: metres for distance and altitude, kilometres
// per hour and metres per second unless told otherwise; positions in decimal degrees.
struct Units {
    GTProperties properties;
    SVUnits units{properties};
    explicit Units(int distance = 2, int altitude = 2, int speed = 1, int vSpeed = 4) {
        units.setDistanceUnit(*SVUnits::distances[distance]);
        units.setAltitudeUnit(*SVUnits::distances[altitude]);
        units.setSpeedUnit(*SVUnits::speeds[speed]);
        units.setVerticalSpeedUnit(*SVUnits::speeds[vSpeed]);
        units.setPositionFormater(GTPositionFormater(GTPositionFormater::Degree));
    }
};

// The document of an IGC file (its first track is the flight), or null when unreadable.
std::unique_ptr<SVDocument> readIgc(const std::filesystem::path& path);

// The position `north` and `east` kilometres from 45 N 6 E (along the geodesics there).
XCPosition at(double north, double east);
// Positions every `step` kilometres along the straight legs between the corners.
std::vector<XCPosition> along(const std::vector<XCPosition>& corners, double step);
// Geodesic distance [m].
double geodesic(const XCPosition& a, const XCPosition& b);

}  // namespace analysistest
