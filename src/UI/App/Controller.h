// The application controller: the Edit, Window and Help menu commands that reach the core
// (delete a waypoint, the panels of the panel table, the document windows, the update
// check) and their validation. Built only when the core has started: without it none of its
// menu items exist.
#pragma once

#include "UI/App/DesktopContext.h"

#include <QObject>
#include <QPointer>

#include <map>

class DemInfoPanel;
class PanelHost;
class PrefController;
class QAction;
class QMenu;
class QWidget;
class SVDocWindowController;
class SVNSDocument;
class TerrainAttributesController;
class TrackAttributesController;
class TrackInfoController;

class Controller : public QObject {
    Q_OBJECT
  public:
    // window: the parent of dialogs and document windows; info: the information panel.
    Controller(QWidget* window, PanelHost& panels, const DesktopContext& context, TrackInfoController* info);
    ~Controller() override;

    // Each adds the items of one subsystem to a menu.
    void addEditItems(QMenu* edit);
    void addPanelItems(QMenu* menu);
    void addHelpItems(QMenu* help);

    // The update check the user asks for; says so when no version address is set.
    void checkForUpdate();
    static constexpr const char* NO_ADDRESS = "No address is set for the update check. Enter one in Preferences.";

    void openPreferences();
    void deleteWaypoint();
    // The window listing the contents of a document (the current one when null); null
    // when there is no document.
    SVDocWindowController* showDocumentWindow(SVNSDocument* document = nullptr);
    // Whether a menu item may be chosen now.
    bool validateMenuItem(const QAction* item) const;
    bool usesCustomTimeZone() const;

    // The panels once made (null before).
    PrefController* preferencesPanel() const;
    TrackAttributesController* trackAttributes() const;
    TerrainAttributesController* terrainAttributes() const;
    DemInfoPanel* demPanel() const;
    QAction* deleteWaypointAction() const { return deleteWaypointItem; }

  private:
    QWidget* window;
    PanelHost& panels;
    DesktopContext context;
    TrackInfoController* trackCont;
    std::map<SVNSDocument*, QPointer<SVDocWindowController>> docWindows;
    QAction* deleteWaypointItem = nullptr;
};
