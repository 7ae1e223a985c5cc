#include "Tracks/GPXReader.h"

#include "Toolkit/Exceptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

GPXContent readFile(const std::filesystem::path& path) {
    const std::string text = testsupport::readFile(path);
    return GPXReader::read(text.data(), text.size());
}

std::size_t fixCount(const GPXContent& c) {
    std::size_t n = 0;
    for (const auto& t : c.tracks) n += t->size();
    return n;
}

// Tracks, fixes and waypoints read, plus the bytes of their texts: each of them
// takes at least a byte of the file.
std::size_t contentSize(const GPXContent& c) {
    std::size_t n = c.tracks.size() + fixCount(c) + c.waypoints.size();
    for (const auto& t : c.tracks)
        n += t->getComment().size() + t->getPilot().size() + t->getType().size() + t->getIdent().size();
    for (const auto& w : c.waypoints)
        n += w->getName().size() + w->getComment().size() + w->getDescription().size() + w->getSymbol().size();
    return n;
}

}  // namespace

TEST(GPXRealFiles, EveryFileOpensWithItsTracksAndWaypoints) {
    // Counts checked against the files' trk, trkpt and root-level wpt elements.
    const std::map<std::string, std::array<std::size_t, 3>> expected = {
        {"blue_hills.gpx", {3, 0, 46}},       {"mjolby.gpx", {7, 6275, 0}},
        {"multitrackgpx.gpx", {3, 0, 0}},     {"garmin_with_extensions.gpx", {1, 3540, 0}},
        {"WaypointSymbols.gpx", {0, 0, 121}},
    };
    const auto dir = testsupport::sharedData("gpx");
    SKIP_IF_MISSING(dir);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        GPXContent c;
        ASSERT_NO_THROW(c = readFile(entry.path())) << name;
        // opencpn.gpx holds only a route, which is not read.
        if (name != "opencpn.gpx") {
            EXPECT_GT(c.tracks.size() + c.waypoints.size(), 0u) << name;
        }
        EXPECT_FALSE(c.createdWithThisProgram) << name;
        for (const auto& t : c.tracks)
            for (const TrackPoint* p : *t) {
                ASSERT_TRUE(std::fabs(p->lat) <= 90 && std::fabs(p->lon) <= 180) << name;
                ASSERT_TRUE(!p->altValid || std::isfinite(p->alt)) << name;
            }
        auto it = expected.find(name);
        if (it == expected.end()) continue;
        EXPECT_EQ(c.tracks.size(), it->second[0]) << name;
        if (it->second[1]) {
            EXPECT_EQ(fixCount(c), it->second[1]) << name;
        }
        EXPECT_EQ(c.waypoints.size(), it->second[2]) << name;
    }
}

TEST(GPXRealFiles, TimesWithOffsetsAndFractions) {
    const auto path = testsupport::sharedData("gpx/track-with-less-sec-time.gpx");
    SKIP_IF_MISSING(path);
    GPXContent c = readFile(path);
    ASSERT_FALSE(c.tracks.empty());
    ASSERT_FALSE(c.tracks[0]->empty());
    for (const TrackPoint* p : *c.tracks[0]) EXPECT_GT(p->getTime(), 0);
}

TEST(GPXRealFiles, MalformedCorpusGivesAClearErrorOrAResult) {
    const auto dir = testsupport::sharedData("malformed/gpx");
    SKIP_IF_MISSING(dir);
    const std::map<std::string, bool> mustReject = {
        {"gpx-empty.gpx", true},           {"gpx-not-xml.gpx", true},         {"gpx-truncated.gpx", true},
        {"gpx-invalid-utf8.gpx", true},    {"gpx-nul-byte.gpx", true},        {"gpx-time-offset-garbage.gpx", true},
        {"gpx-time-empty.gpx", true},      {"gpx-time-short.gpx", true},      {"gpx-time-huge-year.gpx", true},
        {"gpx-no-namespace.gpx", false},   {"gpx-many-empty-trk.gpx", false}, {"gpx-long-text.gpx", false},
        {"gpx-cdata-comments.gpx", false}, {"gpx-utf16-bom.gpx", false},      {"gpx-xxe-file.gpx", true},
        {"gpx-billion-laughs.gpx", true},  {"gpx-deep-nesting.gpx", true},    {"gpx-external-dtd.gpx", false},
    };
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        bool rejected = false;
        try {
            GPXContent c = readFile(entry.path());
            EXPECT_LE(contentSize(c), std::filesystem::file_size(entry.path())) << name;
            if (name == "gpx-no-namespace.gpx") {
                ASSERT_EQ(c.tracks.size(), 1u);
                EXPECT_GT(c.tracks[0]->size(), 0u);
            }
            if (name == "gpx-many-empty-trk.gpx") {
                EXPECT_EQ(c.tracks.size(), 20000u);
            }
            if (name == "gpx-cdata-comments.gpx") {
                ASSERT_FALSE(c.waypoints.empty());
                EXPECT_EQ(c.waypoints[0]->getName(), "<b>&amp;");
            }
            if (name == "gpx-long-text.gpx") {
                ASSERT_EQ(c.tracks.size(), 1u);
                ASSERT_EQ(c.waypoints.size(), 1u);
                EXPECT_EQ(c.tracks[0]->getComment().size(), 200000u);
                EXPECT_EQ(c.waypoints[0]->getName().size(), 5000u);
                EXPECT_EQ(c.waypoints[0]->getDescription().size(), 200000u);
            }
        } catch (const BadDataException&) {
            rejected = true;
        }
        auto it = mustReject.find(name);
        if (it != mustReject.end()) {
            EXPECT_EQ(rejected, it->second) << name;
        }
    }
}
