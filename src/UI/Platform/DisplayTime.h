// Dates and times of fixes and waypoints as the panels show them, in the time zone the
// application uses: the system's, or the one chosen in the preferences.
#pragma once

#include <QString>

class QTimeZone;

namespace DisplayTime {
// Every date written from now on uses this zone (an invalid zone: the system's).
void setTimeZone(const QTimeZone& zone);
// The system's zone again.
void useSystemTimeZone();
// "2023-10-07"
QString date(long long secondsSince1970);
// "13:44:16"
QString time(long long secondsSince1970);
// "2023-10-07 13:44:16"
QString dateTime(long long secondsSince1970);
}  // namespace DisplayTime
