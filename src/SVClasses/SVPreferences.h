// What the preferences window edits, without any window: the units and the terrain's
// drawing parameters (kept in the settings file), the DEM interpolation, and the time
// zone in which dates are shown (kept in the per-user defaults). A change applies at once
// and marks the preferences modified; Save stores them, Revert brings back what was
// stored last (or read at start).
#pragma once

#include <string>

class GTLinearUnit;
class GTProperties;
class SVUnits;
class Terrain;

class SVPreferences {
  public:
    // Keys and defaults of the time-zone choice in the per-user defaults store.
    static constexpr const char* KEY_CUSTOM_TIME_ZONE = "CustomTimeZone";
    static constexpr const char* KEY_CUSTOM_TIME_ZONE_NAME = "CustomTimeZoneName";
    static constexpr bool DEFAULT_CUSTOM_TIME_ZONE = false;
    static constexpr const char* DEFAULT_TIME_ZONE_NAME = "GMT";
    // Longest zone name accepted from the defaults store.
    static constexpr std::size_t MAX_TIME_ZONE_NAME = 64;

    // The terrain may be null (no scene).
    SVPreferences(SVUnits& units, Terrain* terrain, GTProperties& settings);

    // The position of `unit` in a null-terminated unit list (SVUnits::distances or
    // SVUnits::speeds), found by name; -1 when it is not in the list.
    static int indexOfUnit(const GTLinearUnit* const list[], const GTLinearUnit& unit);
    // The number of units of a null-terminated list.
    static int unitCount(const GTLinearUnit* const list[]);

    // Setters apply at once and mark the preferences modified. An index outside its list
    // is ignored (nothing changes).
    void setAltitudeUnit(int distanceIndex);
    void setDistanceUnit(int distanceIndex);
    void setSpeedUnit(int speedIndex);
    void setVerticalSpeedUnit(int speedIndex);
    void setPositionFormat(int type);
    void setMeshResolution(unsigned n);
    // Terrain::Grid or Terrain::Full.
    void setTerrainDetail(int detail);
    void setInterpolation(int mode);
    void setPolygonOffset(bool enable, float factor, float units, float factorSW, float unitsSW);
    // Marks the preferences modified (a choice kept elsewhere, such as the renderer).
    void markModified() { modified = true; }

    // The time zone of displayed dates: the custom zone when chosen, else the system's.
    // A name that is empty, too long or not made of zone-name characters is refused.
    static bool isAcceptableTimeZoneName(const std::string& name);
    void setUsesCustomTimeZone(bool on);
    bool setCustomTimeZoneName(const std::string& name);
    bool usesCustomTimeZone() const { return customZone; }
    const std::string& customTimeZoneName() const { return zoneName; }
    // The stored time-zone choice (read from the defaults store by the caller); sets the
    // state without marking it modified. A bad name gives the default name.
    void restoreTimeZone(bool custom, const std::string& name);

    bool hasUnsavedModifications() const { return modified; }
    // Stores the units and the terrain parameters into the settings and writes the
    // settings file (every time). Throws IOException when it cannot be written; the
    // preferences then stay modified. The time-zone choice is stored by the caller.
    void save();
    // The units and the terrain parameters as the settings hold them since the last
    // save (or the start). The time zone is restored by the caller from its store.
    void revert();

  private:
    SVUnits& unitsRef;
    Terrain* terrain;
    GTProperties& settings;
    bool customZone = DEFAULT_CUSTOM_TIME_ZONE;
    std::string zoneName = DEFAULT_TIME_ZONE_NAME;
    bool modified = false;
};
