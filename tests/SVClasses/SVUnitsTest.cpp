#include "SVClasses/SVUnits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

struct Recorder : GTObserver {
    std::vector<std::string> changes;
    void update(GTObservable*, const char* change) override { changes.push_back(change); }
};

struct UnitRow {
    const char* name;
    const char* abbrev;
    double factor;
};

void expectTable(const GTLinearUnit* const* table, const std::vector<UnitRow>& rows) {
    std::size_t i = 0;
    for (; table[i]; ++i) {
        ASSERT_LT(i, rows.size());
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(table[i]->getName(), rows[i].name);
        EXPECT_EQ(table[i]->getAbbrev(), rows[i].abbrev);
        EXPECT_EQ(table[i]->getFactor(), rows[i].factor);
    }
    EXPECT_EQ(i, rows.size());
}

TEST(SVUnitsTest, UnitTables) {
    expectTable(SVUnits::speeds, {{"Knots", "kt", 1.94384449244},
                                  {"Kilometers per hour", "km/h", 3.6},
                                  {"Miles per hour", "mph", 2.23693629205},
                                  {"Feet per minute", "ft/min", 196.850393701},
                                  {"Meters per second", "m/s", 1}});
    expectTable(SVUnits::distances, {{"Nautic miles", "nm", 0.000539956803456},
                                     {"Feet", "ft", 3.28083989501},
                                     {"Meters", "m", 1},
                                     {"Kilometers", "km", 0.001},
                                     {"Miles", "mi", 0.000621371192237}});
}

TEST(SVUnitsTest, WritesDefaultsIntoEmptySettingsAndLoadsThem) {
    GTProperties props;
    SVUnits u(props);
    EXPECT_EQ(props.getString("UnitAltitude", ""), "{ \"Feet\", \"ft\", 3.28084 }");
    EXPECT_EQ(props.getString("UnitDistance", ""), "{ \"Nautic miles\", \"nm\", 0.000539957 }");
    EXPECT_EQ(props.getString("UnitSpeed", ""), "{ \"Knots\", \"kt\", 1.94384 }");
    EXPECT_EQ(props.getString("UnitVerticalSpeed", ""), "{ \"Feet per minute\", \"ft/min\", 196.85 }");
    EXPECT_EQ(props.getString("PositionFormatter", ""), "2");

    // The units in force are the ones read back: six significant digits.
    EXPECT_EQ(u.getSpeedUnit().getName(), "Knots");
    EXPECT_EQ(u.getSpeedUnit().getFactor(), 1.94384);
    EXPECT_EQ(u.getDistanceUnit().getAbbrev(), "nm");
    EXPECT_EQ(u.getDistanceUnit().getFactor(), 0.000539957);
    EXPECT_EQ(u.getAltitudeUnit().format(1234.5, 5), "4050.2 ft");
    EXPECT_EQ(u.getVerticalSpeedUnit().getAbbrev(), "ft/min");
    EXPECT_EQ(u.getPositionFormater().getType(), GTPositionFormater::DegreeMinuteSecond);
}

TEST(SVUnitsTest, LoadsStoredChoices) {
    GTProperties props;
    props.set("UnitAltitude", "{ \"Meters\", \"m\", 1 }");
    props.set("UnitDistance", "{ \"Kilometers\", \"km\", 0.001 }");
    props.set("UnitSpeed", "{ \"Kilometers per hour\", \"km/h\", 3.6 }");
    props.set("UnitVerticalSpeed", "{ \"Meters per second\", \"m/s\", 1 }");
    props.set("PositionFormatter", "5");
    SVUnits u(props);
    EXPECT_EQ(u.getAltitudeUnit().format(1234.5, 5), "1234.5 m");
    EXPECT_EQ(u.getDistanceUnit().format(12345, 3), "12.3 km");
    EXPECT_EQ(u.getSpeedUnit().format(10, 3), "36 km/h");
    EXPECT_EQ(u.getVerticalSpeedUnit().format(-1.25, 3), "-1.25 m/s");
    EXPECT_EQ(u.getPositionFormater().getType(), GTPositionFormater::UTM_Kilometers);
    EXPECT_EQ(u.getPositionFormater().format(GTCoordinates(0, 3)), "31N 0 500");
    // Stored keys are left as they were.
    EXPECT_EQ(props.getString("PositionFormatter", ""), "5");
}

TEST(SVUnitsTest, StoredFormatOutsideTheTableKeepsTheDefault) {
    GTProperties props;
    props.set("PositionFormatter", "42");
    SVUnits u(props);
    EXPECT_EQ(u.getPositionFormater().getType(), GTPositionFormater::DegreeMinuteSecond);
}

TEST(SVUnitsTest, MalformedStoredUnitThrows) {
    GTProperties props;
    props.set("UnitSpeed", "fast");
    EXPECT_THROW(SVUnits u(props), BadDataException);
}

TEST(SVUnitsTest, SettersNotifyAndSaveWithTheSettings) {
    GTProperties props;
    SVUnits u(props);
    Recorder rec;
    u.addObserver(&rec, GTObservable::PRIORITY_NORMAL);
    u.setSpeedUnit(*SVUnits::speeds[1]);
    u.setVerticalSpeedUnit(*SVUnits::speeds[4]);
    u.setDistanceUnit(*SVUnits::distances[3]);
    u.setAltitudeUnit(*SVUnits::distances[2]);
    u.setPositionFormater(GTPositionFormater(GTPositionFormater::Degree));
    EXPECT_EQ(rec.changes, std::vector<std::string>(5, ""));
    // Nothing is written until the settings are saved.
    EXPECT_EQ(props.getString("UnitSpeed", ""), "{ \"Knots\", \"kt\", 1.94384 }");
    u.saveSettings();
    EXPECT_EQ(props.getString("UnitSpeed", ""), "{ \"Kilometers per hour\", \"km/h\", 3.6 }");
    EXPECT_EQ(props.getString("UnitVerticalSpeed", ""), "{ \"Meters per second\", \"m/s\", 1 }");
    EXPECT_EQ(props.getString("UnitDistance", ""), "{ \"Kilometers\", \"km\", 0.001 }");
    EXPECT_EQ(props.getString("UnitAltitude", ""), "{ \"Meters\", \"m\", 1 }");
    EXPECT_EQ(props.getString("PositionFormatter", ""), "0");
    // The tables themselves are untouched by the copies.
    EXPECT_EQ(SVUnits::speeds[1]->getFactor(), 3.6);

    u.loadSettings();
    EXPECT_EQ(rec.changes.back(), "SETTINGS");
    u.removeObserver(&rec);
}

TEST(SVUnitsTest, RoundTripThroughTheSettingsFile) {
    testsupport::TempDir dir;
    {
        GTProperties props(dir.file("settings"));
        SVUnits u(props);
        u.setSpeedUnit(*SVUnits::speeds[2]);
        u.saveSettings();
        props.save(true);
    }
    GTProperties props(dir.file("settings"));
    props.read();
    SVUnits u(props);
    EXPECT_EQ(u.getSpeedUnit().getName(), "Miles per hour");
    EXPECT_EQ(u.getSpeedUnit().getFactor(), 2.23694);
    EXPECT_EQ(u.getAltitudeUnit().getName(), "Feet");
}

TEST(SVUnitsTest, SharedInstanceIsTheFirstOneBuilt) {
    GTProperties props;
    SVUnits* const before = SVUnits::shared();  // another test may keep the core running
    {
        SVUnits first(props);
        SVUnits second(props);
        EXPECT_EQ(SVUnits::shared(), before ? before : &first);
    }
    EXPECT_EQ(SVUnits::shared(), before);
}

}  // namespace
