#pragma once
// What the receipt and payment detail lists of the billing and payments windows share: the
// period their pickers show for the condition row and the one the list holds, the code and
// date range they narrow the money slips to, and their three orders.
#include <QDate>
#include <QString>

class QObject;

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

// The period a detail list holds, as its pickers show it and its print heads it: the range
// "範囲設定" narrowed its slips to while they are narrowed, else the first to the last date of
// all its slips (with none, the condition row's shown period). The print reads it from the
// window's query "ListPeriodQuery", one row of the dates SDTF and SDTT.
class HeldListPeriod {
public:
    explicit HeldListPeriod(QObject *window);
    void narrowedTo(const ListPeriod &range) { range_ = range; }
    ListPeriod of(const db::TTable &slips, const db::TTable &conditions) const;
    // Opens the print's row on the period; `oneRow` is a table of one record (the firm's own).
    void openForPrint(const db::TTable &slips, const db::TTable &conditions, const db::TTable &oneRow);

private:
    db::TQuery *query_;
    ListPeriod range_;
};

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
