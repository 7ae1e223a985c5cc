#include "Tracks/XMLText.h"

#include <xercesc/util/XMLString.hpp>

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

}  // namespace xmltext
