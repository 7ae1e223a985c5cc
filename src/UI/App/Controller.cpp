#include "UI/App/Controller.h"

#include "Elevation/Elevation.h"
#include "SVClasses/SVPreferences.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "UI/App/KVVersionChecker.h"
#include "UI/App/MainWindow.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Documents/SVDocWindowController.h"
#include "UI/Documents/SVNSDocument.h"
#include "UI/Panels/DemInfoPanel.h"
#include "UI/Panels/PrefController.h"
#include "UI/Panels/TerrainAttributesController.h"
#include "UI/Panels/TrackAttributesController.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/Platform/DisplayTime.h"
#include "UI/View/OGLView.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTimeZone>

Controller::Controller(MainWindow* w, OGLView* view, TrackInfoController* info, DocumentController* docs)
    : QObject(w), window(w), glView(view), trackCont(info), documents(docs) {
    SVViewManager* vm = SVViewManager::shared();
    prefs =
        std::make_unique<SVPreferences>(*::units, vm ? vm->getTerrain() : nullptr, Skyvell::handle().getPreferences());
    loadDefaults();
    // An automatic check at every start, only towards an address the user gave.
    const QString address = KVVersionChecker::storedAddress();
    KVVersionChecker::sharedChecker().setVersionURL(address);
    if (!address.isEmpty()) KVVersionChecker::sharedChecker().checkVersionUserInitiated(false);
}

Controller::~Controller() {
    delete prefPanel.data();
    delete trackAttributesController.data();
    delete terrainAttr.data();
    delete demInfo.data();
    for (auto& entry : docWindows) delete entry.second.data();
}

void Controller::addEditItems(QMenu* edit) {
    deleteWaypointItem = edit->addAction(tr("&Delete Waypoint"), this, &Controller::deleteWaypoint);
    deleteWaypointItem->setObjectName("deleteWaypointAction");
    edit->addSeparator();
    QAction* prefsItem = edit->addAction(tr("&Preferences…"), this, &Controller::openPreferences);
    prefsItem->setObjectName("preferencesAction");
    prefsItem->setShortcut(QKeySequence(tr("Ctrl+,")));
    prefsItem->setMenuRole(QAction::PreferencesRole);
    connect(edit, &QMenu::aboutToShow, this, [this, edit] {
        for (QAction* a : edit->actions()) a->setEnabled(validateMenuItem(a));
    });
}

void Controller::addPanelItems(QMenu* menu) {
    const struct {
        const char* title;
        const char* name;
        int tag;
    } items[] = {{"&Track Attributes…", "trackAttributesAction", TrackOptions},
                 {"&Waypoint Attributes…", "waypointAttributesAction", WaypointOptions},
                 {"T&errain Attributes…", "terrainAttributesAction", TerrainAttributes},
                 {"&DEM Information…", "demInformationAction", DemInformation}};
    if (documents) {
        QAction* contents = menu->addAction(tr("Document &Contents…"), this, [this] { showDocumentWindow(); });
        contents->setObjectName("documentWindowAction");
        contents->setShortcut(QKeySequence(tr("Ctrl+I")));
        menu->addSeparator();
    }
    for (const auto& item : items) {
        const int tag = item.tag;
        QAction* a = menu->addAction(tr(item.title), this, [this, tag] { showPanel(tag); });
        a->setObjectName(item.name);
        a->setData(tag);
    }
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

void Controller::openPreferences() {
    if (!prefPanel) prefPanel = new PrefController(*this, *prefs, glView, window);
    prefPanel->refresh();
    prefPanel->show();
    prefPanel->raise();
    prefPanel->activateWindow();
}

void Controller::deleteWaypoint() {
    if (trackCont && trackCont->canDeleteWaypoint()) trackCont->deleteWaypoint();
}

SVDocWindowController* Controller::showDocumentWindow(SVNSDocument* doc) {
    if (!doc && documents) doc = documents->currentDocument();
    if (!doc) return nullptr;
    QPointer<SVDocWindowController>& w = docWindows[doc];
    if (!w) {
        w = new SVDocWindowController(doc, window);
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

void Controller::showPanel(int tag) {
    QWidget* panel = nullptr;
    SVViewManager* vm = SVViewManager::shared();
    switch (tag) {
    case TrackOptions:
    case WaypointOptions:
        if (!trackAttributesController) trackAttributesController = new TrackAttributesController(vm, window);
        if (tag == TrackOptions)
            trackAttributesController->showTrackOptions();
        else
            trackAttributesController->showWaypointOptions();
        panel = trackAttributesController;
        break;
    case TerrainAttributes:
        if (!terrainAttr) terrainAttr = new TerrainAttributesController(vm, window);
        panel = terrainAttr;
        break;
    case DemInformation:
        if (Elevation::shared().numberOfDEMs() == 0) {
            QMessageBox box(QMessageBox::Warning, "Skyvell", DemInfoPanel::noDemTitle(), QMessageBox::NoButton, window);
            box.addButton("OK", QMessageBox::AcceptRole);
            // The folder this run reads, which --support-dir may have moved.
            box.setInformativeText(QString::fromStdString(Skyvell::handle().getDEMsPath()));
            box.exec();
            return;
        }
        if (!demInfo) demInfo = new DemInfoPanel(window);
        panel = demInfo;
        break;
    default: return;
    }
    panel->show();
    panel->raise();
    panel->activateWindow();
}

bool Controller::validateMenuItem(const QAction* item) const {
    if (item == deleteWaypointItem) return trackCont && trackCont->canDeleteWaypoint();
    return true;
}

void Controller::loadDefaults() {
    QSettings store;
    const bool custom =
        store.value(SVPreferences::KEY_CUSTOM_TIME_ZONE, SVPreferences::DEFAULT_CUSTOM_TIME_ZONE).toBool();
    QString name = store.value(SVPreferences::KEY_CUSTOM_TIME_ZONE_NAME, SVPreferences::DEFAULT_TIME_ZONE_NAME)
                       .toString()
                       .left(static_cast<int>(SVPreferences::MAX_TIME_ZONE_NAME) + 1);
    if (!QTimeZone::isTimeZoneIdAvailable(name.toUtf8())) name = SVPreferences::DEFAULT_TIME_ZONE_NAME;
    applyTimeZone(custom, name);
    prefs->restoreTimeZone(custom, name.toStdString());
}

void Controller::saveTimeZone() const {
    QSettings store;
    store.setValue(SVPreferences::KEY_CUSTOM_TIME_ZONE, prefs->usesCustomTimeZone());
    store.setValue(SVPreferences::KEY_CUSTOM_TIME_ZONE_NAME, customTimeZoneName());
}

// The zone is in force before the panels hear of the change, so that they write the new dates.
void Controller::applyTimeZone(bool custom, const QString& name) {
    if (custom)
        DisplayTime::setTimeZone(QTimeZone(name.toUtf8()));
    else
        DisplayTime::useSystemTimeZone();
}

void Controller::setUsesCustomTimeZone(bool on) {
    applyTimeZone(on, customTimeZoneName());
    prefs->setUsesCustomTimeZone(on);
}

bool Controller::setCustomTimeZoneName(const QString& name) {
    if (!SVPreferences::isAcceptableTimeZoneName(name.toStdString()) ||
        !QTimeZone::isTimeZoneIdAvailable(name.toUtf8()))
        return false;
    applyTimeZone(prefs->usesCustomTimeZone(), name);
    return prefs->setCustomTimeZoneName(name.toStdString());
}

bool Controller::usesCustomTimeZone() const { return prefs->usesCustomTimeZone(); }

QString Controller::customTimeZoneName() const { return QString::fromStdString(prefs->customTimeZoneName()); }

PrefController* Controller::preferencesPanel() const { return prefPanel; }

TrackAttributesController* Controller::trackAttributes() const { return trackAttributesController; }

TerrainAttributesController* Controller::terrainAttributes() const { return terrainAttr; }

DemInfoPanel* Controller::demPanel() const { return demInfo; }
