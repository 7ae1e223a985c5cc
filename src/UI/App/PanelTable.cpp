/*
 * Builds the static list of panel rows that the host reads. Three helpers fill the common fields
 * of a dock or window row, makeTable lists the rows with their factories and per-row hooks, and
 * desktopPanels builds the list once on its first call. Row order matters in two ways: it is the
 * menu order, and a dock can only be tabbed with a dock listed before it.
 */
#include "UI/App/PanelTable.h"

#include "Elevation/Elevation.h"
#include "UI/App/DesktopContext.h"
#include "UI/Maps/MapsController.h"
#include "UI/Panels/DemInfoPanel.h"
#include "UI/Panels/PlaybackController.h"
#include "UI/Panels/PrefController.h"
#include "UI/Panels/SVGraphController.h"
#include "UI/Panels/TerrainAttributesController.h"
#include "UI/Panels/TrackAttributesController.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/Panels/ViewSettingsController.h"

#include <QMessageBox>

namespace {
using Place = PanelRow::Place;
using Menu = PanelRow::Menu;

PanelRow panel(const char* name, const char* title, Place place, std::function<QWidget*(const PanelSite&)> make) {
    PanelRow row;
    row.name = name;
    row.title = title;
    row.place = place;
    row.make = std::move(make);
    return row;
}

PanelRow dock(const char* name, const char* title, Place place, bool needsCore, bool shown,
              std::function<QWidget*(const PanelSite&)> make) {
    PanelRow row = panel(name, title, place, std::move(make));
    row.needsCore = needsCore;
    row.shownAtStart = shown;
    return row;
}

PanelRow window(const char* name, const char* title, Menu menu, const char* item, const char* action,
                std::function<QWidget*(const PanelSite&)> make) {
    // Window rows keep the default needsCore of true, so none of them is made or offered without
    // the core.
    PanelRow row = panel(name, title, Place::Window, std::move(make));
    row.menu = menu;
    row.menuItem = item;
    row.actionName = action;
    return row;
}

// The DEM command with an empty catalogue: the alert, with the folder this run reads.
bool demsPresent(const PanelSite& site) {
    // Serves as the DEM row's mayShow hook. With at least one DEM it lets the window open. With
    // zero it shows a warning whose detail text is the configured DEMs folder and returns false,
    // so show returns null and the window is not made.
    if (site.context.elevation->numberOfDEMs() > 0) return true;
    QMessageBox box(QMessageBox::Warning, "Skyvell", DemInfoPanel::noDemTitle(), QMessageBox::NoButton, site.window);
    box.addButton("OK", QMessageBox::AcceptRole);
    box.setInformativeText(QString::fromStdString(site.context.demsFolder));
    box.exec();
    return false;
}

std::vector<PanelRow> makeTable() {
    std::vector<PanelRow> rows;
    // Docks beside the 3D view.
    rows.push_back(dock("informationDock", "Information", Place::RightDock, false, true,
                        [](const PanelSite& s) { return new TrackInfoController(s.context); }));
    rows.push_back(dock("attributesDock", "View Settings", Place::RightDock, true, false,
                        [](const PanelSite& s) { return new ViewSettingsController(s.context, s.view); }));
    rows.push_back(dock("graphDock", "Graph", Place::BottomDock, false, true,
                        [](const PanelSite& s) { return new SVGraphController(s.context); }));
    rows.push_back(dock("playbackDock", "Playback", Place::BottomDock, false, true,
                        [](const PanelSite& s) { return new PlaybackController(s.context); }));
    PanelRow maps = dock("mapsDock", "Maps", Place::RightDock, true, false,
                         [](const PanelSite& s) { return new MapsController(s.context, s.view); });
    // informationDock is pushed first, so makeDocks has already created it when it tabs the maps
    // dock onto it.
    maps.tabbedWith = "informationDock";
    rows.push_back(maps);

    // Windows of their own.
    PanelRow prefs = window("preferencesPanel", "Preferences", Menu::Edit, "&Preferences…", "preferencesAction",
                            [](const PanelSite& s) { return new PrefController(s.context, s.view, s.window); });
    prefs.shortcut = "Ctrl+,";
    prefs.preferencesRole = true;
    // The panel is refreshed before every showing, not only when it is created, so its controls
    // follow changes made while it was hidden. The cast holds because this row's factory makes a
    // PrefController.
    prefs.prepare = [](QWidget* panel) { static_cast<PrefController*>(panel)->refresh(); };
    rows.push_back(prefs);
    // Both attribute rows use this one factory. Whichever item is used first makes the window
    // under the shared name, and the other row reuses it, switching only the page through its
    // prepare hook.
    auto attributes = [](const PanelSite& s) { return new TrackAttributesController(s.context, s.window); };
    PanelRow tracks = window("trackAttributesPanel", "Track and Waypoint Attributes", Menu::Window,
                             "&Track Attributes…", "trackAttributesAction", attributes);
    tracks.prepare = [](QWidget* panel) { static_cast<TrackAttributesController*>(panel)->showTrackOptions(); };
    rows.push_back(tracks);
    PanelRow waypoints = window("trackAttributesPanel", "Track and Waypoint Attributes", Menu::Window,
                                "&Waypoint Attributes…", "waypointAttributesAction", attributes);
    waypoints.prepare = [](QWidget* panel) { static_cast<TrackAttributesController*>(panel)->showWaypointOptions(); };
    rows.push_back(waypoints);
    rows.push_back(window("terrainAttributesPanel", "Terrain Attributes", Menu::Window, "T&errain Attributes…",
                          "terrainAttributesAction",
                          [](const PanelSite& s) { return new TerrainAttributesController(s.context, s.window); }));
    PanelRow dems = window("demPanel", "DEM Information", Menu::Window, "&DEM Information…", "demInformationAction",
                           [](const PanelSite& s) { return new DemInfoPanel(s.context, s.window); });
    dems.mayShow = demsPresent;
    rows.push_back(dems);
    return rows;
}
}  // namespace

const std::vector<PanelRow>& desktopPanels() {
    // The table is built on the first call only, and the language guards that initialisation.
    // Later calls return the same rows, whose addresses stay valid.
    static const std::vector<PanelRow> table = makeTable();
    return table;
}
