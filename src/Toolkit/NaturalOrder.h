// Names in the order a person lists them: letters without regard to ASCII case, and runs of
// digits by their value, so that "wp2" comes before "WP10".
#pragma once

#include <string_view>

// Negative, zero or positive as a comes before, with or after b. Names equal in that order
// (differing only in case or leading zeros) are ordered by their bytes, so that the order
// is total and a sort gives the same rows every time.
int naturalCompare(std::string_view a, std::string_view b);

inline bool naturalLess(std::string_view a, std::string_view b) { return naturalCompare(a, b) < 0; }
