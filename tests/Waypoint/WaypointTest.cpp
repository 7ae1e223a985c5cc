#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Waypoint/Airport.h"
#include "Waypoint/Waypoint.h"

TEST(Waypoint, DefaultHasNoPosition) {
    WaypointImpl w;
    EXPECT_EQ(w.getName(), "");
    EXPECT_EQ(w.getTime(), 0);
    EXPECT_FALSE(w.getPosition().posValid());
    EXPECT_FALSE(w.getPosition().altValid());
}

TEST(Waypoint, CopyFromAnyWaypointKeepsNamePositionAndTime) {
    WaypointImpl src("Summit", GTCoordinates(46.5, 7.25, 3000));
    src.setTime(1234567890L);
    src.setComment("c");
    src.setDescription("d");
    src.setSymbol("s");
    WaypointImpl copy(static_cast<const Waypoint&>(src));
    EXPECT_EQ(copy.getName(), "Summit");
    EXPECT_EQ(copy.getTime(), 1234567890L);
    EXPECT_DOUBLE_EQ(copy.getPosition().lat, 46.5);
    EXPECT_DOUBLE_EQ(copy.getPosition().alt, 3000);
    EXPECT_EQ(copy.getComment(), "");
    EXPECT_EQ(copy.getDescription(), "");
    EXPECT_EQ(copy.getSymbol(), "");
}

TEST(Waypoint, TimesAfter2038AreKept) {
    WaypointImpl w;
    w.setTime(2524608000L);  // 2050-01-01
    EXPECT_EQ(w.getTime(), 2524608000L);
}

TEST(Waypoint, SetCoordinatesAndModifiablePosition) {
    WaypointImpl w("A", GTCoordinates());
    w.setCoordinates(GTCoordinates(1, 2, 3));
    EXPECT_DOUBLE_EQ(w.getPosition().lon, 2);
    w.getPosition().lat = 10;
    EXPECT_DOUBLE_EQ(static_cast<const WaypointImpl&>(w).getPosition().lat, 10);
    std::ostringstream os;
    os << static_cast<const Waypoint&>(w);
    EXPECT_EQ(os.str(), "A (10, 2, 3)");
}

TEST(Airport, UsesItsOwnNameAndPosition) {
    Airport a;
    a.icao = "LSZH";
    a.setName("Zurich");
    a.pos = GTCoordinates(47.46, 8.55, 432);
    const Waypoint& w = a;
    EXPECT_EQ(w.getName(), "Zurich");
    EXPECT_DOUBLE_EQ(w.getPosition().lat, 47.46);
    a.setCoordinates(GTCoordinates(1, 2, 3));
    EXPECT_DOUBLE_EQ(w.getPosition().lat, 1);
    a.getPosition().lon = 9;
    EXPECT_DOUBLE_EQ(w.getPosition().lon, 9);
}
