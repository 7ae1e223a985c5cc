/*
 * Keeps the desktop's display time zone in step with the preferences: load reads the stored
 * choice, puts the zone in force and then gives it to the preferences, save writes back the
 * preferences' values, and the setters change the zone before the preferences hear of it. Names
 * are checked against the zones Qt knows, so an unknown one never reaches DisplayTime.
 */
#include "UI/Panels/TimeZoneSetting.h"

#include "SVClasses/SVPreferences.h"
#include "UI/Platform/DisplayTime.h"

#include <QSettings>
#include <QTimeZone>

TimeZoneSetting::TimeZoneSetting(SVPreferences& preferences) : prefs(preferences) {}

void TimeZoneSetting::load() {
    QSettings store;
    const bool custom =
        store.value(SVPreferences::KEY_CUSTOM_TIME_ZONE, SVPreferences::DEFAULT_CUSTOM_TIME_ZONE).toBool();
    // The stored name is cut to at most MAX_TIME_ZONE_NAME plus one characters and then checked
    // against the known zone ids.
    QString name = store.value(SVPreferences::KEY_CUSTOM_TIME_ZONE_NAME, SVPreferences::DEFAULT_TIME_ZONE_NAME)
                       .toString()
                       .left(static_cast<int>(SVPreferences::MAX_TIME_ZONE_NAME) + 1);
    if (!QTimeZone::isTimeZoneIdAvailable(name.toUtf8())) name = SVPreferences::DEFAULT_TIME_ZONE_NAME;
    // The zone is put in force before the preferences are restored, so any panel told of the
    // restore already writes dates in it.
    apply(custom, name);
    prefs.restoreTimeZone(custom, name.toStdString());
}

void TimeZoneSetting::save() const {
    QSettings store;
    store.setValue(SVPreferences::KEY_CUSTOM_TIME_ZONE, prefs.usesCustomTimeZone());
    store.setValue(SVPreferences::KEY_CUSTOM_TIME_ZONE_NAME, customTimeZoneName());
}

void TimeZoneSetting::apply(bool custom, const QString& name) {
    if (custom)
        DisplayTime::setTimeZone(QTimeZone(name.toUtf8()));
    else
        DisplayTime::useSystemTimeZone();
}

void TimeZoneSetting::setUsesCustomTimeZone(bool on) {
    apply(on, customTimeZoneName());
    prefs.setUsesCustomTimeZone(on);
}

// A name is refused without any change unless the preferences accept it and Qt knows a zone with
// that id.
bool TimeZoneSetting::setCustomTimeZoneName(const QString& name) {
    if (!SVPreferences::isAcceptableTimeZoneName(name.toStdString()) ||
        !QTimeZone::isTimeZoneIdAvailable(name.toUtf8()))
        return false;
    // The new name takes effect only if the custom zone is in use; otherwise the system zone stays
    // in force.
    apply(prefs.usesCustomTimeZone(), name);
    return prefs.setCustomTimeZoneName(name.toStdString());
}

bool TimeZoneSetting::usesCustomTimeZone() const { return prefs.usesCustomTimeZone(); }

QString TimeZoneSetting::customTimeZoneName() const { return QString::fromStdString(prefs.customTimeZoneName()); }
