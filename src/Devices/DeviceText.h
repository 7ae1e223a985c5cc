// Texts that instruments send (names, comments) in whatever character set they use:
// kept as ASCII, with every control byte and every byte from 128 on replaced by '?',
// so that no undecodable byte reaches a document, a file or the screen.
#pragma once

#include <cstddef>
#include <string>

std::string deviceText(const char* bytes, std::size_t size);
inline std::string deviceText(const std::string& bytes) { return deviceText(bytes.data(), bytes.size()); }
