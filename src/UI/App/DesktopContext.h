// What a panel or window of the desktop works with, handed to it when it is made: the
// core's parts (view manager, units, DEM catalogue, map library, settings file and its
// folders), the preferences with the time zone of dates, and the open documents. The
// application fills it from the core it started; a test fills one of its own. Every
// pointer is null in a window without the core; a panel keeps the pointers it needs and
// never reaches the core another way.
#pragma once

#include <string>

class DocumentController;
class Elevation;
class GTObservable;
class GTProperties;
class MapManager;
class SVPreferences;
class SVUnits;
class SVViewManager;
class Skyvell;
class TimeZoneSetting;
class WaypointIconTable;

struct DesktopContext {
    SVViewManager* viewManager = nullptr;
    SVUnits* units = nullptr;
    Elevation* elevation = nullptr;    // the DEM catalogue
    MapManager* maps = nullptr;        // the map library
    GTProperties* settings = nullptr;  // the core's settings file
    // The application-wide notices of the core (a new OpenGL context).
    GTObservable* coreNotices = nullptr;
    SVPreferences* preferences = nullptr;
    TimeZoneSetting* timeZone = nullptr;
    DocumentController* documents = nullptr;         // null in a window without documents
    const WaypointIconTable* symbolIcons = nullptr;  // the pictures of waypoint symbols
    std::string supportFolder;                       // ends with "/"
    std::string demsFolder;                          // ends with "/"

    // The core's parts of a started core; preferences, time zone and documents stay null.
    static DesktopContext ofCore(Skyvell& core);

    // Every part of a started core is there (the panels that need the core are made).
    bool hasCore() const { return viewManager && units && elevation && maps && settings && coreNotices; }
};
