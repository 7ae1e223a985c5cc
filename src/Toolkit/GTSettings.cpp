#include "Toolkit/GTSettings.h"

#include "Toolkit/Exceptions.h"

void GTSettings::addSetting(const std::string& name, GTSerializable* object) {
    if (!objects.emplace(name, object).second) throw IllegalArgumentException(name + " already exists");
}

void GTSettings::loadSettings() {
    for (const auto& [name, object] : objects)
        if (properties.containsKey(name)) object->fromString(properties.getString(name, ""));
    notifyObservers(SETTINGS);
}

void GTSettings::saveSettings() const {
    for (const auto& [name, object] : objects) properties.set(name, object->toString());
}
