// The information panel's cross-country box on the real flight: the claim the core scores
// under the chosen league, the route drawn in the 3D view while the track is selected.
#include "Analysis/XCScore.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "UI/FlightAppFixture.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/Panels/XCAnalysisBox.h"
#include "UI/QtTestEnvironment.h"
#include "World/RouteRender.h"
#include "World/World3D.h"

#include <QCheckBox>
#include <QTableWidget>

#include <algorithm>

namespace {

// Helpers shared by both tests; the box is the cross-country part of the information panel.
class CrossCountryBox : public FlightAppTest {
  protected:
    static XCAnalysisBox* box() { return info()->crossCountry(); }
    static bool routeInScene() {
        // A non-null route alone is not enough: it must also be among the 3D world's objects to
        // count as drawn.
        const auto& objects = vm().getWorld3D()->getObjects();
        const RouteRender* r = box()->drawnRoute();
        return r && std::find(objects.begin(), objects.end(), r) != objects.end();
    }
    static void waitForResult() {
        // Scoring runs in the background after a selection, so results are read only once the box
        // stops computing.
        ASSERT_TRUE(uitest::waitUntil([] { return !box()->isComputing(); })) << "scoring never finished";
    }
};

TEST_F(CrossCountryBox, ShowsTheCoresClaimForEachLeagueAndDrawsItsRoute) {
    const Track& t = *trackOf(flightDoc());
    for (const char* league : {"xcontest", "ffvl"}) {
        SCOPED_TRACE(league);
        // The league is set before the track is selected, so the scoring that the selection starts
        // uses it.
        box()->setRules(league);
        vm().selectObject(renderOf(flightDoc()), 0);
        waitForResult();
        XCRules rules;
        ASSERT_TRUE(XCRules::byName(league, rules));
        // The same track is scored directly with the same league rules, and the box must show that
        // best claim.
        const XCScore expected = scoreCrossCountry(t, rules);
        ASSERT_NE(expected.best(), nullptr);
        const XCClaim* shown = box()->analysis().score.best();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->type.code, expected.best()->type.code);
        EXPECT_DOUBLE_EQ(shown->score, expected.best()->score);
        EXPECT_TRUE(box()->claimText().startsWith(QString::fromStdString(expected.best()->type.name)))
            << box()->claimText().toStdString();
        // The types table has one row per claim the core returned.
        EXPECT_EQ(box()->findChild<QTableWidget*>("xcTypes")->rowCount(), static_cast<int>(expected.claims.size()));
        EXPECT_TRUE(routeInScene());
    }
}

TEST_F(CrossCountryBox, RouteLeavesTheSceneWhenHiddenOrNothingIsSelected) {
    vm().selectObject(renderOf(flightDoc()), 0);
    waitForResult();
    ASSERT_TRUE(routeInScene());
    auto* show = box()->findChild<QCheckBox*>("xcShowRoute");
    // Unchecking removes the route at once, without any waiting.
    show->setChecked(false);
    EXPECT_EQ(box()->drawnRoute(), nullptr);
    show->setChecked(true);
    EXPECT_TRUE(routeInScene());
    // Clearing the selection also clears the route and the claim text.
    vm().selectObject(nullptr, 0);
    EXPECT_EQ(box()->drawnRoute(), nullptr);
    EXPECT_TRUE(box()->claimText().isEmpty());
    // Another track: its own claim, not the last one's.
    box()->setRules("ffvl");
    vm().selectObject(renderOf(document("shortA.igc")), 0);
    waitForResult();
    // XCRules::ffvl() is the rule set the box chose by the name "ffvl", so the scores must agree.
    const XCScore expected = scoreCrossCountry(*trackOf(document("shortA.igc")), XCRules::ffvl());
    ASSERT_NE(box()->analysis().score.best(), nullptr);
    EXPECT_DOUBLE_EQ(box()->analysis().score.best()->score, expected.best()->score);
    EXPECT_TRUE(routeInScene());
}

}  // namespace
