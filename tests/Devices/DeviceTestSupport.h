// Helpers shared by the device tests: a listener that records progress, owners for
// the lists a download fills, and a download run on its own thread under a hang guard.
#pragma once

#include "SVClasses/ProgressListener.h"
#include "Tracks/Track.h"
#include "Waypoint/Waypoint.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RecordingListener : public ProgressListener {
  public:
    void setPosition(int value, int max, const char*) override {
        std::lock_guard<std::mutex> lock(m);
        positions.push_back(value);
        lastMax = max;
    }
    void setComplete() override { complete = true; }
    void reset() override {}
    void setProgressType(ProgressIndication) override {}
    void setIndeterminate(bool on) override { indeterminate = on; }

    std::vector<int> seen() {
        std::lock_guard<std::mutex> lock(m);
        return positions;
    }
    std::atomic<bool> complete{false};
    std::atomic<bool> indeterminate{false};
    int lastMax = 0;

  private:
    std::mutex m;
    std::vector<int> positions;
};

// What a download appended, deleted with the test.
struct Downloaded {
    std::vector<Track*> tracks;
    std::vector<Waypoint*> waypoints;
    ~Downloaded() {
        for (Track* t : tracks) delete t;
        for (Waypoint* w : waypoints) delete w;
    }
    std::size_t fixes() const {
        std::size_t n = 0;
        for (Track* t : tracks) n += t->size();
        return n;
    }
};

// Runs `download` on its own thread; "" when it returned, the exception's message
// otherwise; "<hang>" when it did not end within the hang guard.
std::string runDownload(const std::function<void()>& download);

// Waits for `condition` to hold, checking it every few milliseconds: true when it does,
// false when the hang guard ran out first.
bool waitUntil(const std::function<bool()>& condition);
