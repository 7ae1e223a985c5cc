#include "SVClasses/SceneTemplates.h"

#include "SVClasses/ViewTestObjects.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTProperties.h"
#include "Toolkit/GTSettings.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "World/WorldObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

using viewtest::BoxObject;

// The templates alone, registered with a settings group of their own. The altitude choice is
// process-wide: every test leaves it as it found it.
class SceneTemplatesTest : public ::testing::Test {
  protected:
    void TearDown() override { AltitudeChoice::current() = saved; }

    // Templates made, loaded and stored back as a view manager does it.
    std::unique_ptr<SceneTemplates> loaded() {
        auto t = std::make_unique<SceneTemplates>(settings, props);
        settings.loadSettings();
        t->settingsLoaded();
        settings.saveSettings();
        return t;
    }

    AltitudeChoice saved = AltitudeChoice::current();
    GTProperties props{"", false};
    GTSettings settings{props};
};

TEST_F(SceneTemplatesTest, DefaultsAreStoredUnderTheirKeys) {
    auto t = loaded();
    EXPECT_EQ(props.getString("TerrainSeaColor", ""), GTColor(0, 0, 1).toString());
    EXPECT_EQ(props.getString("SelectionColor", ""), GTColor(1, 1, 0).toString());
    EXPECT_EQ(props.getString("AltitudeSource", ""), "0");
    EXPECT_EQ(props.getString("AltitudeQNH", ""), "1013.25");
    EXPECT_EQ(props.getString("TerrainGradient", ""), t->getColorGradient().toString());
    EXPECT_EQ(t->getColorGradient().getNumColors(), 4);
    EXPECT_EQ(props.getString("VarioGradient", ""), t->getTrackTemplate().getVarioGradient().toString());
    // The templates' own keys are only read, never written.
    EXPECT_FALSE(props.containsKey("TrackSelectedColor"));
    EXPECT_FLOAT_EQ(t->getTrackTemplate().getPointSize(), 7.0f);
    EXPECT_EQ(t->getWaypointTemplate().getSymbol(), WaypointsRender::DoubleCone);
    EXPECT_THROW(SceneTemplates(settings, props), IllegalArgumentException) << "a second registration";
}

TEST_F(SceneTemplatesTest, StoredValuesReachTheTemplatesAndTheAltitudeChoice) {
    props.set("VarioGradient", "{ {-5 , {0, 0, 0}}, {5 , {1, 1, 1}} }");
    props.set("AltitudeSource", "1");
    props.set("AltitudeQNH", "990");
    props.set("TrackColorUsingVario", "TRUE");
    props.set("WaypointColor", "{0,0.5,1}");
    auto t = loaded();
    EXPECT_EQ(t->getTrackTemplate().getVarioGradient().getNumColors(), 2);
    EXPECT_TRUE(t->getTrackTemplate().isUsingVarioGradient());
    EXPECT_FLOAT_EQ(t->getWaypointTemplate().getColor()[1], 0.5f);
    EXPECT_EQ(AltitudeChoice::current().source, AltitudeSource::Pressure);
    EXPECT_FLOAT_EQ(AltitudeChoice::current().qnh, 990.0f);
    EXPECT_EQ(t->getAltitudeSource(), AltitudeSource::Pressure);
}

// Stored values that name no source or no weather give the defaults, stored back.
TEST_F(SceneTemplatesTest, UnknownAltitudeValuesGiveTheDefaults) {
    struct Case {
        const char *source, *qnh;
        AltitudeSource expected;
        const char* storedSource;
    };
    for (const Case& c : {Case{"7", "849", AltitudeSource::Gnss, "0"}, Case{"-1", "1100.5", AltitudeSource::Gnss, "0"},
                          Case{"1", "2000", AltitudeSource::Pressure, "1"}}) {
        SCOPED_TRACE(std::string(c.source) + " " + c.qnh);
        GTProperties p{"", false};
        GTSettings s{p};
        p.set("AltitudeSource", c.source);
        p.set("AltitudeQNH", c.qnh);
        SceneTemplates t(s, p);
        s.loadSettings();
        t.settingsLoaded();
        s.saveSettings();
        EXPECT_EQ(AltitudeChoice::current().source, c.expected);
        EXPECT_FLOAT_EQ(AltitudeChoice::current().qnh, STANDARD_QNH);
        EXPECT_EQ(p.getString("AltitudeSource", ""), c.storedSource);
        EXPECT_EQ(p.getString("AltitudeQNH", ""), "1013.25");
    }
}

TEST_F(SceneTemplatesTest, BadColourTextInATemplateKeyThrows) {
    props.set("WaypointColor", "magenta");
    EXPECT_THROW(SceneTemplates(settings, props), BadDataException);
}

TEST_F(SceneTemplatesTest, AltitudeSourceReachesEveryTrackRendererWithATrack) {
    auto t = loaded();
    Track track;
    for (int i = 0; i < 3; ++i) track.push_back(new TrackPoint(1000 + i, 45.0f, 6.0f, 1000.0f + i));
    track.setPressureAltitudes({900.0f, 901.0f, 902.0f});
    TrackRender withTrack, withoutTrack;
    withTrack.setTrack(&track);
    BoxObject other;
    const std::list<WorldObject*> objects = {&other, &withoutTrack, &withTrack};

    t->setAltitudeSource(AltitudeSource::Pressure, 1030.0f, objects);
    EXPECT_FLOAT_EQ(static_cast<float>(track[1]->getPosition().getAlt()), qnhCorrectedAltitude(901.0f, 1030.0f));
    EXPECT_EQ(AltitudeChoice::current().source, AltitudeSource::Pressure);
    EXPECT_FLOAT_EQ(t->getAltitudeQnh(), 1030.0f);

    // A QNH that is no weather corrects nothing.
    t->setAltitudeSource(AltitudeSource::Pressure, 20.0f, objects);
    EXPECT_FLOAT_EQ(static_cast<float>(track[1]->getPosition().getAlt()), 901.0f);
    EXPECT_FLOAT_EQ(t->getAltitudeQnh(), STANDARD_QNH);

    t->setAltitudeSource(AltitudeSource::Gnss, STANDARD_QNH, objects);
    EXPECT_FLOAT_EQ(static_cast<float>(track[1]->getPosition().getAlt()), 1001.0f);
    settings.saveSettings();
    EXPECT_EQ(props.getString("AltitudeSource", ""), "0");
}

TEST_F(SceneTemplatesTest, TemplatesGoOnlyToRenderersOfTheirKind) {
    auto t = loaded();
    TrackRender given;
    given.setSelectedWidth(6);
    GTColorGradient vario;
    vario.addColor(GTColor(0, 0, 0), -1);
    vario.addColor(GTColor(1, 1, 1), 1);
    given.setVarioGradient(vario);
    t->setTrackTemplate(given);
    settings.saveSettings();
    EXPECT_EQ(props.getString("VarioGradient", ""), vario.toString());

    TrackRender track;
    WaypointsRender waypoints;
    BoxObject other;
    t->getWaypointTemplate().setSize(11);
    const std::list<WorldObject*> objects = {&other, &track, &waypoints};
    t->applyTrackTemplate(objects);
    EXPECT_FLOAT_EQ(track.getSelectedWidth(), 6.0f);
    EXPECT_EQ(track.getVarioGradient().getNumColors(), 2);
    EXPECT_NE(waypoints.getSize(), 11.0f);
    t->applyWaypointTemplate(objects);
    EXPECT_FLOAT_EQ(waypoints.getSize(), 11.0f);
}
