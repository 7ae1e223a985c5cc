#include "SVClasses/SVPreferences.h"

#include "SVClasses/SVUnits.h"
#include "Toolkit/GTProperties.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder : GTObserver {
    std::vector<std::string> changes;
    void update(GTObservable*, const char* change) override { changes.push_back(change); }
};

class SVPreferencesTest : public ::testing::Test {
  protected:
    testsupport::TempDir dir;
    GTProperties props{dir.file("settings"), false};
    SVUnits units{props};
    SVPreferences prefs{units, nullptr, props};
};

TEST_F(SVPreferencesTest, UnitIndicesFollowTheListsByName) {
    EXPECT_EQ(SVPreferences::unitCount(SVUnits::distances), 5);
    EXPECT_EQ(SVPreferences::unitCount(SVUnits::speeds), 5);
    EXPECT_EQ(SVPreferences::indexOfUnit(SVUnits::distances, units.getAltitudeUnit()), 1);  // Feet
    EXPECT_EQ(SVPreferences::indexOfUnit(SVUnits::speeds, units.getSpeedUnit()), 0);        // Knots
    EXPECT_EQ(SVPreferences::indexOfUnit(SVUnits::speeds, GTLinearUnit("Furlongs", "fur", 2)), -1);
}

TEST_F(SVPreferencesTest, ChangeAppliesAtOnceAndRevertBringsBackTheStoredUnits) {
    Recorder heard;
    units.addObserver(&heard);
    EXPECT_FALSE(prefs.hasUnsavedModifications());
    prefs.setAltitudeUnit(2);  // Meters
    prefs.setSpeedUnit(1);     // km/h
    prefs.setPositionFormat(GTPositionFormater::Degree);
    EXPECT_EQ(units.getAltitudeUnit().getName(), "Meters");
    EXPECT_EQ(units.getSpeedUnit().getAbbrev(), "km/h");
    EXPECT_EQ(units.getPositionFormater().getType(), GTPositionFormater::Degree);
    EXPECT_TRUE(prefs.hasUnsavedModifications());
    EXPECT_EQ(heard.changes, (std::vector<std::string>{"", "", ""}));

    prefs.revert();
    EXPECT_FALSE(prefs.hasUnsavedModifications());
    EXPECT_EQ(units.getAltitudeUnit().getName(), "Feet");
    EXPECT_EQ(units.getSpeedUnit().getName(), "Knots");
    EXPECT_EQ(units.getPositionFormater().getType(), GTPositionFormater::DegreeMinuteSecond);
    EXPECT_EQ(heard.changes.back(), "SETTINGS");
    units.removeObserver(&heard);
}

TEST_F(SVPreferencesTest, SaveWritesTheFileEveryTimeAndRevertThenKeepsTheSavedUnits) {
    prefs.setDistanceUnit(3);  // Kilometers
    prefs.save();
    EXPECT_FALSE(prefs.hasUnsavedModifications());
    GTProperties reread(dir.file("settings"), false);
    reread.read();
    EXPECT_EQ(reread.getString("UnitDistance", ""), "{ \"Kilometers\", \"km\", 0.001 }");

    // Saving without a change still writes the file.
    std::filesystem::remove(dir.file("settings"));
    prefs.save();
    EXPECT_TRUE(std::filesystem::exists(dir.file("settings")));

    prefs.setDistanceUnit(0);
    prefs.revert();
    EXPECT_EQ(units.getDistanceUnit().getName(), "Kilometers");
}

TEST_F(SVPreferencesTest, OutOfRangeChoicesChangeNothing) {
    for (int bad : {-1, 5, 1000}) {
        prefs.setAltitudeUnit(bad);
        prefs.setVerticalSpeedUnit(bad);
    }
    prefs.setPositionFormat(GTPositionFormater::TYPE_COUNT);
    prefs.setPositionFormat(-3);
    prefs.setInterpolation(7);
    EXPECT_FALSE(prefs.hasUnsavedModifications());
    EXPECT_EQ(units.getAltitudeUnit().getName(), "Feet");
}

TEST_F(SVPreferencesTest, TimeZoneNamesAreCheckedAndAChangeRewritesTheDates) {
    struct Case {
        const char* name;
        bool ok;
    };
    for (const Case& c : {Case{"Europe/Zurich", true}, Case{"GMT", true}, Case{"Etc/GMT+5", true},
                          Case{"America/Port-au-Prince", true}, Case{"", false}, Case{"../../etc/passwd", false},
                          Case{"Europe/Zurich\n", false}, Case{"Zone with spaces", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SVPreferences::isAcceptableTimeZoneName(c.name), c.ok);
    }
    EXPECT_FALSE(SVPreferences::isAcceptableTimeZoneName(std::string(65, 'A')));

    Recorder heard;
    units.addObserver(&heard);
    EXPECT_FALSE(prefs.usesCustomTimeZone());
    EXPECT_EQ(prefs.customTimeZoneName(), "GMT");
    EXPECT_TRUE(prefs.setCustomTimeZoneName("Europe/Zurich"));
    EXPECT_FALSE(prefs.setCustomTimeZoneName("no such\tzone"));
    EXPECT_EQ(prefs.customTimeZoneName(), "Europe/Zurich");
    prefs.setUsesCustomTimeZone(true);
    EXPECT_TRUE(prefs.hasUnsavedModifications());
    EXPECT_EQ(heard.changes.size(), 2u);

    prefs.restoreTimeZone(false, "bad name!");
    EXPECT_EQ(prefs.customTimeZoneName(), "GMT");
    EXPECT_FALSE(prefs.usesCustomTimeZone());
    units.removeObserver(&heard);
}

}  // namespace
