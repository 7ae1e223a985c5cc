// A group of settings bound to keys of the settings file. Owner classes derive from
// it, register their serializable fields in their constructor with addSetting, then
// call loadSettings(); saveSettings() followed by GTProperties::save stores them.
#pragma once

#include "Toolkit/GTObservable.h"
#include "Toolkit/GTProperties.h"
#include "Toolkit/Serializable.h"

#include <map>
#include <string>

class GTSettings : public GTObservable {
  public:
    // Change name sent at the end of loadSettings.
    static constexpr const char* SETTINGS = "SETTINGS";

    explicit GTSettings(GTProperties& properties) : properties(properties) {}

    // Throws IllegalArgumentException "<name> already exists" for a second registration.
    // The object is not owned.
    void addSetting(const std::string& name, GTSerializable* object);
    // Reads every registered name present in the properties (ascending name order)
    // and then notifies "SETTINGS". A malformed value throws BadDataException at once:
    // later names stay unread and no notice is sent.
    void loadSettings();
    // Stores every registered value's text; saving the file is the caller's job.
    void saveSettings() const;

  protected:
    GTProperties& properties;
    std::map<std::string, GTSerializable*> objects;
};
