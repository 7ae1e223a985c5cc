// The information panel in the running application: a click on a fix fills the track page
// in the user's units, a link fills the leg table with the core's values, the texts are
// edited into the document, and waypoints get their own page.
#include "Analysis/LegMeasures.h"
#include "Analysis/ReadoutText.h"
#include "Document/SVDocument.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "UI/App/MainWindow.h"
#include "UI/App/SettingsKeys.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/FlightAppFixture.h"
#include "UI/Panels/LegTable.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/Panels/WaypointInfoPage.h"
#include "UI/Platform/DisplayTime.h"
#include "UI/QtTestEnvironment.h"
#include "UI/View/OGLView.h"
#include "Waypoint/GeoDB.h"
#include "Waypoint/Waypoint.h"
#include "World/TrackRender.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

class InformationPanel : public FlightAppTest {
  protected:
    static QString shown(const char* name) {
        auto* label = info()->findChild<QLabel*>(name);
        return label ? label->text() : QString("<no %1>").arg(name);
    }
    static QTableWidget* legTable() { return info()->findChild<QTableWidget*>("legTable"); }
    static QString legValue(int row) { return legTable()->item(row, 1)->text(); }
    // Types into a line field and presses Return, as the user does.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(InformationPanel, ClickedFixFillsTheTrackPageInTheUsersUnits) {
    const Track& t = *trackOf(flightDoc());
    const unsigned n = static_cast<unsigned>(t.size());
    int picked = -1;
    for (unsigned near : {n / 2, n / 3, 2 * n / 3, n / 4, 3 * n / 4})
        if ((picked = clickFix(t, near)) >= 0 && static_cast<unsigned>(picked) + 1 < n) break;
    ASSERT_GE(picked, 0) << "no fix of the flight could be clicked";
    ASSERT_EQ(info()->currentPage(), TrackInfoController::TrackPage);
    EXPECT_EQ(shown("trackTitle"), "Track (DemoFlight.igc)");
    EXPECT_EQ(info()->findChild<QSpinBox*>("pointField")->value(), picked + 1);
    EXPECT_EQ(shown("pointCount"), QString("of %1").arg(n));

    // Scrolling the panel over the fix number leaves the fix; once the field has the focus
    // the wheel steps it.
    auto* pointField = info()->findChild<QSpinBox*>("pointField");
    const auto wheel = [pointField] {
        const QPointF at(pointField->width() / 2.0, pointField->height() / 2.0);
        QWheelEvent event(at, pointField->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pointField, &event);
    };
    wheel();
    EXPECT_EQ(pointField->value(), picked + 1);
    // Asked again until the window system gives it (a busy display may drop the first request).
    ASSERT_TRUE(uitest::waitUntil([pointField] {
        if (!pointField->hasFocus()) {
            pointField->window()->activateWindow();
            pointField->setFocus();
        }
        return pointField->hasFocus();
    }));
    wheel();
    EXPECT_EQ(pointField->value(), picked);
    pointField->setValue(picked + 1);

    const TrackPoint& fix = *t[static_cast<unsigned>(picked)];
    const TrackPoint& next = *t[static_cast<unsigned>(picked) + 1];
    const double dt = static_cast<double>(next.time - fix.time);
    ASSERT_GT(dt, 0);
    // A new support folder has feet, nautical miles, knots and feet per minute.
    EXPECT_EQ(shown("fixAltitude"), q(formatSignificant(fix.alt * 3.28083989501, 5) + " ft"));
    EXPECT_EQ(shown("fixPosition"), q(units->getPositionFormater().format(fix.getPosition())));
    EXPECT_EQ(shown("fixTime"), DisplayTime::time(fix.getTime()));
    EXPECT_EQ(shown("fixVerticalSpeed"), q(units->getVerticalSpeedUnit().format((next.alt - fix.alt) / dt, 3)));
    // The rates are those to the next fix, unlike the graph's averages, and say so.
    auto* fixBox = qobject_cast<QFormLayout*>(info()->findChild<QLabel*>("fixVerticalSpeed")->parentWidget()->layout());
    ASSERT_TRUE(fixBox);
    const auto rowLabel = [&](const char* name) {
        auto* l = qobject_cast<QLabel*>(fixBox->labelForField(info()->findChild<QLabel*>(name)));
        return l ? l->text() : QString();
    };
    EXPECT_EQ(rowLabel("fixVerticalSpeed"), "Vertical speed (to next fix):");
    EXPECT_EQ(rowLabel("fixSpeed"), "Speed (to next fix):");
    const double speed = GTCoordinates::approxDist4d(fix.lat, fix.lon, next.lat, next.lon) / dt;
    EXPECT_EQ(shown("fixSpeed"), q(units->getSpeedUnit().format(speed, 3)));
    EXPECT_TRUE(shown("flightLength").endsWith(" nm"));

    // Other units rewrite the page at once.
    const GTLinearUnit altitude = units->getAltitudeUnit(), distance = units->getDistanceUnit();
    const GTLinearUnit vSpeed = units->getVerticalSpeedUnit();
    units->setAltitudeUnit(*SVUnits::distances[2]);
    units->setDistanceUnit(*SVUnits::distances[3]);
    units->setVerticalSpeedUnit(*SVUnits::speeds[4]);
    EXPECT_EQ(shown("fixAltitude"), q(formatSignificant(fix.alt, 5) + " m"));
    EXPECT_EQ(shown("fixVerticalSpeed"), q(formatSignificant((next.alt - fix.alt) / dt, 3) + " m/s"));
    EXPECT_TRUE(shown("flightLength").endsWith(" km"));
    units->setAltitudeUnit(altitude);
    units->setDistanceUnit(distance);
    units->setVerticalSpeedUnit(vSpeed);
    EXPECT_TRUE(shown("fixAltitude").endsWith(" ft"));
}

// A wheel turned over a choice or a number the user has not clicked scrolls the panel
// and leaves the value; every such control of the desktop behaves alike.
TEST_F(InformationPanel, WheelOverAnUnfocusedChoiceScrollsThePanel) {
    vm().selectObject(renderOf(flightDoc()), 10);
    ASSERT_EQ(info()->currentPage(), TrackInfoController::TrackPage);
    auto* scroll = info()->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    QScrollBar* bar = scroll->verticalScrollBar();
    ASSERT_TRUE(uitest::waitUntil([bar] { return bar->maximum() > 0; })) << "the panel does not scroll";
    auto* rules = info()->findChild<QComboBox*>("xcRules");
    auto* pointField = info()->findChild<QSpinBox*>("pointField");
    ASSERT_TRUE(rules && pointField);
    const auto valueOf = [rules, pointField](QWidget* w) {
        return w == rules ? rules->currentIndex() : pointField->value();
    };
    for (QWidget* w : {static_cast<QWidget*>(rules), static_cast<QWidget*>(pointField)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        w->clearFocus();
        bar->setValue(0);
        const int before = valueOf(w);
        // As the window system delivers it (as QTest does a click): passed on to the
        // parents when not taken.
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(w, &event);
        EXPECT_EQ(valueOf(w), before);
        EXPECT_FALSE(w->hasFocus());
        EXPECT_GT(bar->value(), 0) << "the panel did not scroll";
    }
    bar->setValue(0);
    for (QWidget* w : window()->findChildren<QWidget*>()) {
        if (!qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractSpinBox*>(w)) continue;
        w->ensurePolished();
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus)
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

TEST_F(InformationPanel, LinkingTwoFixesFillsTheLegTableWithTheCoresValues) {
    const Track& t = *trackOf(flightDoc());
    const unsigned n = static_cast<unsigned>(t.size());
    // The rows under test: distance, height difference, glide ratio, time, vertical speed.
    const LegMeasures::Rows rows = {0, 3, 2, 5, 8};
    for (int r = 0; r < LegMeasures::ROWS; ++r) info()->legTable()->changeField(r, rows[static_cast<std::size_t>(r)]);
    EXPECT_EQ(QSettings().value(SettingsKeys::LEG_FIELDS).toList().size(), LegMeasures::ROWS);
    EXPECT_EQ(legTable()->item(1, 0)->text(), "Hght Diff:");

    // Dragged backwards in time: from a later fix to an earlier one.
    const QPointF a = fixInAir(t, 2 * n / 3);
    const QPointF b = fixInAir(t, n / 3);
    QTest::mousePress(view(), Qt::LeftButton, Qt::NoModifier, a.toPoint());
    QMouseEvent move(QEvent::MouseMove, b, view()->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view(), &move);
    QTest::mouseRelease(view(), Qt::LeftButton, Qt::NoModifier, b.toPoint());
    auto* selected = dynamic_cast<TrackPoint*>(vm().getSelectedObject());
    auto* linked = dynamic_cast<TrackPoint*>(vm().getLinkedObject());
    ASSERT_TRUE(selected && linked) << "the drag linked no two fixes";
    ASSERT_EQ(selected->getTrack(), &t);
    ASSERT_EQ(linked->getTrack(), &t);
    ASSERT_GT(t.indexOf(selected), t.indexOf(linked));
    // Every measure runs from the earlier fix to the later one, and the ends say so.
    const TrackPoint* from = linked;
    const TrackPoint* to = selected;
    const int ia = t.indexOf(from), ib = t.indexOf(to);
    EXPECT_EQ(info()->findChild<QLabel*>("legFromLabel")->text(), "From (earlier):");
    EXPECT_EQ(info()->findChild<QLabel*>("legToLabel")->text(), "To (later):");
    // Fixes numbered as the track page's point field numbers them.
    EXPECT_EQ(info()->findChild<QLabel*>("legFrom")->text(), QString("Point %1").arg(ia + 1));
    EXPECT_EQ(info()->findChild<QLabel*>("legTo")->text(), QString("Point %1").arg(ib + 1));

    const double dist = from->getPosition().distTo(to->getPosition());
    EXPECT_EQ(legValue(0), q(units->getDistanceUnit().format(dist, 5)));
    EXPECT_EQ(legValue(1), q(units->getAltitudeUnit().format(to->alt - from->alt, 5)));
    EXPECT_EQ(legValue(2), to->alt == from->alt ? QString("-") : q(formatSignificant(dist / (from->alt - to->alt), 6)));
    const unsigned lo = static_cast<unsigned>(ia), hi = static_cast<unsigned>(ib);
    EXPECT_EQ(legValue(3), q(readout::duration(t.getTimeSpent(lo, hi))));
    EXPECT_EQ(legValue(4), q(units->getVerticalSpeedUnit().format(t.getAverageVerticalSpeed(lo, hi), 5)));

    // Selecting from a panel drops the link, and the table empties.
    vm().selectObject(renderOf(flightDoc()), 10);
    EXPECT_EQ(legValue(0), "");
    for (int r = 0; r < LegMeasures::ROWS; ++r)
        info()->legTable()->changeField(r, LegMeasures::DEFAULT_ROWS[static_cast<std::size_t>(r)]);
}

TEST_F(InformationPanel, EditedTextsMarkTheDocumentAndAreSavedWithIt) {
    SVNSDocument* doc = document("shortA.igc");
    Track* track = trackOf(doc);
    vm().selectObject(renderOf(doc), 0);
    ASSERT_EQ(info()->currentPage(), TrackInfoController::TrackPage);
    auto* pilot = info()->findChild<QLineEdit*>("pilotField");
    EXPECT_EQ(pilot->text(), "Short A");
    doc->setEdited(false);
    type(pilot, "Jane Pilot");
    type(info()->findChild<QLineEdit*>("gliderTypeField"), "Ozone Zeno");
    EXPECT_EQ(track->getPilot(), "Jane Pilot");
    EXPECT_EQ(track->getType(), "Ozone Zeno");
    EXPECT_TRUE(doc->isEdited());
    {
        // Written out and read back (the copy joins the scene while it lives).
        SVNSDocument copy;
        ASSERT_TRUE(copy.readFromData(doc->dataOfType(DocumentFormat::GPX_TYPE), DocumentFormat::GPX_TYPE));
        EXPECT_EQ(copy.coreDocument()->getTrack(0)->getPilot(), "Jane Pilot");
        EXPECT_EQ(copy.coreDocument()->getTrack(0)->getType(), "Ozone Zeno");
    }
    vm().selectObject(renderOf(doc), 0);

    // The fix number: a number that is no fix goes back to the first one.
    auto* point = info()->findChild<QSpinBox*>("pointField");
    const struct {
        const char* typed;
        unsigned selected;
    } cases[] = {{"5", 4}, {"0", 0}, {"7", 6}, {"999999", 0}, {"10", 9}};
    for (const auto& c : cases) {
        point->setFocus();
        point->selectAll();
        QTest::keyClicks(point, c.typed);
        QTest::keyClick(point, Qt::Key_Return);
        EXPECT_EQ(renderOf(doc)->getSelectedPoint(), c.selected) << c.typed;
        EXPECT_EQ(point->value(), static_cast<int>(c.selected) + 1) << c.typed;
    }
    // The last fix has no next one: no rates.
    EXPECT_EQ(shown("fixVerticalSpeed"), "---");
    EXPECT_EQ(shown("fixSpeed"), "---");
    doc->setEdited(false);
}

TEST_F(InformationPanel, WaypointPageEditsAndDeletes) {
    SVNSDocument* doc = document("shortB.igc");
    // Scrolled down the track page: another fix keeps the place, a waypoint's page opens
    // at its top.
    vm().selectObject(renderOf(flightDoc()), 10);
    QScrollBar* bar = info()->findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_TRUE(uitest::waitUntil([bar] { return bar->maximum() > 0; })) << "the panel does not scroll";
    bar->setValue(bar->maximum());
    const int scrolled = bar->value();
    vm().selectObject(renderOf(flightDoc()), 20);
    EXPECT_EQ(bar->value(), scrolled);
    const GTCoordinates start = (*trackOf(doc))[0]->getPosition();
    auto* w = new WaypointImpl("Landing", GTCoordinates(start.lat, start.lon, 900));
    doc->coreDocument()->addWaypoint(w, true);  // selects it
    ASSERT_EQ(info()->currentPage(), TrackInfoController::WaypointPage);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(info()->findChild<QLabel*>("waypointTitle")->text(), "Waypoint (shortB.igc)");
    EXPECT_EQ(info()->findChild<QLineEdit*>("waypointName")->text(), "Landing");
    EXPECT_EQ(info()->findChild<QLineEdit*>("waypointElevation")->text(), q(units->getAltitudeUnit().format(900, 5)));
    doc->setEdited(false);

    type(info()->findChild<QLineEdit*>("waypointElevation"), "1000");
    EXPECT_NEAR(w->getPosition().alt, units->getAltitudeUnit().from(1000), 1e-9);
    EXPECT_TRUE(doc->isEdited());
    type(info()->findChild<QLineEdit*>("waypointComment"), "field by the river");
    EXPECT_EQ(w->getComment(), "field by the river");
    // A longitude of -180 is refused; a typed one in the compact form is taken.
    auto* lon = info()->findChild<QLineEdit*>("waypointLongitude");
    type(lon, "-180");
    EXPECT_DOUBLE_EQ(w->getPosition().lon, start.lon);
    type(lon, "0100300.0");
    EXPECT_NEAR(w->getPosition().lon, 10 + 3.0 / 60, 1e-9);
    type(info()->findChild<QLineEdit*>("waypointElevation"), "");
    EXPECT_TRUE(std::isnan(w->getPosition().alt));
    // The symbols that have an icon are offered with it; one typed is taken.
    auto* symbol = info()->findChild<QComboBox*>("waypointSymbol");
    const int summit = symbol->findText("Summit");
    ASSERT_GE(summit, 0);
    EXPECT_FALSE(symbol->itemIcon(summit).isNull());
    type(symbol->lineEdit(), "Summit");
    EXPECT_EQ(w->getSymbol(), "Summit");
    // Shown again: the chosen item, its picture beside it.
    auto* page = info()->findChild<WaypointInfoPage*>();
    ASSERT_TRUE(page);
    // A waypoint shown with a symbol further down the list: that item is chosen, picture
    // and all (the page then shows the document's waypoint again).
    WaypointImpl dot("Spot", GTCoordinates(start.lat, start.lon, 900));
    dot.setSymbol("Dot");
    page->showWaypoint(&dot, doc->coreDocument(), "shortB.igc", *units);
    ASSERT_GT(symbol->currentIndex(), 0);
    EXPECT_EQ(symbol->itemText(symbol->currentIndex()), "Dot");
    EXPECT_FALSE(symbol->itemIcon(symbol->currentIndex()).isNull());
    page->showWaypoint(w, doc->coreDocument(), "shortB.igc", *units);

    ASSERT_TRUE(info()->canDeleteWaypoint());
    const unsigned before = doc->waypointCount();
    info()->deleteWaypoint();
    EXPECT_EQ(doc->waypointCount(), before - 1);
    EXPECT_NE(info()->currentPage(), TrackInfoController::WaypointPage);
    EXPECT_FALSE(info()->canDeleteWaypoint());
    doc->setEdited(false);
}

TEST_F(InformationPanel, NothingSelectedShowsTheEmptyPage) {
    vm().selectObject(nullptr, 0);
    EXPECT_EQ(info()->currentPage(), TrackInfoController::EmptyPage);
    EXPECT_EQ(legValue(0), "");
    vm().selectObject(renderOf(flightDoc()), 0);
    EXPECT_EQ(info()->currentPage(), TrackInfoController::TrackPage);
}
