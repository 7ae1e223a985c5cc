// The download sequence without a window: which device operations run, how failures
// become the user's message, how track pieces are merged, what Stop does.
#include "Devices/DeviceDownload.h"
#include "Devices/DeviceCatalog.h"
#include "Devices/DeviceTestSupport.h"
#include "Toolkit/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

Track* trackOf(std::initializer_list<long> times) {
    auto* t = new Track;
    for (long time : times) {
        auto* p = new TrackPoint(time, 45.0f, 6.0f, 1000.0f);
        p->setTrack(t);
        t->push_back(p);
    }
    return t;
}

// A device that logs the calls it gets and throws what the test says.
class FakeDevice : public SerialDevice {
  public:
    explicit FakeDevice(std::vector<std::string>& log) : log(log) {}
    void setSpeed(int speed) override { log.push_back("speed " + std::to_string(speed)); }
    void setPort(std::string device) override { log.push_back("port " + device); }
    void downloadTracks(std::vector<Track*>& tracks, ProgressListener*) override {
        log.push_back("tracks");
        tracks.push_back(trackOf({100, 110}));
        tracks.push_back(trackOf({140, 150}));
        if (throwWhat == 1) throw IOException("Read error");
        if (throwWhat == 2) throw BadDataException("MLR Sentence checksum error");
        if (throwWhat == 3) throw std::runtime_error("bad_alloc");
        if (throwWhat == 4) throw 42;
    }
    void downloadWaypoints(std::vector<Waypoint*>& waypoints, ProgressListener*) override {
        log.push_back("waypoints");
        waypoints.push_back(new WaypointImpl("W", GTCoordinates(1, 2, 3)));
    }
    void downloadRoutes(std::vector<Waypoint*>& points, ProgressListener*) override {
        log.push_back("routes");
        points.push_back(new WaypointImpl("R", GTCoordinates(1, 2, 3)));
    }
    void interrupt() override { log.push_back("interrupt"); }

    int throwWhat = 0;

  private:
    std::vector<std::string>& log;
};

}  // namespace

TEST(DeviceDownload, RunsWhatWasChosenAndKeepsTheResults) {
    std::vector<std::string> log;
    DeviceDownload download([&](int index) {
        log.push_back("device " + std::to_string(index));
        return std::make_unique<FakeDevice>(log);
    });
    DownloadChoices choices;
    choices.device = 4;
    choices.portPath = "/dev/ttyUSB0";
    choices.speedIndex = 3;
    choices.waypoints = choices.routes = true;
    RecordingListener progress;
    EXPECT_FALSE(download.run(choices, &progress));
    EXPECT_EQ(log, (std::vector<std::string>{"device 4", "port /dev/ttyUSB0", "speed 38400", "tracks", "waypoints",
                                             "routes"}));
    EXPECT_TRUE(progress.complete);
    EXPECT_EQ(download.trackCount(), 2u);
    EXPECT_EQ(download.waypointCount(), 1u) << "routes are fetched, not kept";

    log.clear();
    choices.tracks = choices.waypoints = false;
    EXPECT_FALSE(download.run(choices, nullptr));
    EXPECT_EQ(log.back(), "routes");
    EXPECT_EQ(download.trackCount() + download.waypointCount(), 0u) << "routes alone give nothing to open";
}

TEST(DeviceDownload, TurnsEachKindOfFailureIntoItsMessage) {
    struct Case {
        int throwWhat;
        const char* message;
        const char* detailStart;
    } cases[] = {
        {1, "An input/output error has occured during transfer: Read error", "Check:\n that you have chosen"},
        {2, "An unexpected error has occured: MLR Sentence checksum error", "You could inform"},
        {3, "An unexpected error has occured: bad_alloc", "You could inform"},
        {4, "An unknown error has occured during transfer", "You could inform"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        DeviceDownload download([&](int) {
            auto d = std::make_unique<FakeDevice>(log);
            d->throwWhat = c.throwWhat;
            return d;
        });
        DownloadChoices choices;
        choices.merge = true;
        choices.waypoints = true;
        auto failure = download.run(choices, nullptr);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->detail.rfind(c.detailStart, 0), 0u) << failure->detail;
        EXPECT_EQ(download.trackCount(), 1u) << "what was read stays, and is merged";
        EXPECT_EQ(log.back(), "tracks") << "the sequence ends at the failure";
    }
}

TEST(DeviceDownload, StopBeforeOrDuringTheDownloadReachesTheDevice) {
    std::vector<std::string> log;
    DeviceDownload* self = nullptr;
    DeviceDownload download([&](int) {
        self->cancel();  // Stop pressed while the device is being made
        return std::make_unique<FakeDevice>(log);
    });
    self = &download;
    DownloadChoices choices;
    choices.waypoints = true;
    EXPECT_FALSE(download.run(choices, nullptr));
    EXPECT_EQ(log, (std::vector<std::string>{"interrupt", "port ", "speed 19200", "tracks"}))
        << "no waypoint download starts after Stop";
}

TEST(DeviceDownload, MergesPiecesCloseInTime) {
    struct Case {
        long gap;
        std::size_t tracks;
    } cases[] = {{30, 1}, {29, 2}, {0, 2}};
    for (const Case& c : cases) {
        std::vector<Track*> list{trackOf({0, 100}), trackOf({130, 200}), trackOf({1000})};
        DeviceDownload::mergeTracks(list, c.gap + 0);
        EXPECT_EQ(list.size(), c.tracks + 1) << "gap " << c.gap;
        if (c.tracks == 1) {
            EXPECT_EQ(list[0]->size(), 4u);
            for (TrackPoint* p : *list[0]) EXPECT_EQ(p->getTrack(), list[0]);
        }
        for (Track* t : list) delete t;
    }
    std::vector<Track*> overlapping{trackOf({0, 100}), trackOf({100, 120})};
    DeviceDownload::mergeTracks(overlapping, 0);
    EXPECT_EQ(overlapping.size(), 1u) << "a gap of 0 still joins a piece that starts at the last fix";
    for (Track* t : overlapping) delete t;
}

TEST(DeviceDownload, CountsTracksInWords) {
    EXPECT_EQ(DeviceDownload::trackCountText(0), "0 track");
    EXPECT_EQ(DeviceDownload::trackCountText(1), "1 track");
    EXPECT_EQ(DeviceDownload::trackCountText(2), "2 tracks");
    EXPECT_EQ(DeviceCatalog::serialSpeeds().size(), 6u);
    EXPECT_EQ(DeviceCatalog::indexOf("MLR SP24XC"), 2);
    EXPECT_EQ(DeviceCatalog::indexOf("nothing"), -1);
}
