// Conversions between the XML library's UTF-16 strings and the UTF-8 the rest
// of the program uses.
#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <string>

namespace xmltext {

// Appends the UTF-8 form of `length` UTF-16 units; unpaired surrogates become '?'.
void appendUtf8(std::string& out, const XMLCh* text, std::size_t length);
std::string toUtf8(const XMLCh* text);
// The leading ASCII part of the text (up to `capacity` - 1 characters) as a
// zero-terminated byte string, for the C number conversions.
void toAscii(const XMLCh* text, char* out, std::size_t capacity);
// Whether the text starts with the ASCII prefix.
bool startsWith(const XMLCh* text, const char* prefix);
// Length of the valid UTF-8 sequence at p (within n bytes, n > 0) holding a character
// XML 1.0 allows, or 0.
std::size_t validXmlSequence(const unsigned char* p, std::size_t n);
// The text as XML character data (also fit for attribute values): markup characters as
// references, anything XML 1.0 cannot hold (bad UTF-8, control characters) as '?'.
std::string escapedText(const std::string& text);

}  // namespace xmltext
