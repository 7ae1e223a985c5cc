#include "Tracks/XMLText.h"

#include <xercesc/util/XMLString.hpp>

#include <cstdint>

namespace xmltext {

void appendUtf8(std::string& out, const XMLCh* text, std::size_t length) {
    // ASCII, by far the most common case, is copied unit by unit without branching per byte kind.
    const std::size_t start = out.size();
    out.resize(start + length);
    char* dest = &out[start];
    std::size_t ascii = 0;
    while (ascii < length && text[ascii] < 0x80) {
        dest[ascii] = static_cast<char>(text[ascii]);
        ++ascii;
    }
    out.resize(start + ascii);
    for (std::size_t i = ascii; i < length; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            out.push_back('?');
            continue;
        }
        if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        }
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string toUtf8(const XMLCh* text) {
    std::string out;
    if (text) appendUtf8(out, text, xercesc::XMLString::stringLen(text));
    return out;
}

void toAscii(const XMLCh* text, char* out, std::size_t capacity) {
    std::size_t n = 0;
    if (text)
        while (n + 1 < capacity && text[n] != 0 && text[n] < 0x80) {
            out[n] = static_cast<char>(text[n]);
            ++n;
        }
    out[n] = '\0';
}

bool startsWith(const XMLCh* text, const char* prefix) {
    if (!text) return false;
    for (; *prefix; ++prefix, ++text)
        if (*text != static_cast<XMLCh>(static_cast<unsigned char>(*prefix))) return false;
    return true;
}

std::size_t validXmlSequence(const unsigned char* p, std::size_t n) {
    const unsigned char c = p[0];
    if (c < 0x80) {
        return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') ? 0 : 1;
    }
    std::size_t length;
    std::uint32_t cp;
    if ((c & 0xE0) == 0xC0) {
        length = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        cp = c & 0x07;
    } else
        return 0;
    if (length > n) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    static const std::uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[length] || cp > 0x10FFFF) return 0;  // overlong or out of range
    if (cp >= 0xD800 && cp <= 0xDFFF) return 0;           // surrogates
    if (cp == 0xFFFE || cp == 0xFFFF) return 0;           // not XML characters
    return length;
}

std::string escapedText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t n = text.size();
    while (n > 0) {
        std::size_t step = 1;
        switch (*p) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            step = validXmlSequence(p, n);
            if (step == 0) {
                out += '?';
                step = 1;
            } else {
                out.append(reinterpret_cast<const char*>(p), step);
            }
        }
        p += step;
        n -= step;
    }
    return out;
}

}  // namespace xmltext
