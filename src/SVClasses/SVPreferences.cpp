#include "SVClasses/SVPreferences.h"

#include "Elevation/Elevation.h"
#include "SVClasses/SVUnits.h"
#include "Toolkit/GTProperties.h"
#include "World/Terrain.h"

SVPreferences::SVPreferences(SVUnits& units, Terrain* t, GTProperties& s) : unitsRef(units), terrain(t), settings(s) {}

int SVPreferences::unitCount(const GTLinearUnit* const list[]) {
    int n = 0;
    while (list[n]) ++n;
    return n;
}

int SVPreferences::indexOfUnit(const GTLinearUnit* const list[], const GTLinearUnit& unit) {
    for (int i = 0; list[i]; ++i)
        if (list[i]->getName() == unit.getName()) return i;
    return -1;
}

namespace {
const GTLinearUnit* unitAt(const GTLinearUnit* const list[], int index) {
    if (index < 0 || index >= SVPreferences::unitCount(list)) return nullptr;
    return list[index];
}
}  // namespace

void SVPreferences::setAltitudeUnit(int index) {
    if (const GTLinearUnit* u = unitAt(SVUnits::distances, index)) {
        unitsRef.setAltitudeUnit(*u);
        modified = true;
    }
}

void SVPreferences::setDistanceUnit(int index) {
    if (const GTLinearUnit* u = unitAt(SVUnits::distances, index)) {
        unitsRef.setDistanceUnit(*u);
        modified = true;
    }
}

void SVPreferences::setSpeedUnit(int index) {
    if (const GTLinearUnit* u = unitAt(SVUnits::speeds, index)) {
        unitsRef.setSpeedUnit(*u);
        modified = true;
    }
}

void SVPreferences::setVerticalSpeedUnit(int index) {
    if (const GTLinearUnit* u = unitAt(SVUnits::speeds, index)) {
        unitsRef.setVerticalSpeedUnit(*u);
        modified = true;
    }
}

void SVPreferences::setPositionFormat(int type) {
    if (type < 0 || type >= GTPositionFormater::TYPE_COUNT) return;
    unitsRef.setPositionFormater(GTPositionFormater(static_cast<GTPositionFormater::Type>(type)));
    modified = true;
}

void SVPreferences::setMeshResolution(unsigned n) {
    if (!terrain) return;
    terrain->setMeshResolution(n);
    modified = true;
}

void SVPreferences::setTerrainDetail(int detail) {
    if (!terrain || (detail != Terrain::Grid && detail != Terrain::Full)) return;
    terrain->setDetail(static_cast<Terrain::Detail>(detail));
    modified = true;
}

void SVPreferences::setInterpolation(int mode) {
    if (mode < Elevation::None || mode > Elevation::Bicubic) return;
    Elevation::shared().setInterpolation(mode);
    modified = true;
}

void SVPreferences::setPolygonOffset(bool enable, float factor, float units, float factorSW, float unitsSW) {
    if (!terrain) return;
    terrain->setPolygonOffsetParams(enable, factor, units, factorSW, unitsSW);
    modified = true;
}

bool SVPreferences::isAcceptableTimeZoneName(const std::string& name) {
    if (name.empty() || name.size() > MAX_TIME_ZONE_NAME) return false;
    for (char c : name) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                        c == '_' || c == '-' || c == '+';
        if (!ok) return false;
    }
    return true;
}

void SVPreferences::setUsesCustomTimeZone(bool on) {
    customZone = on;
    modified = true;
    // Every date on the screen is written again in the new zone.
    unitsRef.notifyObservers("");
}

bool SVPreferences::setCustomTimeZoneName(const std::string& name) {
    if (!isAcceptableTimeZoneName(name)) return false;
    zoneName = name;
    setUsesCustomTimeZone(customZone);
    return true;
}

void SVPreferences::restoreTimeZone(bool custom, const std::string& name) {
    customZone = custom;
    zoneName = isAcceptableTimeZoneName(name) ? name : DEFAULT_TIME_ZONE_NAME;
    unitsRef.notifyObservers("");
}

void SVPreferences::save() {
    unitsRef.saveSettings();
    if (terrain) terrain->saveSettings();
    settings.save(true);
    modified = false;
}

void SVPreferences::revert() {
    unitsRef.loadSettings();
    if (terrain) terrain->loadSettings();
    modified = false;
}
