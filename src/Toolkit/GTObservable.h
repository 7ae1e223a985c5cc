// Change notification: an observable tells its observers about a change named by a
// short constant string ("SETTINGS", "AREA_CHANGED", "" for any other change).
// Observers compare change names by content, never by pointer.
#pragma once

#include "Toolkit/LifetimeToken.h"

#include <memory>
#include <vector>

class GTObservable;

class GTObserver {
  public:
    virtual ~GTObserver() = default;
    virtual void update(GTObservable* source, const char* change) = 0;
};

// Keeps raw pointers to its observers: it neither owns them nor tells them when it
// goes away, so an observer removes itself first or outlives the observable. One that may
// outlive it asks lifetime() whether it is still there before it calls it again.
class GTObservable {
  public:
    struct Entry {
        GTObserver* obs;
        int priority;
    };

    // The priority every caller in the program uses.
    static constexpr int PRIORITY_NORMAL = 0;

    virtual ~GTObservable() = default;

    // Inserts before the first entry of lower or equal priority: the list runs in
    // descending priority, newest first among equals. Adding twice gives two entries.
    virtual void addObserver(GTObserver* obs, int priority = PRIORITY_NORMAL);
    // Removes the first entry for `obs`, if any.
    virtual void removeObserver(GTObserver* obs);
    // Calls update(this, change) on every entry in list order. An observer that
    // removes itself during the call makes the following entry miss this notice.
    virtual void notifyObservers(const char* change);

    const std::vector<Entry>& getObservers() const { return observers; }

    // Expires when this observable is destroyed; holding it keeps nothing alive.
    std::weak_ptr<const void> lifetime() const { return alive.watch(); }

  protected:
    std::vector<Entry> observers;

  private:
    LifetimeToken alive;
};
