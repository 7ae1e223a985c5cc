// Record-level reading of IGC flight logs: one function per record type, each taking
// one line (without its line end) and telling whether the record could be read.
// Columns are fixed; numbers must be plain digits where the layout puts them.
//
//   B fix       B HHMMSS DDMMmmm[NS] DDDMMmmm[EW] [AV] PPPPP GGGGG
//   C turnpoint C DDMMmmm[NS] DDDMMmmm[EW] name...
//   C first     C DDMMYY ...
//   H date      H?DTE DDMMYY  or  H?DTEDATE:DDMMYY,NN
//   H texts     H?PLT... / H?GTY... / H?GID...
//   L comment   LPLT text
#pragma once

#include <string>
#include <string_view>

namespace igc {

// Calendar date with the two-digit year already expanded (49 or less: 20xx, else 19xx).
struct Date {
    int day = 0;
    int month = 0;
    int year = 0;
};

// The fields of a B record. Fields a record does not provide keep the values they had
// when the function was called (callers pass the previous fix).
struct Fix {
    int hour = 0;
    int minute = 0;
    int second = 0;
    double lat = 0.0;           // [deg], north positive
    double lon = 0.0;           // [deg], east positive
    bool hasPosition = false;   // latitude and longitude were read
    bool threeD = false;        // validity "A"
    int pressureAlt = 0;        // [m]
    int gpsAlt = 0;             // [m]
    bool hasAltitudes = false;  // both altitude fields were read
};

struct Turnpoint {
    double lat = 0.0;
    double lon = 0.0;
    std::string name;
    bool hasName = false;  // the line reaches the name column
};

enum class HeaderText { None, Pilot, GliderType, GliderId };

// Seconds since 1970-01-01 UTC of 00:00 on the date. Out-of-range days and months
// roll over into the next month or year, as calendar normalisation does.
long long daysToSeconds(const Date& date);

// Expands a two-digit year: 49 or less is 2000 + year, otherwise 1900 + year.
int expandYear(int twoDigits);

// "H?DTE" record: true when the line is a date header.
bool isDateHeader(std::string_view line);
// Reads the date of a "H?DTE" record, in the short form "HFDTE010105" or the long
// form "HFDTEDATE:010105,01". False when the six digits are not there.
bool readDateHeader(std::string_view line, Date& date);

// Which of the three texts an H record carries.
HeaderText headerTextOf(std::string_view line);
// The text of a pilot, glider type or glider id record: what follows the first colon,
// or, in records without a colon, the text from the fixed column (12, 17 or 15).
// False when the line ends before that column.
bool readHeaderText(std::string_view line, HeaderText which, std::string_view& text);

// "LPLT" record: appends its text to the comment ("LPLT" alone appends a line feed).
// False when the line is not a pilot comment record.
bool readCommentRecord(std::string_view line, std::string& comment);

// First C record: the declaration date. False when its six digits are not there.
bool readFirstCRecord(std::string_view line, Date& date);
// "C0000000N00000000E": the placeholder that stands for no turnpoint.
bool isTurnpointPlaceholder(std::string_view line);
// Later C records. The name is read whenever the line reaches its column; false when
// the coordinates cannot be read (they are NaN then) or lie outside the globe.
bool readTurnpointRecord(std::string_view line, Turnpoint& tp);

// B record: false when any of the twelve fields cannot be read or the position lies
// outside the globe. The groups read before the failure (time, position, altitudes) are
// stored, each whole or not at all; the rest keep the values the caller put in.
// A fix whose altitude fields cannot both be read is treated as without altitude.
bool readFixRecord(std::string_view line, Fix& fix);

// Replaces every byte of value 128 or more by '?'.
void replaceNonAscii(std::string& text);

}  // namespace igc
