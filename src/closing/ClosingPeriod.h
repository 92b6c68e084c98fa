#pragma once
// The closing period of a closing day, shared by invoices and payment notices.
//
// A period runs from the day after the closing day of one month to the closing day of the
// next (closing day 99, the month end: the calendar month; so is a closing day of 0, an empty
// one, or any other that is no day of a month). A closing day the end month lacks ends the
// period on that month's last day. A start day the month lacks (closing day 30 in February,
// 31 in April) starts the period on the 1st of the following month: the period before
// already ended on the last day of that month, so no day falls into two periods.
#include "masters/MasterCodes.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zev::closing {

inline constexpr int kMonthEnd = 99; // closing day "末"

using masters::closesAtMonthEnd;

// The SQL condition choosing the partners of a run's closing day by their closing day field
// (`field`, "D.SME"): that day, bound as the parameter MSMET; for the month end every partner
// that closes at the month's end (99, 0 and blank), with no parameter to bind.
QString closingDayCondition(const QString &field, int closingDay);

// A partner's closing day as a page shows it beside the partner.
inline QString closingDayCaption(int closingDay) { return masters::closingDayShown(closingDay); }

// Codes named in a message: the first three, then "ほか n件".
QString namedCodes(const QStringList &codes);

// The question before a run that carries its balances from an earlier list or document whose
// period changed after it was made: that period, the codes that changed (the first three,
// then "ほか n件"), what was made ("売掛一覧を作った"), the money that moves besides the slips
// ("入金") and what to do first ("その月の売掛一覧を作り直し").
QString changedSinceMadeQuestion(const QDate &from, const QDate &to, const QStringList &codes, const QString &made,
                                 const QString &moneyName, const QString &redo);

struct ClosingPeriod {
    QDate from;
    QDate to; // also the invoice (notice) date
};

// The period of the closing day that starts in the month of `inMonth`.
ClosingPeriod periodOfClosingDay(int closingDay, const QDate &inMonth);

// The end of the period that starts in the month of `start` (the start chosen by hand).
QDate periodEndFrom(int closingDay, const QDate &start);

} // namespace zev::closing
