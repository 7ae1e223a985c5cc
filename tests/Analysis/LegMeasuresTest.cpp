#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Analysis/LegMeasures.h"
#include "Analysis/ReadoutText.h"
#include "AnalysisTestSupport.h"
#include "Waypoint/Waypoint.h"

using analysistest::makeTrack;

namespace {
const float NaN = std::numeric_limits<float>::quiet_NaN();

// Fixes 60 s apart going north, climbing 10 m then sinking 100 m a minute; fix 4 shares
// fix 3's time and altitude, fix 5 has no altitude.
std::unique_ptr<Track> flight() {
    return makeTrack({{0, 45.00, 6, 1000},
                      {60, 45.01, 6, 1010},
                      {120, 45.02, 6, 910},
                      {180, 45.03, 6, 810},
                      {180, 45.04, 6, 810},
                      {240, 45.05, 6, NaN}});
}
}  // namespace

TEST(LegMeasures, TwoFixesOfOneTrackGiveTheCoresStatistics) {
    auto t = flight();
    analysistest::Units u;
    const LegMeasures leg(*(*t)[0], *(*t)[3]);
    ASSERT_TRUE(leg.onOneTrack());
    const double dist = (*t)[0]->getPosition().distTo((*t)[3]->getPosition());
    EXPECT_EQ(leg.text(LegMeasures::Distance, u.units), u.units.getDistanceUnit().format(dist, 5));
    EXPECT_EQ(leg.text(LegMeasures::Course, u.units), "0 \u00b0");
    EXPECT_EQ(leg.text(LegMeasures::GlideRatio, u.units), formatSignificant(dist / 190.0, 6));
    EXPECT_EQ(leg.text(LegMeasures::HeightDifference, u.units), "-190 m");
    EXPECT_EQ(leg.text(LegMeasures::TrackDistance, u.units),
              u.units.getDistanceUnit().format(t->getDistanceAlongTrack(0, 3), 5));
    EXPECT_EQ(leg.text(LegMeasures::Duration, u.units), "0:03:00");
    EXPECT_EQ(leg.text(LegMeasures::AverageSpeed, u.units), u.units.getSpeedUnit().format(t->getAverageSpeed(0, 3), 5));
    EXPECT_EQ(leg.text(LegMeasures::LegSpeed, u.units), u.units.getSpeedUnit().format(t->getLegSpeed(0, 3), 5));
    EXPECT_EQ(leg.text(LegMeasures::AverageVerticalSpeed, u.units), "-1.0556 m/s");
    EXPECT_EQ(leg.text(LegMeasures::AccumulatedClimb, u.units), "10 m");
    EXPECT_EQ(leg.text(LegMeasures::AccumulatedDescent, u.units), "200 m");
    EXPECT_EQ(leg.text(LegMeasures::COUNT, u.units), "");
    EXPECT_EQ(leg.text(-1, u.units), "");

    // Linked the other way round (later fix selected first): the same leg, every measure
    // from the earlier fix to the later one.
    const LegMeasures back(*(*t)[3], *(*t)[0]);
    EXPECT_TRUE(back.inTimeOrder());
    EXPECT_EQ(back.fromFix(), 0u);
    EXPECT_EQ(back.toFix(), 3u);
    for (int m = 0; m < LegMeasures::COUNT; ++m)
        EXPECT_EQ(back.text(m, u.units), leg.text(m, u.units)) << LegMeasures::LABELS[m];
    EXPECT_EQ(back.getHeightDifference(), -190.0);
    EXPECT_EQ(back.getCourse(), leg.getCourse());
}

TEST(LegMeasures, TwoFixesRunFromTheEarlierWhicheverWasPickedFirst) {
    auto t = flight();
    auto other = makeTrack({{30, 45.5, 6.5, 500}, {90, 45.6, 6.5, 400}});
    analysistest::Units u;
    // Between two tracks, the later fix selected first: from the earlier fix all the same.
    const LegMeasures apart(*(*other)[1], *(*t)[0]);
    EXPECT_TRUE(apart.inTimeOrder());
    EXPECT_EQ(apart.text(LegMeasures::HeightDifference, u.units), "-600 m");
    EXPECT_EQ(apart.text(LegMeasures::Course, u.units),
              LegMeasures(*(*t)[0], *(*other)[1]).text(LegMeasures::Course, u.units));
    // A waypoint has no time: the leg runs from the selected place to the linked one.
    const WaypointImpl summit("Summit", GTCoordinates(45.0, 6.01, 1500));
    const LegMeasures fromSummit(summit, *(*t)[2]);
    EXPECT_FALSE(fromSummit.inTimeOrder());
    EXPECT_EQ(fromSummit.text(LegMeasures::HeightDifference, u.units), "-590 m");
    EXPECT_EQ(LegMeasures(*(*t)[2], summit).text(LegMeasures::HeightDifference, u.units), "590 m");
}

// A fix is named as the track page numbers it, from 1; a waypoint by its name.
TEST(LegMeasures, EndsAreNamedAsTheTrackPageNumbersFixes) {
    auto t = flight();
    auto other = makeTrack({{30, 45.5, 6.5, 500}, {90, 45.6, 6.5, 400}});
    const WaypointImpl summit("Summit", GTCoordinates(45.0, 6.01, 1500));
    TrackPoint loose(0, 45.0f, 6.0f);
    struct Case {
        const Waypoint& selected;
        const Waypoint& linked;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {*(*t)[0], *(*t)[3], "Point 1", "Point 4"},     {*(*t)[5], *(*t)[1], "Point 2", "Point 6"},
        {*(*other)[1], *(*t)[0], "Point 1", "Point 2"}, {summit, *(*t)[2], "Summit", "Point 3"},
        {*(*t)[2], summit, "Point 3", "Summit"},        {summit, loose, "Summit", "Point"},
    };
    for (const Case& c : cases) {
        const LegMeasures leg(c.selected, c.linked);
        EXPECT_EQ(leg.fromName(), c.from);
        EXPECT_EQ(leg.toName(), c.to);
    }
}

TEST(LegMeasures, WhatCannotBeComputedIsMissingOrHasNoDivisor) {
    auto t = flight();
    auto other = makeTrack({{0, 45.5, 6.5, 500}, {60, 45.6, 6.5, 400}});
    analysistest::Units u;
    // Two tracks: the along-track measures have no value.
    const LegMeasures apart(*(*t)[0], *(*other)[1]);
    EXPECT_FALSE(apart.onOneTrack());
    EXPECT_EQ(apart.text(LegMeasures::HeightDifference, u.units), "-600 m");
    EXPECT_NE(apart.text(LegMeasures::GlideRatio, u.units), "--");
    for (int m = LegMeasures::TrackDistance; m < LegMeasures::COUNT; ++m)
        EXPECT_EQ(apart.text(m, u.units), "--") << LegMeasures::LABELS[m];
    // A level leg over no time: the ratio and the rates would divide by zero.
    const LegMeasures level(*(*t)[3], *(*t)[4]);
    EXPECT_EQ(level.text(LegMeasures::GlideRatio, u.units), "-");
    EXPECT_EQ(level.text(LegMeasures::AverageSpeed, u.units), "-");
    EXPECT_EQ(level.text(LegMeasures::LegSpeed, u.units), "-");
    EXPECT_EQ(level.text(LegMeasures::AverageVerticalSpeed, u.units), "-");
    EXPECT_EQ(level.text(LegMeasures::Duration, u.units), "0:00:00");
    // An end without altitude.
    const LegMeasures noAltitude(*(*t)[2], *(*t)[5]);
    EXPECT_EQ(noAltitude.text(LegMeasures::GlideRatio, u.units), "--");
    EXPECT_EQ(noAltitude.text(LegMeasures::HeightDifference, u.units), "--");
    EXPECT_EQ(noAltitude.text(LegMeasures::AverageVerticalSpeed, u.units), "--");
    EXPECT_EQ(noAltitude.text(LegMeasures::AccumulatedClimb, u.units), "--");
    EXPECT_NE(noAltitude.text(LegMeasures::AverageSpeed, u.units), "--");
    // A waypoint and a fix: the four measures between positions only.
    const WaypointImpl summit("Summit", GTCoordinates(45.0, 6.01, 1500));
    const LegMeasures toSummit(*(*t)[0], summit);
    EXPECT_FALSE(toSummit.onOneTrack());
    EXPECT_EQ(toSummit.text(LegMeasures::Course, u.units), "90 \u00b0");
    EXPECT_EQ(toSummit.text(LegMeasures::HeightDifference, u.units), "500 m");
    EXPECT_EQ(toSummit.text(LegMeasures::Duration, u.units), "--");
}

TEST(LegMeasures, StoredRowsAreCheckedBeforeUse) {
    using Rows = LegMeasures::Rows;
    EXPECT_EQ(LegMeasures::rowsFrom({}), LegMeasures::DEFAULT_ROWS);
    EXPECT_EQ(LegMeasures::rowsFrom({1, 2, 3}), LegMeasures::DEFAULT_ROWS);
    EXPECT_EQ(LegMeasures::rowsFrom({10, 9, 8, 7, 6}), (Rows{10, 9, 8, 7, 6}));
    EXPECT_EQ(LegMeasures::rowsFrom({10, -1, 11, 7, 6}), (Rows{10, 1, 2, 7, 6}));
    EXPECT_STREQ(LegMeasures::LABELS[0], "Dst :");
    EXPECT_STREQ(LegMeasures::LABELS[10], "Acc. Desc.:");
}
