#include "Toolkit/GTUnits.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct FormatCase {
    double value;  // [m] or [m/s]
    int precision;
    const char* text;
};

TEST(GTLinearUnitTest, Format) {
    const GTLinearUnit feet("Feet", "ft", 3.28083989501);
    const GTLinearUnit knots("Knots", "kt", 1.94384449244);
    const GTLinearUnit km("Kilometers", "km", 0.001);
    const FormatCase feetCases[] = {
        {1234.5, 5, "4050.2 ft"}, {1234.5, 3, "4.05e+03 ft"}, {0.3048, 5, "1 ft"}, {-100, 4, "-328.1 ft"},
        {NaN, 5, "--"},
    };
    for (const auto& c : feetCases) EXPECT_EQ(feet.format(c.value, c.precision), c.text) << c.value;
    EXPECT_EQ(knots.format(0, 5), "0 kt");
    EXPECT_EQ(knots.format(10, 5), "19.438 kt");
    EXPECT_EQ(km.format(0.05, 3), "5e-05 km");
    EXPECT_EQ(km.format(12345.678, 5), "12.346 km");
}

TEST(GTLinearUnitTest, FormatIgnoresTheProcessLocale) {
    // A desktop locale with a decimal comma must not leak into the text.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    EXPECT_EQ(GTLinearUnit("Feet", "ft", 3.28083989501).format(1234.5, 5), "4050.2 ft");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(GTLinearUnitTest, Conversions) {
    const GTLinearUnit kmh("Kilometers per hour", "km/h", 3.6);
    EXPECT_DOUBLE_EQ(kmh.to(10), 36);
    EXPECT_DOUBLE_EQ(kmh.from(36), 10);
    EXPECT_EQ(kmh.getName(), "Kilometers per hour");
    EXPECT_EQ(kmh.getAbbrev(), "km/h");
    const GTLinearUnit unit;
    EXPECT_EQ(unit.getName(), "");
    EXPECT_EQ(unit.getAbbrev(), "");
    EXPECT_EQ(unit.getFactor(), 1.0);
}

TEST(GTLinearUnitTest, TextFormKeepsSixSignificantDigits) {
    GTLinearUnit knots("Knots", "kt", 1.94384449244);
    EXPECT_EQ(knots.toString(), "{ \"Knots\", \"kt\", 1.94384 }");
    GTLinearUnit nm("Nautic miles", "nm", 0.000539956803456);
    EXPECT_EQ(nm.toString(), "{ \"Nautic miles\", \"nm\", 0.000539957 }");

    GTLinearUnit back;
    back.fromString(knots.toString());
    EXPECT_EQ(back.getName(), "Knots");
    EXPECT_EQ(back.getAbbrev(), "kt");
    EXPECT_EQ(back.getFactor(), 1.94384);
    EXPECT_EQ(back.format(10, 6), "19.4384 kt");
}

TEST(GTLinearUnitTest, MalformedTextThrows) {
    GTLinearUnit unit("Meters", "m", 1);
    EXPECT_THROW(unit.fromString("{ \"Feet\", \"ft\", x }"), BadDataException);
    EXPECT_THROW(unit.fromString("{ \"Feet\", \"ft\", 3.28, 7 }"), BadDataException);
    EXPECT_THROW(unit.fromString("Feet"), BadDataException);
}

TEST(GTLinearUnitTest, CopiesOwnTheirSequence) {
    GTLinearUnit source("Knots", "kt", 1.94384449244);
    GTLinearUnit copy(source);
    GTLinearUnit assigned;
    assigned = source;
    // Reading into a copy must change the copy only, never the source.
    copy.fromString("{ \"Feet per minute\", \"ft/min\", 196.85 }");
    assigned.fromString("{ \"Miles per hour\", \"mph\", 2.23694 }");
    EXPECT_EQ(source.getName(), "Knots");
    EXPECT_EQ(source.getFactor(), 1.94384449244);
    EXPECT_EQ(copy.getName(), "Feet per minute");
    EXPECT_EQ(copy.getFactor(), 196.85);
    EXPECT_EQ(assigned.getAbbrev(), "mph");
    EXPECT_EQ(assigned.getFactor(), 2.23694);
    EXPECT_EQ(copy.toString(), "{ \"Feet per minute\", \"ft/min\", 196.85 }");
    assigned = assigned;  // self-assignment keeps the value
    EXPECT_EQ(assigned.getAbbrev(), "mph");
}

}  // namespace
