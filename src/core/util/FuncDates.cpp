/*
 * Calendar steps are worked out on QDate, and the TDateTime versions convert to a date, call the
 * QDate version and convert back. An invalid QDate passes through the steps and month ends
 * unchanged, while DateOfDay throws for it.
 */
#include "core/util/Func.h"

#include <algorithm>

namespace zev::Func {
namespace {

QDate clampedDate(int year, int month, int day)
{
    // The month's length is taken from its first day, which exists in every month, so day 31 never
    // has to form a date in a shorter one.
    return QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
}

QDate monthStep(const QDate &d, int months)
{
    if (!d.isValid())
        return d;
    // Months are counted from year 0 so that a step crosses the year end by plain division:
    // January 2024 less one month is 24287, giving year 2023 and remainder 11, December.
    const int index = d.year() * 12 + (d.month() - 1) + months;
    return clampedDate(index / 12, index % 12 + 1, d.day());
}

QDate yearStep(const QDate &d, int years)
{
    if (!d.isValid())
        return d;
    return clampedDate(d.year() + years, d.month(), d.day());
}

template <typename F>
TDateTime onDayNumber(TDateTime v, F &&f)
{
    // The callers wrap their QDate function in a lambda because its bare name is overloaded and
    // could not be deduced as F.
    return dateToDateTime(f(dateTimeToDate(v)));
}

} // namespace

QDate PrevYearDate(const QDate &d) { return yearStep(d, -1); }
QDate NextYearDate(const QDate &d) { return yearStep(d, 1); }
QDate PrevMonthDate(const QDate &d) { return monthStep(d, -1); }
QDate NextMonthDate(const QDate &d) { return monthStep(d, 1); }

QDate DateOfDay(int day, const QDate &d)
{
    if (!d.isValid() || !QDate::isValid(d.year(), d.month(), day))
        throw EConvertError(QStringLiteral("日付が正しくありません (%1年%2月%3日)").arg(d.year()).arg(d.month()).arg(day));
    return QDate(d.year(), d.month(), day);
}

QDate FirstDayOfMonth(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), d.month(), 1) : d;
}

QDate LastDayOfMonth(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), d.month(), d.daysInMonth()) : d;
}

TDateTime PrevYearDate(TDateTime d) { return onDayNumber(d, [](const QDate &x) { return PrevYearDate(x); }); }
TDateTime NextYearDate(TDateTime d) { return onDayNumber(d, [](const QDate &x) { return NextYearDate(x); }); }
TDateTime PrevMonthDate(TDateTime d) { return onDayNumber(d, [](const QDate &x) { return PrevMonthDate(x); }); }
TDateTime NextMonthDate(TDateTime d) { return onDayNumber(d, [](const QDate &x) { return NextMonthDate(x); }); }
TDateTime FirstDayOfMonth(TDateTime d) { return onDayNumber(d, [](const QDate &x) { return FirstDayOfMonth(x); }); }
TDateTime LastDayOfMonth(TDateTime d) { return onDayNumber(d, [](const QDate &x) { return LastDayOfMonth(x); }); }

TDateTime DateOfDay(int day, TDateTime d)
{
    return dateToDateTime(DateOfDay(day, dateTimeToDate(d)));
}

} // namespace zev::Func
