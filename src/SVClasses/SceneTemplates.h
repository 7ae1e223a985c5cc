// How the scene looks and which altitude it shows: the terrain's colour gradient and sea
// colour, the selection colour, the attribute templates new track and waypoint renderers
// copy, and the altitude source with its QNH. Stored values are registered with the
// owner's settings group ("TerrainGradient", "TerrainSeaColor", "SelectionColor",
// "VarioGradient", "AltitudeSource", "AltitudeQNH"); the templates' other attributes are
// read once from the settings file's own keys ("TrackSelectedColor", "WaypointSize"...).
// It holds values only: the owner applies them to the terrain and the scene.
#pragma once

#include "Toolkit/Color.h"
#include "Toolkit/Serializable.h"
#include "Tracks/AltitudeSource.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"

#include <list>

class GTProperties;
class GTSettings;
class WorldObject;

class SceneTemplates {
  public:
    // Registers the stored values with `settings` and reads the templates from `properties`;
    // a malformed colour text throws BadDataException.
    SceneTemplates(GTSettings& settings, const GTProperties& properties);
    SceneTemplates(const SceneTemplates&) = delete;
    SceneTemplates& operator=(const SceneTemplates&) = delete;

    // After the settings group was loaded: unknown altitude values give the defaults, and the
    // documents opened from now on use the choice (AltitudeChoice).
    void settingsLoaded();

    void setColorGradient(const GTColorGradient& g) { terrainColors = g; }
    const GTColorGradient& getColorGradient() const { return terrainColors; }
    void setSeaColor(const GTColor& c) { seaColor = c; }
    const GTColor& getSeaColor() const { return seaColor; }
    void setSelectionColor(const GTColor& c) { selectionColor = c; }
    const GTColor& getSelectionColor() const { return selectionColor; }

    TrackRender& getTrackTemplate() { return trackTemplate; }
    WaypointsRender& getWaypointTemplate() { return waypointTemplate; }
    // Takes every attribute of `t`, its variometer gradient included (a stored value).
    void setTrackTemplate(const TrackRender& t);
    // Gives the template's attributes to every track (waypoint) renderer among `objects`.
    void applyTrackTemplate(const std::list<WorldObject*>& objects) const;
    void applyWaypointTemplate(const std::list<WorldObject*>& objects) const;

    // GNSS or pressure altitude, the latter corrected for qnh [hPa] (outside
    // LOWEST_QNH..HIGHEST_QNH: STANDARD_QNH). Becomes the process-wide choice and is shown
    // at once by every track renderer among `objects`.
    void setAltitudeSource(AltitudeSource source, float qnh, const std::list<WorldObject*>& objects);
    AltitudeSource getAltitudeSource() const { return AltitudeChoice::current().source; }
    float getAltitudeQnh() const { return AltitudeChoice::current().qnh; }

  private:
    GTColor seaColor;
    GTColorGradient terrainColors;
    GTColor selectionColor;
    GTColorGradient varioGradient;
    TrackRender trackTemplate;
    WaypointsRender waypointTemplate;
    int altitudeSource = 0;
    float altitudeQnh = STANDARD_QNH;
    GTSerializableValue<int> altitudeSourceSetting{&altitudeSource};
    GTSerializableValue<float> altitudeQnhSetting{&altitudeQnh};
};
