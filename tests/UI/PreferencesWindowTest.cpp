// The preferences window in the running application: a unit chosen in a list rewrites every
// number the panels show, Revert brings back the stored units, Save writes the settings
// file, closing with changes asks first, and a chosen time zone rewrites the times.
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "Toolkit/GTProperties.h"
#include "Tracks/Track.h"
#include "UI/App/Controller.h"
#include "UI/App/MainWindow.h"
#include "UI/FlightAppFixture.h"
#include "UI/Panels/PrefController.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/QtTestEnvironment.h"
#include "World/Terrain.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeZone>

namespace {
QAction* menuItem(MainWindow* w, const char* name) {
    for (QAction* top : w->menuBar()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->objectName() == name) return a;
    return nullptr;
}
}  // namespace

class PreferencesWindow : public FlightAppTest {
  protected:
    void SetUp() override {
        FlightAppTest::SetUp();
        if (HasFatalFailure()) return;
        QAction* open = menuItem(window(), "preferencesAction");
        ASSERT_TRUE(open) << "no Preferences item in the menus";
        open->trigger();
        panel = window()->controller()->preferencesPanel();
        ASSERT_TRUE(panel && panel->isVisible());
        // A fix of the flight is selected, so that the panels show numbers.
        vm().selectObject(renderOf(flightDoc()), static_cast<unsigned>(trackOf(flightDoc())->size() / 2));
    }
    void TearDown() override {
        if (panel && panel->hasUnsavedModifications()) panel->findChild<QPushButton*>("revertB")->click();
        if (panel) panel->hide();
    }
    // The texts of every label of the docked panels.
    static QStringList panelTexts() {
        QStringList texts;
        for (QDockWidget* dock : window()->findChildren<QDockWidget*>())
            for (QLabel* label : dock->findChildren<QLabel*>())
                if (!label->text().isEmpty()) texts << label->text();
        return texts;
    }
    // Chooses the next item of a list with the keyboard, as the user does.
    static void chooseNext(QComboBox* box, int times = 1) {
        box->setFocus();
        for (int i = 0; i < times; ++i) QTest::keyClick(box, Qt::Key_Down);
    }
    // Clicks a radio button on its indicator (a click beyond its text is not its own).
    static void clickRadio(const char* name) {
        auto* button = window()->controller()->preferencesPanel()->findChild<QRadioButton*>(name);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }
    static QString shown(const char* name) {
        auto* label = info()->findChild<QLabel*>(name);
        return label ? label->text() : QString("<no %1>").arg(name);
    }

    PrefController* panel = nullptr;
};

TEST_F(PreferencesWindow, AUnitChangeRewritesEveryNumberAndRevertRestoresIt) {
    auto* revert = panel->findChild<QPushButton*>("revertB");
    auto* save = panel->findChild<QPushButton*>("saveB");
    EXPECT_FALSE(revert->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    const QStringList before = panelTexts();
    const int inFeet = static_cast<int>(before.filter(QRegularExpression(" ft$")).size());
    const int inKnots = static_cast<int>(before.filter(" kt").size());
    ASSERT_GE(inFeet, 3) << before.join(" | ").toStdString();
    ASSERT_GE(inKnots, 1) << before.join(" | ").toStdString();

    chooseNext(panel->findChild<QComboBox*>("altitudePopup"));  // Feet -> Meters
    chooseNext(panel->findChild<QComboBox*>("speedPopup"));     // Knots -> km/h
    EXPECT_EQ(units->getAltitudeUnit().getName(), "Meters");
    EXPECT_EQ(units->getSpeedUnit().getName(), "Kilometers per hour");
    EXPECT_TRUE(revert->isEnabled());
    EXPECT_TRUE(save->isEnabled());
    const QStringList after = panelTexts();
    EXPECT_TRUE(after.filter(QRegularExpression(" ft$")).isEmpty()) << after.join(" | ").toStdString();
    EXPECT_TRUE(after.filter(" kt").isEmpty()) << after.join(" | ").toStdString();
    EXPECT_GE(after.filter(QRegularExpression(" m$")).size(), inFeet);
    EXPECT_GE(after.filter(" km/h").size(), inKnots);

    QTest::mouseClick(revert, Qt::LeftButton);
    EXPECT_EQ(units->getAltitudeUnit().getName(), "Feet");
    EXPECT_EQ(units->getSpeedUnit().getName(), "Knots");
    EXPECT_EQ(panelTexts(), before);
    EXPECT_EQ(panel->findChild<QComboBox*>("altitudePopup")->currentText(), "Feet");
    EXPECT_FALSE(revert->isEnabled());
    EXPECT_FALSE(save->isEnabled());
}

TEST_F(PreferencesWindow, ClosingWithChangesAsksAndSaveWritesTheSettingsFile) {
    chooseNext(panel->findChild<QComboBox*>("distancePopup"));  // Nautic miles -> Feet
    {
        uitest::MessageBoxAnswerer no("No");
        panel->close();
        ASSERT_TRUE(uitest::waitUntil([&] { return no.answered(); }));
        EXPECT_EQ(no.text, PrefController::CLOSE_QUESTION);
    }
    EXPECT_TRUE(panel->isVisible());

    QTest::mouseClick(panel->findChild<QPushButton*>("saveB"), Qt::LeftButton);
    EXPECT_FALSE(panel->hasUnsavedModifications());
    GTProperties stored(Skyvell::handle().getPrefsFile(), false);
    stored.read();
    EXPECT_EQ(stored.getString("UnitDistance", ""), "{ \"Feet\", \"ft\", 3.28084 }");
    panel->close();  // nothing left unsaved: no question
    EXPECT_FALSE(panel->isVisible());

    // Back to the default for the tests that follow in this process.
    window()->controller()->openPreferences();
    auto* distance = panel->findChild<QComboBox*>("distancePopup");
    distance->setFocus();
    QTest::keyClick(distance, Qt::Key_Up);
    QTest::mouseClick(panel->findChild<QPushButton*>("saveB"), Qt::LeftButton);
    EXPECT_EQ(units->getDistanceUnit().getName(), "Nautic miles");
}

TEST_F(PreferencesWindow, FullTerrainDetailDrawsTheTilesAndRevertBringsBackTheGrid) {
    Terrain* terrain = vm().getTerrain();
    ASSERT_TRUE(terrain && terrain->isAreaLoaded());
    auto* detail = panel->findChild<QComboBox*>("terrainDetail");
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->currentText(), "Grid");
    chooseNext(detail);  // Grid -> Full
    EXPECT_EQ(terrain->getDetail(), Terrain::Full);
    // The view redraws with the tiles, finer ones coming as the worker builds them.
    ASSERT_TRUE(uitest::waitUntil([&] { return terrain->getTrianglesDrawn() > 0; }));
    ASSERT_TRUE(uitest::waitUntil([&] { return !terrain->tilesPending(); }));
    EXPECT_GT(terrain->getTrianglesDrawn(), 2 * 64 * 64);
    QTest::mouseClick(panel->findChild<QPushButton*>("revertB"), Qt::LeftButton);
    EXPECT_EQ(terrain->getDetail(), Terrain::Grid);
    EXPECT_EQ(detail->currentText(), "Grid");
}

TEST_F(PreferencesWindow, ACustomTimeZoneRewritesTheTimesShown) {
    const Track& t = *trackOf(flightDoc());
    const TrackPoint& fix = *t[static_cast<unsigned>(t.size() / 2)];
    auto* zones = panel->findChild<QComboBox*>("tzList");
    const int tokyo = zones->findText("Asia/Tokyo");
    ASSERT_GE(tokyo, 0);
    // The list is long: jump near the zone by its name, then step onto it.
    zones->setCurrentIndex(tokyo - 1);
    chooseNext(zones);
    clickRadio("tzCustomRB");
    const QDateTime inTokyo = QDateTime::fromSecsSinceEpoch(fix.getTime(), QTimeZone("Asia/Tokyo"));
    EXPECT_EQ(shown("fixTime"), inTokyo.toString("HH:mm:ss"));
    EXPECT_TRUE(window()->controller()->usesCustomTimeZone());

    clickRadio("tzDefaultRB");
    const QDateTime local = QDateTime::fromSecsSinceEpoch(fix.getTime(), QTimeZone::systemTimeZone());
    EXPECT_EQ(shown("fixTime"), local.toString("HH:mm:ss"));
}

TEST_F(PreferencesWindow, CheckForUpdatesWithoutAnAddressSaysSo) {
    QAction* check = menuItem(window(), "checkForUpdateAction");
    ASSERT_TRUE(check);
    uitest::MessageBoxAnswerer ok("OK");
    check->trigger();
    EXPECT_TRUE(ok.answered());
    EXPECT_EQ(ok.text, Controller::NO_ADDRESS);
}
