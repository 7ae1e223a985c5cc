#include "UI/OpenGLViewBridge.h"

#include "UI/NotificationHub.h"

#include <QWidget>

void OpenGLViewBridge::refresh() { view->update(); }

void OpenGLViewBridge::update(GTObservable*, const char*) {
    // The units changed: position texts must be written again.
    NotificationHub::instance().post(NotificationHub::COORDINATES_FORMAT);
}
