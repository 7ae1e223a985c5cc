/*
 * Builds the information panel inside a scroll area: a stack of three pages (empty, track,
 * waypoint), then the leg table and the cross-country box. Notices from the view manager and the
 * units reach update through the observer's callback, and update decides whether the page, the leg
 * table or both are rebuilt. refresh reads the single selected object, picks the page and caches
 * the flight summary per track. Edits on the track page come back as signals and are written
 * straight into the Track. The shared unitsChanged flag asks for a full redraw of the texts and
 * figures; only refresh clears it, and only after showing a track.
 */
#include "UI/Panels/TrackInfoController.h"

#include "Document/SVDocument.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Tracks/Track.h"
#include "UI/App/DesktopContext.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/Panels/LegTable.h"
#include "UI/Panels/TrackInfoPage.h"
#include "UI/Panels/WaypointInfoPage.h"
#include "UI/Panels/XCAnalysisBox.h"
#include "Waypoint/Waypoint.h"
#include "World/TrackRender.h"
#include "World/WaypointsRender.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

TrackInfoController::TrackInfoController(const DesktopContext& context, QWidget* parent)
    : QWidget(parent),
      observer(context.viewManager, context.units, [this](const std::string& c, bool u) { update(c, u); }) {
    setObjectName("trackInfoController");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto* content = new QWidget(scroll);
    auto* layout = new QVBoxLayout(content);
    pages = new QStackedWidget(content);
    auto* empty = new QLabel(tr("Select a track or a waypoint in the 3D view."), pages);
    empty->setObjectName("emptyPage");
    empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty->setWordWrap(true);
    empty->setEnabled(false);
    // The pages go in at indices 0, 1 and 2 in enum order, so a stack index always equals its Page
    // value; currentPage depends on this when it casts the index back.
    pages->insertWidget(EmptyPage, empty);
    trackPage = new TrackInfoPage(pages);
    pages->insertWidget(TrackPage, trackPage);
    waypointPage = new WaypointInfoPage(context.symbolIcons, pages);
    pages->insertWidget(WaypointPage, waypointPage);
    layout->addWidget(pages);
    leg = new LegTable(content);
    layout->addWidget(leg);
    xc = new XCAnalysisBox(context.viewManager, content);
    layout->addWidget(xc);
    layout->addStretch(1);
    scroll->setWidget(content);
    // Another page opens at its top, not where the previous one was scrolled to.
    connect(pages, &QStackedWidget::currentChanged, scroll, [scroll] { scroll->verticalScrollBar()->setValue(0); });

    connect(trackPage, &TrackInfoPage::pointChosen, this, &TrackInfoController::selectPoint);
    connect(trackPage, &TrackInfoPage::infoEdited, this, &TrackInfoController::infoChanged);
    connect(trackPage, &TrackInfoPage::commentEdited, this, &TrackInfoController::commentChanged);
    connect(leg, &LegTable::fieldsChanged, this, &TrackInfoController::refreshLeg);
    // Filled once here so the panel shows the current selection and leg before any notice arrives.
    refresh();
    refreshLeg();
}

// Unit and altitude changes redraw everything; a link change touches only the leg table; any other
// change name is ignored.
void TrackInfoController::update(const std::string& change, bool fromUnits) {
    if (fromUnits) {
        unitsChanged = true;
        refresh();
        refreshLeg();
    } else if (change == SVViewManager::SELECTION_CHANGED) {
        refresh();
        // A selection made by a panel or the replay drops the link without its own notice.
        refreshLeg();
    } else if (change == SVViewManager::LINK_CHANGED) {
        refreshLeg();
    } else if (change == SVViewManager::ALTITUDES_CHANGED) {
        // Forces showTrack to redraw; the altitude revision check in refresh also recomputes the
        // summary.
        unitsChanged = true;
        refresh();
        refreshLeg();
    }
}

// Reconnects only when ftDoc maps to another platform document, so repeated refreshes keep a
// single connection; a document change forces the full redraw of the page.
void TrackInfoController::watchDocument() {
    SVNSDocument* doc = SVNSDocument::documentForCoreDocument(ftDoc);
    if (doc == watchedDocument) return;
    disconnect(documentWatch);
    watchedDocument = doc;
    if (doc)
        documentWatch = connect(doc, &SVNSDocument::changed, this, [this] {
            unitsChanged = true;
            refresh();
        });
}

// Falls back to "Untitled" when ftDoc is null or has no platform document.
QString TrackInfoController::documentName() const {
    const SVNSDocument* doc = SVNSDocument::documentForCoreDocument(ftDoc);
    return doc ? doc->displayName() : tr("Untitled");
}

void TrackInfoController::refresh() {
    // Every pointer is cleared first, so a selection that has gone never outlives this call; only
    // a single selected object is described, and two or more leave the empty page.
    waypoint = nullptr;
    track = nullptr;
    trackRender = nullptr;
    ftDoc = nullptr;
    SVViewManager* vm = observer.viewManager();
    const SVUnits* u = observer.units();
    if (vm && u && vm->getSelectedObjectsNumber() == 1) {
        WorldObject* selected = *vm->getSelectedObjects();
        // A track renderer without a track falls through to the empty page.
        if (auto* tr = dynamic_cast<TrackRender*>(selected)) {
            if (tr->getTrack()) {
                trackRender = tr;
                track = tr->getTrack();
                // The renderer's point is counted from 0 and the page's from 1: selected point 0
                // becomes point 1.
                point = tr->getSelectedPoint() + 1;
                ftDoc = tr->getSVDocument();
            }
        } else if (auto* wr = dynamic_cast<WaypointsRender*>(selected)) {
            waypoint = dynamic_cast<Waypoint*>(wr->getSelectedWaypoint());
            if (waypoint) ftDoc = wr->getSVDocument();
        }
    }
    watchDocument();
    if (!waypoint) waypointPage->forget();
    if (track) {
        // The whole-flight figures cost a pass over the fixes: once per track, not per fix.
        if (track != summarised || track->size() != summarisedFixes ||
            track->getAltitudeRevision() != summarisedRevision) {
            summary = FlightSummary::of(*track);
            summarised = track;
            summarisedFixes = track->size();
            summarisedRevision = track->getAltitudeRevision();
            // A new summary has to reach the page, so the full redraw is forced.
            unitsChanged = true;
        }
        // On replay ticks that only move the point, unitsChanged is false and only showPoint runs.
        if (unitsChanged) trackPage->showTrack(*track, documentName(), summary, *u);
        // The box receives the flag before it is cleared, so it redraws together with the page.
        xc->showTrack(track, *u, unitsChanged);
        unitsChanged = false;
        trackPage->showPoint(*track, point, *u);
        pages->setCurrentIndex(TrackPage);
    } else if (waypoint) {
        // Forgetting the summarised track makes a later reselection of the same track recompute
        // the summary and redraw.
        summarised = nullptr;
        if (u) xc->showTrack(nullptr, *u, false);
        waypointPage->showWaypoint(waypoint, ftDoc, documentName(), *u);
        pages->setCurrentIndex(WaypointPage);
    } else {
        summarised = nullptr;
        // Units may be null in a window without the core, so the box is cleared only when they
        // exist.
        if (u) xc->showTrack(nullptr, *u, false);
        pages->setCurrentIndex(EmptyPage);
    }
}

void TrackInfoController::refreshLeg() {
    SVViewManager* vm = observer.viewManager();
    leg->showLeg(vm ? vm->getSelectedObject() : nullptr, vm ? vm->getLinkedObject() : nullptr, observer.units());
}

void TrackInfoController::selectPoint(unsigned p) {
    SVViewManager* vm = observer.viewManager();
    if (!vm || !track || !trackRender || track->empty()) return;
    // A number out of range falls back to fix 1: on a 100-fix track, p = 0 or p = 101 selects
    // point 1, that is index 0.
    point = p >= 1 && p <= track->size() ? p : 1;
    // The view manager tells every panel, this one included.
    vm->selectObject(trackRender, point - 1);
}

void TrackInfoController::infoChanged(int field, const QString& text) {
    if (!track) return;
    const std::string t = text.toStdString();
    // Each setter tells the document, which marks itself edited.
    switch (field) {
    case TrackInfoPage::PilotField: track->setPilot(t); break;
    case TrackInfoPage::GliderTypeField: track->setType(t); break;
    case TrackInfoPage::CompetitionIdField: track->setIdent(t); break;
    // An unknown field index changes nothing and skips the refresh.
    default: return;
    }
    // The track may keep less than was typed (the texts have maximum lengths).
    unitsChanged = true;
    refresh();
}

void TrackInfoController::commentChanged(const QString& text) {
    if (!track) return;
    // Unlike the descriptive texts, no refresh follows here.
    track->setComment(text.toStdString());
}

void TrackInfoController::deleteWaypoint() {
    if (canDeleteWaypoint()) waypointPage->deleteWaypoint();
}

bool TrackInfoController::canDeleteWaypoint() const {
    // Both must hold: the waypoint page is the one showing, and it agrees that its waypoint can be
    // deleted.
    return currentPage() == WaypointPage && waypointPage->canDeleteWaypoint();
}

TrackInfoController::Page TrackInfoController::currentPage() const { return static_cast<Page>(pages->currentIndex()); }
