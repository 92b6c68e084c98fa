/*
 * Works out the dates a closing day covers and the SQL and question texts around them;
 * periodOfClosingDay takes its end from periodEndFrom, which fits short months through dayOrLast.
 */
#include "closing/ClosingPeriod.h"

namespace zev::closing {

namespace {

// Day `day` of the month of `month`, or its last day when the month lacks that day.
QDate dayOrLast(const QDate &month, int day)
{
    const QDate first(month.year(), month.month(), 1);
    if (day >= 1 && day <= first.daysInMonth())
        return first.addDays(day - 1);
    return first.addDays(first.daysInMonth() - 1);
}

} // namespace

QString closingDayCondition(const QString &field, int closingDay)
{
    // The month-end text has no :MSMET, so that parameter exists only for the other closing days.
    if (closesAtMonthEnd(closingDay))
        return QStringLiteral("((%1 IS NULL) OR (%1 < 1) OR (%1 > 31))").arg(field);
    return QStringLiteral("(%1 = :MSMET)").arg(field);
}

QString namedCodes(const QStringList &codes)
{
    constexpr int kNamed = 3;
    QString who = codes.mid(0, kNamed).join(QStringLiteral(", "));
    if (codes.size() > kNamed)
        who += QStringLiteral(" ほか%1件").arg(codes.size() - kNamed);
    return who;
}

QString changedSinceMadeQuestion(const QDate &from, const QDate &to, const QStringList &codes, const QString &made,
                                 const QString &moneyName, const QString &redo)
{
    const QString who = namedCodes(codes);
    // One arg() call fills all six places in a single pass, so a percent sign inside a code is not
    // expanded again.
    return QStringLiteral("%1～%2 の%3後に、伝票か%4が変わっています（%5）。\r先に%6ますか？")
        .arg(from.toString(QStringLiteral("yyyy/MM/dd")), to.toString(QStringLiteral("yyyy/MM/dd")), made, moneyName,
             who, redo);
}

QDate periodEndFrom(int closingDay, const QDate &start)
{
    if (!start.isValid())
        return {};
    if (closesAtMonthEnd(closingDay))
        return dayOrLast(start, 31);
    return dayOrLast(QDate(start.year(), start.month(), 1).addMonths(1), closingDay);
}

ClosingPeriod periodOfClosingDay(int closingDay, const QDate &inMonth)
{
    if (!inMonth.isValid())
        return {};
    const QDate first(inMonth.year(), inMonth.month(), 1);
    ClosingPeriod p;
    if (closesAtMonthEnd(closingDay)) {
        p.from = first;
    } else {
        const int startDay = closingDay + 1;
        // Day 20 in March gives 21 March to 20 April. Day 30 in a 28-day February finds no day 31,
        // so it runs from 1 to 30 March, right after January's period, which ended on 28 February.
        p.from = startDay >= 1 && startDay <= first.daysInMonth() ? first.addDays(startDay - 1) : first.addMonths(1);
    }
    p.to = periodEndFrom(closingDay, first);
    return p;
}

} // namespace zev::closing
