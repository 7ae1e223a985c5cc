// Dates and times of fixes and waypoints as the panels show them, in the time zone the
// application uses (the system's).
#pragma once

#include <QString>

namespace DisplayTime {
// "2023-10-07"
QString date(long long secondsSince1970);
// "13:44:16"
QString time(long long secondsSince1970);
// "2023-10-07 13:44:16"
QString dateTime(long long secondsSince1970);
}  // namespace DisplayTime
