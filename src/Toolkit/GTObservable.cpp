#include "Toolkit/GTObservable.h"

#include <algorithm>

void GTObservable::addObserver(GTObserver* obs, int priority) {
    const auto place =
        std::find_if(observers.begin(), observers.end(), [priority](const Entry& e) { return e.priority <= priority; });
    observers.insert(place, Entry{obs, priority});
}

void GTObservable::removeObserver(GTObserver* obs) {
    const auto it = std::find_if(observers.begin(), observers.end(), [obs](const Entry& e) { return e.obs == obs; });
    if (it != observers.end()) observers.erase(it);
}

void GTObservable::notifyObservers(const char* change) {
    // Indexed walk with the size re-read each time: observers may remove entries
    // while it runs, which would invalidate iterators.
    for (size_t i = 0; i < observers.size(); ++i) observers[i].obs->update(this, change);
}
