// The figures of the lists against sums the test makes from its own slips: slip totals per
// customer, tax rows by tax class, margins, the ranking of a group beyond 999,999,999, and the
// footer the window sums.
#include "KanFrmHarness.h"

#include "reports/ListTable.h"

#include <map>

namespace zev::test {
namespace {

using reports::ListSource;

// Each test enters its own customers and slips, has the list built into a work table and compares
// the rows read back with figures worked out from the same slips. rows() copies the filtered table
// in its reading order, and the tests tell rows apart by the label in KIK and the digit in SGS.
// The footer fixture enters its slips in firm() and drives the window instead, reading the footer
// table after each change of view. Slips have to be entered before the build, since the list is
// made from them.
class ReportListsFigures : public ReportsFixture {
protected:
    // ARR stays text because a margin rate can be empty, which a number could not tell from zero.
    struct Row {
        QString sgs, tcd, tna, hcd, nam, kik;
        double kin = 0, qty = 0, ark = 0;
        QString arr;
    };
    std::vector<Row> rows(db::TTable &list)
    {
        // The filter goes on before the walk, so the tests see the rows the list shows, in the
        // order it shows them; the ranking test depends on that order.
        reports::setListFilter(&list);
        std::vector<Row> out;
        for (list.First(); !list.Eof(); list.Next()) {
            const auto s = [&](const char *f) { return list.FieldByName(QString::fromLatin1(f))->AsString(); };
            const auto d = [&](const char *f) { return list.FieldByName(QString::fromLatin1(f))->AsFloat(); };
            out.push_back({s("SGS"), s("TCD"), s("TNA"), s("HCD"), s("NAM"), s("KIK"), d("KIN"), d("QTY"), d("ARK"), s("ARR")});
        }
        return out;
    }
};

// A customer's total is what the list shows of its slips: the lines, and the tax rows, which
// stand below the slips of tax classes 0 and 1 when they are asked for; the lines and tax rows
// (the rows the footer counts) add up to the grand total.
TEST_F(ReportListsFigures, CustomerTotalsAreTheLinesAndTheTaxRowsShown)
{
    customer("K0", "税0", 0);
    customer("K1", "税1", 1);
    customer("K2", "税2", 2);
    const QDate d(2026, 11, 10);
    struct Slip {
        const char *customer;
        double a, b, tax;
        bool taxRow;
    };
    // With tax rows K0 comes to 385 + 44 = 429, K1 to 1100 and K2 to 110, 1639 in all. Without
    // them it is 390, 1000 and 110, 1500 in all. K2's tax counts in neither pass.
    const Slip slips[] = {{"K0", 100, 250, 35, true}, {"K0", 40, 0, 4, true}, {"K1", 999, 1, 100, true},
                          {"K2", 70, 30, 10, false},  {"K2", 5, 5, 1, false}};
    double did = 0;
    for (const Slip &s : slips)
        sale(++did, s.customer, d, "", {{"P1", "品", 1, s.a}, {"P2", "品", 1, s.b}}, s.tax);
    for (const bool taxRowsAsked : {true, false}) {
        SCOPED_TRACE(taxRowsAsked);
        std::map<QString, double> expected;
        double grand = 0;
        for (const Slip &s : slips) {
            const double shown = s.a + s.b + (taxRowsAsked && s.taxRow ? s.tax : 0);
            expected[QString::fromLatin1(s.customer)] += shown;
            grand += shown;
        }
        reports::ListConditions c = november(0);
        c.taxRows = taxRowsAsked;
        // Slip totals are on in both passes, so the sum over SGS "0" below also proves that they
        // are not counted as lines; otherwise K0's first slip would enter twice.
        c.slipTotalRows = true;
        db::TTable list;
        build(list, ListSource::Sales, c);
        std::map<QString, double> subtotals;
        std::map<QString, int> taxRows;
        // Subtotal and tax rows are matched by label alone, so the loop remembers the customer of
        // the last group header and books them to it. This relies on the header standing above its
        // group.
        QString customerOfGroup;
        int taxRowCount = 0;
        // No expected total is negative, so -1 makes the test fail if the grand total row is
        // missing.
        double lastTotal = -1, linesAndTaxRows = 0;
        for (const Row &r : rows(list)) {
            if (r.kik.isEmpty() && r.sgs == QLatin1String("1"))
                customerOfGroup = r.hcd; // a group header names its customer in HCD
            if (r.kik == QStringLiteral("     <消費税>")) {
                ++taxRowCount;
                ++taxRows[customerOfGroup];
            }
            if (r.kik == QStringLiteral(" <<得意先計>>"))
                subtotals[customerOfGroup] = r.kin;
            if (r.kik == reports::kGrandTotalLabel)
                lastTotal = r.kin;
            if (r.sgs == QLatin1String("0"))
                linesAndTaxRows += r.kin;
        }
        // Comparing whole maps also catches a missing or surplus customer. Exact equality of the
        // doubles holds because the amounts are whole numbers.
        EXPECT_EQ(subtotals, expected);
        EXPECT_DOUBLE_EQ(lastTotal, grand);
        EXPECT_DOUBLE_EQ(linesAndTaxRows, grand);
        EXPECT_EQ(taxRows[QStringLiteral("K0")], taxRowsAsked ? 2 : 0);
        EXPECT_EQ(taxRows[QStringLiteral("K1")], taxRowsAsked ? 1 : 0);
        // count() is used because operator[] would insert a zero entry; K2 must have no tax row in
        // either pass.
        EXPECT_EQ(taxRows.count(QStringLiteral("K2")), 0u);
        EXPECT_EQ(taxRowCount, taxRowsAsked ? 3 : 0);
    }
}

TEST_F(ReportListsFigures, StaffMarginsRoundHalvesToEvenAndStayEmptyOnZero)
{
    customer("K0", "得意先", 0);
    for (const char *code : {"T1", "T2", "T3"})
        staff(code, code);
    const QDate d(2026, 11, 10);
    // The last two figures of a line are amount and margin. T1 gets 1234 on 10000, T2 1 on 8, and
    // T3's amounts cancel to 0 while its margin is 3.
    sale(1, "K0", d, "T1", {{"P", "品", 1, 6000, 1000}, {"P", "品", 1, 4000, 234}}, 0);
    sale(2, "K0", d, "T2", {{"P", "品", 1, 8, 1}}, 0);
    sale(3, "K0", d, "T3", {{"P", "品", 1, 5, 2}, {"P", "品", 1, -5, 1}}, 0);
    db::TTable list;
    build(list, ListSource::Sales, november(2));
    std::vector<QString> margins;
    double total = 0, totalArk = 0;
    QString totalArr;
    for (const Row &r : rows(list)) {
        if (r.kik == QStringLiteral(" <<担当者計>>"))
            margins.push_back(r.arr);
        if (r.kik == reports::kGrandTotalLabel) {
            total = r.kin;
            totalArk = r.ark;
            totalArr = r.arr;
        }
    }
    // The rates are percentages: 1234 / 10000 gives 12.34 and 1 / 8 gives 12.5, without a trailing
    // zero. T3 would divide by zero, so its rate is empty.
    EXPECT_EQ(margins, (std::vector<QString>{QStringLiteral("12.34"), QStringLiteral("12.5"), QString()}));
    EXPECT_DOUBLE_EQ(total, 10008);
    EXPECT_DOUBLE_EQ(totalArk, 1238);
    // The total rate comes from the summed figures, 1238 / 10008 = 12.370…%, not from the staff
    // rates; T3's margin of 3 is in it although T3 shows no rate.
    EXPECT_EQ(totalArr, QStringLiteral("12.37"));
}

TEST_F(ReportListsFigures, RankingPutsTheLargestGroupFirstAndTheGrandTotalLast)
{
    customer("A", "小", 0);
    customer("B", "巨大", 0);
    customer("C", "中", 0);
    const QDate d(2026, 11, 10);
    // The largest amount belongs to the middle customer, so neither entry order nor code order can
    // pass for a ranking.
    sale(1, "A", d, "", {{"P", "品", 1, 10}}, 0);
    sale(2, "B", d, "", {{"P", "品", 1, 1500000000}}, 0);
    sale(3, "C", d, "", {{"P", "品", 1, 500}}, 0);
    db::TTable list;
    build(list, ListSource::Sales, november(0, 1));
    std::vector<double> subtotals;
    const std::vector<Row> all = rows(list);
    for (const Row &r : all)
        if (r.kik == QStringLiteral(" <<得意先計>>"))
            subtotals.push_back(r.kin);
    EXPECT_EQ(subtotals, (std::vector<double>{1500000000, 500, 10}));
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().kik, reports::kGrandTotalLabel);
    EXPECT_DOUBLE_EQ(all.back().kin, 1500000510);

    // Building again into the same table has to replace the first list, or six subtotals would
    // come back instead of three.
    build(list, ListSource::Sales, november(0, 2));
    subtotals.clear();
    const std::vector<Row> ascending = rows(list);
    for (const Row &r : ascending)
        if (r.kik == QStringLiteral(" <<得意先計>>"))
            subtotals.push_back(r.kin);
    EXPECT_EQ(subtotals, (std::vector<double>{10, 500, 1500000000}));
    // The grand total closes the list in this direction too, so it is not ranked along with the
    // groups.
    EXPECT_EQ(ascending.back().kik, reports::kGrandTotalLabel);
}

// The window's footer: quantity, amount and margin of the line and tax rows, in both views.
class ReportListsFiguresFooter : public KanFrmHarness {
protected:
    void firm() override
    {
        customer("K0", "税0", 0);
        customer("K2", "税2", 2);
        const QDate d(2026, 11, 10);
        // The line amount is given as a whole, not per unit: 3 pieces at 100 add 100 to the
        // footer. The third slip is negative throughout, so the footer has to subtract as well.
        sale(1, "K0", d, "", {{"P1", "品", 3, 100, 30}, {"P2", "品", 2, 250, 25}}, 35);
        sale(2, "K2", d, "", {{"P1", "品", 5, 70, 7}}, 7);
        sale(3, "K0", d.addDays(1), "", {{"P3", "品", -1, -40, -4}}, -4);
    }
};

TEST_F(ReportListsFiguresFooter, FooterSumsTheLinesAndTaxRowsOfTheList)
{
    // The sums are 9, 411 and 58. Tax rows add to the amount only, and K2's tax of 7 is left out.
    const double quantity = 3 + 2 + 5 - 1;
    const double amount = 100 + 250 + 35 + 70 - 40 - 4; // K2's tax class 2: no tax row
    const double margin = 30 + 25 + 7 - 4;
    runKanFrm([&](TKanFrm &f) {
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"JDP", 0}, {"SRT", 0}, {"DSA", 1},
                    {"DGA", 1}, {"TCDF", QString()}, {"TCDT", QStringLiteral("ﾝ")}, {"JTCF", QString()},
                    {"JTCT", QStringLiteral("ﾝ")}});
        f.BitBtn5Click();
        // Both views are held to the same figures, so switching between them must not change the
        // footer.
        for (int detail : {0, 1}) {
            detail ? f.SpeedButton17Click() : f.SpeedButton16Click();
            const auto gf = [](int n) { return DatKan->TFOT->FieldByName(QStringLiteral("GF%1").arg(n))->AsFloat(); };
            EXPECT_DOUBLE_EQ(gf(1), quantity) << detail;
            EXPECT_DOUBLE_EQ(gf(2), amount) << detail;
            EXPECT_DOUBLE_EQ(gf(3), margin) << detail;
        }
    });
}

} // namespace
} // namespace zev::test
