#include "Devices/DeviceDownload.h"

#include "Devices/DeviceCatalog.h"
#include "SVClasses/ProgressListener.h"
#include "Toolkit/Exceptions.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

#include <exception>
#include <utility>

namespace {
const char* const CHECK_DETAIL =
    "Check:\n that you have chosen the right type of GPS\n that the speed is the one set on "
    "the GPS\n that the GPS is powered on\n that the GPS is properly connected\n\n You "
    "might want to reduce the transfer speed.";
const char* const INFORM_DETAIL = "You could inform Skyvell developper of the error";
}  // namespace

DeviceDownload::DeviceDownload() : DeviceDownload(&DeviceCatalog::create) {}

DeviceDownload::DeviceDownload(Factory f) : factory(std::move(f)) {}

DeviceDownload::~DeviceDownload() {
    for (Track* t : tracks) delete t;
    for (Waypoint* w : waypoints) delete w;
}

std::vector<Track*> DeviceDownload::takeTracks() { return std::exchange(tracks, {}); }

std::vector<Waypoint*> DeviceDownload::takeWaypoints() { return std::exchange(waypoints, {}); }

void DeviceDownload::cancel() {
    std::lock_guard<std::mutex> lock(deviceMutex);
    cancelled = true;
    if (gps) gps->interrupt();
}

DeviceDownload::Failure DeviceDownload::ioFailure(const std::string& text) {
    return {"An input/output error has occured during transfer: " + text, CHECK_DETAIL};
}

DeviceDownload::Failure DeviceDownload::unexpectedFailure(const std::string& text) {
    return {"An unexpected error has occured: " + text, INFORM_DETAIL};
}

DeviceDownload::Failure DeviceDownload::unknownFailure() {
    return {"An unknown error has occured during transfer", INFORM_DETAIL};
}

std::string DeviceDownload::trackCountText(std::size_t count) {
    return std::to_string(count) + " track" + (count >= 2 ? "s" : "");
}

void DeviceDownload::fetch(const DownloadChoices& choices, ProgressListener* listener) {
    std::unique_ptr<SerialDevice> device = factory(choices.device);
    if (!device) throw IllegalArgumentException("No device of index " + std::to_string(choices.device));
    {
        std::lock_guard<std::mutex> lock(deviceMutex);
        gps = std::move(device);
        if (cancelled) gps->interrupt();
    }
    gps->setPort(choices.portPath);
    const auto& speeds = DeviceCatalog::serialSpeeds();
    const bool knownSpeed = choices.speedIndex >= 0 && choices.speedIndex < static_cast<int>(speeds.size());
    gps->setSpeed(knownSpeed ? speeds[choices.speedIndex] : speeds.front());
    if (choices.tracks) gps->downloadTracks(tracks, listener);
    if (choices.waypoints && !cancelled) gps->downloadWaypoints(waypoints, listener);
    if (choices.routes && !cancelled) {
        std::vector<Waypoint*> routes;
        gps->downloadRoutes(routes, listener);
        for (Waypoint* w : routes) delete w;
    }
}

std::optional<DeviceDownload::Failure> DeviceDownload::run(const DownloadChoices& choices, ProgressListener* listener) {
    for (Track* t : tracks) delete t;
    for (Waypoint* w : waypoints) delete w;
    tracks.clear();
    waypoints.clear();
    {
        std::lock_guard<std::mutex> lock(deviceMutex);
        gps.reset();
        cancelled = false;
    }
    std::optional<Failure> failure;
    try {
        fetch(choices, listener);
    } catch (const IOException& e) {
        failure = ioFailure(e.what());
    } catch (const Exception& e) {
        failure = unexpectedFailure(e.what());
    } catch (const std::exception& e) {
        failure = unexpectedFailure(e.what());
    } catch (...) {
        failure = unknownFailure();
    }
    if (listener) {
        listener->setIndeterminate(false);
        listener->setComplete();
    }
    if (choices.merge) mergeTracks(tracks, choices.mergeGap);
    return failure;
}

void DeviceDownload::mergeTracks(std::vector<Track*>& list, long gap) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        Track* track = list[i];
        while (i + 1 < list.size()) {
            Track* next = list[i + 1];
            // An empty piece has no times to compare: it is simply dropped into the track.
            const bool joins = track->empty() || next->empty() || track->back()->time + gap >= next->front()->time;
            if (!joins) break;
            track->appendTrack(*next);
            list.erase(list.begin() + static_cast<long>(i) + 1);
            delete next;
        }
    }
}
