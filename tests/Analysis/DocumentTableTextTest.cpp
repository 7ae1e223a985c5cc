#include "Analysis/DocumentTableText.h"

#include "SVClasses/SVUnits.h"
#include "Toolkit/GTProperties.h"
#include "Tracks/Track.h"
#include "Tracks/TrackPoint.h"
#include "Waypoint/Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace DocumentTableText;

TEST(DocumentTableText, DurationsAsHoursMinutesSeconds) {
    EXPECT_EQ(duration(3725), "1:02:05");
    EXPECT_EQ(duration(0), "0:00:00");
    EXPECT_EQ(duration(36000 * 3 + 59), "30:00:59");
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -5.0, 1e300})
        EXPECT_EQ(duration(bad), "--:--:--") << bad;
}

TEST(DocumentTableText, StoredColumnChoiceIsReadBackSafely) {
    using V = std::vector<std::string>;
    const V all = {"Points", "Pilot", "Type", "Ident", "Start", "Duration", "Length", "Comment"};
    EXPECT_EQ(visibleTrackColumns({}), all);
    EXPECT_EQ(visibleTrackColumns({"Length", "Pilot"}), (V{"Length", "Pilot"}));
    EXPECT_EQ(visibleTrackColumns({"Pilot", "Nonsense", "Pilot", "Start"}), (V{"Pilot", "Start"}));
    EXPECT_EQ(visibleTrackColumns({"Nonsense", ""}), all);
    EXPECT_EQ(defaultWidth("Comment"), 264);
    EXPECT_EQ(defaultWidth("Name"), 0);
}

TEST(DocumentTableText, CellsInTheUsersUnits) {
    GTProperties props;
    SVUnits u(props);
    Track t;
    t.setPilot("Ann");
    t.setComment("Good day");
    t.push_back(new TrackPoint(1000, 42.0f, 1.0f, 1000));
    t.push_back(new TrackPoint(1000 + 3725, 42.01f, 1.0f, 1100));
    EXPECT_EQ(trackCell(t, "Points", u), "2");
    EXPECT_EQ(trackCell(t, "Pilot", u), "Ann");
    EXPECT_EQ(trackCell(t, "Comment", u), "Good day");
    EXPECT_EQ(trackCell(t, "Duration", u), "1:02:05");
    EXPECT_EQ(trackCell(t, "Length", u), u.getDistanceUnit().format(t.getLength(), 5));
    EXPECT_EQ(trackCell(t, "Start", u), "");

    WaypointImpl w("Summit", GTCoordinates(45.5, -6.25, 1234.5));
    w.setComment("cross");
    EXPECT_EQ(waypointCell(w, "Name", u), "Summit");
    EXPECT_EQ(waypointCell(w, "Comment", u), "cross");
    EXPECT_EQ(waypointCell(w, "Elevation", u), "4050.2 ft");
    u.setPositionFormater(GTPositionFormater(GTPositionFormater::Degree));
    EXPECT_EQ(waypointCell(w, "Latitude", u), "N 45.50000°");
    EXPECT_EQ(waypointCell(w, "Longitude", u), "W 006.25000°");
    // UTM needs both coordinates: a single one is written in decimal degrees.
    u.setPositionFormater(GTPositionFormater(GTPositionFormater::UTM_Meters));
    EXPECT_EQ(waypointCell(w, "Latitude", u), "N 45.50000°");
    EXPECT_EQ(waypointCell(w, "Symbol", u), "");
}

TEST(DocumentTableText, WaypointsSortByTheirNumbersNotTheirTexts) {
    WaypointImpl w("Cape", GTCoordinates(-33.5, -70.25, 812.0));
    w.setTime(1700000000);
    const struct {
        const char* column;
        double number;
    } numbers[] = {{"Latitude", -33.5}, {"Longitude", -70.25}, {"Elevation", 812.0}, {"Date", 1700000000.0}};
    for (const auto& c : numbers) {
        double number = 0;
        EXPECT_TRUE(waypointSortNumber(w, c.column, number)) << c.column;
        EXPECT_DOUBLE_EQ(number, c.number) << c.column;
    }
    for (const char* names : {"Name", "Symbol", "Comment", "Description"}) {
        double number = 0;
        EXPECT_FALSE(waypointSortNumber(w, names, number)) << names;
    }
}

}  // namespace
