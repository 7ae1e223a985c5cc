// The information panel: describes what is selected in the 3D view (a track page, a
// waypoint page, or an empty page) and measures the leg between the selected and the
// linked place. It observes the view manager and the units and keeps no copy of a track.
#pragma once

#include "Analysis/FlightSummary.h"
#include "UI/Platform/PanelObserver.h"

#include <QPointer>
#include <QWidget>

struct DesktopContext;
class LegTable;
class QStackedWidget;
class SVDocument;
class SVNSDocument;
class SVViewManager;
class Track;
class TrackInfoPage;
class TrackRender;
class Waypoint;
class WaypointInfoPage;
class XCAnalysisBox;

class TrackInfoController : public QWidget {
    Q_OBJECT
  public:
    enum Page { EmptyPage = 0, TrackPage = 1, WaypointPage = 2 };

    // The view manager may be null (a window without the core): the panel stays empty.
    explicit TrackInfoController(const DesktopContext& context, QWidget* parent = nullptr);

    // Rebuilds the track or waypoint page from the selection.
    void refresh();
    // Rebuilds the leg table from the selected and the linked place.
    void refreshLeg();
    // The point number changed (from 1): the view manager selects that fix.
    void selectPoint(unsigned point);
    // A descriptive field of the track page: 0 the pilot, 1 the glider type, 2 the
    // competition ident.
    void infoChanged(int field, const QString& text);
    void commentChanged(const QString& text);
    // The delete-waypoint command, possible only while a waypoint is shown.
    void deleteWaypoint();
    bool canDeleteWaypoint() const;

    Page currentPage() const;
    LegTable* legTable() const { return leg; }
    XCAnalysisBox* crossCountry() const { return xc; }

  private:
    void update(const std::string& change, bool fromUnits);
    QString documentName() const;
    // Follows the platform document of ftDoc, whose name may come after its content.
    void watchDocument();

    PanelObserver observer;
    QStackedWidget* pages;
    TrackInfoPage* trackPage;
    WaypointInfoPage* waypointPage;
    LegTable* leg;
    XCAnalysisBox* xc;

    SVDocument* ftDoc = nullptr;
    Waypoint* waypoint = nullptr;
    Track* track = nullptr;
    TrackRender* trackRender = nullptr;
    unsigned point = 0;
    // The whole-flight figures of the track shown last, kept while it stays selected.
    const Track* summarised = nullptr;
    std::size_t summarisedFixes = 0;
    unsigned summarisedRevision = 0;  // of the track's altitudes
    FlightSummary summary;
    bool unitsChanged = true;
    QMetaObject::Connection documentWatch;
    QPointer<SVNSDocument> watchedDocument;
};
