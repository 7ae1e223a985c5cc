#include "Toolkit/CivilTime.h"

#include "Toolkit/TimeConstants.h"

namespace {

constexpr std::int64_t MONTHS_PER_YEAR = 12;
// The Gregorian calendar repeats every 400 years: 146097 days an era. Counting from
// 0000-03-01 puts the leap day at the end of each year; 719468 days lie between that
// day and 1970-01-01.
constexpr std::int64_t DAYS_PER_ERA = 146097;
constexpr std::int64_t YEARS_PER_ERA = 400;
constexpr std::int64_t DAYS_FROM_EPOCH_SHIFT = 719468;

}  // namespace

std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    const std::int64_t month0 = month - 1;
    year += floorDivide(month0, MONTHS_PER_YEAR);
    month = floorModulo(month0, MONTHS_PER_YEAR) + 1;

    year -= month <= 2;
    const std::int64_t era = floorDivide(year, YEARS_PER_ERA);
    const std::int64_t yearOfEra = year - era * YEARS_PER_ERA;
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5;  // of the March-based year
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * DAYS_PER_ERA + dayOfEra - DAYS_FROM_EPOCH_SHIFT + (day - 1);
}

std::int64_t secondsFromCivil(const CivilTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * SECONDS_PER_DAY + t.hour * SECONDS_PER_HOUR +
           t.minute * SECONDS_PER_MINUTE + t.second;
}

CivilTime civilFromSeconds(std::int64_t seconds) {
    const std::int64_t days = floorDivide(seconds, SECONDS_PER_DAY);
    const std::int64_t ofDay = seconds - days * SECONDS_PER_DAY;

    const std::int64_t shifted = days + DAYS_FROM_EPOCH_SHIFT;
    const std::int64_t era = floorDivide(shifted, DAYS_PER_ERA);
    const std::int64_t dayOfEra = shifted - era * DAYS_PER_ERA;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;  // 0 = March

    CivilTime t;
    t.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    t.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    t.year = yearOfEra + era * YEARS_PER_ERA + (t.month <= 2);
    t.hour = static_cast<int>(ofDay / SECONDS_PER_HOUR);
    t.minute = static_cast<int>(ofDay / SECONDS_PER_MINUTE % MINUTES_PER_HOUR);
    t.second = static_cast<int>(ofDay % SECONDS_PER_MINUTE);
    return t;
}
