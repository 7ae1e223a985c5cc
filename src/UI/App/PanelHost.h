// Puts the panels of the panel table into the main window: every dock at start (empty and
// hidden when its panel needs the core and there is none), each window on first use, and
// the menu items that show them. Panels are found again by their row's name.
#pragma once

#include "UI/App/DesktopContext.h"
#include "UI/App/PanelTable.h"

#include <QObject>
#include <QPointer>

#include <map>

class OGLView;
class QDockWidget;
class QMainWindow;
class QMenu;

class PanelHost : public QObject {
    Q_OBJECT
  public:
    PanelHost(QMainWindow* window, const DesktopContext& context, OGLView* view);

    // Every dock of the table, with its panel where it can be made.
    void makeDocks();
    // The items of the rows that go into this menu.
    void addMenuItems(QMenu* menu, PanelRow::Menu which);
    // Makes the row's window if needed, prepares it and brings it to the front; null when
    // its hook refused or it needs the core and there is none.
    QWidget* show(const PanelRow& row);
    // The first row of that name.
    QWidget* show(const QString& name);
    // The row's panel if it was made.
    QWidget* panel(const QString& name) const;
    QDockWidget* dock(const QString& name) const;

  private:
    QMainWindow* window;
    DesktopContext context;
    PanelSite site;
    std::map<QString, QPointer<QWidget>> panels;
};
