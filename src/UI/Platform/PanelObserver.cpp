#include "UI/Platform/PanelObserver.h"

#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"

PanelObserver::PanelObserver(SVViewManager* viewManager, SVUnits* u, Handler h)
    : manager(viewManager), observedUnits(u), handler(std::move(h)) {
    if (manager) {
        managerLife = manager->lifetime();
        manager->addObserver(this);
    }
    if (observedUnits) {
        unitsLife = observedUnits->lifetime();
        observedUnits->addObserver(this);
    }
}

PanelObserver::~PanelObserver() {
    if (SVViewManager* vm = viewManager()) vm->removeObserver(this);
    if (SVUnits* u = units()) u->removeObserver(this);
}

SVViewManager* PanelObserver::viewManager() const { return managerLife.expired() ? nullptr : manager; }

SVUnits* PanelObserver::units() const { return unitsLife.expired() ? nullptr : observedUnits; }

void PanelObserver::update(GTObservable* source, const char* change) {
    const bool fromUnits = observedUnits && source == observedUnits;
    if (handler) handler(change ? change : "", fromUnits);
}
