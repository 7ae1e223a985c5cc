// How a panel hears the core: the view manager's selection and link notices and the
// units' changes reach one handler. The observer lets go of both when it goes, unless
// either is gone already (the core may end before the windows: tests start it again).
#pragma once

#include "Toolkit/GTObservable.h"

#include <functional>
#include <memory>
#include <string>

class SVUnits;
class SVViewManager;

class PanelObserver : public GTObserver {
  public:
    // fromUnits: the notice came from the units (any change name).
    using Handler = std::function<void(const std::string& change, bool fromUnits)>;

    // Either may be null (a window without the core); the handler is called for every notice.
    PanelObserver(SVViewManager* viewManager, SVUnits* units, Handler handler);
    ~PanelObserver() override;
    PanelObserver(const PanelObserver&) = delete;
    PanelObserver& operator=(const PanelObserver&) = delete;

    void update(GTObservable* source, const char* change) override;

    // Null once gone.
    SVViewManager* viewManager() const;
    SVUnits* units() const;

  private:
    SVViewManager* manager;
    SVUnits* observedUnits;
    std::weak_ptr<const void> managerLife;
    std::weak_ptr<const void> unitsLife;
    Handler handler;
};
