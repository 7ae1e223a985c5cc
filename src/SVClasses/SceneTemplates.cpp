#include "SVClasses/SceneTemplates.h"

#include "Toolkit/GTProperties.h"
#include "Toolkit/GTSettings.h"
#include "Tracks/Track.h"
#include "World/WorldObject.h"

namespace {

GTColor colorFromText(const std::string& text) {
    GTColor c;
    c.fromString(text);
    return c;
}

bool weatherQnh(float qnh) { return qnh >= LOWEST_QNH && qnh <= HIGHEST_QNH; }

}  // namespace

SceneTemplates::SceneTemplates(GTSettings& settings, const GTProperties& properties) {
    seaColor = GTColor(0, 0, 1);
    settings.addSetting("TerrainSeaColor", &seaColor);
    terrainColors.addColor(GTColor(0, 1, 1), -500);
    terrainColors.addColor(GTColor(0, 1, 0), 0);
    terrainColors.addColor(GTColor(0.8f, 0.4f, 0.2f), 1000);
    terrainColors.addColor(GTColor(1, 1, 1), 3500);
    settings.addSetting("TerrainGradient", &terrainColors);

    // Template attributes, read straight from the settings file.
    trackTemplate.setSelectedColor(colorFromText(properties.getString("TrackSelectedColor", "{1,0,0}")));
    trackTemplate.setNotSelectedColor(colorFromText(properties.getString("TrackNotSelectedColor", "{0.8,0,0}")));
    trackTemplate.setPointColor(colorFromText(properties.getString("TrackSelectionPointColor", "{1,.4,.4}")));
    trackTemplate.setSelectedWidth(static_cast<float>(properties.getDouble("TrackSelectedWidth", 1)));
    trackTemplate.setNotSelectedWidth(static_cast<float>(properties.getDouble("TrackNotSelectedWidth", 1)));
    trackTemplate.setPointSize(static_cast<float>(properties.getDouble("TrackSelectionPointWidth", 7)));
    trackTemplate.setDisplayShadow(properties.getBool("TrackShadowDisplayed", true));
    trackTemplate.setUseVarioGradient(properties.getBool("TrackColorUsingVario", false));
    waypointTemplate.setSize(static_cast<float>(properties.getDouble("WaypointSize", 5)));
    waypointTemplate.setSymbol(WaypointsRender::representationFromInt(
        properties.getInt("WaypointShape", WaypointsRender::DoubleCone), WaypointsRender::DoubleCone));
    waypointTemplate.setLabelsVisible(properties.getBool("WaypointLabelsVisible", true));
    GTColor wptColor = colorFromText(properties.getString("WaypointColor", "{1,0,1}"));
    const float wptRGB[3] = {wptColor.getRed(), wptColor.getGreen(), wptColor.getBlue()};
    waypointTemplate.setColor(wptRGB);

    selectionColor = GTColor(1, 1, 0);
    settings.addSetting("SelectionColor", &selectionColor);
    varioGradient.addColor(GTColor(1, 0, 0), -3);
    varioGradient.addColor(GTColor(1, 1, 1), 0);
    varioGradient.addColor(GTColor(0, 0, 1), 3);
    settings.addSetting("VarioGradient", &varioGradient);
    settings.addSetting("AltitudeSource", &altitudeSourceSetting);
    settings.addSetting("AltitudeQNH", &altitudeQnhSetting);
}

void SceneTemplates::settingsLoaded() {
    AltitudeChoice& choice = AltitudeChoice::current();
    choice.source = altitudeSource == 1 ? AltitudeSource::Pressure : AltitudeSource::Gnss;
    choice.qnh = weatherQnh(altitudeQnh) ? altitudeQnh : STANDARD_QNH;
    altitudeSource = static_cast<int>(choice.source);
    altitudeQnh = choice.qnh;
    trackTemplate.setVarioGradient(varioGradient);
}

void SceneTemplates::setTrackTemplate(const TrackRender& t) {
    varioGradient = t.getVarioGradient();
    trackTemplate.setAttributesFrom(t);
}

void SceneTemplates::applyTrackTemplate(const std::list<WorldObject*>& objects) const {
    for (WorldObject* obj : objects)
        if (auto* tr = dynamic_cast<TrackRender*>(obj)) tr->setAttributesFrom(trackTemplate);
}

void SceneTemplates::applyWaypointTemplate(const std::list<WorldObject*>& objects) const {
    for (WorldObject* obj : objects)
        if (auto* wr = dynamic_cast<WaypointsRender*>(obj)) wr->setAttributesFrom(waypointTemplate);
}

void SceneTemplates::setAltitudeSource(AltitudeSource source, float qnh, const std::list<WorldObject*>& objects) {
    if (!weatherQnh(qnh)) qnh = STANDARD_QNH;
    AltitudeChoice::current() = {source, qnh};
    altitudeSource = static_cast<int>(source);
    altitudeQnh = qnh;
    for (WorldObject* obj : objects) {
        auto* render = dynamic_cast<TrackRender*>(obj);
        if (!render || !render->getTrack()) continue;
        render->getTrack()->showAltitudes(source, qnh);
        render->altitudesChanged();
    }
}
