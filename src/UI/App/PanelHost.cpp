/*
 * Builds the panels of the shared panel table into one main window. makeDocks adds every dock at
 * start, addMenuItems adds actions that call show later, and show makes window panels on first
 * use. Made widgets are kept in a map by row name, as guarded pointers, which panel reads back.
 */
#include "UI/App/PanelHost.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>

PanelHost::PanelHost(QMainWindow* w, const DesktopContext& c, OGLView* view)
    : QObject(w), window(w), context(c), site{context, view, w} {}

void PanelHost::makeDocks() {
    for (const PanelRow& row : desktopPanels()) {
        if (row.place == PanelRow::Place::Window) continue;
        auto* d = new QDockWidget(QObject::tr(row.title), window);
        d->setObjectName(row.name);
        // Without the core, a needsCore dock gets a blank placeholder that is not recorded, so
        // panel returns null for it.
        const bool made = !row.needsCore || context.hasCore();
        QWidget* content = made ? row.make(site) : new QWidget;
        d->setWidget(content);
        if (made) panels[row.name] = content;
        window->addDockWidget(
            row.place == PanelRow::Place::BottomDock ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea, d);
        // The partner dock must come earlier in the table, because it is looked up among the docks
        // already added.
        if (made && row.tabbedWith)
            if (QDockWidget* other = dock(row.tabbedWith)) window->tabifyDockWidget(other, d);
        d->setVisible(made && row.shownAtStart);
    }
}

void PanelHost::addMenuItems(QMenu* menu, PanelRow::Menu which) {
    if (!context.hasCore()) return;
    for (const PanelRow& row : desktopPanels()) {
        if (row.menu != which || !row.menuItem) continue;
        // Capturing the row by reference holds because the table is a function-local static that
        // outlives every action.
        QAction* a = menu->addAction(QObject::tr(row.menuItem), this, [this, &row] { show(row); });
        a->setObjectName(row.actionName);
        if (row.shortcut) a->setShortcut(QKeySequence(QObject::tr(row.shortcut)));
        if (row.preferencesRole) a->setMenuRole(QAction::PreferencesRole);
    }
}

QWidget* PanelHost::show(const PanelRow& row) {
    if (row.needsCore && !context.hasCore()) return nullptr;
    if (row.mayShow && !row.mayShow(site)) return nullptr;
    // Rows that share a name share this entry. A deleted widget leaves the guarded pointer null,
    // so the widget is made again.
    QPointer<QWidget>& p = panels[row.name];
    if (!p) {
        p = row.make(site);
        p->setObjectName(row.name);
        p->setWindowTitle(QObject::tr(row.title));
    }
    if (row.prepare) row.prepare(p);
    p->show();
    p->raise();
    p->activateWindow();
    return p;
}

QWidget* PanelHost::show(const QString& name) {
    for (const PanelRow& row : desktopPanels())
        if (name == row.name) return show(row);
    return nullptr;
}

QWidget* PanelHost::panel(const QString& name) const {
    auto found = panels.find(name);
    return found == panels.end() ? nullptr : found->second.data();
}

QDockWidget* PanelHost::dock(const QString& name) const { return window->findChild<QDockWidget*>(name); }
