/*
 * Works out the period a money slip list shows, narrows the slips to a code and date range, and
 * sorts them. HeldListPeriod answers with the range last given to narrowedTo while the slips are
 * filtered, and otherwise asks the slip table for its first and last date. A caller that filters
 * the slips must therefore also call narrowedTo, or the list and its print would show an older
 * range.
 */
#include "closing/MoneyList.h"

#include "core/util/FuncData.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"

namespace zev::closing {

namespace {

// The last character of the code page: it sorts above every character a code may hold, so
// the to-code followed by it takes in every code beginning with the to-code.
const QString kAboveEveryCode = QStringLiteral("黑");

QDate lastDayOf(const QDate &d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

} // namespace

ListPeriod shownListPeriod(const db::TTable &conditions, const QDate &today)
{
    const db::TField *start = conditions.FieldByName(QStringLiteral("SDTF"));
    const QDate base = start->IsNull() ? today : dateTimeToDate(start->AsDateTime());
    const QDate from(base.year(), base.month(), 1);
    // Only whether an end is stored matters, not its date. A start of 2024/02/15 gives 2024/02/01
    // to 2024/02/29 with an end stored; without one, and with today in May 2024, the period runs
    // to 2024/05/31.
    const bool endStored = !conditions.FieldByName(QStringLiteral("SDTT"))->IsNull();
    return {from, lastDayOf(endStored ? from : today)};
}

QString listFilterDate(const QDate &d) { return d.toString(QStringLiteral("yyyy/MM/dd")); }

namespace {

void prepareLike(db::TQuery &q, const db::TTable &like)
{
    q.Close();
    q.SetSessionName(like.SessionName());
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Clear();
}

// The first and last date of all the slips; `none` when there are none.
ListPeriod allSlipsPeriod(const db::TTable &slips, const ListPeriod &none)
{
    db::TQuery q;
    prepareLike(q, slips);
    q.SQL().Add(QStringLiteral("SELECT MIN(DTE) AS F, MAX(DTE) AS T FROM \"%1\"").arg(slips.TableName()));
    q.Open();
    const db::TField *from = q.FieldByName(QStringLiteral("F")), *to = q.FieldByName(QStringLiteral("T"));
    // MIN and MAX over no slips give a row of nulls rather than no row, so the fields are tested
    // as well.
    if (q.IsEmpty() || from->IsNull() || to->IsNull())
        return none;
    return {dateTimeToDate(from->AsDateTime()), dateTimeToDate(to->AsDateTime())};
}

} // namespace

HeldListPeriod::HeldListPeriod(QObject *window)
    : query_(new db::TQuery(window))
{
    query_->setObjectName(QStringLiteral("ListPeriodQuery"));
}

ListPeriod HeldListPeriod::of(const db::TTable &slips, const db::TTable &conditions) const
{
    if (slips.Filtered())
        return range_;
    return allSlipsPeriod(slips, shownListPeriod(conditions, Today()));
}

void HeldListPeriod::openForPrint(const db::TTable &slips, const db::TTable &conditions, const db::TTable &oneRow)
{
    const ListPeriod period = of(slips, conditions);
    // The query is closed and its text cleared first, so each print can reuse it with a new
    // period.
    prepareLike(*query_, oneRow);
    // Dates written by this code, never typed text: a quoted date select item is a date.
    query_->SQL().Add(QStringLiteral("SELECT \"%1\" AS SDTF, \"%2\" AS SDTT FROM \"%3\"")
                          .arg(listFilterDate(period.from), listFilterDate(period.to), oneRow.TableName()));
    query_->Open();
}

void addCodeAndDateRange(db::TTable &slips, const QString &codeFrom, const QString &codeTo, const QDate &from,
                         const QDate &to, const QString &keyField)
{
    // With a to-code of 12, codes 12 and 125 are in and 13 is out.
    Func::SetRangeFilter(&slips, QStringLiteral("STCD"), codeFrom, codeTo + kAboveEveryCode, keyField, 1, 1, 0);
    Func::SetRangeFilter(&slips, QStringLiteral("DTE"), listFilterDate(from), listFilterDate(to), keyField, 1, 1, 0);
}

bool sortMoneyList(db::TTable &table, int order, const QString &keyField, db::TQuery &query)
{
    const QString db = QStringLiteral("ZEV");
    const QString ix = QStringLiteral("IDX");
    const QString code = QStringLiteral("STCD"), date = QStringLiteral("DTE");
    switch (order) {
    case 0:
        return Func::SortTableByField(&table, db, QStringLiteral("NNO"), ix, keyField, 0, &query);
    case 1:
        return Func::SortTableByTwoFields(&table, db, date, code, ix, keyField, &query);
    case 2:
        return Func::SortTableByTwoFields(&table, db, code, date, ix, keyField, &query);
    default:
        // An unknown order leaves the table as it is.
        return false;
    }
}

} // namespace zev::closing
