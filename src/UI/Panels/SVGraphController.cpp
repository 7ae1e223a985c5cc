/*
 * Feeds a scrollable graph view with one series of the single selected track and keeps the series
 * chooser, the zoom buttons and the marked fix in step with the view manager. The panel observer
 * calls update on view-manager and unit changes, which marks the cached samples stale when units,
 * area or altitudes changed; updateView then rebuilds the samples only if the track, its fix count
 * or the series differ from what they were made from. Zoom is a width multiple of the viewport,
 * applied by sizeView, which every size or availability change goes through. Clicks go back to the
 * view manager, which reselects the fix and triggers the next updateView.
 */
#include "UI/Panels/SVGraphController.h"

#include "Analysis/ReadoutText.h"
#include "Elevation/Elevation.h"
#include "SVClasses/Log.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "UI/App/DesktopContext.h"
#include "UI/Platform/DisplayTime.h"
#include "UI/Widgets/GTGraphView.h"
#include "World/TrackRender.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr int CONTENT_WIDTH = 300;  // the panel's initial size [pt]
constexpr int CONTENT_HEIGHT = 150;
constexpr int ALTITUDE_DIGITS = 5;
constexpr int RATE_DIGITS = 3;

QColor qColor(const GTColor& c) { return QColor::fromRgbF(c.getRed(), c.getGreen(), c.getBlue()); }

// Only these two series are averaged over GraphSeries::RATE_WINDOW, so only they get the window in
// their titles and the shorter RATE_DIGITS precision.
bool isRate(GraphSeriesKind series) {
    return series == GraphSeriesKind::VerticalSpeed || series == GraphSeriesKind::GroundSpeed;
}

// The chooser's name of a series: rates say they are averages over a window, unlike the
// information panel's rates to the next fix.
QString seriesName(GraphSeriesKind series) {
    const QString title = QCoreApplication::translate("SVGraphController", GraphSeries::title(series));
    return isRate(series) ? QCoreApplication::translate("SVGraphController", "%1 (%2 s average)")
                                .arg(title)
                                .arg(GraphSeries::RATE_WINDOW)
                          : title;
}

}  // namespace

// Reports NaN both when no elevation object exists and when the lookup gives Elevation::NODATA, so
// the series code sees one marker for terrain it lacks.
double SVGraphController::terrainHeight(double lat, double lon) const {
    const float h = elevation ? elevation->getElevation(lat, lon) : Elevation::NODATA;
    return h == Elevation::NODATA ? std::numeric_limits<double>::quiet_NaN() : h;
}

// Terrain counts as loaded only when elevation blocks are in memory, which decides whether
// terrain-based series are offered.
bool SVGraphController::terrainLoaded() const { return elevation && !elevation->getBuffers().empty(); }

// The observer is given both the view manager and the units, so selection, area, altitude and unit
// changes all reach update.
SVGraphController::SVGraphController(const DesktopContext& context, QWidget* parent)
    : QWidget(parent), elevation(context.elevation),
      observer(context.viewManager, context.units, [this](const std::string& c, bool u) { update(c, u); }) {
    setObjectName("graphController");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    seriesBox = new QComboBox(this);
    seriesBox->setObjectName("graphSeries");
    // Each item carries its series kind as data, so findData can map a kind back to its row
    // whatever the order of the list.
    for (int k = 0; k < GraphSeries::KIND_COUNT; ++k)
        seriesBox->addItem(seriesName(static_cast<GraphSeriesKind>(k)), k);
    // activated fires only on a user choice, so the programmatic setCurrentIndex calls in
    // setSeries and updateView do not loop back here.
    connect(seriesBox, &QComboBox::activated, this,
            [this](int i) { setSeries(static_cast<GraphSeriesKind>(seriesBox->itemData(i).toInt())); });
    bar->addWidget(seriesBox);
    bar->addStretch(1);
    const auto button = [this, bar](const char* name, const QString& text, const QString& tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(tip);
        bar->addWidget(b);
        return b;
    };
    zoomOutButton = button("zoomOut", "\u2212", tr("Zoom out"));
    resetButton = button("resetZoom", "1:1", tr("Whole flight"));
    zoomInButton = button("zoomIn", "+", tr("Zoom in"));
    connect(zoomInButton, &QToolButton::clicked, this, &SVGraphController::zoomIn);
    connect(zoomOutButton, &QToolButton::clicked, this, &SVGraphController::zoomOut);
    connect(resetButton, &QToolButton::clicked, this, &SVGraphController::resetZoom);
    layout->addLayout(bar);

    scroll = new QScrollArea(this);
    scroll->setObjectName("graphScroll");
    // The scroll area must not resize the view: sizeView sets the view's width itself so that it
    // can be wider than the viewport when zoomed.
    scroll->setWidgetResizable(false);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view = new GTGraphView;
    view->setDataTypes(GraphTimeScale, GraphLinearScale);
    // Grid lines across the plot at the altitude divisions; ticks on the time axis.
    view->setDisplayGrid(false, true);
    scroll->setWidget(view);
    scroll->setMinimumSize(CONTENT_WIDTH, CONTENT_HEIGHT);
    layout->addWidget(scroll, 1);
    connect(view, &GTGraphView::clickPerformedAtIndex, this, &SVGraphController::clickPerformedAtIndex);
    connect(view, &GTGraphView::sampleHovered, this, &SVGraphController::hovered);
    // Fills the graph from whatever is selected when the panel is made, before any change arrives.
    updateView();
}

void SVGraphController::update(const std::string& change, bool fromUnits) {
    // New units rewrite every value; a new area brings other terrain under the fixes; other
    // altitudes change the curves.
    if (fromUnits || change == SVViewManager::AREA_CHANGED || change == SVViewManager::ALTITUDES_CHANGED)
        samplesValid = false;
    updateView();
}

void SVGraphController::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    sizeView();
}

void SVGraphController::sizeView() {
    const QSize visible = scroll->viewport()->size();
    // The zoom applies only with data; for example a 400 pt viewport at zoom 2.25 makes the view
    // 900 pt wide, while without data it stays 400 pt.
    const int width = view->isDataAvailable() ? static_cast<int>(visible.width() * zoom) : visible.width();
    // Clamped to at least one pixel so a collapsed viewport never gives the view a zero or
    // negative size.
    view->resize(std::max(width, 1), std::max(visible.height(), 1));
    zoomInButton->setEnabled(canZoomIn());
    zoomOutButton->setEnabled(canZoomOut());
    // Reset is offered only while zoomed in; at zoom 1 it would change nothing.
    resetButton->setEnabled(view->isDataAvailable() && zoom > 1.0);
}

// Zoom grows 1, 1.5, 2.25, ... so ten steps reach about 57.7, and the eleventh, about 86.5, would
// pass MAX_ZOOM and is refused.
bool SVGraphController::canZoomIn() const { return view->isDataAvailable() && zoom * ZOOM_STEP <= MAX_ZOOM; }

bool SVGraphController::canZoomOut() const { return view->isDataAvailable() && zoom > 1.0; }

void SVGraphController::zoomIn() {
    if (!canZoomIn()) return;
    // Keep the middle of what is seen in the middle.
    QScrollBar* bar = scroll->horizontalScrollBar();
    // The middle is taken as a fraction of the width before sizeView changes it; with scroll value
    // 200, a 400 pt viewport and an 800 pt view it is 0.5, and after widening to 1200 pt the
    // scroll value becomes 0.5 * 1200 - 200 = 400.
    const double middle = (bar->value() + scroll->viewport()->width() / 2.0) / std::max(1, view->width());
    zoom *= ZOOM_STEP;
    sizeView();
    bar->setValue(static_cast<int>(middle * view->width() - scroll->viewport()->width() / 2.0));
}

void SVGraphController::zoomOut() {
    if (!canZoomOut()) return;
    zoom /= ZOOM_STEP;
    // Never narrower than the visible area.
    if (zoom <= 1.0) zoom = 1.0;
    sizeView();
}

void SVGraphController::resetZoom() {
    zoom = 1.0;
    sizeView();
}

// Also used from code, so the chooser is moved to the kind here; a kind not in the list leaves it
// unchanged.
void SVGraphController::setSeries(GraphSeriesKind k) {
    kind = k;
    const int i = seriesBox->findData(static_cast<int>(k));
    if (i >= 0) seriesBox->setCurrentIndex(i);
    updateView();
}

// Items the selected track cannot give are greyed rather than removed, so rows keep their kinds;
// with no track every item is disabled.
void SVGraphController::fillSeriesChooser() {
    auto* model = qobject_cast<QStandardItemModel*>(seriesBox->model());
    for (int i = 0; i < seriesBox->count(); ++i) {
        const auto k = static_cast<GraphSeriesKind>(seriesBox->itemData(i).toInt());
        const bool offered = track && GraphSeries::offers(*track, k, terrainLoaded());
        if (model) model->item(i)->setEnabled(offered);
    }
}

// Track and render are cleared first so that any selection other than exactly one track with data
// leaves the panel with nothing to show.
void SVGraphController::updateView() {
    track = nullptr;
    render = nullptr;
    SVViewManager* vm = observer.viewManager();
    const SVUnits* u = observer.units();
    if (vm && u && vm->getSelectedObjectsNumber() == 1)
        if (auto* tr = dynamic_cast<TrackRender*>(*vm->getSelectedObjects()))
            if (tr->getTrack()) {
                render = tr;
                track = tr->getTrack();
            }
    fillSeriesChooser();
    // A series the track cannot give falls back to the altitude.
    if (track && !GraphSeries::offers(*track, kind, terrainLoaded())) {
        kind = GraphSeriesKind::Altitude;
        seriesBox->setCurrentIndex(seriesBox->findData(static_cast<int>(kind)));
    }
    // The samples live in this object because setData is handed pointers into their vectors, which
    // must stay valid while the view draws.
    if (track && (!samplesValid || track != sampledTrack || track->size() != sampledFixes || kind != sampledKind)) {
        samples = GraphSeries::samples(*track, kind, *u, heightOfTerrain());
        sampledTrack = track;
        sampledFixes = track->size();
        sampledKind = kind;
        samplesValid = true;
        view->setData(samples.x.data(), samples.y.data(), samples.x.size());
        // Ranges, labels and the x scale type are set only for usable samples; otherwise the
        // previous settings are left to the unavailable view.
        if (samples.available) {
            view->setTimeOffset(0);
            view->setXRange(samples.minX, samples.maxX);
            view->setYRange(samples.minY, samples.maxY);
            view->setLabels(QString::fromStdString(samples.xTitle), QString::fromStdString(samples.yTitle));
            view->setDataTypes(samples.xType, GraphLinearScale);
        }
    }
    if (!track || !samples.available) {
        // Forgetting the samples when the track goes away forces a rebuild when any track comes
        // back, even the same one.
        if (!track) samplesValid = false;
        view->setDataAvailable(false);
        view->setSelectedPoint(-1);
        // The view has just become unavailable, so sizeView brings it back to the viewport width
        // and disables the zoom buttons.
        sizeView();
        return;
    }
    view->setGraphColor(qColor(render->getSelectedColor()));
    view->setIndexColor(qColor(render->getPointColor()));
    // The width depends on availability, so the view is resized only when it turns available, not
    // on every refresh, which keeps the current zoom and scroll.
    const bool wasAvailable = view->isDataAvailable();
    view->setDataAvailable(true);
    if (!wasAvailable) sizeView();
    selectPointAtIndex(static_cast<int>(render->getSelectedPoint()));
}

// The sample's x position is in view coordinates, so it is compared with the visible window from
// the scroll value to scroll value plus viewport width.
void SVGraphController::selectPointAtIndex(int index) {
    const QPointF at = view->locationOfSample(index);
    QScrollBar* bar = scroll->horizontalScrollBar();
    const int visible = scroll->viewport()->width();
    // A sample out of sight is brought to the middle: at x 1000 with a 400 pt viewport the scroll
    // value becomes 800.
    if (view->isDataAvailable() && (at.x() < bar->value() || at.x() > bar->value() + visible)) {
        debug("Scrolling");
        bar->setValue(static_cast<int>(at.x() - visible / 2.0));
    }
    view->setSelectedPoint(index);
}

void SVGraphController::clickPerformedAtIndex(int index) {
    SVViewManager* vm = observer.viewManager();
    // An index outside the track's fixes is ignored rather than passed on as a selection.
    if (!vm || !render || !track || index < 0 || static_cast<std::size_t>(index) >= track->size()) return;
    // The view manager tells every panel, the graph included, which moves the mark.
    vm->selectObject(render, static_cast<unsigned>(index));
}

// Builds one line for the fix with its 1-based number, clock time and time since the track's first
// fix, then one line for every series the track offers, so hidden series still show.
QString SVGraphController::valuesAt(int index) const {
    const SVUnits* u = observer.units();
    if (!track || !u || index < 0 || static_cast<std::size_t>(index) >= track->size()) return QString();
    const TrackPoint* fix = (*track)[static_cast<std::size_t>(index)];
    QStringList lines;
    lines << tr("Fix %1 at %2 (%3)")
                 .arg(index + 1)
                 .arg(DisplayTime::time(fix->getTime()),
                      QString::fromStdString(readout::duration(static_cast<double>(fix->time - track->front()->time))));
    for (int k = 0; k < GraphSeries::KIND_COUNT; ++k) {
        const auto series = static_cast<GraphSeriesKind>(k);
        if (!GraphSeries::offers(*track, series, terrainLoaded())) continue;
        const double v = GraphSeries::value(*track, series, static_cast<unsigned>(index), heightOfTerrain());
        const bool rate = isRate(series);
        // The graph's rates are averages over a few seconds, unlike the information panel's.
        const QString title = rate ? tr("%1 (%2 s)").arg(tr(GraphSeries::title(series))).arg(GraphSeries::RATE_WINDOW)
                                   : tr(GraphSeries::title(series));
        lines << QString("%1: %2").arg(
            title,
            QString::fromStdString(GraphSeries::unit(series, *u).format(v, rate ? RATE_DIGITS : ALTITUDE_DIGITS)));
    }
    return lines.join('\n');
}

void SVGraphController::hovered(int index) { view->setHover(index, valuesAt(index)); }
