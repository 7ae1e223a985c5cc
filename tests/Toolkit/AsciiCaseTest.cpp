#include "Toolkit/AsciiCase.h"

#include <gtest/gtest.h>

#include <clocale>

// Only ASCII letters change case, whatever the locale: bytes of UTF-8 letters stay.
TEST(AsciiCase, OnlyAsciiLettersChange) {
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(asciiLower("N42E001.HGT"), "n42e001.hgt");
    EXPECT_EQ(asciiUpper("igc"), "IGC");
    EXPECT_EQ(asciiLower("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");  // "ÉTÉ"
    EXPECT_EQ(asciiLower("[@Z`]"), "[@z`]");                          // neighbours of the letters stay
    std::setlocale(LC_ALL, "C");
}

TEST(AsciiCase, ComparisonsIgnoreCase) {
    EXPECT_TRUE(equalsIgnoringAsciiCase("IGC Track Log", "igc track LOG"));
    EXPECT_FALSE(equalsIgnoringAsciiCase("IGC Track Log", "IGC Track Log "));
    EXPECT_TRUE(equalsIgnoringAsciiCase("", ""));
    EXPECT_TRUE(endsWithIgnoringAsciiCase("Flight.IGC", ".igc"));
    EXPECT_TRUE(endsWithIgnoringAsciiCase(".hdr", ".HDR"));
    EXPECT_FALSE(endsWithIgnoringAsciiCase("hdr", ".hdr"));
    EXPECT_FALSE(endsWithIgnoringAsciiCase("a.hdr.bak", ".hdr"));
}
