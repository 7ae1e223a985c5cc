#include "Tracks/IGCRecords.h"

#include "Toolkit/CivilTime.h"
#include "Toolkit/TimeConstants.h"

#include <cmath>
#include <limits>

namespace igc {

namespace {

constexpr double THOUSANDTHS_PER_DEGREE = 60000.0;  // minutes x 1000 in one degree
constexpr double MAX_LATITUDE = 90.0;
constexpr double MAX_LONGITUDE = 180.0;
constexpr int LAST_YEAR_OF_2000S = 49;  // two-digit years up to this one are 20xx

// Column indices (0-based) of the records' fields.
constexpr std::size_t B_TIME = 1, B_LAT = 7, B_LON = 15, B_VALIDITY = 24, B_PRESSURE = 25, B_GPS = 30;
constexpr std::size_t C_LAT = 1, C_LON = 9, C_NAME = 18;
constexpr std::size_t H_DATE = 5;
constexpr std::size_t PILOT_COLUMN = 11, TYPE_COLUMN = 16, ID_COLUMN = 14;
constexpr std::size_t ALTITUDE_WIDTH = 5;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// `count` plain digits starting at `pos`.
bool readDigits(std::string_view line, std::size_t pos, std::size_t count, int& value) {
    if (pos > line.size() || line.size() - pos < count) return false;
    int v = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!isDigit(line[i])) return false;
        v = v * 10 + (line[i] - '0');
    }
    value = v;
    return true;
}

// Degrees (degreeDigits wide), minutes x 1000 (5 digits) and a hemisphere letter.
bool readAngle(std::string_view line, std::size_t pos, std::size_t degreeDigits, char positive, char negative,
               double& angle) {
    int degrees = 0, thousandths = 0;
    if (!readDigits(line, pos, degreeDigits, degrees)) return false;
    if (!readDigits(line, pos + degreeDigits, 5, thousandths)) return false;
    const std::size_t hemisphere = pos + degreeDigits + 5;
    if (hemisphere >= line.size()) return false;
    const char h = line[hemisphere];
    if (h != positive && h != negative) return false;
    const double value = degrees + thousandths / THOUSANDTHS_PER_DEGREE;
    angle = h == positive ? value : -value;
    return true;
}

// Five characters: digits, or a minus sign and four digits.
bool readAltitude(std::string_view line, std::size_t pos, int& value) {
    if (pos >= line.size() || line.size() - pos < ALTITUDE_WIDTH) return false;
    if (line[pos] == '-') {
        int v = 0;
        if (!readDigits(line, pos + 1, ALTITUDE_WIDTH - 1, v)) return false;
        value = -v;
        return true;
    }
    return readDigits(line, pos, ALTITUDE_WIDTH, value);
}

bool readDate(std::string_view line, std::size_t pos, Date& date) {
    int d = 0, m = 0, y = 0;
    if (!readDigits(line, pos, 2, d) || !readDigits(line, pos + 2, 2, m) || !readDigits(line, pos + 4, 2, y))
        return false;
    date.day = d;
    date.month = m;
    date.year = expandYear(y);
    return true;
}

bool startsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

}  // namespace

int expandYear(int twoDigits) { return twoDigits <= LAST_YEAR_OF_2000S ? 2000 + twoDigits : 1900 + twoDigits; }

long long daysToSeconds(const Date& date) {
    // Months outside 1..12 roll into the year, days count on from the first.
    return daysFromCivil(date.year, date.month, date.day) * SECONDS_PER_DAY;
}

bool isDateHeader(std::string_view line) { return line.size() >= 5 && line[0] == 'H' && line.substr(2, 3) == "DTE"; }

bool readDateHeader(std::string_view line, Date& date) {
    if (!isDateHeader(line)) return false;
    // Long form "HFDTEDATE:DDMMYY,NN": the date follows the colon.
    const std::size_t colon = line.find(':');
    std::size_t pos = colon == std::string_view::npos ? H_DATE : colon + 1;
    while (pos < line.size() && line[pos] == ' ') ++pos;  // "HFDTE 010105"
    return readDate(line, pos, date);
}

HeaderText headerTextOf(std::string_view line) {
    if (line.size() < 5 || line[0] != 'H') return HeaderText::None;
    const std::string_view code = line.substr(2, 3);
    if (code == "PLT") return HeaderText::Pilot;
    if (code == "GTY") return HeaderText::GliderType;
    if (code == "GID") return HeaderText::GliderId;
    return HeaderText::None;
}

bool readHeaderText(std::string_view line, HeaderText which, std::string_view& text) {
    std::size_t column = 0;
    switch (which) {
    case HeaderText::Pilot: column = PILOT_COLUMN; break;
    case HeaderText::GliderType: column = TYPE_COLUMN; break;
    case HeaderText::GliderId: column = ID_COLUMN; break;
    case HeaderText::None: return false;
    }
    // Long forms ("HFPLTPILOTINCHARGE:", "HFPLT Pilot   :") put the text after a colon.
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) column = colon + 1;
    if (column > line.size()) return false;
    text = line.substr(column);
    return true;
}

bool readCommentRecord(std::string_view line, std::string& comment) {
    if (!startsWith(line, "LPLT")) return false;
    if (line.size() == 4)
        comment += '\n';
    else
        comment.append(line.substr(4));
    return true;
}

bool readFirstCRecord(std::string_view line, Date& date) {
    return !line.empty() && line[0] == 'C' && readDate(line, 1, date);
}

bool isTurnpointPlaceholder(std::string_view line) { return startsWith(line, "C0000000N00000000E"); }

bool readTurnpointRecord(std::string_view line, Turnpoint& tp) {
    tp.hasName = line.size() >= C_NAME;
    tp.name = tp.hasName ? std::string(line.substr(C_NAME)) : std::string();
    double lat = 0.0, lon = 0.0;
    const bool ok = !line.empty() && line[0] == 'C' && readAngle(line, C_LAT, 2, 'N', 'S', lat) &&
                    readAngle(line, C_LON, 3, 'E', 'W', lon) && std::fabs(lat) <= MAX_LATITUDE &&
                    std::fabs(lon) <= MAX_LONGITUDE;
    tp.lat = ok ? lat : std::numeric_limits<double>::quiet_NaN();
    tp.lon = ok ? lon : std::numeric_limits<double>::quiet_NaN();
    return ok;
}

bool readFixRecord(std::string_view line, Fix& fix) {
    fix.threeD = false;
    fix.hasAltitudes = false;
    fix.hasPosition = false;
    if (line.empty() || line[0] != 'B') return false;

    int h = 0, m = 0, s = 0;
    if (!readDigits(line, B_TIME, 2, h) || !readDigits(line, B_TIME + 2, 2, m) || !readDigits(line, B_TIME + 4, 2, s))
        return false;
    fix.hour = h;
    fix.minute = m;
    fix.second = s;

    double lat = 0.0, lon = 0.0;
    if (!readAngle(line, B_LAT, 2, 'N', 'S', lat) || std::fabs(lat) > MAX_LATITUDE) return false;
    if (!readAngle(line, B_LON, 3, 'E', 'W', lon) || std::fabs(lon) > MAX_LONGITUDE) return false;
    fix.lat = lat;
    fix.lon = lon;
    fix.hasPosition = true;

    if (line.size() <= B_VALIDITY) return false;
    const bool threeD = line[B_VALIDITY] == 'A';
    int pressure = 0, gps = 0;
    if (!readAltitude(line, B_PRESSURE, pressure) || !readAltitude(line, B_GPS, gps)) return false;
    fix.threeD = threeD;
    fix.pressureAlt = pressure;
    fix.gpsAlt = gps;
    fix.hasAltitudes = true;
    return true;
}

void replaceNonAscii(std::string& text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) >= 128) c = '?';
}

}  // namespace igc
