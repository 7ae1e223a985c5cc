#include "UI/Platform/PanelObserver.h"

#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"

#include <cstring>

PanelObserver::PanelObserver(SVViewManager* viewManager, SVUnits* u, Handler h)
    : manager(viewManager), observedUnits(u), handler(std::move(h)) {
    if (manager) manager->addObserver(this);
    if (observedUnits) observedUnits->addObserver(this);
}

PanelObserver::~PanelObserver() {
    if (manager) manager->removeObserver(this);
    if (observedUnits) observedUnits->removeObserver(this);
}

void PanelObserver::update(GTObservable* source, const char* change) {
    const bool fromUnits = observedUnits && source == observedUnits;
    if (change && std::strcmp(change, GTObservable::GOING_AWAY) == 0) {
        if (fromUnits)
            observedUnits = nullptr;
        else if (manager && source == manager)
            manager = nullptr;
        return;
    }
    if (handler) handler(change ? change : "", fromUnits);
}
