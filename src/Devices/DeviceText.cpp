#include "Devices/DeviceText.h"

std::string deviceText(const char* bytes, std::size_t size) {
    std::string out(bytes, size);
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) c = '?';
    }
    return out;
}
