#include "Toolkit/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(NaturalOrder, LettersIgnoreCaseAndDigitsCountByValue) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"alpha", "Beta", -1},     {"Beta", "alpha", 1}, {"wp2", "WP10", -1},   {"WP10", "wp2", 1},
        {"wp9", "wp10", -1},       {"wp007", "wp7", -1}, {"wp07", "wp8", -1},   {"a", "A", 1},
        {"Col", "col", -1},        {"col", "col", 0},    {"", "a", -1},         {"x1y2", "x1y10", -1},
        {"10", "9a", 1},           {"abc", "ab", 1},     {"2 km", "10 km", -1}, {"99999999999999999999", "1", 1},
        {"Z", "\xC3\x89tang", -1},
    };
    for (const Case& c : cases) {
        const int r = naturalCompare(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
    std::vector<std::string> names = {"wp10", "WP2", "alpha", "Beta", "wp1", "Alpha"};
    std::sort(names.begin(), names.end(), naturalLess);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "alpha", "Beta", "wp1", "WP2", "wp10"}));
}
