#pragma once
// Date values as the program computes with them: a day number counted from 30 Dec 1899
// (day 0), with the time of day as the fraction. Tables store dates as day numbers too.
#include <QDate>
#include <QDateTime>

namespace zev {

using TDateTime = double;

// 30 Dec 1899 as a Julian day: day 0 of TDateTime.
inline constexpr qint64 kDayZeroJulian = 2415019;

inline TDateTime dateToDateTime(const QDate &d)
{
    return d.isValid() ? static_cast<TDateTime>(d.toJulianDay() - kDayZeroJulian) : 0.0;
}

// The whole days of v as a date (the time of day is dropped; negative values count back).
QDate dateTimeToDate(TDateTime v);
QDateTime dateTimeToQDateTime(TDateTime v);
TDateTime qDateTimeToDateTime(const QDateTime &v);

// Today as a day number (no time of day).
TDateTime Date();

} // namespace zev
