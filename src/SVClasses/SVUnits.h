// The user's units: distance, altitude, speed, vertical speed and position format, kept in
// the settings file and announced to observers ("" after a change, "SETTINGS" after loading).
#pragma once

#include "Toolkit/GTProperties.h"
#include "Toolkit/GTSettings.h"
#include "Toolkit/GTUnits.h"

class SVUnits : public GTSettings {
  public:
    // The units the user picks from, each list ending with a null pointer. Distance and
    // altitude come from distances, speed and vertical speed from speeds.
    static const GTLinearUnit* const speeds[];
    static const GTLinearUnit* const distances[];

    // Registers "UnitAltitude", "UnitDistance", "UnitSpeed", "UnitVerticalSpeed" and
    // "PositionFormatter" (writing their defaults into the properties when missing) and loads
    // them. A malformed stored value throws BadDataException.
    explicit SVUnits(GTProperties& properties);
    ~SVUnits() override;
    SVUnits(const SVUnits&) = delete;
    SVUnits& operator=(const SVUnits&) = delete;

    // The first SVUnits built (null once it is gone).
    static SVUnits* shared() { return sharedInstance; }

    const GTLinearUnit& getDistanceUnit() const { return distance; }
    const GTLinearUnit& getAltitudeUnit() const { return altitude; }
    const GTLinearUnit& getSpeedUnit() const { return speed; }
    const GTLinearUnit& getVerticalSpeedUnit() const { return vSpeed; }
    const GTPositionFormater& getPositionFormater() const { return position; }

    // Copy the value in and notify observers with ""; the settings file is written later
    // together with the other settings.
    void setDistanceUnit(const GTLinearUnit& unit);
    void setAltitudeUnit(const GTLinearUnit& unit);
    void setSpeedUnit(const GTLinearUnit& unit);
    void setVerticalSpeedUnit(const GTLinearUnit& unit);
    void setPositionFormater(const GTPositionFormater& formater);

  private:
    void registerUnit(const char* key, GTLinearUnit& member, const GTLinearUnit& def);

    static SVUnits* sharedInstance;

    GTPositionFormater position;
    GTLinearUnit distance;
    GTLinearUnit altitude;
    GTLinearUnit speed;
    GTLinearUnit vSpeed;
};

// The application's one instance, created while the core starts.
extern SVUnits* units;
