// One download from an instrument, as the download panel runs it on its worker
// thread: the device of the chosen kind on the chosen port and speed, tracks, then
// waypoints, then routes (fetched and dropped), the failure turned into the message
// and detail the user is shown, and the track pieces merged. Everything but the
// window: the panel shows what this gives.
//
// cancel() may be called from any thread at any time, also before the device exists.
#pragma once

#include "Devices/SerialDevice.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class ProgressListener;
class Track;
class Waypoint;

struct DownloadChoices {
    int device = 2;        // index in DeviceCatalog::kinds()
    std::string portPath;  // device file; "" fails to open
    int speedIndex = 2;    // index in DeviceCatalog::serialSpeeds()
    bool tracks = true, waypoints = false, routes = false;
    bool merge = false;
    long mergeGap = 60;  // [s]
};

class DeviceDownload {
  public:
    struct Failure {
        std::string message, detail;
    };
    using Factory = std::function<std::unique_ptr<SerialDevice>(int index)>;

    // The default factory makes the catalogue's devices.
    DeviceDownload();
    explicit DeviceDownload(Factory factory);
    // Deletes what was downloaded and not taken.
    ~DeviceDownload();
    DeviceDownload(const DeviceDownload&) = delete;
    DeviceDownload& operator=(const DeviceDownload&) = delete;

    // Runs the whole sequence; what was read before a failure is kept.
    std::optional<Failure> run(const DownloadChoices& choices, ProgressListener* listener);
    void cancel();

    // The results, handed over to the caller.
    std::vector<Track*> takeTracks();
    std::vector<Waypoint*> takeWaypoints();
    std::size_t trackCount() const { return tracks.size(); }
    std::size_t waypointCount() const { return waypoints.size(); }

    // '0 track', '1 track', '3 tracks'.
    static std::string trackCountText(std::size_t count);
    // Joins each track with the ones that follow it while the next one starts no later
    // than `gap` seconds after its last fix; the joined tracks are deleted.
    static void mergeTracks(std::vector<Track*>& tracks, long gap);
    // The messages of the failure table, for an exception of each kind.
    static Failure ioFailure(const std::string& text);
    static Failure unexpectedFailure(const std::string& text);
    static Failure unknownFailure();

  private:
    void fetch(const DownloadChoices& choices, ProgressListener* listener);

    Factory factory;
    std::mutex deviceMutex;  // guards gps against cancel() from another thread
    std::unique_ptr<SerialDevice> gps;
    std::atomic<bool> cancelled{false};
    std::vector<Track*> tracks;
    std::vector<Waypoint*> waypoints;
};
