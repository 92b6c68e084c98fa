// The production list and the staff results: their rows from lines the test gives (running
// totals, classification subtotals, the sales figure with tax, shares and achievement), the
// lists built from a small firm against golden dumps, and both pages through the window
// (loads, the one-month period, row colours, prints).
#include "KanFrmHarness.h"

#include "platform/db/UQuery.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "reports/ListTable.h"
#include "reports/ProductionList.h"
#include "reports/StaffResults.h"
#include "support/Waiting.h"

#include <QTest>

namespace zev::test {
namespace {

using reports::ListRow;

QVariant at(const ListRow &r, const char *column) { return r.value(QString::fromLatin1(column)); }

ListRow line(const char *code, const char *cls, double qty, double cases = 0)
{
    return {{"HCD", code}, {"FS1_1", cls}, {"QTY", qty}, {"HKO", cases}, {"FF2_1", qty * 10}, {"DID", 1}};
}

TEST(ReportAnalysisFiguresProduction, RunningTotalsPerProductAndClassificationSubtotals)
{
    const std::vector<ListRow> lines = {line("H1", "A", 2, 1), line("H1", "A", 3, 1), line("H1", "A", 5, 2), line("H2", "B", 4)};
    // By product, no classification: 2, 5, 10 on the product's rows, a rule before the next.
    const std::vector<ListRow> byProduct = reports::productionRows(lines, true, false);
    ASSERT_EQ(byProduct.size(), 5u);
    const double running[] = {2, 5, 10};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(byProduct[size_t(i)], "FF1").toDouble(), running[i]);
    EXPECT_EQ(at(byProduct[2], "FF2").toDouble(), 100);
    EXPECT_EQ(at(byProduct[2], "FF3").toDouble(), 4);
    EXPECT_EQ(at(byProduct[3], "HCD").toString(), QString(20, QLatin1Char('-')));
    EXPECT_EQ(at(byProduct[3], "NAM").toString(), QString(40, QLatin1Char('-')));
    EXPECT_EQ(at(byProduct[4], "FF1").toDouble(), 4); // the next product starts from its own line

    // By classification: A's lines, A's subtotal 10, B's line, B's 4, the grand total 14.
    const std::vector<ListRow> byClass = reports::productionRows(lines, false, true);
    ASSERT_EQ(byClass.size(), 7u);
    EXPECT_EQ(at(byClass[3], "KIK").toString(), reports::kClassSubtotalLabel);
    EXPECT_EQ(at(byClass[3], "QTY").toDouble(), 10);
    EXPECT_EQ(at(byClass[5], "QTY").toDouble(), 4);
    EXPECT_EQ(at(byClass[6], "KIK").toString(), reports::kClassTotalLabel);
    EXPECT_EQ(at(byClass[6], "QTY").toDouble(), 14);

    // Both: the rule between products is a classification group of its own.
    const std::vector<ListRow> both = reports::productionRows(lines, true, true);
    QStringList kinds;
    for (const ListRow &r : both)
        kinds << (at(r, "KIK").toString() == reports::kClassSubtotalLabel ? QStringLiteral("S")
                  : at(r, "KIK").toString() == reports::kClassTotalLabel  ? QStringLiteral("T")
                  : at(r, "HCD").toString().startsWith(QLatin1Char('-')) ? QStringLiteral("-")
                                                                          : at(r, "HCD").toString());
    EXPECT_EQ(kinds.join(QLatin1Char(' ')), QStringLiteral("H1 H1 H1 S - S H2 S T"));

    // Nothing selected: a subtotal and a grand total of 0.
    const std::vector<ListRow> empty = reports::productionRows({}, false, true);
    ASSERT_EQ(empty.size(), 2u);
    EXPECT_EQ(at(empty[0], "QTY").toDouble(), 0);
    EXPECT_EQ(at(empty[1], "QTY").toDouble(), 0);
}

ListRow customer(const char *staff, const char *code, double jug, double hpn = 0, double target = 0)
{
    return {{"JTC", staff}, {"JTN", QString::fromLatin1(staff) + QStringLiteral("名")}, {"MHG", target}, {"TCD", code},
            {"TNA", code}, {"HPN", hpn}, {"JUG", jug}};
}

TEST(ReportAnalysisFiguresStaff, SalesFigureSharesAndAchievement)
{
    // SZ2 5: lines 1,000 and −200 → JUG 800, HPN −200, UAG 800 × 1.05 + 200.
    EXPECT_DOUBLE_EQ(reports::staffTaxFactor(5), 1.05);
    EXPECT_DOUBLE_EQ(reports::staffTaxFactor(0), 1);
    std::vector<ListRow> rows = reports::staffResultRows({customer("S1", "C1", 800, -200)}, reports::staffTaxFactor(5));
    EXPECT_EQ(at(rows[1], "UAG").toDouble(), 1040);
    // Without a rate the figure is the positive lines: JUG − HPN.
    rows = reports::staffResultRows({customer("S1", "C1", 800, -200)}, reports::staffTaxFactor(0));
    EXPECT_EQ(at(rows[1], "UAG").toDouble(), 1000);

    // Shares 2/3 and 1/3; half away from zero, also below zero.
    rows = reports::staffResultRows({customer("S1", "C1", 2), customer("S1", "C2", 1)}, 1);
    EXPECT_EQ(at(rows[1], "KSH1").toDouble(), 66.67);
    EXPECT_EQ(at(rows[2], "KSH1").toDouble(), 33.33);
    EXPECT_EQ(at(rows[4], "KSH1").toDouble(), 100); // the staff subtotal
    EXPECT_EQ(reports::percentOf(-1, 32), -3.13);
    EXPECT_EQ(reports::percentOf(1, 32), 3.13);

    // A grand sum of 0: that share is not written, the build finishes.
    rows = reports::staffResultRows({customer("S1", "C1", 100), customer("S1", "C2", -100, -100)}, 1);
    EXPECT_EQ(at(rows[1], "KSH3").toDouble(), 0);
    EXPECT_EQ(at(rows[1], "KSH1").toDouble(), 100); // UAG 100 of 100

    // Target 1,000,000 and a figure of 1,234,567: 123.46 on the staff header.
    rows = reports::staffResultRows({customer("S1", "C1", 1234567, 0, 1000000)}, 1);
    EXPECT_EQ(at(rows[0], "JSK").toDouble(), 1234567);
    EXPECT_EQ(at(rows[0], "TSR").toDouble(), 123.46);
    EXPECT_EQ(at(rows[0], "MHG").toDouble(), 1000000);
    EXPECT_FALSE(rows[1].contains(QStringLiteral("MHG"))); // only the header keeps the target
    // No target: no rate, the figure still there.
    rows = reports::staffResultRows({customer("S1", "C1", 500)}, 1);
    EXPECT_EQ(at(rows[0], "JSK").toDouble(), 500);
    EXPECT_FALSE(rows[0].contains(QStringLiteral("TSR")));

    // Two staff members: header, customers, rule, subtotal, rule; … ; the grand total.
    rows = reports::staffResultRows({customer("A", "C1", 1), customer("A", "C2", 2), customer("B", "C1", 3)}, 1);
    QStringList types;
    for (const ListRow &r : rows)
        types << at(r, "ATR").toString();
    EXPECT_EQ(types.join(QLatin1Char(' ')), QStringLiteral("1 0 0 3 2 3 1 0 3 2 3 4"));
    EXPECT_EQ(at(rows[0], "TNA").toString(), QStringLiteral("[ A : A名 ]"));
    EXPECT_EQ(at(rows[4], "UAG").toDouble(), 3);
    EXPECT_EQ(at(rows[11], "UAG").toDouble(), 6);
    EXPECT_EQ(at(rows[11], "KSH3").toDouble(), 100);
    EXPECT_TRUE(reports::staffResultRows({}, 1).empty());
}

// A small firm of production slips and a month of sales by two staff members.
void productionAndStaffFirm(ReportsFixture &fx, const std::function<void(const char *, const QVariantMap &)> &add)
{
    Q_UNUSED(fx);
    const auto production = [&](double did, const QDate &date, int dp2,
                                std::vector<std::tuple<const char *, const char *, double>> items) {
        add("q72sshdt.DB", {{"DID", did}, {"DNO", 500 + did}, {"DTE", date}, {"DP2", dp2}});
        double mid = did * 100;
        for (const auto &[code, cls, qty] : items)
            add("q72ssmdt.DB", {{"DID", did}, {"MID", ++mid}, {"HCD", code}, {"NAM", QStringLiteral("品") + QString::fromLatin1(code)},
                                {"KIK", QStringLiteral("規")}, {"FS1", QString::fromLatin1(cls)}, {"QTY", qty}, {"HKO", 1},
                                {"FF2", qty * 2}, {"FF4", 1}});
    };
    production(41, QDate(2026, 11, 5), 0, {{"H1", "A", 2}, {"H2", "B", 4}});
    production(42, QDate(2026, 11, 10), 1, {{"H1", "A", 3}, {"H3", "", 1}});
    production(43, QDate(2026, 11, 12), 0, {{"H1", "A", 5}});
    production(44, QDate(2026, 11, 8), 2, {{"Z1", "M", 7}});   // material use only
    production(45, QDate(2026, 12, 2), 0, {{"H1", "A", 9}});   // after the period

    add("q71jtndt.DB", {{"JTC", "S01"}, {"JTN", QStringLiteral("佐藤")}, {"MG11", 1000000}, {"MG03", 5}});
    add("q71jtndt.DB", {{"JTC", "S02"}, {"JTN", QStringLiteral("鈴木")}});
    add("q71tokdt.DB", {{"TCD", "C001"}, {"NAM", QStringLiteral("青山商事")}});
    add("q71tokdt.DB", {{"TCD", "C002"}, {"NAM", QStringLiteral("木村工業")}});
    const auto sale = [&](double did, const char *customerCode, const char *staff, const QDate &date, std::vector<double> amounts) {
        add("q72udhdt.DB", {{"DID", did}, {"DNO", 900 + did}, {"DTE", date}, {"TCD", customerCode}, {"JTC", staff}, {"DP2", 0}});
        double mid = did * 100;
        for (double kin : amounts)
            add("q72udmdt.DB", {{"DID", did}, {"MID", ++mid}, {"HCD", "H1"}, {"QTY", 1}, {"KIN", kin}});
    };
    sale(61, "C001", "S01", QDate(2026, 11, 3), {1000, -200});
    sale(62, "C002", "S01", QDate(2026, 11, 9), {1233767});
    sale(63, "C001", "S02", QDate(2026, 11, 20), {300});
    sale(64, "C002", "S02", QDate(2026, 12, 1), {999}); // after the period
    sale(65, "C009", "S02", QDate(2026, 11, 21), {50}); // no such customer: dropped
    sale(66, "C001", "S09", QDate(2026, 11, 22), {70}); // no such staff: dropped
}

class ReportAnalysisGoldenProduction : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        productionAndStaffFirm(*this, [this](const char *f, const QVariantMap &v) { add(f, v); });
    }
    QString production(bool materialUse, bool unclassified, bool byProduct)
    {
        reports::ProductionConditions c;
        c.from = QDate(2026, 11, 1);
        c.to = QDate(2026, 11, 30);
        c.materialUse = materialUse;
        c.classification = {QString(), reports::kAllCodesTo};
        c.unclassified = unclassified;
        c.byProduct = byProduct;
        db::TTable list;
        list.SetDatabaseName(QStringLiteral("ZEV"));
        list.SetTableName(QStringLiteral("q73tmp12.DB"));
        reports::buildProductionList(&list, c);
        return dump(list);
    }
};

TEST_F(ReportAnalysisGoldenProduction, EachKindAndView)
{
    struct Case {
        const char *name;
        bool materialUse, unclassified, byProduct;
    };
    const Case cases[] = {{"production_by_class", false, false, false},
                          {"production_by_class_and_product", false, false, true},
                          {"production_unclassified", false, true, false},
                          {"production_by_product", false, true, true},
                          {"production_material_use", true, false, false}};
    for (const Case &c : cases)
        expectGolden(QString::fromLatin1(c.name), production(c.materialUse, c.unclassified, c.byProduct));
}

TEST_F(ReportAnalysisGoldenProduction, TwoStaffMembers)
{
    reports::StaffConditions c;
    c.from = QDate(2026, 11, 1);
    c.to = QDate(2026, 11, 30);
    c.staff = {QString(), reports::kAllCodesTo};
    db::TTable lines, report;
    for (db::TTable *t : {&lines, &report})
        t->SetDatabaseName(QStringLiteral("ZEV"));
    lines.SetTableName(QStringLiteral("q73tmp18.DB"));
    report.SetTableName(QStringLiteral("q73tmp19.DB"));
    reports::buildStaffResults(&lines, &report, c, 5);
    expectGolden(QStringLiteral("staff_results"), dump(report));
    // The lines keep their returns in FF5 and the staff's November target.
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT SUM(FF5) AS R, MAX(MHG) AS M, COUNT(*) AS N FROM \"q73tmp18.DB\""));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("R"))->AsFloat(), -200);
    EXPECT_EQ(q.FieldByName(QStringLiteral("M"))->AsFloat(), 1000000);
    EXPECT_EQ(q.FieldByName(QStringLiteral("N"))->AsInteger(), 4);
}

class ReportAnalysisScenarioProductionStaff : public KanFrmHarness {
protected:
    void firm() override
    {
        productionAndStaffFirm(*this, [this](const char *f, const QVariantMap &v) { add(f, v); });
    }
    static void november()
    {
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}});
    }
};

TEST_F(ReportAnalysisScenarioProductionStaff, ProductionLoadsTotalsAndPrintsUnderItsTitle)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanSsn);
        // Printing before a load does nothing.
        f.SpeedButton40Click();
        EXPECT_TRUE(rec->jobs().empty());
        november();
        conditions({{"HCDF", QString()}, {"HCDT", QStringLiteral("ﾝ")}, {"DTES", 0}, {"HCDS", 0}});
        f.SpeedButton41Click(); // material use
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("JDP"))->AsInteger(), 1);
        f.BitBtn9Click();
        EXPECT_EQ(f.DBGrid9->DataSource(), f.SSeisan);
        QStringList codes;
        for (f.TSeisan->First(); !f.TSeisan->Eof(); f.TSeisan->Next())
            codes << f.TSeisan->FieldByName(QStringLiteral("HCD"))->AsString();
        EXPECT_EQ(codes, (QStringList{"Z1", "", ""}));
        acceptPrintDialog();
        f.SpeedButton40Click();
        ASSERT_EQ(rec->jobs().size(), 1u);
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("TITLE"))->AsString(), QStringLiteral("【材料使用一覧】"));

        // Product production by classification: the footer sums the lines only.
        f.SpeedButton42Click();
        f.BitBtn9Click();
        EXPECT_EQ(UKanFrm::FooterTable->FieldByName(QStringLiteral("GF1"))->AsFloat(), 15); // 2 + 4 + 3 + 1 + 5
        acceptPrintDialog();
        f.SpeedButton40Click();
        ASSERT_EQ(rec->jobs().size(), 2u);
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("TITLE"))->AsString(), QStringLiteral("【生産一覧】"));
        expectGolden(QStringLiteral("production_print"), lastPrintText());

        // "分類なし" disables the range and shows "商品別".
        conditions({{"DTES", 1}});
        f.DispH();
        EXPECT_FALSE(f.DBEdit36->Enabled());
        EXPECT_TRUE(f.DBCheckBox17->isVisibleTo(&f));
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// Consecutive one-month periods: each ends the day before the next one starts, and the next
// one starts on the same day of the month, or on the 1st when its month lacks that day.
TEST_F(ReportAnalysisScenarioProductionStaff, StaffPeriodsNeitherShareNorSkipADay)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanTan);
        struct Case {
            QDate start, end;
        };
        const Case cases[] = {{QDate(2004, 1, 30), QDate(2004, 2, 29)}, {QDate(2004, 1, 31), QDate(2004, 2, 29)},
                              {QDate(2003, 1, 31), QDate(2003, 2, 28)}, {QDate(2003, 1, 29), QDate(2003, 2, 28)},
                              {QDate(2004, 1, 29), QDate(2004, 2, 28)}, {QDate(2004, 3, 31), QDate(2004, 4, 30)},
                              {QDate(2004, 3, 1), QDate(2004, 3, 31)},  {QDate(2026, 12, 15), QDate(2027, 1, 14)},
                              {QDate(2026, 12, 31), QDate(2027, 1, 30)}};
        for (const Case &c : cases) {
            f.Pickers[23]->SetDate(dateToDateTime(c.start));
            f.DateTimePicker23Exit();
            EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("DTET"))->AsDateTime(), dateToDateTime(c.end)) << c.start.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(f.Pickers[24]->AsQDate(), c.end) << c.start.toString(Qt::ISODate).toStdString();
        }
    });
}

TEST_F(ReportAnalysisScenarioProductionStaff, StaffMonthTargetsColoursAndPrint)
{
    runKanFrm([&](TKanFrm &f) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, zev::test::kWorkDeadlineMs) || f.isActiveWindow()) << "the window never became active";
        showPage(f, f.KanTan);
        // Leaving the start: one month from it.
        f.Pickers[23]->SetDate(dateToDateTime(QDate(2027, 3, 10)));
        f.DateTimePicker23Exit();
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("DTET"))->AsDateTime(), dateToDateTime(QDate(2027, 4, 9)));
        EXPECT_EQ(f.Pickers[24]->AsQDate(), QDate(2027, 4, 9));
        conditions({{"JTCF", QString()}, {"JTCT", QStringLiteral("ﾝ")}});
        f.BitBtn11Click(); // March: S01's target MG03 (no sales then: nothing listed)
        EXPECT_EQ(f.TTanjsk->RecordCount(), 0);

        f.Pickers[23]->SetDate(dateToDateTime(QDate(2026, 11, 1)));
        f.DateTimePicker23Exit();
        f.BitBtn11Click();
        EXPECT_EQ(f.DBGrid11->DataSource(), f.STanJsk);
        EXPECT_EQ(f.TTanjsk->FieldByName(QStringLiteral("ATR"))->AsInteger(), reports::StaffTotalRow); // on the last row
        f.TTanjsk->First();
        EXPECT_EQ(f.TTanjsk->FieldByName(QStringLiteral("MHG"))->AsFloat(), 1000000);

        // Subtotals white on gray, the grand total white on black, customer rows as the grid draws them.
        QApplication::processEvents();
        const QImage shot = f.DBGrid11->viewport()->grab().toImage();
        const auto colour = [&](int row) {
            const QRect cell = f.DBGrid11->visualRect(f.DBGrid11->model()->index(row, 1));
            return shot.pixelColor(cell.left() + 2, cell.top() + 2);
        };
        EXPECT_EQ(colour(4), QColor(0x80, 0x80, 0x80)); // S01's subtotal
        EXPECT_EQ(colour(11), QColor(Qt::black));       // the grand total
        EXPECT_NE(colour(1), QColor(0x80, 0x80, 0x80));

        acceptPrintDialog();
        f.SpeedButton59Click();
        ASSERT_EQ(rec->jobs().size(), 1u);
        expectGolden(QStringLiteral("staff_print"), lastPrintText());
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
