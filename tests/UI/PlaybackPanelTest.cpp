// Playback in the running application: each tick moves the selected fix by the step and
// centres the camera on it, turned along the course; the panels follow; flights that
// overlap in time keep the same clock; the menu entries follow the state.
#include "Analysis/ReplayClock.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "UI/FlightAppFixture.h"
#include "UI/Panels/PlaybackController.h"
#include "UI/Panels/SVGraphController.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/QtTestEnvironment.h"
#include "UI/Widgets/GTGraphView.h"
#include "World/TrackRender.h"
#include "World/World3D.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <vector>

class PlaybackPanel : public FlightAppTest {
  protected:
    void TearDown() override {
        if (app && playback()->isPlaying()) playback()->stopPlay();
    }
};

TEST_F(PlaybackPanel, EachTickStepsTheFixAndCentresTheCamera) {
    SVNSDocument* a = document("shortA.igc");
    const Track& track = *trackOf(a);
    TrackRender* render = renderOf(a);
    vm().selectObject(render, 0);
    playback()->changeSkip(4);
    playback()->followControl()->setChecked(true);
    playback()->tiltControl()->setValue(30);
    playback()->spanControl()->setValue(1);
    playback()->forwardControl()->setChecked(true);
    const float distance = vm().getWorld3D()->getView().distance;
    // Ten fixes from the first with a step of 4: 4, 8, 9, then the end.
    std::vector<unsigned> visited;
    for (int tick = 0; tick < 4; ++tick) {
        playback()->playBack();
        if (visited.empty() || visited.back() != render->getSelectedPoint())
            visited.push_back(render->getSelectedPoint());
        const WorldView& camera = vm().getWorld3D()->getView();
        const GTPoint centre = vm().getProjection().project(track[render->getSelectedPoint()]->getPosition());
        EXPECT_NEAR(camera.centerX, centre.x, 0.5);
        EXPECT_NEAR(camera.centerY, centre.y, 0.5);
        // Flying due north, looking forward, tilted by 30 degrees; the zoom stays.
        const float turned = std::fmod(camera.theta + 360.0f, 360.0f);
        EXPECT_LT(std::min(turned, 360.0f - turned), 0.5f) << camera.theta;
        EXPECT_FLOAT_EQ(camera.phi, 330);
        EXPECT_FLOAT_EQ(camera.distance, distance);
    }
    EXPECT_EQ(visited, (std::vector<unsigned>{4, 8, 9}));
    // The panels moved with it.
    EXPECT_EQ(graph()->graphView()->selectedPoint(), 9);
    EXPECT_EQ(info()->currentPage(), TrackInfoController::TrackPage);

    // Looking back turns the camera round.
    vm().selectObject(render, 0);
    playback()->findChild<QRadioButton*>("lookBackward")->setChecked(true);
    playback()->playBack();
    EXPECT_NEAR(std::fmod(vm().getWorld3D()->getView().theta + 360.0f, 360.0f), 180.0f, 0.5f);
    playback()->forwardControl()->setChecked(true);
    playback()->changeSkip(1);
    vm().reset3DView();
}

TEST_F(PlaybackPanel, TheTimerPlaysToTheEndAndTheMenuFollowsTheState) {
    TrackRender* render = renderOf(document("shortA.igc"));
    QPushButton* button = playback()->findChild<QPushButton*>("playButton");
    vm().selectObject(nullptr, 0);
    EXPECT_FALSE(playback()->playAction()->isEnabled());
    EXPECT_FALSE(playback()->stopAction()->isEnabled());
    vm().selectObject(render, 0);
    EXPECT_TRUE(playback()->playAction()->isEnabled());
    playback()->followControl()->setChecked(false);
    playback()->changeSkip(2);

    playback()->playAction()->trigger();
    EXPECT_TRUE(playback()->isPlaying());
    EXPECT_EQ(button->text(), "Stop");
    EXPECT_FALSE(playback()->playAction()->isEnabled());
    EXPECT_TRUE(playback()->stopAction()->isEnabled());
    EXPECT_TRUE(uitest::waitUntil([&] { return !playback()->isPlaying(); })) << "playback did not end";
    EXPECT_EQ(render->getSelectedPoint(), 9u);
    EXPECT_EQ(button->text(), "Play");
    EXPECT_TRUE(playback()->playAction()->isEnabled());
    EXPECT_FALSE(playback()->stopAction()->isEnabled());

    // Started on the last fix, playback stops at its first tick without moving.
    playback()->startPlay();
    EXPECT_TRUE(uitest::waitUntil([&] { return !playback()->isPlaying(); }));
    EXPECT_EQ(render->getSelectedPoint(), 9u);

    // Choosing something else while playing stops it at the next tick.
    vm().selectObject(render, 0);
    playback()->changeSkip(1);
    playback()->startPlay();
    vm().selectObject(nullptr, 0);
    playback()->playBack();
    EXPECT_FALSE(playback()->isPlaying());
    playback()->followControl()->setChecked(true);
}

TEST_F(PlaybackPanel, OverlappingFlightsKeepTheSameClock) {
    SVNSDocument* a = document("shortA.igc");
    const Track& replayedTrack = *trackOf(a);
    TrackRender* replayed = renderOf(a);
    TrackRender* b = renderOf(document("shortB.igc"));
    TrackRender* real = renderOf(flightDoc());
    vm().selectObject(replayed, 0);
    playback()->followControl()->setChecked(false);
    playback()->companionsControl()->setChecked(true);
    playback()->changeSkip(1);
    playback()->startPlay();
    playback()->stopPlay();  // the clock runs tick by tick below
    for (int tick = 0; tick < 9; ++tick) {
        playback()->playBack();
        const long long now = replayedTrack[replayed->getSelectedPoint()]->time;
        // Flight B started 5 s after A: at 12:00:00 it has no fix yet.
        EXPECT_EQ(b->getReplayPoint(), ReplayClock::fixAtOrBefore(*b->getTrack(), now)) << now;
        EXPECT_EQ(real->getReplayPoint(), ReplayClock::fixAtOrBefore(*real->getTrack(), now)) << now;
    }
    EXPECT_EQ(replayed->getSelectedPoint(), 9u);
    EXPECT_EQ(b->getReplayPoint(), 4);  // its fix of 12:01:25 at 12:01:30
    EXPECT_GE(real->getReplayPoint(), 0);
    // Paused, the other flights follow a fix chosen on the replayed one.
    vm().selectObject(replayed, 3);
    EXPECT_EQ(b->getReplayPoint(), 1);  // 12:00:25 at 12:00:30
    // Another selection ends the common clock.
    vm().selectObject(real, 0);
    EXPECT_EQ(b->getReplayPoint(), -1);
    EXPECT_EQ(replayed->getReplayPoint(), -1);
    playback()->followControl()->setChecked(true);
}
