#include "UI/App/DesktopContext.h"

#include "SVClasses/Skyvell.h"

DesktopContext DesktopContext::ofCore(Skyvell& core) {
    DesktopContext context;
    context.viewManager = &core.getViewManager();
    context.units = core.getUnits();
    context.elevation = &core.getElevation();
    context.maps = &core.getMaps();
    context.settings = &core.getPreferences();
    context.coreNotices = &core.getObservable();
    context.supportFolder = core.getSupportFolder();
    context.demsFolder = core.getDEMsPath();
    return context;
}
