// Panels made on a context of the test's own, and a core that ends before them.
#include "UI/App/DesktopContext.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "Toolkit/GTProperties.h"
#include "UI/App/MainWindow.h"
#include "UI/App/PanelHost.h"
#include "UI/Panels/TrackInfoController.h"
#include "UI/Platform/PanelObserver.h"
#include "UI/QtTestEnvironment.h"

#include <QDockWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(DesktopContext, AnObserverHearsItsCoreAndLetsGoOfWhatEndsFirst) {
    GTProperties props{"", false};
    auto units = std::make_unique<SVUnits>(props);
    auto vm = std::make_unique<SVViewManager>(props);
    std::vector<std::string> heard;
    PanelObserver observer(vm.get(), units.get(), [&](const std::string& change, bool fromUnits) {
        heard.push_back((fromUnits ? "units:" : "view:") + change);
    });
    units->setAltitudeUnit(*SVUnits::distances[1]);
    vm->objectDeselected();
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard.front(), "units:");
    EXPECT_EQ(heard.back(), std::string("view:") + SVViewManager::SELECTION_CHANGED);

    heard.clear();
    units.reset();
    EXPECT_EQ(observer.units(), nullptr);
    EXPECT_EQ(observer.viewManager(), vm.get());
    vm.reset();
    EXPECT_EQ(observer.viewManager(), nullptr);
    // Their going away is no change for the panel.
    EXPECT_TRUE(heard.empty());
}

TEST(DesktopContext, APanelOnTheTestsOwnContextOutlivesItsCore) {
    uitest::app();
    GTProperties props{"", false};
    auto units = std::make_unique<SVUnits>(props);
    auto vm = std::make_unique<SVViewManager>(props);
    DesktopContext context;
    context.viewManager = vm.get();
    context.units = units.get();
    EXPECT_FALSE(context.hasCore());  // a part of a core: the panels that need the rest are not made
    auto panel = std::make_unique<TrackInfoController>(context);
    units->setSpeedUnit(*SVUnits::speeds[0]);
    vm->objectDeselected();
    EXPECT_FALSE(panel->canDeleteWaypoint());
    // The core ends first (as when the core is started again); the panel goes later
    // without touching it (the sanitizer build checks).
    vm.reset();
    units.reset();
    panel.reset();
}

TEST(DesktopContext, AWindowWithoutTheCoreHasEveryDockAndOnlyThePanelsThatNeedNoCore) {
    uitest::app();
    MainWindow window(ViewPreferences{});
    for (const char* name : {"informationDock", "graphDock", "playbackDock"}) {
        auto* dock = window.findChild<QDockWidget*>(name);
        ASSERT_NE(dock, nullptr) << name;
        EXPECT_NE(window.panels().panel(name), nullptr) << name;
    }
    for (const char* name : {"attributesDock", "mapsDock"}) {
        ASSERT_NE(window.findChild<QDockWidget*>(name), nullptr) << name;
        EXPECT_EQ(window.panels().panel(name), nullptr) << name;
    }
    EXPECT_EQ(window.controller(), nullptr);
    EXPECT_EQ(window.mapsPanel(), nullptr);
}
