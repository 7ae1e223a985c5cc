#include "Toolkit/GTPositionFormater.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <sstream>
#include <vector>

#include "Toolkit/UTM.h"

namespace {

const char* const kDegreeSign = "\xC2\xB0";  // U+00B0 in UTF-8
const char kMinuteSign = '\'';
const char kSecondSign = '"';

constexpr double kLatitudeLimit = 90.0;    // [deg]
constexpr double kLongitudeLimit = 180.0;  // [deg]
constexpr int kLatitudeDigits = 2;         // width of the degrees field
constexpr int kLongitudeDigits = 3;
constexpr double kMinutesPerDegree = 60.0;
constexpr double kSecondsPerMinute = 60.0;

constexpr long long kDecimalsPerDegree = 100000;     // Degree: five decimals
constexpr long long kMilliMinutesPerDegree = 60000;  // DegreeMinute: 0.001 minute
constexpr long long kTenthSecondsPerDegree = 36000;  // DegreeMinuteSecond: 0.1 second
constexpr long long kTenthSecondsPerMinute = 600;
// Seconds are truncated to tenths; this slack (in tenths of a second) keeps representation
// error from turning 15.5 seconds into 15.4.
constexpr double kTruncationSlack = 1e-6;

// Metres to the unit of each UTM type, indexed by Type.
const double kUTMFactors[] = {0, 0, 0, 1.0, 0.000539956803456, 0.001, 0.000621371192237, 3.28083989501};

std::string printf2(const char* fmt, char hemisphere, int width, long long a, long long b) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, hemisphere, width, static_cast<int>(a), static_cast<int>(b));
    return buf;
}

std::string printf3(const char* fmt, char hemisphere, int width, long long a, long long b, long long c, long long d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, hemisphere, width, static_cast<int>(a), static_cast<int>(b),
                  static_cast<int>(c), static_cast<int>(d));
    return buf;
}

}  // namespace

const char* const GTPositionFormater::Names[TYPE_COUNT + 1] = {
    "hddd.ddddd\xC2\xB0", "hddd\xC2\xB0mm.mmm'", "hddd\xC2\xB0mm'ss.s\"", "UTM (meters)", "UTM (nautics)",
    "UTM (kilometers)",   "UTM (miles)",         "UTM (feets)",           nullptr,
};

GTPositionFormater::GTPositionFormater(Type t) : GTSerializableValue<int>(&type), type(t) {}

GTPositionFormater::GTPositionFormater(const GTPositionFormater& other)
    : GTSerializableValue<int>(&type), type(other.type) {}

GTPositionFormater& GTPositionFormater::operator=(const GTPositionFormater& other) {
    type = other.type;
    setValue(&type);
    return *this;
}

void GTPositionFormater::fromString(const std::string& text) {
    const int previous = type;
    GTSerializableValue<int>::fromString(text);
    if (type < 0 || type >= TYPE_COUNT) type = previous;
}

std::string GTPositionFormater::format(double value, bool isLatitude, bool withSymbols) const {
    const double limit = isLatitude ? kLatitudeLimit : kLongitudeLimit;
    if (std::isnan(value) || std::fabs(value) > limit) return "";
    const char hemisphere = value > 0 ? (isLatitude ? 'N' : 'E') : (isLatitude ? 'S' : 'W');
    const int width = isLatitude ? kLatitudeDigits : kLongitudeDigits;
    const double v = std::fabs(value);

    switch (type) {
    case Degree: {
        const long long total = std::llround(v * kDecimalsPerDegree);
        const long long deg = total / kDecimalsPerDegree;
        const long long decimals = total % kDecimalsPerDegree;
        return withSymbols ? printf2("%c %0*i.%05i", hemisphere, width, deg, decimals) + kDegreeSign
                           : printf2("%c%0*i.%05i", hemisphere, width, deg, decimals);
    }
    case DegreeMinute: {
        const long long total = std::llround(v * kMilliMinutesPerDegree);
        const long long deg = total / kMilliMinutesPerDegree;
        const long long milliMinutes = total % kMilliMinutesPerDegree;
        char buf[64];
        if (withSymbols) {
            std::snprintf(buf, sizeof buf, "%c %0*i%s%02i.%03i%c", hemisphere, width, static_cast<int>(deg),
                          kDegreeSign, static_cast<int>(milliMinutes / 1000), static_cast<int>(milliMinutes % 1000),
                          kMinuteSign);
        } else {
            std::snprintf(buf, sizeof buf, "%c%0*i%02i.%03i", hemisphere, width, static_cast<int>(deg),
                          static_cast<int>(milliMinutes / 1000), static_cast<int>(milliMinutes % 1000));
        }
        return buf;
    }
    case DegreeMinuteSecond: {
        // Truncated (not rounded) to a tenth of a second.
        const long long total = static_cast<long long>(std::floor(v * kTenthSecondsPerDegree + kTruncationSlack));
        const long long deg = total / kTenthSecondsPerDegree;
        const long long rest = total % kTenthSecondsPerDegree;
        const long long minutes = rest / kTenthSecondsPerMinute;
        const long long tenths = rest % kTenthSecondsPerMinute;
        if (withSymbols) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%c %0*i%s%02i%c%02i.%01i%c", hemisphere, width, static_cast<int>(deg),
                          kDegreeSign, static_cast<int>(minutes), kMinuteSign, static_cast<int>(tenths / 10),
                          static_cast<int>(tenths % 10), kSecondSign);
            return buf;
        }
        return printf3("%c%0*i%02i%02i.%01i", hemisphere, width, deg, minutes, tenths / 10, tenths % 10);
    }
    default: return "";  // single coordinates are never written in UTM
    }
}

std::string GTPositionFormater::format(const GTCoordinates& position) const {
    if (type >= Degree && type <= DegreeMinuteSecond) {
        return format(position.lat, true, true) + " " + format(position.lon, false, true);
    }
    if (type < UTM_Meters || type > UTM_Feets || !position.posValid()) return "";
    double northing = 0.0, easting = 0.0;
    char zone[UTM_ZONE_TEXT_SIZE];
    LLtoUTM(UTM_ELLIPSOID_WGS84, position.lat, position.lon, northing, easting, zone);
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.setf(std::ios::fixed);
    out.precision(0);
    out << zone << " " << northing * kUTMFactors[type] << " " << easting * kUTMFactors[type];
    return out.str();
}

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Degrees (and minutes, seconds) to signed degrees, with the range checks of every layout.
double combine(double deg, double min, double sec, bool isLatitude, int& error) {
    const double limit = isLatitude ? kLatitudeLimit : kLongitudeLimit;
    if (deg > limit || min > kMinutesPerDegree || sec > kSecondsPerMinute) {
        error = GTPositionFormater::PARSE_OUT_OF_RANGE;
        return kNaN;
    }
    const double value = deg + min / kMinutesPerDegree + sec / (kMinutesPerDegree * kSecondsPerMinute);
    // Each field may sit at its limit, but the sum must not pass the pole or the antimeridian
    // ("9030" would otherwise be accepted as latitude 90.5).
    if (value > limit) {
        error = GTPositionFormater::PARSE_OUT_OF_RANGE;
        return kNaN;
    }
    return value;
}

// A number of digits with at most one decimal separator ('.' or ','), read in any locale.
bool readNumber(std::string digits, double& value) {
    const std::size_t separator = digits.find_first_of(".,");
    if (separator != std::string::npos) digits[separator] = *std::localeconv()->decimal_point;
    return std::sscanf(digits.c_str(), "%lf", &value) == 1;
}

// The compact form: every digit run together, the degrees of a fixed width
// (two digits of latitude, three of longitude) before two of minutes and two of seconds.
double parseCompact(const std::string& text, bool isLatitude, int& error) {
    std::string digits;
    for (char c : text) {
        if ((c >= '0' && c <= '9') || c == '.' || c == ',') digits += c;
    }
    if (digits.empty()) return kNaN;

    const std::size_t separator = digits.find_first_of(".,");
    if (separator != std::string::npos) digits[separator] = *std::localeconv()->decimal_point;
    const std::size_t D = isLatitude ? kLatitudeDigits : kLongitudeDigits;
    const std::size_t P = separator != std::string::npos ? separator : digits.size();

    double deg = 0.0, min = 0.0, sec = 0.0;
    if (P <= D) {
        if (std::sscanf(digits.c_str(), "%lf", &deg) != 1) error = GTPositionFormater::PARSE_NO_LAYOUT;
    } else if (P == D + 2) {
        if (std::sscanf(digits.c_str(), isLatitude ? "%2lf%lf" : "%3lf%lf", &deg, &min) != 2) {
            error = GTPositionFormater::PARSE_NO_LAYOUT;
        }
    } else if (P == D + 4) {
        if (std::sscanf(digits.c_str(), isLatitude ? "%2lf%2lf%lf" : "%3lf%2lf%lf", &deg, &min, &sec) != 3) {
            error = GTPositionFormater::PARSE_NO_LAYOUT;
        }
    } else {
        error = GTPositionFormater::PARSE_NO_LAYOUT;
    }
    if (error != GTPositionFormater::PARSE_OK) return kNaN;
    return combine(deg, min, sec, isLatitude, error);
}

// Degrees, minutes and seconds written apart ("9 57.000", "9\u00b057'30.5\""): two or three runs of
// digits, a decimal part only on the last, so that the degrees take any number of digits.
// False when the text is not of that layout.
bool parseFields(const std::string& text, bool isLatitude, double& value, int& error) {
    std::vector<std::string> fields;
    bool inField = false;
    for (char c : text) {
        const bool part = (c >= '0' && c <= '9') || c == '.' || c == ',';
        if (part && !inField) fields.emplace_back();
        if (part) fields.back() += c;
        inField = part;
    }
    if (fields.size() < 2 || fields.size() > 3) return false;
    double parts[3] = {0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const bool last = i + 1 == fields.size();
        if (!last && fields[i].find_first_of(".,") != std::string::npos) return false;
        if (fields[i].find_first_of(".,") != fields[i].find_last_of(".,")) return false;
        if (!readNumber(fields[i], parts[i])) return false;
    }
    value = combine(parts[0], parts[1], parts[2], isLatitude, error);
    return true;
}

}  // namespace

double GTPositionFormater::parse(const std::string& input, bool isLatitude, int& error) {
    error = PARSE_OK;
    std::string text = input;

    // Hemisphere letter first, else an explicit sign.
    bool positive = true;
    std::size_t at = text.find_first_of(isLatitude ? "nNsS" : "eEwW");
    if (at != std::string::npos) {
        positive = text[at] == 'n' || text[at] == 'N' || text[at] == 'e' || text[at] == 'E';
        text.erase(at, 1);
    } else if ((at = text.find_first_of("+-")) != std::string::npos) {
        positive = text[at] == '+';
        text.erase(at, 1);
    }

    double value = kNaN;
    if (!parseFields(text, isLatitude, value, error)) value = parseCompact(text, isLatitude, error);
    if (error != PARSE_OK || std::isnan(value)) return value;
    return positive ? value : -value;
}
