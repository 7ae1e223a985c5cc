/*
 * Runs the desktop application's life cycle around one core object. The static parseArguments
 * reads the command line into Options. start then makes the launch panel, installs the shared
 * dialog, text and icon providers, initialises the core, fills the desktop context, builds the
 * main window from it and opens the given files. quitCore saves the core's state once, either when
 * the window confirms quitting or from the destructor. The destructor tears down in reverse order
 * and detaches each shared provider only if it is still the one this object set.
 */
#include "UI/App/SkyvellApp.h"

#include "SVClasses/SVPreferences.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/Skyvell.h"
#include "Toolkit/Exceptions.h"
#include "UI/App/LaunchPanel.h"
#include "UI/App/LaunchProgressListener.h"
#include "UI/App/MainWindow.h"
#include "UI/App/WheelFocusGuard.h"
#include "UI/Documents/DocumentController.h"
#include "UI/Panels/TimeZoneSetting.h"
#include "UI/Platform/QtMessageArea.h"
#include "UI/Platform/QtTextRasterizer.h"
#include "UI/Platform/QtUIProvider.h"
#include "UI/Platform/WaypointIconTable.h"
#include "UI/View/OGLView.h"
#include "UI/View/ViewPreferences.h"
#include "UI/Widgets/MessageField.h"
#include "World/SymbolIconSource.h"
#include "World/TextRasterizer.h"

#include <QApplication>

bool SkyvellApp::parseArguments(const QStringList& args, Options& options, QString& error) {
    // Index 0 is the program name. For the arguments --support-dir /x a.igc, this sets supportDir
    // to /x and files to a.igc. Results are added to the Options the caller passed in, and the
    // first bad argument stops parsing with an error.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--support-dir") {
            if (i + 1 >= args.size()) {
                error = "--support-dir needs a folder";
                return false;
            }
            options.supportDir = args[++i];
        } else if (a.startsWith("--support-dir=")) {
            options.supportDir = a.mid(QString("--support-dir=").size());
        } else if (a == "-h" || a == "--help") {
            options.showHelp = true;
        } else if (a == "--") {
            // Everything after a double dash is taken as a file, even names that begin with a
            // dash.
            options.files << args.mid(i + 1);
            break;
        } else if (a.startsWith("-")) {
            error = "unknown option " + a;
            return false;
        } else {
            options.files << a;
        }
    }
    return true;
}

QString SkyvellApp::usage() {
    return "usage: skyvell [--support-dir DIR] [FILE...]\n"
           "Opens IGC and GPX flights and shows them over the terrain of their area.\n"
           "  --support-dir DIR   support folder with the settings file and the DEMs/, Maps/ and\n"
           "                      Waypoints/ folders (default: ~/Library/Application Support/Skyvell)\n"
           "  -h, --help          this text\n"
           "  --version           the version\n";
}

SkyvellApp::SkyvellApp(Skyvell& c) : core(c) {}

SkyvellApp::~SkyvellApp() {
    // Documents first: their renderers leave the view manager's scene.
    if (docs) docs->closeAllWithoutAsking();
    quitCore();
    window.reset();
    if (&core.getMessageArea() == messageArea.get()) core.setMessageArea(nullptr);
    messageArea.reset();
    // A provider that goes away hands the shared role back to the console one.
    uiProvider.reset();
    if (TextRasterizer::shared() == rasterizer.get()) TextRasterizer::setShared(nullptr);
    if (SymbolIconSource::shared() == symbolIcons.get()) SymbolIconSource::setShared(nullptr);
}

void SkyvellApp::start(const Options& options) {
    // Before any panel is made: every combo box and spin box of the desktop takes the
    // wheel only once it has the focus.
    if (!wheelGuard) {
        wheelGuard = std::make_unique<WheelFocusGuard>();
        QCoreApplication::instance()->installEventFilter(wheelGuard.get());
    }
    LaunchPanel panel(QString("Version %1").arg(QString::fromStdString(core.getVersion())));
    panel.showCentred();
    LaunchProgressListener listener(&panel);
    listener.setPosition(0, 100, "Initializing...");
    uiProvider = std::make_unique<QtUIProvider>(&panel);
    uiProvider->setShared();
    rasterizer = std::make_unique<QtTextRasterizer>();
    TextRasterizer::setShared(rasterizer.get());
    symbolIcons = std::make_unique<WaypointIconTable>(WaypointIconTable::resourceFolder());
    SymbolIconSource::setShared(symbolIcons.get());

    core.setSupportFolder(options.supportDir.toStdString());
    try {
        // The core reports its progress over the first 90 of the listener's 100 steps; the last 10
        // cover building the window.
        core.init(&listener, 0, 90);
    } catch (const Exception& e) {
        // A support folder that cannot be made or settings that cannot be read: the user
        // is told here, while the launch panel still parents the dialog; the caller stops.
        uiProvider->displayError("Skyvell could not start", e.what());
        // The launch panel is a local that is destroyed while the exception unwinds, so the
        // provider must stop using it as a parent.
        uiProvider->setParentWindow(nullptr);
        throw;
    }

    listener.setPosition(90, 100, "Loading main window...");
    // Every field of the context is set before the main window is constructed, because the window
    // stores its own copy of it.
    desktop = DesktopContext::ofCore(core);
    preferences =
        std::make_unique<SVPreferences>(*desktop.units, desktop.viewManager->getTerrain(), core.getPreferences());
    desktop.preferences = preferences.get();
    timeZone = std::make_unique<TimeZoneSetting>(*preferences);
    timeZone->load();
    desktop.timeZone = timeZone.get();
    docs = std::make_unique<DocumentController>(desktop.viewManager);
    desktop.documents = docs.get();
    desktop.symbolIcons = symbolIcons.get();
    window = std::make_unique<MainWindow>(ViewPreferences::load(), desktop);
    uiProvider->setParentWindow(window.get());
    connect(window.get(), &MainWindow::quitConfirmed, this, &SkyvellApp::quitCore);
    messageArea = std::make_unique<QtMessageArea>(window->messageField());
    core.setMessageArea(messageArea.get());
    // An empty message at once clears the field that is now wired to the core.
    core.getMessageArea().displayMessage("", 0);

    listener.setPosition(100, 100, "Start-up finished.");
    listener.setComplete();
    panel.close();
    window->show();
    // Files open only after the window is shown, in command-line order.
    for (const QString& f : options.files) docs->openFile(f);
}

void SkyvellApp::quitCore() {
    // coreQuit makes saving happen only once. With no window, start never got that far, so the
    // core is not quit.
    if (coreQuit || !window) return;
    coreQuit = true;
    try {
        core.quit();
    } catch (const Exception& e) {
        // Quitting goes on; the user learns that the settings were not kept.
        UIProvider::get().runAlertDialog("The settings could not be saved", e.what());
    }
}
