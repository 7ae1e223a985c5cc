// Start-up and shutdown of the desktop application: the launch panel with
// its progress, the dialogs provider, the core's start-up sequence, the main
// window with its message area, and the documents given on the command line.
#pragma once

#include "UI/App/DesktopContext.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class DocumentController;
class LaunchPanel;
class MainWindow;
class QtMessageArea;
class QtTextRasterizer;
class QtUIProvider;
class SVPreferences;
class Skyvell;
class TimeZoneSetting;
class WaypointIconTable;
class WheelFocusGuard;

class SkyvellApp : public QObject {
    Q_OBJECT
  public:
    struct Options {
        QString supportDir;  // empty: the default folder under the home directory
        QStringList files;
        bool showHelp = false;
    };
    // Reads `skyvell [--support-dir DIR] [FILE...]`; false with a message on bad use.
    static bool parseArguments(const QStringList& args, Options& options, QString& error);
    static QString usage();

    // The core this application starts and shows.
    explicit SkyvellApp(Skyvell& core);
    ~SkyvellApp() override;

    // Runs the whole start-up; the main window is shown at the end.
    void start(const Options& options);

    MainWindow* mainWindow() const { return window.get(); }
    DocumentController* documents() const { return docs.get(); }
    // What the panels were made with (the core's parts once started).
    const DesktopContext& context() const { return desktop; }

  private:
    void quitCore();

    Skyvell& core;
    DesktopContext desktop;
    std::unique_ptr<QtUIProvider> uiProvider;
    std::unique_ptr<QtTextRasterizer> rasterizer;
    std::unique_ptr<WaypointIconTable> symbolIcons;
    std::unique_ptr<SVPreferences> preferences;
    std::unique_ptr<TimeZoneSetting> timeZone;
    std::unique_ptr<DocumentController> docs;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<WheelFocusGuard> wheelGuard;
    std::unique_ptr<QtMessageArea> messageArea;
    bool coreQuit = false;
};
