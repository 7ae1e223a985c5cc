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

}  // namespace xmltext
