#include "UI/View/OpenGLViewBridge.h"

#include "SVClasses/SVUnits.h"
#include "UI/Widgets/GTGeoCoordinatesFormatter.h"

#include <QWidget>

void OpenGLViewBridge::refresh() { view->update(); }

void OpenGLViewBridge::update(GTObservable* source, const char*) {
    // The units changed: position texts are written again in the user's format.
    if (auto* u = dynamic_cast<SVUnits*>(source))
        GTGeoCoordinatesFormatter::followPositionFormat(u->getPositionFormater().getType());
}
