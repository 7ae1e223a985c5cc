#include "Tracks/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// The same text read by strtod: whether it found a number, and its bits.
void expectLikeStrtod(const std::string& text) {
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    const bool found = end != text.c_str();
    double actual;
    ASSERT_EQ(decimaltext::parse(text.c_str(), actual), found) << text;
    if (!found) return;
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << text;
    } else {
        EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << text << " " << actual << " " << expected;
    }
    const std::u16string wide(text.begin(), text.end());
    double fromWide;
    EXPECT_EQ(decimaltext::parse(wide.c_str(), fromWide), found) << text;
}

}  // namespace

TEST(DecimalText, ReadsLikeStrtod) {
    for (const char* text : {"",
                             "abc",
                             "-",
                             "+",
                             ".",
                             "45",
                             "45.",
                             ".5",
                             "+.5",
                             "-0",
                             "-0.0",
                             "45.12345678",
                             "-179.99999999",
                             "1e5",
                             "1.5E",
                             "0x1p3",
                             "nan",
                             "inf",
                             "-infinity",
                             " 12.5",
                             "7xyz",
                             "000000000000000000045.5",
                             "0.000000000000000000000001",
                             "123456789012345678901234567890",
                             "1e999",
                             "4.9e-324",
                             "1000.000"})
        expectLikeStrtod(text);
}

TEST(DecimalText, RandomCoordinatesMatchStrtodBitForBit) {
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> value(-180.0, 180.0);
    std::uniform_int_distribution<int> decimals(0, 12);
    char text[64];
    for (int i = 0; i < 100000; ++i) {
        std::snprintf(text, sizeof text, "%.*f", decimals(rng), value(rng));
        expectLikeStrtod(text);
    }
}
