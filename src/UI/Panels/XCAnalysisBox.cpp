/*
 * Scores the shown track's flight under the chosen rules and finds its thermals on a worker
 * thread, then shows the result and draws the best claim's route in the 3D view. showTrack copies
 * the fixes and calls start, which runs analyse through watcher, or sets pending when a run is
 * already going. finished either starts again for the newer request or stores the result;
 * showResult and showRoute then read result, haveResult and fixes. The rules and the route
 * checkbox are read from QSettings at construction and written back on every change.
 */
#include "UI/Panels/XCAnalysisBox.h"
#include "UI/App/SettingsKeys.h"

#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "World/RouteRender.h"
#include "World/World3D.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QTableWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

constexpr float ROUTE_WIDTH = 3.0f;
constexpr int DIGITS = 5;

XCRules chosenRules(const QString& name) {
    XCRules r;
    // An unknown name falls back to the FFVL rules.
    if (!XCRules::byName(name.toStdString(), r)) r = XCRules::ffvl();
    return r;
}

// Runs on the worker thread. QtConcurrent::run passes it its own copies of the fixes and rules.
XCAnalysis analyse(const std::vector<PhaseFix>& fixes, const XCRules& rules) {
    std::vector<XCPosition> positions;
    positions.reserve(fixes.size());
    for (const PhaseFix& f : fixes) positions.push_back({f.latitude, f.longitude});
    return {scoreCrossCountry(positions, rules), detectFlightPhases(fixes)};
}

// Two decimals: 123.456 becomes "123.46".
QString points(double score) { return QString::number(score, 'f', 2); }

}  // namespace

XCAnalysisBox::XCAnalysisBox(SVViewManager* vm, QWidget* parent)
    : QGroupBox(tr("Cross-country"), parent), viewManager(vm, nullptr, nullptr) {
    setObjectName("xcAnalysisBox");
    auto* form = new QFormLayout(this);
    rules = new QComboBox(this);
    rules->setObjectName("xcRules");
    rules->addItem("FFVL", "ffvl");
    rules->addItem("XContest", "xcontest");
    // The stored name is lower-cased to match the item data; an unknown name selects FFVL, the
    // first item.
    const int stored = rules->findData(QSettings().value(SettingsKeys::XC_RULES, "ffvl").toString().toLower());
    rules->setCurrentIndex(stored < 0 ? 0 : stored);
    form->addRow(tr("Rules:"), rules);
    showRouteBox = new QCheckBox(tr("Show the route in the 3D view"), this);
    showRouteBox->setObjectName("xcShowRoute");
    showRouteBox->setChecked(QSettings().value(SettingsKeys::XC_SHOW_ROUTE, true).toBool());
    form->addRow(showRouteBox);
    claim = new QLabel(this);
    claim->setObjectName("xcClaim");
    claim->setWordWrap(true);
    claim->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Best claim:"), claim);
    types = new QTableWidget(0, 3, this);
    types->setObjectName("xcTypes");
    types->setHorizontalHeaderLabels({tr("Route"), tr("Distance"), tr("Points")});
    types->verticalHeader()->hide();
    types->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    types->setEditTriggers(QAbstractItemView::NoEditTriggers);
    types->setSelectionMode(QAbstractItemView::NoSelection);
    // Scrolling is off; showResult sizes the table to show every row.
    types->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    form->addRow(types);
    thermals = new QLabel(this);
    thermals->setObjectName("xcThermals");
    thermals->setWordWrap(true);
    form->addRow(tr("Thermals:"), thermals);

    connect(&watcher, &QFutureWatcher<XCAnalysis>::finished, this, &XCAnalysisBox::finished);
    connect(rules, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        QSettings().setValue(SettingsKeys::XC_RULES, rules->currentData().toString());
        if (!track) return;
        start();
        // Without a result, showResult shows "Computing…" and showRoute removes the old route.
        showResult();
        showRoute();
    });
    connect(showRouteBox, &QCheckBox::toggled, this, [this](bool on) {
        QSettings().setValue(SettingsKeys::XC_SHOW_ROUTE, on);
        showRoute();
    });
}

XCAnalysisBox::~XCAnalysisBox() {
    // The worker works on its own copies; it is only waited for so that it ends with us.
    watcher.waitForFinished();
    track = nullptr;
    // With no track, showRoute takes the route out of the world before the unique_ptr deletes it.
    showRoute();
}

World3D* XCAnalysisBox::world() const {
    // The view manager may be gone before the panels at quit.
    SVViewManager* vm = viewManager.viewManager();
    return vm ? vm->getWorld3D() : nullptr;
}

void XCAnalysisBox::setRules(const QString& name) {
    // An unknown name leaves the rules as they are. A new index triggers the currentIndexChanged
    // handler, which saves the rules and starts again.
    const int i = rules->findData(name.toLower());
    if (i >= 0) rules->setCurrentIndex(i);
}

void XCAnalysisBox::showTrack(const Track* t, const SVUnits& u, bool unitsChanged) {
    // The number of fixes is compared as well, so a shown track that grew from 500 to 520 fixes is
    // analysed again. A null track shown again counts as the same.
    const bool sameTrack = t == track && (!t || t->size() == trackFixes);
    if (sameTrack && !unitsChanged) return;
    units = &u;
    if (!sameTrack) {
        track = t;
        trackFixes = t ? t->size() : 0;
        haveResult = false;
        fixes.clear();
        if (t) {
            fixes.reserve(t->size());
            for (const TrackPoint* p : *t)
                fixes.push_back({p->time, p->lat, p->lon, p->altValid ? static_cast<double>(p->alt) : NAN});
            start();
        }
    }
    showResult();
    showRoute();
}

void XCAnalysisBox::start() {
    haveResult = false;
    if (watcher.isRunning()) {
        // Its result is for other fixes or rules; the next run starts when it ends.
        pending = true;
    } else {
        pending = false;
        watcher.setFuture(QtConcurrent::run(analyse, fixes, chosenRules(rules->currentData().toString())));
    }
}

void XCAnalysisBox::finished() {
    if (pending) {
        // The finished run was for older fixes or rules, so its result is never shown.
        start();
        return;
    }
    result = watcher.result();
    haveResult = true;
    showResult();
    showRoute();
}

QString XCAnalysisBox::claimText() const { return claim->text(); }

void XCAnalysisBox::showResult() {
    types->setRowCount(0);
    if (!track) {
        claim->clear();
        thermals->clear();
        return;
    }
    if (!haveResult) {
        // A track is shown, but its result is not in yet.
        claim->setText(tr("Computing…"));
        thermals->setText(tr("Computing…"));
        return;
    }
    const XCClaim* best = result.score.best();
    const GTLinearUnit* distance = units ? &units->getDistanceUnit() : nullptr;
    auto km = [&](double metres) {
        // Without units, the distance is shown as raw metres.
        return distance ? QString::fromStdString(distance->format(metres, DIGITS)) : QString::number(metres);
    };
    if (!best) {
        claim->setText(tr("No route"));
    } else {
        QString text = tr("%1, %2 points (%3)")
                           .arg(QString::fromStdString(best->type.name), points(best->score), km(best->distance));
        if (!best->optimal) text += tr("; the search stopped at its limit, a better route may exist");
        claim->setText(text);
    }
    types->setRowCount(static_cast<int>(result.score.claims.size()));
    for (int row = 0; row < types->rowCount(); ++row) {
        const XCClaim& c = result.score.claims[static_cast<std::size_t>(row)];
        types->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(c.type.name)));
        types->setItem(row, 1, new QTableWidgetItem(km(c.distance)));
        types->setItem(row, 2, new QTableWidgetItem(points(c.score)));
    }
    // Header, both frame borders and one default row height per row: with 3 rows, the table is
    // exactly as tall as its content.
    types->setFixedHeight(types->horizontalHeader()->height() + 2 * types->frameWidth() +
                          types->rowCount() * types->verticalHeader()->defaultSectionSize());

    const std::vector<FlightPhase> found = result.phases.thermals();
    if (found.empty()) {
        thermals->setText(tr("None"));
        return;
    }
    double bestClimb = NAN, gain = 0;
    for (const FlightPhase& t : found) {
        // bestClimb starts as NaN, and any comparison with NaN is false, so the first finite climb
        // is taken; after that only a higher one replaces it.
        if (std::isfinite(t.averageClimb) && !(t.averageClimb <= bestClimb)) bestClimb = t.averageClimb;
        // Only the positive, finite gains are added.
        if (std::isfinite(t.gain()) && t.gain() > 0) gain += t.gain();
    }
    QString text = found.size() == 1 ? tr("1 thermal") : tr("%1 thermals").arg(found.size());
    if (units && std::isfinite(bestClimb))
        text += tr(", best average climb %1, height gained %2")
                    .arg(QString::fromStdString(units->getVerticalSpeedUnit().format(bestClimb, DIGITS)),
                         QString::fromStdString(units->getAltitudeUnit().format(gain, DIGITS)));
    thermals->setText(text);
}

void XCAnalysisBox::showRoute() {
    World3D* world = this->world();
    // No route is drawn while a result is computing or when no track is shown.
    const XCClaim* best = haveResult && track ? result.score.best() : nullptr;
    // The old route always leaves the world first and is added again below with its new corners.
    if (route && world) world->remove(route.get());
    if (!world || !best || !showRouteBox->isChecked()) {
        // A redraw is asked for only when a route was just removed.
        if (route && world) world->setNeedsDisplay(false);
        route.reset();
        return;
    }
    auto at = [&](std::size_t i) {
        const PhaseFix& f = fixes[i];
        return GTCoordinates(f.latitude, f.longitude, f.altitude);
    };
    std::vector<GTCoordinates> corners;
    for (std::size_t i : best->corners())
        if (i < fixes.size()) corners.push_back(at(i));
    if (!route)
        route =
            std::make_unique<RouteRender>(RouteRender::CLAIM_LEG_COLOR, RouteRender::CLAIM_CLOSING_COLOR, ROUTE_WIDTH);
    route->setRoute(corners, best->isClosed());
    // The closing leg needs both its ends inside the fixes; otherwise it is cleared with empty
    // coordinates.
    if (best->isClosed() && best->start < fixes.size() && best->finish < fixes.size())
        route->setClosing(at(best->start), at(best->finish));
    else
        route->setClosing(GTCoordinates(), GTCoordinates());
    route->setWorld(world);
    world->add(route.get());
    world->setNeedsDisplay(false);
}

const RouteRender* XCAnalysisBox::drawnRoute() const { return route.get(); }
