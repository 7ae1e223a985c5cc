// Small tracks and unit settings for the flight-analysis tests.
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>

#include "SVClasses/SVUnits.h"
#include "Toolkit/GTProperties.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"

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

}  // namespace analysistest
