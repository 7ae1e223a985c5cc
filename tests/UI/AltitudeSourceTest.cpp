// View > Pressure Altitudes in the running application: the scene, the information panel
// and the graph change to the barometer's altitudes (with the stored QNH) and back, and the
// choice is kept in the settings.
#include "Analysis/GraphSeries.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "Tracks/Track.h"
#include "UI/App/MainWindow.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/FlightAppFixture.h"
#include "UI/Panels/SVGraphController.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/QtTestEnvironment.h"
#include "World/TrackRender.h"

#include <QAction>
#include <QLabel>

#include <cmath>

namespace {

struct Shown {
    QString highest;
    QString graphValue;
    double sceneHeight;
};

}  // namespace

class AltitudeSourceMenu : public FlightAppTest {
  protected:
    // Without the generated flight there is no application to reset.
    void TearDown() override {
        if (app) vm().setAltitudeSource(AltitudeSource::Gnss, STANDARD_QNH);
    }

    static Shown shownAt(unsigned fix) {
        return {info()->findChild<QLabel*>("flightHighest")->text(), graph()->valuesAt(static_cast<int>(fix)),
                renderOf(flightDoc())->getScenePoint(fix, true).z};
    }
};

TEST_F(AltitudeSourceMenu, ScenePanelAndGraphFollowTheChosenAltitude) {
    Track& track = *trackOf(flightDoc());
    ASSERT_TRUE(track.hasPressureAltitudes());
    TrackRender* render = renderOf(flightDoc());
    vm().selectObject(render, 0);
    graph()->setSeries(GraphSeriesKind::Altitude);
    QAction* action = window()->findChild<QAction*>("pressureAltitudesAction");
    ASSERT_NE(action, nullptr);
    ASSERT_FALSE(action->isChecked());

    const unsigned fix = static_cast<unsigned>(track.size() / 2);
    const float gnss = track[fix]->alt;
    const Shown before = shownAt(fix);
    const bool wasEdited = flightDoc()->isEdited();
    // A QNH stored earlier (the preferences panel will set it) applies to the pressure altitudes.
    vm().setAltitudeSource(AltitudeSource::Gnss, 1020.0f);
    action->trigger();

    EXPECT_EQ(track.getShownAltitudes(), AltitudeSource::Pressure);
    const float pressure = qnhCorrectedAltitude(track.getPressureAltitude(fix), 1020.0f);
    EXPECT_FLOAT_EQ(track[fix]->alt, pressure);
    ASSERT_GT(std::abs(pressure - gnss), 1.0f);
    const Shown after = shownAt(fix);
    EXPECT_NE(after.highest, before.highest);
    EXPECT_NE(after.graphValue, before.graphValue);
    const double rise = (pressure - gnss) * vm().getAltitudeZoomFactor();
    EXPECT_NEAR(after.sceneHeight - before.sceneHeight, rise, 0.01 * std::abs(rise) + 0.1);
    EXPECT_EQ(Skyvell::handle().getPreferences().getString("AltitudeSource", ""), "1");
    // A view of the data, not an edit: the document has nothing new to save.
    EXPECT_EQ(flightDoc()->isEdited(), wasEdited);

    action->trigger();
    EXPECT_EQ(track.getShownAltitudes(), AltitudeSource::Gnss);
    EXPECT_FLOAT_EQ(track[fix]->alt, gnss);
    const Shown back = shownAt(fix);
    EXPECT_EQ(back.highest, before.highest);
    EXPECT_EQ(back.graphValue, before.graphValue);
    EXPECT_DOUBLE_EQ(back.sceneHeight, before.sceneHeight);
    EXPECT_EQ(Skyvell::handle().getPreferences().getString("AltitudeSource", ""), "0");
}
