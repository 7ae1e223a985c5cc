// The graph panel in the running application: a click on the curve selects that fix in
// the 3D view, a click in the 3D view moves the graph's mark, the series follow the fix
// and the terrain, and the zoom never leaves the visible width.
#include "Analysis/GraphSeries.h"
#include "Elevation/Elevation.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "UI/FlightAppFixture.h"
#include "UI/Panels/SVGraphController.h"
#include "UI/QtTestEnvironment.h"
#include "UI/Widgets/GTGraphView.h"
#include "World/TrackRender.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <cmath>

class GraphPanel : public FlightAppTest {
  protected:
    static GTGraphView* graphView() { return graph()->graphView(); }
};

TEST_F(GraphPanel, ClickOnTheCurveSelectsThatFixAndClicksInTheViewMoveTheMark) {
    const Track& t = *trackOf(flightDoc());
    TrackRender* render = renderOf(flightDoc());
    vm().selectObject(render, 0);
    graph()->setSeries(GraphSeriesKind::Altitude);
    ASSERT_TRUE(graphView()->isDataAvailable());
    graph()->resetZoom();
    const QRectF plot = graphView()->plotRect();
    // A third of the way along the time axis.
    const QPoint click(static_cast<int>(plot.left() + plot.width() / 3), static_cast<int>(plot.center().y()));
    QTest::mouseClick(graphView(), Qt::LeftButton, Qt::NoModifier, click);
    const double seconds = (click.x() - plot.left()) / plot.width() * (t.back()->time - t.front()->time);
    const unsigned selected = render->getSelectedPoint();
    ASSERT_EQ(vm().getSelectedObjectsNumber(), 1u);
    EXPECT_EQ(*vm().getSelectedObjects(), render);
    // The first fix at or after the clicked time.
    EXPECT_GE(t[selected]->time - t.front()->time, seconds - 1e-6);
    EXPECT_LE(t[selected - 1]->time - t.front()->time, seconds);
    EXPECT_EQ(graphView()->selectedPoint(), static_cast<int>(selected));

    // A click on a fix in the 3D view moves the mark to it.
    const unsigned n = static_cast<unsigned>(t.size());
    int picked = -1;
    for (unsigned near : {n / 2, 2 * n / 3, n / 4})
        if ((picked = clickFix(t, near)) >= 0) break;
    ASSERT_GE(picked, 0);
    EXPECT_EQ(graphView()->selectedPoint(), picked);
    const QPointF mark = graphView()->locationOfSample(picked);
    EXPECT_NEAR(mark.x(),
                plot.left() + (t[picked]->time - t.front()->time) * plot.width() /
                                  static_cast<double>(t.back()->time - t.front()->time),
                0.01);
}

TEST_F(GraphPanel, SeriesHoverAndHeightAboveGround) {
    const Track& t = *trackOf(flightDoc());
    vm().selectObject(renderOf(flightDoc()), 0);
    auto* chooser = graph()->findChild<QComboBox*>("graphSeries");
    ASSERT_EQ(chooser->count(), GraphSeries::KIND_COUNT);
    // The rates are averages over a window, unlike the information panel's, and say so.
    EXPECT_EQ(chooser->itemText(chooser->findData(static_cast<int>(GraphSeriesKind::VerticalSpeed))),
              "Vertical speed (10 s average)");
    EXPECT_EQ(chooser->itemText(chooser->findData(static_cast<int>(GraphSeriesKind::Altitude))), "Altitude");
    graph()->setSeries(GraphSeriesKind::HeightAboveGround);
    ASSERT_EQ(graph()->series(), GraphSeriesKind::HeightAboveGround) << "the DEM should cover the flight";
    ASSERT_TRUE(graphView()->isDataAvailable());
    const unsigned i = static_cast<unsigned>(t.size() / 2);
    const TrackPoint& fix = *t[i];
    const float ground = Elevation::shared().getElevation(fix.lat, fix.lon);
    ASSERT_NE(ground, Elevation::NODATA);
    const QString expected = QString::fromStdString(units->getAltitudeUnit().format(fix.alt - ground, 5));
    EXPECT_TRUE(graph()->valuesAt(static_cast<int>(i)).contains("Height above ground: " + expected))
        << graph()->valuesAt(static_cast<int>(i)).toStdString();
    // The mark of the curve sits at that height.
    vm().selectObject(renderOf(flightDoc()), i);
    const QRectF plot = graphView()->plotRect();
    const double y = units->getAltitudeUnit().to(fix.alt - ground);
    const GraphSamples s =
        GraphSeries::samples(t, GraphSeriesKind::HeightAboveGround, *units, [](double la, double lo) {
            const float h = Elevation::shared().getElevation(la, lo);
            return h == Elevation::NODATA ? NAN : static_cast<double>(h);
        });
    EXPECT_NEAR(graphView()->locationOfSample(static_cast<int>(i)).y(),
                plot.bottom() - (y - s.minY) / (s.maxY - s.minY) * plot.height(), 0.01);

    // The pointer over the graph shows the values of the fix under it.
    graph()->resetZoom();
    const QPoint over(static_cast<int>(plot.left() + plot.width() / 2), static_cast<int>(plot.center().y()));
    // Sent to the widget itself: a moved system cursor can be lost on a busy display server.
    QMouseEvent move(QEvent::MouseMove, QPointF(over), graphView()->mapToGlobal(QPointF(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graphView(), &move);
    const int hovered = graphView()->sampleAt(over);
    ASSERT_GE(hovered, 0);
    EXPECT_TRUE(uitest::waitUntil([&] { return graphView()->hoveredSample() == hovered; }));
    EXPECT_TRUE(graph()->valuesAt(hovered).contains("Altitude: "));
    EXPECT_TRUE(graph()->valuesAt(hovered).contains("Pressure altitude: "));  // the log has a barometer
    EXPECT_TRUE(graph()->valuesAt(hovered).contains("Vertical speed (10 s): "));

    // A track without a barometer: the pressure entry cannot be chosen.
    graph()->setSeries(GraphSeriesKind::PressureAltitude);
    EXPECT_EQ(graph()->series(), GraphSeriesKind::PressureAltitude);
    vm().selectObject(renderOf(document("shortB.igc")), 0);
    EXPECT_EQ(graph()->series(), GraphSeriesKind::Altitude);
    // ... and its altitude is flat: nothing to plot.
    EXPECT_FALSE(graphView()->isDataAvailable());
    graph()->setSeries(GraphSeriesKind::GroundSpeed);
    EXPECT_TRUE(graphView()->isDataAvailable());
    vm().selectObject(nullptr, 0);
    EXPECT_FALSE(graphView()->isDataAvailable());
    graph()->setSeries(GraphSeriesKind::Altitude);
}

TEST_F(GraphPanel, ZoomNeverNarrowerThanTheVisibleArea) {
    vm().selectObject(renderOf(flightDoc()), 0);
    graph()->resetZoom();
    QScrollArea* scroll = graph()->scrollView();
    const int visible = scroll->viewport()->width();
    EXPECT_EQ(graphView()->width(), visible);
    EXPECT_FALSE(graph()->canZoomOut());
    graph()->zoomIn();
    EXPECT_EQ(graphView()->width(), static_cast<int>(visible * 1.5));
    EXPECT_TRUE(graph()->canZoomOut());
    // The selected fix is scrolled into sight.
    vm().selectObject(renderOf(flightDoc()), static_cast<unsigned>(trackOf(flightDoc())->size() - 1));
    const double x = graphView()->locationOfSample(graphView()->selectedPoint()).x();
    const int left = scroll->horizontalScrollBar()->value();
    EXPECT_TRUE(x >= left && x <= left + visible) << x << " not in " << left << "+" << visible;
    graph()->zoomOut();
    graph()->zoomOut();
    EXPECT_EQ(graphView()->width(), visible);
    EXPECT_FALSE(graph()->canZoomOut());
}
