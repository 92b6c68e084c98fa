#include "platform/sys/DateTime.h"

#include <cmath>

namespace zev {

QDate dateTimeToDate(TDateTime v)
{
    // The day is the integer part, truncated toward zero as the original date values are.
    return QDate::fromJulianDay(kDayZeroJulian + static_cast<qint64>(std::trunc(v)));
}

QDateTime dateTimeToQDateTime(TDateTime v)
{
    const double days = std::trunc(v);
    const qint64 msecs = std::llround(std::fabs(v - days) * 86400000.0);
    return QDateTime(dateTimeToDate(v), QTime(0, 0)).addMSecs(msecs);
}

TDateTime qDateTimeToDateTime(const QDateTime &v)
{
    if (!v.isValid())
        return 0.0;
    const double day = dateToDateTime(v.date());
    const double frac = v.time().msecsSinceStartOfDay() / 86400000.0;
    return day >= 0 ? day + frac : day - frac;
}

namespace {
QDate fixedToday; // invalid: the calendar's
} // namespace

QDate Today()
{
    return fixedToday.isValid() ? fixedToday : QDate::currentDate();
}

TDateTime Date()
{
    return dateToDateTime(Today());
}

TodayOverride::TodayOverride(const QDate &day)
    : previous_(fixedToday)
{
    fixedToday = day;
}

TodayOverride::~TodayOverride()
{
    fixedToday = previous_;
}

} // namespace zev
