#include "Toolkit/GTPositionFormater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using F = GTPositionFormater;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const std::string DEG = "\xC2\xB0";

struct CoordinateCase {
    F::Type type;
    double value;
    bool isLatitude;
    std::string withSymbols;
    std::string compact;
};

TEST(GTPositionFormaterTest, FormatsOneCoordinate) {
    const CoordinateCase cases[] = {
        {F::Degree, 45.5, true, "N 45.50000" + DEG, "N45.50000"},
        {F::Degree, 45.999999, true, "N 46.00000" + DEG, "N46.00000"},
        {F::Degree, -6.25, false, "W 006.25000" + DEG, "W006.25000"},
        {F::Degree, 0.000004, true, "N 00.00000" + DEG, "N00.00000"},
        {F::DegreeMinute, -6.25, false, "W 006" + DEG + "15.000'", "W00615.000"},
        {F::DegreeMinute, 45.0916667, true, "N 45" + DEG + "05.500'", "N4505.500"},
        {F::DegreeMinute, 45 + 59.9996 / 60, true, "N 46" + DEG + "00.000'", "N4600.000"},
        {F::DegreeMinuteSecond, 45.5, true, "N 45" + DEG + "30'00.0\"", "N453000.0"},
        {F::DegreeMinuteSecond, 45 + 30 / 60.0 + 29.99 / 3600, true, "N 45" + DEG + "30'29.9\"", "N453029.9"},
        {F::DegreeMinuteSecond, 45 + 30 / 60.0 + 15.5 / 3600, true, "N 45" + DEG + "30'15.5\"", "N453015.5"},
        {F::DegreeMinuteSecond, 6.25, false, "E 006" + DEG + "15'00.0\"", "E0061500.0"},
        {F::DegreeMinuteSecond, 0, true, "S 00" + DEG + "00'00.0\"", "S000000.0"},
        {F::DegreeMinuteSecond, 0, false, "W 000" + DEG + "00'00.0\"", "W0000000.0"},
        {F::DegreeMinuteSecond, 90, true, "N 90" + DEG + "00'00.0\"", "N900000.0"},
        {F::DegreeMinuteSecond, -180, false, "W 180" + DEG + "00'00.0\"", "W1800000.0"},
        {F::DegreeMinuteSecond, 90.0001, true, "", ""},
        {F::DegreeMinuteSecond, -180.0001, false, "", ""},
        {F::Degree, NaN, true, "", ""},
        {F::DegreeMinute, NaN, false, "", ""},
        {F::UTM_Meters, 45.5, true, "", ""},
        {F::UTM_Kilometers, 6.25, false, "", ""},
        {F::UTM_Feets, 6.25, false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " value " << c.value);
        const F f(c.type);
        EXPECT_EQ(f.format(c.value, c.isLatitude, true), c.withSymbols);
        EXPECT_EQ(f.format(c.value, c.isLatitude, false), c.compact);
        EXPECT_EQ(c.isLatitude ? f.formatLatitude(c.value, true) : f.formatLongitude(c.value, true), c.withSymbols);
    }
}

struct PositionCase {
    F::Type type;
    double lat, lon;
    std::string text;
};

TEST(GTPositionFormaterTest, FormatsAPosition) {
    const PositionCase cases[] = {
        {F::DegreeMinuteSecond, 45.5, 6.25, "N 45" + DEG + "30'00.0\" E 006" + DEG + "15'00.0\""},
        {F::Degree, -33.5, 151.25, "S 33.50000" + DEG + " E 151.25000" + DEG},
        // UTM reference values from PROJ's cs2cs (see UTMTest.cpp); 32T 5042175.408 285152.633.
        {F::UTM_Meters, 0, 3, "31N 0 500000"},
        {F::UTM_Kilometers, 0, 3, "31N 0 500"},
        {F::UTM_Meters, 45.5, 6.25, "32T 5042175 285153"},
        {F::UTM_Kilometers, 45.5, 6.25, "32T 5042 285"},
        {F::UTM_Nautics, 45.5, 6.25, "32T 2723 154"},
        {F::UTM_Miles, 45.5, 6.25, "32T 3133 177"},
        {F::UTM_Feets, 45.5, 6.25, "32T 16542570 935540"},
        {F::UTM_Meters, -33.8688, 151.2093, "56H 6250948 334369"},
        {F::UTM_Meters, NaN, 6, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(F(c.type).format(GTCoordinates(c.lat, c.lon)), c.text);
    }
}

struct ParseCase {
    const char* text;
    bool isLatitude;
    double value;  // NaN when rejected or empty
    int error;
};

void expectParsed(const ParseCase& c) {
    SCOPED_TRACE(c.text);
    int error = -1;
    const double v = F::parse(c.text, c.isLatitude, error);
    EXPECT_EQ(error, c.error);
    if (std::isnan(c.value)) {
        EXPECT_TRUE(std::isnan(v)) << v;
    } else {
        EXPECT_NEAR(v, c.value, 1e-12);
    }
}

TEST(GTPositionFormaterTest, Parses) {
    const ParseCase cases[] = {
        {"N 45\xC2\xB0"
         "30'15.5\"",
         true, 45 + 30 / 60.0 + 15.5 / 3600, 0},
        {"s12,5", true, -12.5, 0},
        {"-12.5", true, -12.5, 0},
        {"+12.5", true, 12.5, 0},
        {"12.5", true, 12.5, 0},
        {"4530", true, 45.5, 0},
        {"4530.5", true, 45 + 30.5 / 60, 0},
        {"0530.5", true, 5 + 30.5 / 60, 0},
        {"453015", true, 45 + 30 / 60.0 + 15 / 3600.0, 0},
        {"N453015.5", true, 45 + 30 / 60.0 + 15.5 / 3600, 0},
        {"S 33.50000\xC2\xB0", true, -33.5, 0},
        {"W 006\xC2\xB0"
         "15.000'",
         false, -6.25, 0},
        {"E0061500.0", false, 6.25, 0},
        {"00630", false, 6.5, 0},
        {"W 180", false, -180, 0},
        {"90", true, 90, 0},
        {"4560", true, 46, 0},
        {"n -12", true, 12, 0},  // the letter wins over the sign
        {"", true, NaN, 0},
        {"N", true, NaN, 0},
        {" \xC2\xB0 ' ", false, NaN, 0},
        {"123", true, NaN, 1},
        {"12345", true, NaN, 1},
        {"1234567", true, NaN, 1},
        {"0630", false, NaN, 1},
        {".", true, NaN, 1},
        {"9130", true, NaN, 2},
        {"4561", true, NaN, 2},
        {"453061", true, NaN, 2},
        {"90.0001", true, NaN, 2},
        {"630", false, NaN, 2},
        {"18030", false, NaN, 2},  // fields in range, sum beyond 180
        {"9000.1", true, NaN, 2},
        {"900000.1", true, NaN, 2},
        {"18000", false, 180, 0},
    };
    for (const auto& c : cases) expectParsed(c);
    int error = -1;
    std::string lat = "S 10";
    EXPECT_EQ(F::parseLatitude(lat, error), -10);
    std::string lon = "E 10";
    EXPECT_EQ(F::parseLongitude(lon, error), 10);
}

// Degrees, minutes and seconds written apart (spaces or symbols between them) are read field by
// field, so the degrees take any number of digits; the compact form keeps its fixed widths.
TEST(GTPositionFormaterTest, FieldsWrittenApartTakeAnyNumberOfDegreeDigits) {
    const ParseCase cases[] = {
        {"E 9 57.000", false, 9 + 57 / 60.0, 0},
        {"E 9\xC2\xB0"
         "57.000'",
         false, 9 + 57 / 60.0, 0},
        {"E 9\xC2\xB0 57.000'", false, 9 + 57 / 60.0, 0},
        {"N 9\xC2\xB0"
         "57'30.5\"",
         true, 9 + 57 / 60.0 + 30.5 / 3600, 0},
        {"W 1 30", false, -1.5, 0},
        {"-0 30", true, -0.5, 0},
        {"E 13\xC2\xB0"
         "5'",
         false, 13 + 5 / 60.0, 0},
        {"E 123 7.5", false, 123 + 7.5 / 60, 0},
        {"N 45 30", true, 45.5, 0},
        {"42 15 N", true, 42.25, 0},
        {"N 9 60", true, 10, 0},
        {"N 9 61", true, NaN, 2},
        {"N 9 30 61", true, NaN, 2},
        {"N 91 0", true, NaN, 2},
        {"E 180 1", false, NaN, 2},
    };
    for (const auto& c : cases) expectParsed(c);
}

TEST(GTPositionFormaterTest, CompactFormReadsBackToThePrintedPrecision) {
    const double values[] = {45.504305, -6.2512345, 0.0001, 89.999, -179.98765, 12.3456789};
    for (int t = F::Degree; t <= F::DegreeMinuteSecond; ++t) {
        const F f(static_cast<F::Type>(t));
        const double tolerance = t == F::Degree ? 0.5e-5 : t == F::DegreeMinute ? 0.5e-3 / 60 : 0.1 / 3600;
        for (double v : values) {
            for (bool isLatitude : {true, false}) {
                if (isLatitude && std::fabs(v) > 90) continue;
                SCOPED_TRACE(testing::Message() << "type " << t << " value " << v);
                int error = -1;
                const std::string text = f.format(v, isLatitude, false);
                const double back = F::parse(text, isLatitude, error);
                EXPECT_EQ(error, 0) << text;
                EXPECT_NEAR(back, v, tolerance + 1e-12) << text;
                // Printing the parsed value again gives the same text.
                EXPECT_EQ(f.format(back, isLatitude, false), text);
            }
        }
    }
}

TEST(GTPositionFormaterTest, TypeNamesAndStoredForm) {
    EXPECT_STREQ(F::Names[0], "hddd.ddddd\xC2\xB0");
    EXPECT_STREQ(F::Names[2], "hddd\xC2\xB0mm'ss.s\"");
    EXPECT_STREQ(F::Names[7], "UTM (feets)");
    EXPECT_EQ(F::Names[8], nullptr);

    F f;
    EXPECT_EQ(f.getType(), F::DegreeMinuteSecond);
    EXPECT_EQ(f.toString(), "2");
    f.fromString("5");
    EXPECT_EQ(f.getType(), F::UTM_Kilometers);
    // Stored numbers outside the table leave the type alone.
    f.fromString("8");
    EXPECT_EQ(f.getType(), F::UTM_Kilometers);
    f.fromString("-1");
    EXPECT_EQ(f.getType(), F::UTM_Kilometers);
    EXPECT_THROW(f.fromString("x"), BadDataException);
    EXPECT_EQ(f.getType(), F::UTM_Kilometers);

    // Copies carry the type and store their own.
    F copy(f);
    copy.fromString("1");
    EXPECT_EQ(copy.getType(), F::DegreeMinute);
    EXPECT_EQ(f.getType(), F::UTM_Kilometers);
    F assigned;
    assigned = f;
    assigned.setType(F::Degree);
    EXPECT_EQ(assigned.toString(), "0");
    EXPECT_EQ(f.toString(), "5");
}

}  // namespace
