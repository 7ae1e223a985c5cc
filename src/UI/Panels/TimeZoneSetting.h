// The time zone in which the desktop shows dates: the system's, or one the user chose in
// the preferences (the per-user defaults "CustomTimeZone" and "CustomTimeZoneName"). The
// zone is in force before the panels hear of a change, so that they write the new dates.
#pragma once

#include <QString>

class SVPreferences;

class TimeZoneSetting {
  public:
    explicit TimeZoneSetting(SVPreferences& preferences);

    // Reads the stored choice (an unknown zone name falls back to the default) and applies it.
    void load();
    void save() const;
    void setUsesCustomTimeZone(bool on);
    // A name that no zone has is refused.
    bool setCustomTimeZoneName(const QString& name);
    bool usesCustomTimeZone() const;
    QString customTimeZoneName() const;

  private:
    static void apply(bool custom, const QString& name);

    SVPreferences& prefs;
};
