#include "UI/App/Controller.h"

#include "UI/App/KVVersionChecker.h"
#include "UI/App/PanelHost.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVDocWindowController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/Panels/DemInfoPanel.h"
#include "UI/Panels/PrefController.h"
#include "UI/Panels/TerrainAttributesController.h"
#include "UI/Panels/TimeZoneSetting.h"
#include "UI/Panels/TrackAttributesController.h"
#include "UI/Panels/TrackInfoController.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

Controller::Controller(QWidget* w, PanelHost& p, const DesktopContext& c, TrackInfoController* info)
    : QObject(w), window(w), panels(p), context(c), trackCont(info) {
    // An automatic check at every start, only towards an address the user gave.
    const QString address = KVVersionChecker::storedAddress();
    KVVersionChecker::sharedChecker().setVersionURL(address);
    if (!address.isEmpty()) KVVersionChecker::sharedChecker().checkVersionUserInitiated(false);
}

Controller::~Controller() {
    for (auto& entry : docWindows) delete entry.second.data();
}

void Controller::addEditItems(QMenu* edit) {
    deleteWaypointItem = edit->addAction(tr("&Delete Waypoint"), this, &Controller::deleteWaypoint);
    deleteWaypointItem->setObjectName("deleteWaypointAction");
    edit->addSeparator();
    panels.addMenuItems(edit, PanelRow::Menu::Edit);
    connect(edit, &QMenu::aboutToShow, this, [this, edit] {
        for (QAction* a : edit->actions()) a->setEnabled(validateMenuItem(a));
    });
}

void Controller::addPanelItems(QMenu* menu) {
    if (context.documents) {
        QAction* contents = menu->addAction(tr("Document &Contents…"), this, [this] { showDocumentWindow(); });
        contents->setObjectName("documentWindowAction");
        contents->setShortcut(QKeySequence(tr("Ctrl+I")));
        menu->addSeparator();
    }
    panels.addMenuItems(menu, PanelRow::Menu::Window);
}

void Controller::addHelpItems(QMenu* help) {
    QAction* check = help->addAction(tr("Check for &Updates…"), this, &Controller::checkForUpdate);
    check->setObjectName("checkForUpdateAction");
}

void Controller::checkForUpdate() {
    KVVersionChecker& checker = KVVersionChecker::sharedChecker();
    if (checker.versionURL().isEmpty()) {
        QMessageBox box(QMessageBox::Information, "Skyvell", NO_ADDRESS, QMessageBox::NoButton, window);
        box.addButton("OK", QMessageBox::AcceptRole);
        box.exec();
        return;
    }
    checker.checkVersionUserInitiated(true);
}

void Controller::openPreferences() { panels.show(QStringLiteral("preferencesPanel")); }

void Controller::deleteWaypoint() {
    if (trackCont && trackCont->canDeleteWaypoint()) trackCont->deleteWaypoint();
}

SVDocWindowController* Controller::showDocumentWindow(SVNSDocument* doc) {
    if (!doc && context.documents) doc = context.documents->currentDocument();
    if (!doc) return nullptr;
    QPointer<SVDocWindowController>& w = docWindows[doc];
    if (!w) {
        w = new SVDocWindowController(doc, context, window);
        // The window goes with its document.
        connect(doc, &QObject::destroyed, this, [this, doc] {
            auto found = docWindows.find(doc);
            if (found == docWindows.end()) return;
            delete found->second.data();
            docWindows.erase(found);
        });
    }
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

bool Controller::validateMenuItem(const QAction* item) const {
    if (item == deleteWaypointItem) return trackCont && trackCont->canDeleteWaypoint();
    return true;
}

bool Controller::usesCustomTimeZone() const { return context.timeZone && context.timeZone->usesCustomTimeZone(); }

PrefController* Controller::preferencesPanel() const {
    return qobject_cast<PrefController*>(panels.panel("preferencesPanel"));
}

TrackAttributesController* Controller::trackAttributes() const {
    return qobject_cast<TrackAttributesController*>(panels.panel("trackAttributesPanel"));
}

TerrainAttributesController* Controller::terrainAttributes() const {
    return qobject_cast<TerrainAttributesController*>(panels.panel("terrainAttributesPanel"));
}

DemInfoPanel* Controller::demPanel() const { return qobject_cast<DemInfoPanel*>(panels.panel("demPanel")); }
