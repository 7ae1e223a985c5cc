// Every panel and window of the desktop, one row each: its name, title, where it lives
// (a dock beside the 3D view or a window of its own), the menu item that shows it with its
// shortcut, and the factory that makes it from the context. The main window makes the
// docks and the menu items from this table; a new panel is a new row (docs/architecture.md).
#pragma once

#include <QString>

#include <functional>
#include <vector>

struct DesktopContext;
class OGLView;
class QWidget;

// What a factory receives: the context, the 3D view, and the main window as parent.
struct PanelSite {
    const DesktopContext& context;
    OGLView* view;
    QWidget* window;
};

struct PanelRow {
    enum class Place { RightDock, BottomDock, Window };
    enum class Menu { None, Edit, Window };

    const char* name = "";   // object name of the dock or window ("informationDock")
    const char* title = "";  // dock or window title
    Place place = Place::Window;
    bool needsCore = true;  // without the core there is no such panel (a dock stays empty and hidden)
    // Docks: shown when the window opens, and the dock whose place it shares (or null).
    bool shownAtStart = false;
    const char* tabbedWith = nullptr;
    // The menu item that shows it (docks also have their toggle in the View menu).
    Menu menu = Menu::None;
    const char* menuItem = nullptr;
    const char* actionName = nullptr;
    const char* shortcut = nullptr;
    bool preferencesRole = false;  // the platform's Preferences item (the application menu on macOS)
    // Makes the panel; windows are made on first use and kept.
    std::function<QWidget*(const PanelSite&)> make;
    // Windows: whether it may be shown now (false: it told the user why), and what is done
    // each time before it is shown (a page to choose, controls to fill).
    std::function<bool(const PanelSite&)> mayShow;
    std::function<void(QWidget* panel)> prepare;
};

// The rows in menu order. Rows with the same name share one panel (track and waypoint
// attributes are two pages of one window).
const std::vector<PanelRow>& desktopPanels();
