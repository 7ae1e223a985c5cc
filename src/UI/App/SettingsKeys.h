// Every per-user default the desktop keeps (QSettings), in one place. The core's own
// settings file (units, terrain, view manager) has its keys with the core classes.
#pragma once

namespace SettingsKeys {
// Documents
constexpr const char* RECENT_FILES = "RecentFiles";
constexpr const char* DOCUMENT_COLUMNS = "TracksTableColumns";  // track columns of the document window
constexpr const char* DOCUMENT_WINDOW_WIDTH = "SVDocWindowFrameWidth";
constexpr const char* DOCUMENT_WINDOW_HEIGHT = "SVDocWindowFrameHeight";
constexpr const char* IMPORTED_FLIGHTS = "ImportedFlights";  // logs taken from instrument drives

// Information panel
constexpr const char* XC_RULES = "XCRules";           // "ffvl" or "xcontest"
constexpr const char* XC_SHOW_ROUTE = "XCShowRoute";  // draw the best claim in the 3D view
constexpr const char* LEG_FIELDS = "LegFields";       // the measure of each leg table row

// Update check
constexpr const char* SKIPPED_VERSION = "KVVersionChecker";
constexpr const char* VERSION_CHECK_ADDRESS = "VersionCheckAddress";

// Renderer choices of the 3D view (read before the first OpenGL context exists)
constexpr const char* SOFTWARE_RENDERER = "UseSW3DRenderer";
constexpr const char* COMPATIBLE_SELECTION = "OGLCompatibleSelection";
constexpr const char* MULTISAMPLE = "OGLMultisample";
constexpr const char* SAMPLES = "OGLSamplesNumber";

// Instrument download panel
constexpr const char* GPS_DEVICE_NAME = "GPSDeviceName";
constexpr const char* GPS_PORT_NAME = "GPSPortName";
constexpr const char* GPS_PORT_SPEED = "GPSPortSpeed";
constexpr const char* GPS_TRACK_MERGE = "GPSTrackMerge";
constexpr const char* GPS_TRACK_MERGE_TIME = "GPSTrackMergeTime";
constexpr const char* GPS_DOWNLOAD_TRACK = "GPSDownloadTrack";
constexpr const char* GPS_DOWNLOAD_WAYPOINTS = "GPSDownloadWpt";
constexpr const char* GPS_DOWNLOAD_ROUTE = "GPSDownloadRoute";
}  // namespace SettingsKeys
