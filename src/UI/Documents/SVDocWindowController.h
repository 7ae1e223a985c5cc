// The window of one document: its tracks (the visible columns chosen from the header's
// menu and kept for every window) and its waypoints (sorted by any column), read only.
// Selecting a row selects that track or waypoint in the 3D view, and a selection made in
// the view selects its row. New Waypoint adds an empty waypoint; Delete Waypoint deletes
// the selected ones.
#pragma once

#include "UI/Platform/PanelObserver.h"

#include <QPointer>
#include <QWidget>

struct DesktopContext;
class WaypointIconTable;
class QTabWidget;
class QTableWidget;
class SVNSDocument;
class Waypoint;

class SVDocWindowController : public QWidget {
    Q_OBJECT
  public:
    enum Tab { TracksTab = 0, WaypointsTab = 1 };

    SVDocWindowController(SVNSDocument* document, const DesktopContext& context, QWidget* parent = nullptr);

    void refresh();
    void newWaypoint();
    void deleteWaypoint();
    bool canDeleteWaypoint() const;
    // Shows or hides a track column and keeps the choice.
    void toggleTrackColumn(const QString& title);

    SVNSDocument* document() const { return doc; }
    QTabWidget* tabs() const { return tabView; }
    QTableWidget* tracksTable() const { return tracks; }
    QTableWidget* waypointsTable() const { return waypoints; }
    // The waypoint of a row of the waypoints table as it is sorted now.
    Waypoint* waypointAt(int row) const;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    QTableWidget* buildTracksTable();
    QWidget* buildWaypointsPage();
    void restoreColumnsAndSize();
    void fillTracks();
    void fillWaypoints();
    void showTrackColumnMenu(const QPoint& pos);
    void trackRowChosen();
    void waypointRowChosen();
    // A selection made in the 3D view.
    void viewSelectionChanged();

    QPointer<SVNSDocument> doc;
    const WaypointIconTable* icons;
    PanelObserver observer;
    QStringList visibleColumns;
    bool initialized = false;
    bool selecting = false;
    QTabWidget* tabView;
    QTableWidget* tracks;
    QTableWidget* waypoints;
};
