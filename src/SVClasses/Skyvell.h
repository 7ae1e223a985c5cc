// The core object: owns the application-wide state (support folder paths, the
// settings, the map library, the view manager, the application-wide observable and
// the message area), runs start-up (init) and shutdown (quit).
//
// One static instance, Skyvell::svk, reached through SVk or Skyvell::handle().
// Tests and tools may build their own instance and point it at another support
// folder with setSupportFolder before init.
#pragma once

#include "Toolkit/GTProperties.h"

#include <memory>
#include <string>

class Elevation;
class GTObservable;
class MapManager;
class ProgressListener;
class SVMessageArea;
class SVUnits;
class SVViewManager;
class UIProvider;

class Skyvell {
  public:
    static Skyvell svk;
    static const std::string version;
    // Sent on the application-wide observable when the OpenGL context was (re)created.
    static constexpr const char* OPENGL_UPDATE = "OPENGL_UPDATE";

    Skyvell();
    ~Skyvell();
    Skyvell(const Skyvell&) = delete;
    Skyvell& operator=(const Skyvell&) = delete;

    static Skyvell& handle() { return svk; }

    // Base folder to use instead of "<home>/Library/Application Support/Skyvell/";
    // empty restores that default. Takes effect at the next init.
    void setSupportFolder(const std::string& dir) { customSupportFolder = dir; }

    // Start-up: observable, support folders and settings file, settings, raster
    // drivers, map library, DEM catalogue, units and view manager, reporting progress
    // between `from` and `to` percent on `listener` (which may be null).
    // Throws Exception when the home folder is unknown, IOException when a folder or
    // the settings file cannot be created or read, BadDataException for a malformed
    // "DebugEnabled" value.
    void init(ProgressListener* listener, float from, float to);
    // Shutdown: writes the version and the display defaults and saves the settings
    // file (through a temporary file and a rename). Returns true: termination may go on.
    // Throws IOException when the settings file cannot be written.
    bool quit();

    // These throw IllegalStateException when asked before init created the object.
    SVViewManager& getViewManager();
    MapManager& getMaps();
    GTObservable& getObservable();

    GTProperties& getPreferences() { return prefs; }
    // The units init created (null before).
    SVUnits* getUnits() const { return ownedUnits.get(); }
    // The DEM catalogue.
    Elevation& getElevation();
    const UIProvider& getUIProvider() const;
    static const std::string& getVersion() { return version; }

    // Paths, set by init; folders end with "/".
    const std::string& getSupportFolder() const { return supportFolder; }
    const std::string& getPrefsFile() const { return prefsFile; }
    const std::string& getDEMsPath() const { return demsPath; }
    const std::string& getWaypointsPath() const { return waypointsPath; }

    // The installed message area; a console one (debug lines) until the desktop installs its own.
    SVMessageArea& getMessageArea() const;
    // Not owned.
    void setMessageArea(SVMessageArea* area) { messageArea = area; }

  private:
    // Start-up steps of the subsystems that init drives, in the order init runs them.
    void registerRasterDrivers();
    void createMapLibrary(const std::string& mapsPath);
    void loadWaypoints();
    void scanDEMs();
    void scanDEMFolder();
    void createControllers();
    // Shutdown: the keys owned by the DEM catalogue and the view manager's templates.
    void writeDisplayDefaults();

    std::string prefsFile;
    std::string demsPath;
    std::string waypointsPath;
    MapManager* maps = nullptr;         // owned, lives for the whole run
    SVViewManager* viewMger = nullptr;  // owned, lives for the whole run
    SVMessageArea* messageArea = nullptr;
    GTProperties prefs{"", false};
    std::unique_ptr<GTObservable> observable;
    // The units this core object created; the global `units` points at them while it lives.
    std::unique_ptr<SVUnits> ownedUnits;
    // The map library behind `maps`; a second init replaces the first one's.
    std::unique_ptr<MapManager> ownedMaps;

    std::string customSupportFolder;
    std::string supportFolder;
};

// The core object, for every other part of the program.
extern Skyvell* SVk;
