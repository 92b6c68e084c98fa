/*
 * Builds the staff report in two steps: an INSERT … SELECT copies the period's sales lines into a
 * work table under this workstation's WKS, then a grouped query sums them per customer and
 * staffResultRows lays the sums out as report rows. The layout depends on the grouped rows
 * arriving in staff order. Shares and achievement need totals that are known only once the rows
 * stand, so they are filled in by later passes over the finished rows.
 */
#include "reports/StaffResults.h"

#include "core/util/Func.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "reports/ListGroups.h"
#include "reports/ListTable.h"

namespace zev::reports {

QDate staffPeriodEnd(const QDate &start)
{
    if (!start.isValid())
        return {};
    // The sums start from the 1st because addMonths on a late day would be cut to the end of a
    // shorter month and hide that the day is lacking.
    const QDate first(start.year(), start.month(), 1);
    const QDate nextMonth = first.addMonths(1);
    // A start on 15 January gives 15 February and so the end 14 February. A start on 31 March
    // finds only 30 days in April, moves on to 1 May and ends on 30 April.
    const QDate nextStart = start.day() <= nextMonth.daysInMonth() ? nextMonth.addDays(start.day() - 1) : nextMonth.addMonths(1);
    return nextStart.addDays(-1);
}

// A rate of 10 gives 1.1; a rate of 0 or below leaves the amounts as they are.
double staffTaxFactor(double rate) { return rate > 0 ? 1 + rate / 100 : 1; }

ListStatement staffLinesStatement(const StaffConditions &c)
{
    const db::TableDef *def = listTableDef(QStringLiteral("q73tmp18.DB"));
    // The month's target column: a number of the program's own, never the user's text.
    const int month = c.from.isValid() ? c.from.month() : 1;
    ListStatement st;
    // INSERT … SELECT pairs columns by position, so the SELECT must yield them in the order of
    // listColumnList with WKS last. The month is padded to two digits: March reads D2.MG03.
    st.lines << QStringLiteral("INSERT INTO \"q73tmp18.DB\" (%1, WKS)").arg(listColumnList(*def)) << QStringLiteral("SELECT")
             << QStringLiteral("D2.JTN, D3.NAM AS TNA2, D2.MG%1 AS MHG,").arg(month, 2, 10, QLatin1Char('0'))
             << QStringLiteral("D.*, D1.*, :WKS AS WKS") << QStringLiteral("FROM")
             << QStringLiteral("\"q72udhdt.DB\" D, \"q72udmdt.DB\" D1, \"q71jtndt.DB\" D2, \"q71tokdt.DB\" D3")
             << QStringLiteral("WHERE") << QStringLiteral("(D.DID = D1.DID)") << QStringLiteral("AND (D.JTC = D2.JTC)")
             << QStringLiteral("AND (D.TCD = D3.TCD)") << QStringLiteral("AND (D.DTE >= :PDTF1)")
             << QStringLiteral("AND (D.DTE <= :PDTT1)");
    st.params.insert(QStringLiteral("PDTF1"), c.from);
    st.params.insert(QStringLiteral("PDTT1"), c.to);
    addCodeRange(st, QStringLiteral("D.JTC"), QStringLiteral("PJT"), c.staff);
    st.lines << QStringLiteral("ORDER BY") << QStringLiteral("D.JTC, D.TCD, D.DTE");
    return st;
}

namespace {

double num(const ListRow &r, const QString &column) { return r.value(column).toDouble(); }

const QString kJTC = QStringLiteral("JTC"), kJTN = QStringLiteral("JTN"), kTCD = QStringLiteral("TCD"),
              kTNA = QStringLiteral("TNA"), kMHG = QStringLiteral("MHG"), kUAG = QStringLiteral("UAG"),
              kHPN = QStringLiteral("HPN"), kJUG = QStringLiteral("JUG"), kATR = QStringLiteral("ATR"),
              kJSK = QStringLiteral("JSK"), kTSR = QStringLiteral("TSR");

struct Sums {
    double uag = 0, hpn = 0, jug = 0;
    void add(const ListRow &r)
    {
        uag += num(r, kUAG);
        hpn += num(r, kHPN);
        jug += num(r, kJUG);
    }
    // Writes under the same column names that add reads, so the share pass treats total rows and
    // customer rows alike.
    void into(ListRow &r) const
    {
        r.insert(kUAG, uag);
        r.insert(kHPN, hpn);
        r.insert(kJUG, jug);
    }
};

ListRow staffHeader(const ListRow &first)
{
    return {{kTNA, QStringLiteral("[ %1 : %2 ]").arg(first.value(kJTC).toString(), first.value(kJTN).toString())},
            {kMHG, num(first, kMHG)},
            {kATR, StaffHeaderRow}};
}

ListRow separator()
{
    return {{kTCD, QString(20, QLatin1Char('-'))}, {kTNA, kSeparatorRule}, {kATR, StaffSeparatorRow}};
}

void appendStaffEnd(std::vector<ListRow> &out, const Sums &staff)
{
    out.push_back(separator());
    ListRow sub{{kTNA, QStringLiteral("  ※※  小  計  ※※")}, {kATR, StaffSubtotalRow}};
    staff.into(sub);
    out.push_back(sub);
    out.push_back(separator());
}

} // namespace

std::vector<ListRow> staffResultRows(const std::vector<ListRow> &customers, double taxFactor)
{
    std::vector<ListRow> out;
    // Without customers there is no first row to take a header from, and the report stays empty,
    // without even a total row.
    if (customers.empty())
        return out;
    Sums staff, grand;
    out.push_back(staffHeader(customers.front()));
    for (size_t i = 0; i < customers.size(); ++i) {
        ListRow r = customers[i];
        // Compares with the untouched input, not with `out`, where separators and subtotals come
        // in between.
        if (i > 0 && r.value(kJTC).toString() != customers[i - 1].value(kJTC).toString()) {
            appendStaffEnd(out, staff);
            out.push_back(staffHeader(r));
            staff = {};
        }
        // HPN is 0 or negative, so subtracting it adds the returns back onto the taxed net sales:
        // JUG 900, HPN -100 and factor 1.1 give 990 + 100 = 1090. Rounding comes before the row is
        // added up, so subtotals and total are sums of the figures shown.
        r.insert(kUAG, double(Func::RoundByMode(1, (long double)num(r, kJUG) * taxFactor - num(r, kHPN))));
        // Preset because the share pass skips a value of 0 and would leave the column without an
        // entry.
        for (const char *share : {"KSH1", "KSH2", "KSH3"})
            r.insert(QString::fromLatin1(share), 0.0);
        r.insert(kATR, CustomerRow);
        staff.add(r);
        grand.add(r);
        out.push_back(std::move(r));
    }
    appendStaffEnd(out, staff);
    ListRow total{{kTNA, QStringLiteral("  【    合  計    】")}, {kATR, StaffTotalRow}};
    grand.into(total);
    // Stays at 100 for a column whose grand sum is 0, since the share pass then writes nothing.
    for (const char *share : {"KSH1", "KSH2", "KSH3"})
        total.insert(QString::fromLatin1(share), 100.0);
    out.push_back(total);

    // Shares of the grand total; over a grand sum of 0 none is written.
    const struct {
        const char *share;
        const QString &value;
        double whole;
    } shares[] = {{"KSH1", kUAG, grand.uag}, {"KSH2", kHPN, grand.hpn}, {"KSH3", kJUG, grand.jug}};
    for (ListRow &r : out)
        for (const auto &s : shares)
            if (num(r, s.value) != 0 && s.whole != 0)
                r.insert(QString::fromLatin1(s.share), percentOf(num(r, s.value), s.whole));

    // Achievement on the staff header rows: the subtotal's figure against the month's target.
    for (size_t i = 0; i < out.size(); ++i) {
        ListRow &r = out[i];
        // Customer rows arrive from the query with the target in MHG; it is kept on the staff
        // header alone.
        if (r.value(kATR).toInt() != StaffHeaderRow) {
            r.remove(kMHG);
            r.remove(kJSK);
            r.remove(kTSR);
            continue;
        }
        // appendStaffEnd puts a subtotal ahead of the next header, so the first one found below
        // belongs to the same staff member.
        size_t k = i + 1;
        while (k < out.size() && out[k].value(kATR).toInt() != StaffSubtotalRow)
            ++k;
        const double achieved = k < out.size() ? num(out[k], kUAG) : 0;
        r.insert(kJSK, achieved);
        // Without a target there is nothing to divide by, and the rate is left out.
        if (num(r, kMHG) != 0)
            r.insert(kTSR, percentOf(achieved, num(r, kMHG)));
    }
    return out;
}

void buildStaffResults(db::TTable *lines, db::TTable *report, const StaffConditions &c, double taxRate)
{
    loadListTables({lines, report}, [&] {
        const QString ws = workstationOfTable(lines);
        db::TQuery copy;
        prepareStatement(copy, lines, staffLinesStatement(c));
        // staffLinesStatement leaves :WKS open, so it has to be filled before the statement runs.
        copy.ParamByName(QStringLiteral("WKS"))->SetAsString(ws);
        copy.ExecSQL();
        // The returns of each line: its amount when below 0.
        execOnList(lines, QStringLiteral("UPDATE \"q73tmp18.DB\" SET FF5 = KIN"), QStringLiteral("KIN < 0"));
        // Together the two updates reach each row, null amounts included, so FF5 is set throughout
        // before it is summed.
        execOnList(lines, QStringLiteral("UPDATE \"q73tmp18.DB\" SET FF5 = 0"), QStringLiteral("(KIN >= 0) OR (KIN IS NULL)"));
        db::TQuery group;
        ListStatement st;
        // TNA2 is renamed to the TNA that staffResultRows reads. JUG sums all amounts, returns
        // included, and is therefore net.
        st.lines << QStringLiteral("SELECT JTC, JTN, MHG, TCD, TNA2 AS TNA, SUM(FF5) AS HPN, SUM(KIN) AS JUG")
                 << QStringLiteral("FROM \"q73tmp18.DB\"") << QStringLiteral("WHERE (WKS = :WKS)")
                 << QStringLiteral("GROUP BY JTC, JTN, MHG, TCD, TNA2") << QStringLiteral("ORDER BY JTC, TCD");
        st.params.insert(QStringLiteral("WKS"), ws);
        prepareStatement(group, lines, st);
        appendListRows(report, staffResultRows(readRows(group), staffTaxFactor(taxRate)));
    });
    report->Last();
}

} // namespace zev::reports
