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

// Today as a day number (no time of day): the calendar's date, or the day a
// TodayOverride in force names.
TDateTime Date();
// Today as a calendar date (the same day as Date()).
QDate Today();

// Makes Date() and Today() return a fixed day while it lives, so that a test can run
// a screen on the day its case names; the previous day comes back when it ends.
class TodayOverride {
public:
    explicit TodayOverride(const QDate &day);
    ~TodayOverride();
    TodayOverride(const TodayOverride &) = delete;
    TodayOverride &operator=(const TodayOverride &) = delete;

private:
    QDate previous_;
};

} // namespace zev
