#include "Waypoint/MultipleGeoDB.h"
#include "Waypoint/SimpleGeoDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// GTCoordinates is itself a Positionable, which keeps these fixtures small.
struct Points {
    std::vector<std::unique_ptr<GTCoordinates>> owned;
    GTCoordinates* make(double lat, double lon) {
        owned.push_back(std::make_unique<GTCoordinates>(lat, lon));
        return owned.back().get();
    }
};

}  // namespace

TEST(SimpleGeoDB, EmptyDatabaseAnswersNothing) {
    SimpleGeoDB db;
    EXPECT_EQ(db.size(), 0u);
    EXPECT_TRUE(std::isnan(db.getBoundingBox().x));
    EXPECT_EQ(db.getBoundingBox().width, 0.0);
    EXPECT_TRUE(db.getAllPoints().empty());
    EXPECT_TRUE(db.getSet(GTRectangle(-180, 90, 360, 180)).empty());
    EXPECT_TRUE(db.getNearest(GTCoordinates(45, 6), 3).empty());
    EXPECT_EQ(db.getNearest(GTCoordinates(45, 6)).point, nullptr);
}

TEST(SimpleGeoDB, AddsEachPointerOnceAndGrowsTheBox) {
    Points pts;
    SimpleGeoDB db;
    GTCoordinates* a = pts.make(46, 6);
    db.add(a);
    db.add(a);
    db.add(pts.make(45, 7));
    EXPECT_EQ(db.size(), 2u);
    const GTRectangle& bb = db.getBoundingBox();
    EXPECT_DOUBLE_EQ(bb.x, 6);
    EXPECT_DOUBLE_EQ(bb.y, 46);
    EXPECT_DOUBLE_EQ(bb.width, 1);
    EXPECT_DOUBLE_EQ(bb.height, 1);
}

TEST(SimpleGeoDB, RemoveDestroysAndTheBoxShrinks) {
    SimpleGeoDB db;
    auto* north = new GTCoordinates(50, 6);
    auto* south = new GTCoordinates(45, 7);
    db.add(north);
    db.add(south);
    GTCoordinates stranger(1, 1);
    db.remove(&stranger);  // not in the set: nothing happens
    EXPECT_EQ(db.size(), 2u);
    db.remove(north);
    EXPECT_EQ(db.size(), 1u);
    EXPECT_DOUBLE_EQ(db.getBoundingBox().y, 45);
    EXPECT_DOUBLE_EQ(db.getBoundingBox().height, 0);
    db.remove(south);
    EXPECT_TRUE(std::isnan(db.getBoundingBox().x));
}

TEST(SimpleGeoDB, GetSetIncludesEdgesAndFindsMovedPoints) {
    Points pts;
    SimpleGeoDB db;
    GTCoordinates* a = pts.make(45, 6);
    GTCoordinates* b = pts.make(46, 7);
    db.add(a);
    db.add(b);
    EXPECT_EQ(db.getSet(GTRectangle(5, 47, 3, 3)).size(), 2u);
    // Rectangle whose bottom-left corner touches a.
    auto touching = db.getSet(GTRectangle(6, 45.5, 0.5, 0.5));
    ASSERT_EQ(touching.size(), 1u);
    EXPECT_EQ(*touching.begin(), a);

    b->lat = 60;
    b->lon = 20;
    const GTRectangle newPlace(19, 61, 2, 2);
    db.invalidateBoundingBox();
    auto found = db.getSet(newPlace);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(*found.begin(), b);
}

TEST(SimpleGeoDB, NearestMatchesBruteForce) {
    Points pts;
    SimpleGeoDB db;
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> lat(44, 48), lon(5, 10);
    for (int i = 0; i < 500; ++i) db.add(pts.make(lat(rng), lon(rng)));
    db.add(pts.make(NAN, NAN));  // no position: never an answer
    for (int q = 0; q < 20; ++q) {
        const GTCoordinates from(lat(rng), lon(rng), 1234.0);
        std::vector<double> reference;
        for (auto& p : pts.owned)
            if (p->posValid())
                reference.push_back(GTCoordinates(from.lat, from.lon, 0).distTo(GTCoordinates(p->lat, p->lon, 0)));
        std::sort(reference.begin(), reference.end());

        const auto nearest = db.getNearest(from, 7);
        ASSERT_EQ(nearest.size(), 7u);
        for (std::size_t i = 0; i < nearest.size(); ++i) {
            EXPECT_NEAR(nearest[i].distance, reference[i], 1e-6);
            ASSERT_NE(nearest[i].point, nullptr);
            const GTCoordinates& pos = nearest[i].point->getPosition();
            EXPECT_NEAR(GTCoordinates::approxDist4d(from.lat, from.lon, pos.lat, pos.lon), nearest[i].distance, 1e-6);
        }
        EXPECT_NEAR(db.getNearest(from).distance, reference[0], 1e-6);
    }
    EXPECT_EQ(db.getNearest(GTCoordinates(45, 6), 1000).size(), 500u);
}

TEST(MultipleGeoDB, CombinesMembers) {
    Points pts;
    SimpleGeoDB three, four;
    for (int i = 0; i < 3; ++i) three.add(pts.make(45 + i, 6));
    for (int i = 0; i < 4; ++i) four.add(pts.make(50 + i, 8));
    MultipleGeoDB all;
    all.add(&three);
    all.add(&four);
    EXPECT_EQ(all.size(), 7u);
    EXPECT_EQ(all.getAllPoints().size(), 7u);
    EXPECT_DOUBLE_EQ(all.getBoundingBox().y, 53);
    EXPECT_DOUBLE_EQ(all.getBoundingBox().height, 8);
    EXPECT_EQ(all.getSet(GTRectangle(7, 60, 2, 20)).size(), 4u);

    const auto nearest = all.getNearest(GTCoordinates(47.9, 6), 4);
    ASSERT_EQ(nearest.size(), 4u);
    EXPECT_DOUBLE_EQ(nearest[0].point->getPosition().lat, 47);
    EXPECT_TRUE(std::is_sorted(nearest.begin(), nearest.end()));
    EXPECT_DOUBLE_EQ(all.getNearest(GTCoordinates(52.2, 8)).point->getPosition().lat, 52);

    all.remove(&four);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_DOUBLE_EQ(all.getBoundingBox().y, 47);
    all.reset();
    EXPECT_EQ(all.size(), 0u);
    EXPECT_EQ(all.getNearest(GTCoordinates(45, 6)).point, nullptr);
}
