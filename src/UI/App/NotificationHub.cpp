/*
 * A single lazily made instance re-emits each posted name to its listeners.
 */
#include "UI/App/NotificationHub.h"

NotificationHub& NotificationHub::instance() {
    static NotificationHub hub;
    return hub;
}

void NotificationHub::post(const QString& name) { emit notified(name); }
