#pragma once
// What the receipt and payment detail lists of the billing and payments windows share: the
// period their pickers show for the condition row, the code and date range they narrow the
// money slips to, and their three orders.
#include <QDate>
#include <QString>

namespace zev::db {
class TQuery;
class TTable;
} // namespace zev::db

namespace zev::closing {

// The from and to dates a list page's pickers show for the condition row: the first day of
// the month of its period start (today's month when it has none), and the last day of that
// month while the period end is stored, else of today's month.
struct ListPeriod {
    QDate from, to;
};
ListPeriod shownListPeriod(const db::TTable &conditions, const QDate &today);

// The period a detail list holds while no range narrows it: the first and last date of all
// its slips; `none` when there are none.
ListPeriod allSlipsPeriod(const db::TTable &slips, const ListPeriod &none);

// Opens `query` on one row holding the period as the dates SDTF and SDTT, the row a detail
// list's print reads its period from; `oneRow` is a table of one record (the firm's own).
void openListPeriodRow(db::TQuery &query, const db::TTable &oneRow, const ListPeriod &period);

// A date as the list filters write it ("2003/05/21").
QString listFilterDate(const QDate &d);

// Adds to the table's filter (not switched on) the payer code from `codeFrom` to every code
// beginning with `codeTo`, and the date from `from` to `to`, both inclusive; the cursor stays
// on the slip whose `keyField` it was on.
void addCodeAndDateRange(db::TTable &slips, const QString &codeFrom, const QString &codeTo, const QDate &from,
                         const QDate &to, const QString &keyField);

// The three orders of the lists' "並び順": 0 the slip number, 1 the date then the code, 2 the
// code then the date. The index "IDX" is made anew through the query; the cursor stays on the
// slip whose `keyField` it was on. False (after the helper's warning) when the engine refused.
bool sortMoneyList(db::TTable &table, int order, const QString &keyField, db::TQuery &query);

} // namespace zev::closing
