#include "SVClasses/Skyvell.h"

#include "Elevation/Elevation.h"
#include "SVClasses/ConsoleMessageArea.h"
#include "SVClasses/FileUtils.h"
#include "SVClasses/GdalSetup.h"
#include "SVClasses/Log.h"
#include "SVClasses/MapManager.h"
#include "SVClasses/ProgressListener.h"
#include "SVClasses/SVUnits.h"
#include "SVClasses/SVViewManager.h"
#include "SVClasses/UIProvider.h"
#include "Toolkit/Exceptions.h"
#include "Toolkit/GTObservable.h"

#include <pwd.h>
#include <unistd.h>

Skyvell Skyvell::svk;
const std::string Skyvell::version = "0.0.18";
Skyvell* SVk = &Skyvell::svk;

namespace {

// Folder layout under the user's home directory.
const char* const APPLICATION_SUPPORT = "/Library/Application Support/";
const char* const SKYVELL_FOLDER = "Skyvell/";
const char* const SETTINGS_FILE = "settings";
const char* const DEMS_FOLDER = "DEMs/";
const char* const WAYPOINTS_FOLDER = "Waypoints/";
const char* const MAPS_FOLDER = "Maps/";

// Share of the init range reached at each step.
const double AT_SETTINGS = 0.1;
const double AT_GDAL = 0.2;
const double AT_MAPS = 0.3;
const double AT_WAYPOINTS = 0.7;
const double AT_DEMS = 0.8;
const double AT_CONTROLLERS = 0.9;
const int PROGRESS_MAX = 100;

// Reports the fraction `share` of [from, to]: computed in double and truncated, so
// 90 x 0.7 (just below 63) reports 62.
void report(ProgressListener* listener, float from, float to, double share, const char* text) {
    if (!listener) return;
    const double position = from + (static_cast<double>(to) - from) * share;
    listener->setPosition(static_cast<int>(position), PROGRESS_MAX, text);
}

// The home folder from the user database, not from $HOME.
std::string homeFolder() {
    const passwd* entry = ::getpwuid(::getuid());
    if (!entry || !entry->pw_dir || !*entry->pw_dir) throw Exception("Could not get home directory");
    return entry->pw_dir;
}

std::string asFolder(std::string path) {
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

ConsoleMessageArea& consoleMessageArea() {
    static ConsoleMessageArea area;
    return area;
}

}  // namespace

Skyvell::Skyvell() = default;
Skyvell::~Skyvell() {
    // The program's own instance keeps its view manager until the process ends: the
    // scene inside it talks to other static objects that may already be gone.
    if (this != &svk) delete viewMger;
    if (units == ownedUnits.get()) units = nullptr;
}

void Skyvell::init(ProgressListener* listener, float from, float to) {
    observable = std::make_unique<GTObservable>();

    std::string base;
    if (customSupportFolder.empty()) {
        const std::string home = homeFolder();
        // "~/Library" is not a given outside macOS; without it nothing below could be created.
        checkOrCreateDirectory(home + "/Library/");
        checkOrCreateDirectory(home + APPLICATION_SUPPORT);
        base = home + APPLICATION_SUPPORT + SKYVELL_FOLDER;
    } else {
        base = asFolder(customSupportFolder);
    }
    supportFolder = base;
    prefsFile = base + SETTINGS_FILE;
    demsPath = base + DEMS_FOLDER;
    waypointsPath = base + WAYPOINTS_FOLDER;
    const std::string mapsPath = base + MAPS_FOLDER;

    checkOrCreateDirectory(base);
    checkOrCreateDirectory(demsPath);
    checkOrCreateDirectory(waypointsPath);
    checkOrCreateDirectory(mapsPath);
    checkOrCreateFile(prefsFile);

    report(listener, from, to, AT_SETTINGS, "Loading settings...");
    prefs.setFilename(prefsFile);
    prefs.read();
    setDebugEnabled(prefs.getBool("DebugEnabled", false));

    report(listener, from, to, AT_GDAL, "GDAL init...");
    registerRasterDrivers();

    report(listener, from, to, AT_MAPS, "Loading maps...");
    createMapLibrary(mapsPath);

    report(listener, from, to, AT_WAYPOINTS, "Loading waypoints...");
    loadWaypoints();

    report(listener, from, to, AT_DEMS, "Loading DEMs...");
    scanDEMs();

    report(listener, from, to, AT_CONTROLLERS, "Controllers init...");
    createControllers();
}

// Every raster driver but the network ones, with GDAL kept inside the files it is given.
void Skyvell::registerRasterDrivers() { GdalSetup::registerDrivers(); }

void Skyvell::createMapLibrary(const std::string& mapsPath) {
    ownedMaps = std::make_unique<MapManager>(mapsPath);
    maps = ownedMaps.get();
}

void Skyvell::loadWaypoints() {
    // No waypoint file is read at start-up.
}

void Skyvell::scanDEMs() {
    try {
        scanDEMFolder();
    } catch (const IOException& e) {
        // Start-up goes on with whatever part of the catalogue could be read.
        getUIProvider().runAlertDialog(
            "An error occured when trying to read DEM files (IOException:" + e.what() + ")",
            "You might want to check that the DEM direcory is at the location specified in the preferences.");
    }
}

void Skyvell::scanDEMFolder() { Elevation::shared().scanDir(demsPath); }

void Skyvell::createControllers() {
    // A second init replaces the units of the first one.
    if (units == ownedUnits.get()) units = nullptr;
    ownedUnits = std::make_unique<SVUnits>(prefs);
    units = ownedUnits.get();
    Elevation& elevation = Elevation::shared();
    elevation.setInterpolation(prefs.getInt("ElevationInterpolation", elevation.getInterpolation()));
    // A second init replaces the view manager of the first one.
    delete viewMger;
    viewMger = new SVViewManager(prefs);
}

bool Skyvell::quit() {
    prefs.set("SVVersion", version);
    writeDisplayDefaults();
    prefs.save(false);
    return true;
}

void Skyvell::writeDisplayDefaults() {
    prefs.set("ElevationInterpolation", static_cast<int>(Elevation::shared().getInterpolation()));
    if (!viewMger) return;
    const TrackRender& track = viewMger->getAllTracksAttributes();
    prefs.set("TrackSelectedColor", track.getSelectedColor().toString());
    prefs.set("TrackNotSelectedColor", track.getNotSelectedColor().toString());
    prefs.set("TrackSelectionPointColor", track.getPointColor().toString());
    prefs.set("TrackSelectedWidth", track.getSelectedWidth());
    prefs.set("TrackNotSelectedWidth", track.getNotSelectedWidth());
    prefs.set("TrackSelectionPointWidth", track.getPointSize());
    prefs.set("TrackShadowDisplayed", track.getDisplayShadow());
    prefs.set("TrackColorUsingVario", track.isUsingVarioGradient());
    const WaypointsRender& wpts = viewMger->getAllWaypointsAttributes();
    prefs.set("WaypointSize", wpts.getSize());
    prefs.set("WaypointShape", static_cast<int>(wpts.getSymbol()));
    prefs.set("WaypointLabelsVisible", wpts.labelsVisible());
    const float* rgb = wpts.getColor();
    prefs.set("WaypointColor", GTColor(rgb[0], rgb[1], rgb[2]).toString());
}

SVViewManager& Skyvell::getViewManager() {
    if (!viewMger) throw IllegalStateException("The view manager does not exist before init");
    return *viewMger;
}

Elevation& Skyvell::getElevation() { return Elevation::shared(); }

MapManager& Skyvell::getMaps() {
    if (!maps) throw IllegalStateException("The map library does not exist before init");
    return *maps;
}

GTObservable& Skyvell::getObservable() {
    if (!observable) throw IllegalStateException("The application observable does not exist before init");
    return *observable;
}

const UIProvider& Skyvell::getUIProvider() const { return UIProvider::get(); }

SVMessageArea& Skyvell::getMessageArea() const { return messageArea ? *messageArea : consoleMessageArea(); }
