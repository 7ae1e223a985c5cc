// The application controller: the menu commands that reach the core and the secondary
// windows (preferences, attribute panels, DEM information), their validation, and the
// time zone in which dates are shown. Built only when the core has started: without it
// none of its menu items exist.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>

class MainWindow;
class OGLView;
class DemInfoPanel;
class DocumentController;
class SVDocWindowController;
class SVNSDocument;
class PrefController;
class TerrainAttributesController;
class TrackAttributesController;
class QAction;
class QMenu;
class SVPreferences;
class TrackInfoController;

class Controller : public QObject {
    Q_OBJECT
  public:
    // The panel commands, by the tag their menu items carry.
    enum PanelTag { TrackOptions = -1, TerrainAttributes = -2, DemInformation = -3, WaypointOptions = -9 };

    // The documents may be null (a window without them): no document windows then.
    Controller(MainWindow* window, OGLView* view, TrackInfoController* info, DocumentController* documents);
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
    void showPanel(int tag);
    // Whether a menu item may be chosen now.
    bool validateMenuItem(const QAction* item) const;

    // The time zone of displayed dates (the per-user defaults "CustomTimeZone" and
    // "CustomTimeZoneName"). A name that no zone has is refused.
    void loadDefaults();
    void saveTimeZone() const;
    void setUsesCustomTimeZone(bool on);
    bool setCustomTimeZoneName(const QString& name);
    bool usesCustomTimeZone() const;
    QString customTimeZoneName() const;

    SVPreferences& preferences() { return *prefs; }
    PrefController* preferencesPanel() const;
    TrackAttributesController* trackAttributes() const;
    TerrainAttributesController* terrainAttributes() const;
    DemInfoPanel* demPanel() const;
    QAction* deleteWaypointAction() const { return deleteWaypointItem; }

  private:
    void applyTimeZone(bool custom, const QString& name);

    MainWindow* window;
    OGLView* glView;
    TrackInfoController* trackCont;
    DocumentController* documents;
    std::unique_ptr<SVPreferences> prefs;
    QPointer<PrefController> prefPanel;
    QPointer<TrackAttributesController> trackAttributesController;
    QPointer<TerrainAttributesController> terrainAttr;
    QPointer<DemInfoPanel> demInfo;
    std::map<SVNSDocument*, QPointer<SVDocWindowController>> docWindows;
    QAction* deleteWaypointItem = nullptr;
};
