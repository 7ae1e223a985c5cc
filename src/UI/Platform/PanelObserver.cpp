#include "UI/Platform/PanelObserver.h"

#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"

PanelObserver::PanelObserver(SVViewManager* viewManager, SVUnits* u, Handler h)
    : manager(viewManager), observedUnits(u), handler(std::move(h)) {
    if (manager) manager->addObserver(this);
    if (observedUnits) observedUnits->addObserver(this);
}

PanelObserver::~PanelObserver() {
    if (SVViewManager* vm = viewManager()) vm->removeObserver(this);
    if (SVUnits* u = units()) u->removeObserver(this);
}

SVViewManager* PanelObserver::viewManager() const {
    return manager && manager == SVViewManager::shared() ? manager : nullptr;
}

SVUnits* PanelObserver::units() const { return observedUnits && observedUnits == ::units ? observedUnits : nullptr; }

void PanelObserver::update(GTObservable* source, const char* change) {
    const bool fromUnits = observedUnits && source == observedUnits;
    if (handler) handler(change ? change : "", fromUnits);
}
