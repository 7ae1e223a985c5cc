// The main window: the 3D view with its mouse-mode selector and message
// field, the menus (each subsystem adds its own items; those of a subsystem that
// is not there are absent), drag and drop of flight files, full-screen mode, and
// the docks of the analysis panels.
#pragma once

#include "UI/App/DesktopContext.h"
#include "UI/View/ViewPreferences.h"

#include <QMainWindow>

class Controller;
class DocumentController;
class DownloadPanel;
class MapsController;
class MessageField;
class MouseModeSelector;
class OGLView;
class PanelHost;
class PlaybackController;
class QDockWidget;
class QMenu;
class QMimeData;
class TrackInfoController;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The context's pointers are null in a window without the core (its panels are empty).
    explicit MainWindow(const ViewPreferences& prefs, const DesktopContext& context = {}, QWidget* parent = nullptr);

    OGLView* view() const { return glView; }
    MouseModeSelector* modeSelector() const { return selector; }
    MessageField* messageField() const { return message; }
    PlaybackController* playback() const;
    TrackInfoController* information() const;
    // The panels of the panel table, by the name of their row.
    PanelHost& panels() const { return *panelHost; }
    // The application controller; null when the core has not started.
    Controller* controller() const { return appController; }
    // Null in a window without the core.
    MapsController* mapsPanel() const;

    void setViewFullScreen(bool on);
    // GPS > Download: the download panel, made on first use and kept.
    void showGPSPanel();
    DownloadPanel* gpsPanel() const { return downloadPanel; }
    bool isViewFullScreen() const { return viewFullScreen; }

    // Files a drop would open (flight files only).
    static QStringList droppableFiles(const QMimeData* mime);

  signals:
    // Emitted after the user confirmed quitting (documents already handled).
    void quitConfirmed();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

  private:
    void addDocumentItems(QMenu* file);
    void addViewItems(QMenu* view);
    void addDeviceMenu();
    void addPlaybackMenuEntries(QMenu* menu);
    // View > Pressure Altitudes: which altitude the scene, the panels and the graph use.
    void addAltitudeSourceEntry(QMenu* menu);
    void buildMenus();
    // The Maps menu of the maps dock.
    void addMapsMenu();
    // The Window and Help menus of the application controller, last.
    void addControllerMenus();
    void rebuildRecentMenu();
    void updateTitle();

    OGLView* glView;
    MouseModeSelector* selector;
    MessageField* message;
    QWidget* bottomBar = nullptr;
    DesktopContext context;
    DocumentController* documents;
    PanelHost* panelHost;
    Controller* appController = nullptr;
    QMenu* recentMenu = nullptr;
    DownloadPanel* downloadPanel = nullptr;
    bool viewFullScreen = false;
    bool wasMaximized = false;
    QList<QDockWidget*> visibleDocksBeforeFullScreen;
};
