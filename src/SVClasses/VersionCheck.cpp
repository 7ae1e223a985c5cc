#include "SVClasses/VersionCheck.h"

#include "Toolkit/AsciiCase.h"

#include <cstdio>
#include <vector>

namespace VersionCheck {

namespace {
std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

bool isVersionText(const std::string& v) {
    if (v.empty() || v.size() > MAX_VERSION) return false;
    for (char c : v) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
                        c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

Reply parse(const std::string& body) {
    Reply r;
    if (body.size() > MAX_REPLY) return r;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t bar = body.find('|'); fields.size() < 3; bar = body.find('|', start)) {
        fields.push_back(trimmed(body.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (fields.size() < 3 || !isVersionText(fields[0])) return r;
    r.ok = true;
    r.version = fields[0];
    r.downloadURL = fields[1];
    r.descriptionURL = fields[2];
    return r;
}

Outcome decide(const Reply& reply, const std::string& running, const std::string& skipped, bool userInitiated) {
    if (!reply.ok) return Outcome::ConnectionError;
    if (reply.version != running)
        return reply.version != skipped || userInitiated ? Outcome::ShowUpdate : Outcome::Nothing;
    return userInitiated ? Outcome::ShowUpToDate : Outcome::Nothing;
}

bool isWebAddress(const std::string& url) {
    const std::string lower = asciiLower(url);
    const bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!web || url.size() > 2048) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

std::string versionFromBCD(unsigned bcd) {
    const unsigned major = 10 * ((bcd >> 12) & 0xf) + ((bcd >> 8) & 0xf);
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u", major, (bcd >> 4) & 0xf, bcd & 0xf);
    return text;
}

std::string query(const std::string& version, const std::string& os) {
    std::string encoded;
    for (unsigned char c : version) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-' ||
            c == '_') {
            encoded += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += hex;
        }
    }
    return "version=" + encoded + "&os=" + os;
}

}  // namespace VersionCheck
