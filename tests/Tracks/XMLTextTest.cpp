#include "Tracks/XMLText.h"

#include <gtest/gtest.h>

TEST(XMLText, Utf16ToUtf8) {
    const struct {
        std::u16string in;
        std::string out;
    } cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"é ü ж", "\xc3\xa9 \xc3\xbc \xd0\xb6"},
        {u"a\U0001F600b", "a\xf0\x9f\x98\x80"
                          "b"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "?x"},  // unpaired surrogate
        {u"\u20ac", "\xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        std::string out = "prefix:";
        xmltext::appendUtf8(out, c.in.data(), c.in.size());
        EXPECT_EQ(out, "prefix:" + c.out);
    }
    EXPECT_TRUE(xmltext::startsWith(u"Skyvell 0.0.18", "Skyvell"));
    EXPECT_FALSE(xmltext::startsWith(u"Sky", "Skyvell"));
    EXPECT_FALSE(xmltext::startsWith(nullptr, "Skyvell"));
}
