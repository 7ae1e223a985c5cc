#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Analysis/PlaybackStep.h"
#include "Analysis/ReplayClock.h"
#include "AnalysisTestSupport.h"

using analysistest::makeTrack;

TEST(PlaybackStep, StepsByTheSkipAndStopsAtTheLastFix) {
    // Ten fixes from the first with a step of 4: 4, 8, 9, then the end.
    std::vector<unsigned> visited;
    unsigned current = 0;
    for (int tick = 0; tick < 10; ++tick) {
        const PlaybackStep s = PlaybackStep::after(10, current, 4);
        if (s.stop) break;
        current = s.next;
        visited.push_back(current);
    }
    EXPECT_EQ(visited, (std::vector<unsigned>{4, 8, 9}));
    EXPECT_TRUE(PlaybackStep::after(10, 9, 1).stop);
    EXPECT_TRUE(PlaybackStep::after(0, 0, 1).stop);
    EXPECT_EQ(PlaybackStep::after(10, 3, 0).next, 4u);   // never stands still
    EXPECT_EQ(PlaybackStep::after(10, 20, 1).next, 9u);  // a selection past the end comes back
    EXPECT_EQ(PlaybackStep::after(10, 8, 1000).next, 9u);
}

TEST(PlaybackStep, CameraLooksAlongOrAgainstTheCourse) {
    FollowAngles a;
    ASSERT_TRUE(FollowAngles::along(90, true, 30, a));
    EXPECT_FLOAT_EQ(a.theta, 90);
    EXPECT_FLOAT_EQ(a.phi, 330);
    ASSERT_TRUE(FollowAngles::along(90, false, 30, a));
    EXPECT_FLOAT_EQ(a.theta, 270);
    ASSERT_TRUE(FollowAngles::along(270, false, 10, a));
    EXPECT_FLOAT_EQ(a.theta, 450);
    EXPECT_FLOAT_EQ(a.phi, 350);
    EXPECT_FALSE(FollowAngles::along(NAN, true, 30, a));
    EXPECT_FLOAT_EQ(a.theta, 450);  // unchanged
}

TEST(ReplayClock, OverlappingFlightsShowTheirFixAtOrBeforeTheCommonTime) {
    auto replayed = makeTrack({{100, 45, 6, 1000}, {200, 45, 6, 1000}, {300, 45, 6, 1000}});
    auto later = makeTrack({{250, 45, 6, 900}, {260, 45, 6, 900}, {400, 45, 6, 900}});
    auto touching = makeTrack({{300, 45, 6, 900}, {350, 45, 6, 900}});
    auto before = makeTrack({{0, 45, 6, 900}, {99, 45, 6, 900}});
    auto empty = makeTrack({});
    EXPECT_TRUE(ReplayClock::overlaps(*replayed, *later));
    EXPECT_TRUE(ReplayClock::overlaps(*replayed, *touching));
    EXPECT_FALSE(ReplayClock::overlaps(*replayed, *before));
    EXPECT_FALSE(ReplayClock::overlaps(*replayed, *empty));

    const struct {
        long long time;
        int fix;
    } cases[] = {{249, -1}, {250, 0}, {259, 0}, {260, 1}, {399, 1}, {400, 2}, {100000, 2}};
    for (const auto& c : cases) EXPECT_EQ(ReplayClock::fixAtOrBefore(*later, c.time), c.fix) << c.time;
    EXPECT_EQ(ReplayClock::fixAtOrBefore(*empty, 10), -1);
}
