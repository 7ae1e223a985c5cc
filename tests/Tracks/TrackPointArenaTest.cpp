#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Document/SVDocument.h"
#include "Tracks/GPXReader.h"
#include "Tracks/IGCFormat.h"
#include "Tracks/Track.h"

namespace {

// Fix i of a test track: a second apart, along a parallel.
void addTestFix(Track& t, int i) {
    t.addFix(1000L + i, 45.0f, 6.0f + 1e-5f * static_cast<float>(i), static_cast<float>(i % 3000));
}

}  // namespace

TEST(TrackPointArena, ManyFixesStayWhereTheyWereMadeInFewBlocks) {
    constexpr int N = 300000;
    Track t;
    std::vector<const TrackPoint*> made;
    made.reserve(N);
    for (int i = 0; i < N; ++i) {
        addTestFix(t, i);
        made.push_back(t.back());
    }
    ASSERT_EQ(t.size(), static_cast<std::size_t>(N));
    // Doubling up to the largest grown block: 300,000 fixes in 15 blocks, not 300,000 allocations.
    EXPECT_LE(t.fixBlocks(), 16u);
    for (int i : {0, 1, 63, 64, 65, 131071, 131072, N - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i], made[i]);
        EXPECT_EQ(t[i]->getTime(), 1000L + i);
        EXPECT_FLOAT_EQ(t[i]->alt, static_cast<float>(i % 3000));
        EXPECT_TRUE(t[i]->altValid);
        EXPECT_EQ(t[i]->getTrack(), &t);
        EXPECT_TRUE(t.holdsInBlocks(t[i]));
    }
    EXPECT_EQ(t[N - 1]->getName(), "Trackpoint " + std::to_string(N - 1));
}

TEST(TrackPointArena, ReservedRoomIsOneBlock) {
    Track t;
    t.reserveFixes(5000);
    for (int i = 0; i < 5000; ++i) addTestFix(t, i);
    EXPECT_EQ(t.fixBlocks(), 1u);
    // Past the reserved room the track grows by itself.
    addTestFix(t, 5000);
    EXPECT_EQ(t.fixBlocks(), 2u);
    EXPECT_EQ(t.back()->getTime(), 6000L);
}

// Fixes made one by one and fixes in blocks live side by side; replacing or removing
// either kind neither leaks nor frees twice (the sanitizer build checks both).
TEST(TrackPointArena, FixesFromOutsideKeepTheirOwnership) {
    Track t;
    for (int i = 0; i < 3; ++i) addTestFix(t, i);
    auto* outside = new TrackPoint(2000, 46.0f, 7.0f, 500.0f);
    outside->setTrack(&t);
    t.push_back(outside);
    EXPECT_TRUE(t.holdsInBlocks(t[0]));
    EXPECT_FALSE(t.holdsInBlocks(outside));
    TrackPoint notListed(1, 1.0f, 1.0f);
    EXPECT_FALSE(t.holdsInBlocks(&notListed));

    // A block fix replaced by one made with new: the old one stays in its block.
    const TrackPoint* replaced = t[1];
    t[1] = new TrackPoint(3000, 47.0f, 8.0f);
    t[1]->setTrack(&t);
    EXPECT_TRUE(t.holdsInBlocks(replaced));
    EXPECT_FALSE(t.holdsInBlocks(t[1]));
    EXPECT_EQ(t.indexOf(replaced), -1);
    // A block fix removed from the list.
    t.erase(t.begin());
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0]->getTime(), 3000L);
    EXPECT_EQ(t[0]->getName(), "Trackpoint 0");
    EXPECT_EQ(t[2], outside);
}

TEST(TrackPointArena, AppendedCopiesLiveInTheReceivingTracksBlocks) {
    Track a, b;
    for (int i = 0; i < 3; ++i) addTestFix(a, i);
    addTestFix(b, 10);
    auto* outside = new TrackPoint(5000, 46.0f, 7.0f);
    outside->setTrack(&b);
    b.push_back(outside);

    a.appendTrack(b);
    ASSERT_EQ(a.size(), 5u);
    for (std::size_t i = 3; i < 5; ++i) {
        EXPECT_TRUE(a.holdsInBlocks(a[i]));
        EXPECT_NE(a[i], b[i - 3]);
        EXPECT_EQ(a[i]->getTrack(), &a);
        EXPECT_EQ(a[i]->getTime(), b[i - 3]->getTime());
    }
    EXPECT_EQ(a[4]->getName(), "Trackpoint 4");
}

// The readers put a whole log's fixes into a few blocks: the IGC reader into one, from
// the size of what it reads.
TEST(TrackPointArena, ReadersStoreFixesInBlocks) {
    constexpr int N = 20000;
    std::string igc = "AXXX001\r\nHFDTE150723\r\n";
    std::string gpx = "<gpx version=\"1.1\" creator=\"t\"><trk><trkseg>";
    for (int i = 0; i < N; ++i) {
        char line[64];
        const int t = i % 86400;
        std::snprintf(line, sizeof line, "B%02d%02d%02d4512000N00600%03dEA0100001000\r\n", t / 3600, (t / 60) % 60,
                      t % 60, i % 1000);
        igc += line;
        gpx += "<trkpt lat=\"45.2\" lon=\"6." + std::to_string(i) + "\"><ele>1000</ele></trkpt>";
    }
    gpx += "</trkseg></trk></gpx>";

    std::istringstream in(igc);
    std::unique_ptr<SVDocument> doc(IGCFormat().openDocument(in));
    ASSERT_EQ(doc->getTrackNumber(), 1u);
    const Track& fromIgc = *doc->getTrack(0);
    ASSERT_EQ(fromIgc.size(), static_cast<std::size_t>(N));
    EXPECT_EQ(fromIgc.fixBlocks(), 1u);
    EXPECT_TRUE(fromIgc.holdsInBlocks(fromIgc[N - 1]));
    EXPECT_EQ(fromIgc[N - 1]->getTrack(), &fromIgc);

    GPXContent content = GPXReader::read(gpx.data(), gpx.size());
    ASSERT_EQ(content.tracks.size(), 1u);
    const Track& fromGpx = *content.tracks[0];
    ASSERT_EQ(fromGpx.size(), static_cast<std::size_t>(N));
    EXPECT_LE(fromGpx.fixBlocks(), 10u);
    EXPECT_TRUE(fromGpx.holdsInBlocks(fromGpx[N - 1]));
    EXPECT_FLOAT_EQ(fromGpx[N - 1]->alt, 1000.0f);
    EXPECT_EQ(fromGpx[N - 1]->getTrack(), &fromGpx);
}
