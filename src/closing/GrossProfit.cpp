/*
 * Computes the gross-profit report in memory from the customer and slip files, and stores the
 * closing windows that its monthly form depends on. writeProfitWindows has to run for the month
 * before grossProfit is asked for a monthly report, because the monthly statements compare each
 * slip's date with the SMEF and SMET it left in the customer records. grossProfit first collects
 * grouped sums, then the sales total, then customers without sales. Percentages come last, when
 * every row and the total are known.
 */
#include "closing/GrossProfit.h"

#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Sjis.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zev::closing {

namespace {

// Clamps the day to the month's length, since QDate would give an invalid date for a day the month
// lacks: 31 in February 2023 becomes the 28th.
QDate dayOrLast(int year, int month, int day)
{
    const QDate first(year, month, 1);
    return QDate(year, month, std::min(day, first.daysInMonth()));
}

// A name the statement doesn't contain is skipped, so callers bind the staff range even when they
// added no staff condition.
void bindText(db::TQuery &q, const char *name, const QVariant &v)
{
    if (db::TParam *p = q.Params().FindParam(QLatin1String(name)))
        v.typeId() == QMetaType::QDate ? p->SetAsDate(v.toDate()) : p->SetValue(v);
}

} // namespace

// The twentieth flag is tested first and overrides the closing day. With closing day 30 in 2023,
// March runs from 1 to 30 March (28 February plus one day), April from 31 March to 30 April, and
// May from 1 to 30 May, so consecutive windows meet without a gap.
std::pair<QDate, QDate> profitWindow(int closingDay, const QDate &month, bool twentieth)
{
    // Only the year and month of this date are used, so it doesn't matter that addMonths shortens
    // the day (31 March gives 28 or 29 February); January leads to December of the year before.
    const QDate before = month.addMonths(-1);
    if (twentieth)
        return {QDate(before.year(), before.month(), 21), QDate(month.year(), month.month(), 20)};
    if (closingDay >= 99 || closingDay < 2)
        return {QDate(month.year(), month.month(), 1), dayOrLast(month.year(), month.month(), 31)};
    // The day after the month before's period ended: windows never share a day (closing day 31:
    // February ends on the 29th, March starts on the 1st).
    return {dayOrLast(before.year(), before.month(), closingDay).addDays(1),
            dayOrLast(month.year(), month.month(), closingDay)};
}

void writeProfitWindows(db::TTable &customers, const QDate &month, bool twentieth)
{
    // One statement per window: every customer of a closing day at once. On the table's own
    // session, so the statements join its transaction (a record held elsewhere fails them whole).
    const auto statement = [&](db::TQuery &q) {
        q.SetSessionName(customers.SessionName());
        q.SetDatabaseName(customers.DatabaseName());
    };
    const QString table = QLatin1Char('"') + customers.TableName() + QLatin1Char('"');
    // Updates the records matching `where`, or all of them when it is empty. The closing day picks
    // the window and is bound only where the condition has an :S.
    const auto write = [&](const QString &where, int closingDay) {
        const auto [from, to] = profitWindow(closingDay, month, twentieth);
        db::TQuery q;
        statement(q);
        q.SQL().Add(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET SMEF = :F, SMET = :T"));
        if (!where.isEmpty())
            q.SQL().Add(QStringLiteral("WHERE ") + where);
        q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
        q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
        if (db::TParam *day = q.Params().FindParam(QStringLiteral("S")))
            day->SetAsInteger(closingDay);
        q.ExecSQL();
    };
    // Read before the transaction starts; each distinct day costs one UPDATE, however many
    // customers share it.
    std::vector<int> ownDays; // closing days with a window of their own
    if (!twentieth) {
        db::TQuery days;
        statement(days);
        days.SQL().Add(QStringLiteral("SELECT DISTINCT SME FROM ") + table +
                       QStringLiteral(" WHERE (SME >= 2) AND (SME < 99)"));
        days.Open();
        for (; !days.Eof(); days.Next())
            ownDays.push_back(days.Fields(0)->AsInteger());
    }
    {
        db::TTransaction tx({&customers});
        if (twentieth) {
            write({}, 0);
        } else {
            // The exact complement of the condition that filled ownDays, with NULL named because
            // SQL comparisons don't match it. The 99 only selects the calendar month; it isn't
            // stored.
            write(QStringLiteral("(SME IS NULL) OR (SME < 2) OR (SME >= 99)"), 99);
            for (int day : ownDays)
                write(QStringLiteral("SME = :S"), day);
        }
        tx.Commit();
    }
    // The updates went through separate queries, so the caller's open table has to reread its
    // records to show the new windows.
    customers.Refresh();
}

// Scales by 10000 before rounding and back after it: 1 of 3 gives 333333.33, then 333333, then
// 33.3333. `whole` must not be 0; grossProfit tests that before each call.
double profitPercent(double part, double whole)
{
    return double(Func::RoundByMode(1, (long double)part / whole * 100 * 10000)) / 10000;
}

GrossProfit grossProfit(const GrossProfitRequest &r, const QString &session)
{
    // An empty staffFrom switches off the staff range even if staffTo is set. The flag changes the
    // selected columns, the joined files and the grouping together, so the three must stay in
    // step.
    const bool staff = !r.staffFrom.isEmpty();
    const auto query = [&](db::TQuery &q) {
        q.SetSessionName(session);
        q.SetDatabaseName(QStringLiteral("ZEV"));
    };
    // A month reads only the slips inside some customer's window: the outer window (the month
    // and the one before) narrowed to the windows' hull.
    QDate from = r.from, to = r.to;
    // This only cuts down what is read; the SMEF and SMET conditions below still decide per
    // customer. An outer window of 1 February to 31 March with windows from 21 February to 20
    // March shrinks to the latter. Without any stored window both values are NULL and the outer
    // dates stay.
    if (r.monthly) {
        db::TQuery hull;
        query(hull);
        hull.SQL().Add(QStringLiteral("SELECT MIN(SMEF), MAX(SMET) FROM \"q71tokdt.DB\""));
        QVariantList v;
        if (hull.ReadForward()->Next(v) && !v[0].isNull() && !v[1].isNull()) {
            from = std::max(from, dateTimeToDate(v[0].toDouble()));
            to = std::min(to, dateTimeToDate(v[1].toDouble()));
        }
    }
    GrossProfit out;
    {
        db::TQuery q;
        query(q);
        q.SQL().Add(QStringLiteral("SELECT D.STCD, D.NAM, D.SME") + (staff ? QStringLiteral(", D.JTC, D2.JTN") : QString()) +
                    QStringLiteral(", SUM(D1.DUK), SUM(D1.GGK), SUM(D1.AGK)"));
        q.SQL().Add(QStringLiteral("FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1") +
                    (staff ? QStringLiteral(", \"q71jtndt.DB\" D2") : QString()));
        q.SQL().Add(QStringLiteral("WHERE (D1.DTE >= :MSDTF) AND (D1.DTE <= :MSDTT)"));
        q.SQL().Add(QStringLiteral("AND (D.STCD >= :MSTCDF) AND (D.STCD <= :MSTCDT)"));
        if (staff)
            q.SQL().Add(QStringLiteral("AND (D.JTC >= :MJTCF) AND (D.JTC <= :MJTCT) AND (D.JTC = D2.JTC)"));
        // Slips are joined by the customer's own code but summed under the billing code STCD. The
        // IS NULL test keeps slips with an empty DP2, which `<> 2` alone would drop.
        q.SQL().Add(QStringLiteral("AND (D1.TCD = D.TCD) AND (D1.DP1 = 1) AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL))"));
        if (r.monthly)
            q.SQL().Add(QStringLiteral("AND (D1.DTE >= D.SMEF) AND (D1.DTE <= D.SMET)"));
        q.SQL().Add(QStringLiteral("GROUP BY D.STCD, D.NAM, D.SME") + (staff ? QStringLiteral(", D.JTC, D2.JTN") : QString()));
        bindText(q, "MSDTF", from);
        bindText(q, "MSDTT", to);
        bindText(q, "MSTCDF", r.codeFrom);
        bindText(q, "MSTCDT", r.codeTo);
        bindText(q, "MJTCF", r.staffFrom);
        bindText(q, "MJTCT", r.staffTo);
        // With staff, JTC and JTN take columns 3 and 4 and push the three sums to 5, 6 and 7;
        // otherwise they are 3, 4 and 5.
        const int sums = staff ? 5 : 3;
        const auto rows = q.ReadForward();
        for (QVariantList v; rows->Next(v);) {
            QVariantMap row;
            row[QStringLiteral("STCD")] = v[0].toString();
            row[QStringLiteral("NAM")] = v[1].toString();
            row[QStringLiteral("SME")] = int(std::llround(v[2].toDouble()));
            row[QStringLiteral("JTC")] = staff ? v[3].toString() : QString();
            row[QStringLiteral("JTN")] = staff ? v[4].toString() : QString();
            row[QStringLiteral("DUK")] = v[sums].toDouble();
            row[QStringLiteral("GGK")] = v[sums + 1].toDouble();
            row[QStringLiteral("AGK")] = v[sums + 2].toDouble();
            row[QStringLiteral("AGR")] = 0.0;
            row[QStringLiteral("UAR")] = 0.0;
            out.rows.push_back(row);
        }
    }
    {
        // All sales of the windows, of every customer.
        db::TQuery q;
        // Only dates limit this sum, not the code or staff range, so the shares of a partial range
        // need not add up to 100.
        query(q);
        q.SQL().Add(QStringLiteral("SELECT SUM(D1.DUK) FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1"));
        q.SQL().Add(QStringLiteral("WHERE (D1.DTE >= :MSDTF) AND (D1.DTE <= :MSDTT) AND (D1.TCD = D.TCD)"));
        if (r.monthly)
            q.SQL().Add(QStringLiteral("AND (D1.DTE >= D.SMEF) AND (D1.DTE <= D.SMET)"));
        bindText(q, "MSDTF", from);
        bindText(q, "MSDTT", to);
        QVariantList v;
        if (q.ReadForward()->Next(v))
            out.sug = v[0].toDouble();
    }
    if (r.listWithoutSales) {
        QSet<QString> listed;
        for (const QVariantMap &row : out.rows)
            listed.insert(row.value(QStringLiteral("STCD")).toString());
        // Names are looked up here rather than joined, so a customer whose staff code has no staff
        // record is still listed, with an empty name.
        QHash<QString, QString> staffNames;
        if (staff) {
            db::TQuery n;
            query(n);
            n.SQL().Add(QStringLiteral("SELECT JTC, JTN FROM \"q71jtndt.DB\""));
            for (n.Open(); !n.Eof(); n.Next())
                staffNames.insert(n.Fields(0)->AsString(), n.Fields(1)->AsString());
        }
        db::TQuery q;
        query(q);
        q.SQL().Add(QStringLiteral("SELECT D.STCD, D.NAM, D.JTC FROM \"q71tokdt.DB\" D"));
        q.SQL().Add(QStringLiteral("WHERE (D.STCD = D.TCD) AND (D.STCD >= :MSTCDF) AND (D.STCD <= :MSTCDT)"));
        if (staff)
            q.SQL().Add(QStringLiteral("AND (D.JTC >= :MJTCF) AND (D.JTC <= :MJTCT)"));
        bindText(q, "MSTCDF", r.codeFrom);
        bindText(q, "MSTCDT", r.codeTo);
        bindText(q, "MJTCF", r.staffFrom);
        bindText(q, "MJTCT", r.staffTo);
        q.Open();
        for (; !q.Eof(); q.Next()) {
            const QString code = q.Fields(0)->AsString();
            if (listed.contains(code))
                continue;
            listed.insert(code);
            // DUK, GGK and AGK are left out on purpose of the row's map: the last loop sees no DUK
            // and sets no UAR, so these columns stay absent instead of showing 0.
            QVariantMap row;
            row[QStringLiteral("STCD")] = code;
            row[QStringLiteral("NAM")] = q.Fields(1)->AsString();
            if (staff) {
                row[QStringLiteral("JTC")] = q.Fields(2)->AsString();
                row[QStringLiteral("JTN")] = staffNames.value(q.Fields(2)->AsString());
            }
            out.rows.push_back(row);
        }
    }
    // The grouped rows mostly come in code order already: sorted only when they are not.
    const auto byCode = [](const QVariantMap &a, const QVariantMap &b) {
        return sjis::compare(a.value(QStringLiteral("STCD")).toString(), b.value(QStringLiteral("STCD")).toString()) < 0;
    };
    if (!std::is_sorted(out.rows.begin(), out.rows.end(), byCode))
        std::stable_sort(out.rows.begin(), out.rows.end(), byCode);
    // Runs after all rows are in, because each one carries the same sales total SUG and takes its
    // share from it.
    for (QVariantMap &row : out.rows) {
        row[QStringLiteral("SUG")] = out.sug;
        const double duk = row.value(QStringLiteral("DUK")).toDouble();
        if (out.sug != 0 && row.contains(QStringLiteral("DUK")))
            row[QStringLiteral("UAR")] = profitPercent(duk, out.sug);
        if (duk != 0)
            row[QStringLiteral("AGR")] = profitPercent(row.value(QStringLiteral("AGK")).toDouble(), duk);
        out.duk += duk;
        out.agk += row.value(QStringLiteral("AGK")).toDouble();
        out.ggk += row.value(QStringLiteral("GGK")).toDouble();
    }
    if (out.sug != 0)
        out.uar = profitPercent(out.duk, out.sug);
    // The overall margin comes from the sums, not from averaging the rows: profits of 50 on 100
    // and 30 on 300 give 80 on 400, which is 20, not 30.
    if (out.duk != 0)
        out.agr = profitPercent(out.agk, out.duk);
    return out;
}

} // namespace zev::closing
