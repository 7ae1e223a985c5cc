#include "UI/Controller.h"

#include "SVClasses/SVPreferences.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "UI/DisplayTime.h"
#include "UI/MainWindow.h"
#include "UI/OGLView.h"
#include "UI/PrefController.h"
#include "UI/TrackInfoController.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTimeZone>

Controller::Controller(MainWindow* w, OGLView* view, TrackInfoController* info)
    : QObject(w), window(w), glView(view), trackCont(info) {
    SVViewManager* vm = SVViewManager::shared();
    prefs =
        std::make_unique<SVPreferences>(*::units, vm ? vm->getTerrain() : nullptr, Skyvell::handle().getPreferences());
    loadDefaults();
}

Controller::~Controller() { delete prefPanel.data(); }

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

void Controller::addPanelItems(QMenu*) {}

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

void Controller::showPanel(int) {}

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
