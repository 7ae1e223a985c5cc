// The track page's cross-country box: the flight's best claim under the league the pilot
// chose, each route type's best, and the thermals, with the claimed route drawn in the 3D
// view. Scoring a long flight takes up to a few seconds, so it runs off the interface
// thread on a copy of the fixes; the box shows the last result of the track it shows.
#pragma once

#include "Analysis/FlightPhases.h"
#include "Analysis/XCScore.h"
#include "UI/Platform/PanelObserver.h"

#include <QFutureWatcher>
#include <QGroupBox>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class RouteRender;
class SVUnits;
class SVViewManager;
class Track;
class World3D;

struct XCAnalysis {
    XCScore score;
    FlightPhases phases;
};

class XCAnalysisBox : public QGroupBox {
    Q_OBJECT
  public:
    // The view manager may be null: nothing is drawn.
    explicit XCAnalysisBox(SVViewManager* viewManager, QWidget* parent = nullptr);
    ~XCAnalysisBox() override;

    // The track shown (null for none: the route leaves the 3D view). The analysis starts
    // again when the track or its number of fixes changed; the texts are rewritten then
    // or when the units changed. Cheap when nothing changed (called on every selection).
    void showTrack(const Track* track, const SVUnits& units, bool unitsChanged);

    // Whether the shown track's result is still to come.
    bool isComputing() const { return track && !haveResult; }
    const XCAnalysis& analysis() const { return result; }
    // The route drawn in the 3D view, or null.
    const RouteRender* drawnRoute() const;
    QString claimText() const;
    void setRules(const QString& name);

  private:
    void start();
    void finished();
    void showResult();
    void showRoute();
    World3D* world() const;

    // The view manager, let go of if it ends first (at quit).
    PanelObserver viewManager;
    QComboBox* rules;
    QCheckBox* showRouteBox;
    QLabel* claim;
    QTableWidget* types;
    QLabel* thermals;

    QFutureWatcher<XCAnalysis> watcher;
    bool pending = false;  // a new track or rules came while a computation ran
    const Track* track = nullptr;
    std::size_t trackFixes = 0;
    const SVUnits* units = nullptr;
    // The analysed track's fixes, copied for the worker and for drawing the route.
    std::vector<PhaseFix> fixes;
    XCAnalysis result;
    bool haveResult = false;
    std::unique_ptr<RouteRender> route;
};
