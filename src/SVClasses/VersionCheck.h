// The update check without the network: reading the web host's reply ("version|download
// address|release notes address"), deciding what to show, and the query that names the
// running version and the system's. The reply comes from outside: it is bounded, checked
// and never run; only web addresses (http, https) are ever opened or fetched.
#pragma once

#include <cstddef>
#include <string>

namespace VersionCheck {

// Longest reply read; a longer one counts as a failed request.
constexpr std::size_t MAX_REPLY = 4096;
// Longest release notes fetched.
constexpr std::size_t MAX_NOTES = 64 * 1024;
// Longest version text accepted.
constexpr std::size_t MAX_VERSION = 32;
// Logged when the reply is missing or unusable.
constexpr const char* CONNECTION_ERROR = "KVVersionChecker: Connection error.";

struct Reply {
    bool ok = false;
    std::string version;
    std::string downloadURL;
    std::string descriptionURL;
};

// Splits the reply at "|" (line ends around it ignored); fewer than three fields, a reply
// longer than MAX_REPLY, or a version that is empty, too long or not made of letters,
// digits, '.', '-' and '_' gives a reply that is not ok. Further fields are ignored.
Reply parse(const std::string& body);

enum class Outcome { ConnectionError, ShowUpdate, ShowUpToDate, Nothing };
// Versions are compared for equality only: any other version counts as new. An automatic
// check shows nothing for the skipped version (empty: none) or for the running one.
Outcome decide(const Reply& reply, const std::string& running, const std::string& skipped, bool userInitiated);

// An http or https address without spaces or control characters.
bool isWebAddress(const std::string& url);

// "major.minor.bugfix" of a four-digit binary-coded decimal: 0x1039 gives "10.3.9".
std::string versionFromBCD(unsigned bcd);
// "version=<version>&os=<os>", the version percent-encoded.
std::string query(const std::string& version, const std::string& os);

}  // namespace VersionCheck
