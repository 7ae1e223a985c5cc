// The leading decimal number of a text, as the C library's strtod reads it, with
// an exact fast path for the plain numbers GPX files are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace decimaltext {

namespace detail {

// Powers of ten that doubles hold exactly.
constexpr double EXACT_POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MAX_EXACT_POWER = 22;
// Up to this many significant digits the digits form an integer below 2^53.
constexpr int MAX_EXACT_DIGITS = 15;
constexpr std::size_t SLOW_TEXT_MAX = 128;

inline bool isDigit(unsigned c) { return c - '0' < 10u; }

}  // namespace detail

// Reads the leading number of a zero-terminated text of char or XMLCh units.
// Returns false (value 0) when the text does not start with a number.
template <typename Char> bool parse(const Char* text, double& value) {
    using namespace detail;
    value = 0.0;
    if (!text) return false;
    const Char* p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    std::uint64_t mantissa = 0;
    int significant = 0, fractionDigits = 0, digits = 0;
    for (; isDigit(static_cast<unsigned>(*p)); ++p, ++digits) {
        if (mantissa == 0 && *p == '0') continue;
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
        ++significant;
    }
    if (*p == '.') {
        for (++p; isDigit(static_cast<unsigned>(*p)); ++p, ++digits, ++fractionDigits) {
            if (mantissa == 0 && *p == '0') continue;
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            ++significant;
        }
    }
    const unsigned next = static_cast<unsigned>(*p);
    const bool plainEnd = next != 'e' && next != 'E' && next != 'x' && next != 'X';
    if (digits > 0 && plainEnd && significant <= MAX_EXACT_DIGITS && fractionDigits <= MAX_EXACT_POWER) {
        // Both operands are exact, so one correctly rounded division gives strtod's result.
        const double v = static_cast<double>(mantissa) / EXACT_POWERS[fractionDigits];
        value = negative ? -v : v;
        return true;
    }
    // Everything else (exponents, long digit strings, nan, inf, hex, spaces) goes to strtod.
    char ascii[SLOW_TEXT_MAX];
    std::size_t n = 0;
    for (const Char* q = text; n + 1 < sizeof ascii && *q != 0 && static_cast<unsigned>(*q) < 0x80; ++q)
        ascii[n++] = static_cast<char>(*q);
    ascii[n] = '\0';
    char* end = nullptr;
    value = std::strtod(ascii, &end);
    return end != ascii;
}

}  // namespace decimaltext
