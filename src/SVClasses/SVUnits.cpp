#include "SVClasses/SVUnits.h"

#include <string>

SVUnits* units = nullptr;
SVUnits* SVUnits::sharedInstance = nullptr;

namespace {

// Factors: how many of the unit make one metre per second.
const GTLinearUnit kKnots("Knots", "kt", 1.94384449244);
const GTLinearUnit kKilometersPerHour("Kilometers per hour", "km/h", 3.6);
const GTLinearUnit kMilesPerHour("Miles per hour", "mph", 2.23693629205);
const GTLinearUnit kFeetPerMinute("Feet per minute", "ft/min", 196.850393701);
const GTLinearUnit kMetersPerSecond("Meters per second", "m/s", 1);

// Factors: how many of the unit make one metre.
const GTLinearUnit kNauticMiles("Nautic miles", "nm", 0.000539956803456);
const GTLinearUnit kFeet("Feet", "ft", 3.28083989501);
const GTLinearUnit kMeters("Meters", "m", 1);
const GTLinearUnit kKilometers("Kilometers", "km", 0.001);
const GTLinearUnit kMiles("Miles", "mi", 0.000621371192237);

const char* const kUnitAltitudeKey = "UnitAltitude";
const char* const kUnitDistanceKey = "UnitDistance";
const char* const kUnitSpeedKey = "UnitSpeed";
const char* const kUnitVerticalSpeedKey = "UnitVerticalSpeed";
const char* const kPositionFormatterKey = "PositionFormatter";

}  // namespace

const GTLinearUnit* const SVUnits::speeds[] = {&kKnots,         &kKilometersPerHour, &kMilesPerHour,
                                               &kFeetPerMinute, &kMetersPerSecond,   nullptr};
const GTLinearUnit* const SVUnits::distances[] = {&kNauticMiles, &kFeet, &kMeters, &kKilometers, &kMiles, nullptr};

SVUnits::SVUnits(GTProperties& props)
    : GTSettings(props), position(GTPositionFormater::DegreeMinuteSecond), altitude(*distances[1]) {
    if (!sharedInstance) sharedInstance = this;

    registerUnit(kUnitAltitudeKey, altitude, *distances[1]);
    registerUnit(kUnitDistanceKey, distance, *distances[0]);
    registerUnit(kUnitSpeedKey, speed, *speeds[0]);
    registerUnit(kUnitVerticalSpeedKey, vSpeed, *speeds[3]);

    if (!properties.containsKey(kPositionFormatterKey)) {
        properties.set(kPositionFormatterKey, std::to_string(position.getType()));
    }
    addSetting(kPositionFormatterKey, &position);

    try {
        loadSettings();
    } catch (...) {
        if (sharedInstance == this) sharedInstance = nullptr;
        throw;
    }
}

SVUnits::~SVUnits() {
    if (sharedInstance == this) sharedInstance = nullptr;
}

void SVUnits::registerUnit(const char* key, GTLinearUnit& member, const GTLinearUnit& def) {
    if (!properties.containsKey(key)) properties.set(key, def.toString());
    addSetting(key, &member);
}

void SVUnits::setDistanceUnit(const GTLinearUnit& unit) {
    distance = unit;
    notifyObservers("");
}

void SVUnits::setAltitudeUnit(const GTLinearUnit& unit) {
    altitude = unit;
    notifyObservers("");
}

void SVUnits::setSpeedUnit(const GTLinearUnit& unit) {
    speed = unit;
    notifyObservers("");
}

void SVUnits::setVerticalSpeedUnit(const GTLinearUnit& unit) {
    vSpeed = unit;
    notifyObservers("");
}

void SVUnits::setPositionFormater(const GTPositionFormater& formater) {
    position = formater;
    notifyObservers("");
}
