// The Palm organiser link: point lines as the organiser sends them over a
// pseudo-terminal, grouped by day; the end of a transfer by a pause; bad lines and
// hang-ups.
#include "Devices/PalmIO.h"
#include "Devices/DeviceTestSupport.h"
#include "Devices/PtyLink.h"
#include "Devices/ScriptedPort.h"
#include "Toolkit/CivilTime.h"
#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

TEST(PalmIO, ReadsPointLinesInDecimal) {
    PalmIO::Point p;
    ASSERT_TRUE(PalmIO::parseLine("4530.5000;-611.2500;3280.84;130707;143005;\r\n", p));
    EXPECT_NEAR(p.lat, 45.50833, 1e-5);
    EXPECT_NEAR(p.lon, -6.1875, 1e-5);
    EXPECT_NEAR(p.alt, 1000, 0.01);
    EXPECT_EQ(p.time, secondsFromCivil(CivilTime{2007, 7, 13, 14, 30, 5}));
    ASSERT_TRUE(PalmIO::parseLine("4530.5000;611.2500;0;080907;080909;", p));
    EXPECT_EQ(p.time, secondsFromCivil(CivilTime{2007, 9, 8, 8, 9, 9})) << "a leading zero is no octal number";
    for (const char* bad : {"", "4530.5;611.25;", "abc;def;1;2;3;", "9530.5000;611.2500;0;080907;080909;"})
        EXPECT_FALSE(PalmIO::parseLine(bad, p)) << bad;
}

TEST(PalmIO, GroupsTheOrganisersPointsByDay) {
    PtyLink link;
    PalmIO palm;
    palm.setPort(link.slavePath());
    palm.setSpeed(9600);
    RecordingListener progress;
    Downloaded got;
    std::thread organiser([&] {
        // The port is open and set up once the download shows its progress as indeterminate.
        if (!waitUntil([&] { return progress.indeterminate.load(); })) return;
        // One write: however slow the machine, the reader finds each next line already
        // there, and the only pause is the silence after the last one, which ends the
        // transfer.
        link.send("4530.5000;611.2500;3280.84;130707;235958;\r\n4530.6000;611.3500;3290;130707;235959;\r\n"
                  "4530.7000;611.4500;3300;140707;000000;\r\n");
    });
    EXPECT_EQ(runDownload([&] { palm.downloadTracks(got.tracks, &progress); }), "");
    organiser.join();
    ASSERT_EQ(got.tracks.size(), 2u);
    EXPECT_EQ(got.tracks[0]->size(), 2u);
    EXPECT_EQ(got.tracks[1]->size(), 1u);
    EXPECT_EQ(got.tracks[1]->front()->time, secondsFromCivil(CivilTime{2007, 7, 14, 0, 0, 0}));
    EXPECT_EQ(progress.seen().back(), 3);
    EXPECT_TRUE(progress.complete);
}

TEST(PalmIO, EndsOnSilenceBadLinesAndHangUps) {
    {
        auto script = std::make_shared<ScriptedPort::Script>();
        PalmIO palm(std::make_unique<ScriptedPort>(script));
        palm.setSpeed(115200);
        Downloaded got;
        EXPECT_EQ(runDownload([&] { palm.downloadTracks(got.tracks, nullptr); }), "Unsupported speed for Palm IO");
        EXPECT_EQ(script->opens, script->closes);
    }
    {
        auto script = std::make_shared<ScriptedPort::Script>();
        script->chunks = {"4530.5000;611.2500;3280.84;130707;143005;\r\n", "garbage\r\n"};
        PalmIO palm(std::make_unique<ScriptedPort>(script));
        Downloaded got;
        EXPECT_EQ(runDownload([&] { palm.downloadTracks(got.tracks, nullptr); }),
                  "Error in received data, make sure the output is set to standard");
        EXPECT_EQ(got.fixes(), 1u) << "what came before stays";
        EXPECT_EQ(script->opens, script->closes);
    }
    {
        auto script = std::make_shared<ScriptedPort::Script>();
        script->chunks = {"4530.5000;611.2500;3280.84;130707;143005;\r\n", "4530.5"};
        script->closedAtEnd = true;
        PalmIO palm(std::make_unique<ScriptedPort>(script));
        Downloaded got;
        const std::string outcome = runDownload([&] { palm.downloadTracks(got.tracks, nullptr); });
        EXPECT_NE(outcome.find("the download is incomplete"), std::string::npos) << outcome;
        EXPECT_EQ(got.fixes(), 1u);
    }
    {
        auto script = std::make_shared<ScriptedPort::Script>();  // an organiser that sends nothing
        PalmIO palm(std::make_unique<ScriptedPort>(script));
        Downloaded got;
        EXPECT_EQ(runDownload([&] { palm.downloadTracks(got.tracks, nullptr); }), "");
        EXPECT_TRUE(got.tracks.empty());
    }
}
