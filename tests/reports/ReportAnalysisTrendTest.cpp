// The monthly trend: the period pickers' rules, the ratios, every kind with and without
// comparison against golden dumps, and the page through the window (captions, prints).
#include "KanFrmHarness.h"

#include "platform/db/UQuery.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "reports/ListTable.h"
#include "reports/MonthlyTrend.h"

#include <stdexcept>

namespace zev::test {
namespace {

TEST(ReportTrendPeriods, PickerRules)
{
    const reports::TrendPeriod p = reports::trendStartPicked(QDate(2003, 4, 15));
    EXPECT_EQ(p.from, QDate(2003, 4, 1));
    EXPECT_EQ(p.to, QDate(2004, 3, 31));
    EXPECT_EQ(p.compareFrom, QDate(2002, 4, 1));
    EXPECT_EQ(p.compareTo, QDate(2003, 3, 31));
    // An end before the start: a year from the start less a day.
    const reports::TrendPeriod before = reports::trendEndPicked(p, QDate(2003, 1, 10));
    EXPECT_EQ(before.to, QDate(2004, 3, 31));
    EXPECT_EQ(before.from, p.from);
    // Any later end is taken as picked; the comparison end follows a year earlier.
    const reports::TrendPeriod june = reports::trendEndPicked(p, QDate(2004, 6, 30));
    EXPECT_EQ(june.to, QDate(2004, 6, 30));
    EXPECT_EQ(june.compareTo, QDate(2003, 6, 30));
    EXPECT_EQ(june.compareFrom, p.compareFrom);
    const reports::TrendPeriod other = reports::trendCompareStartPicked(p, QDate(2000, 7, 9));
    EXPECT_EQ(other.compareFrom, QDate(2000, 7, 1));
    EXPECT_EQ(other.compareTo, QDate(2001, 6, 30));
    const std::array<QDate, 12> m = reports::trendMonths(QDate(2003, 4, 15));
    EXPECT_EQ(m[0], QDate(2003, 4, 1));
    EXPECT_EQ(m[11], QDate(2004, 3, 1));
}

TEST(ReportAnalysisFiguresTrend, Ratios)
{
    struct Case {
        double value, comparison, ratio;
    };
    const Case cases[] = {{150, 200, 75}, {1, 3, 33}, {2, 3, 67}, {1, 200, 1}, {-1, 200, -1}, {5, 0, 0}, {0, 0, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(reports::trendRatio(c.value, c.comparison), c.ratio) << c.value << '/' << c.comparison;
}

// Three customers in two areas (one area under two names), products with and without
// classifications, sales in the window from April 2026, in the year before and after it.
void trendFirm(const std::function<void(const char *, const QVariantMap &)> &add)
{
    add("q71tokdt.DB", {{"TCD", "C001"}, {"NAM", QStringLiteral("青山商事")}, {"CBC", "K1"}, {"CBN", QStringLiteral("関東")}});
    add("q71tokdt.DB", {{"TCD", "C002"}, {"NAM", QStringLiteral("木村工業")}, {"CBC", "K1"}, {"CBN", QStringLiteral("関東地方")}});
    add("q71tokdt.DB", {{"TCD", "C003"}, {"NAM", QStringLiteral("山田屋")}, {"CBC", "K2"}, {"CBN", QStringLiteral("関西")}});
    add("q71shndt.DB", {{"HCD", "H1"}, {"NAM", QStringLiteral("りんご")}, {"KIK", QStringLiteral("大")}, {"BU1", "A1"}, {"BU2", "X1"}, {"BU3", "Y1"}});
    add("q71shndt.DB", {{"HCD", "H2"}, {"NAM", QStringLiteral("みかん")}, {"BU1", "A2"}, {"BU2", "X1"}, {"BU3", "Y2"}});
    add("q71shndt.DB", {{"HCD", "H3"}, {"NAM", QStringLiteral("ばなな")}, {"KIK", QStringLiteral("房")}});
    for (const char *code : {"A1", "A2", "B1"})
        add("q70bu1dt.DB", {{"BUC", code}, {"BUN", QStringLiteral("分類") + QString::fromLatin1(code)}});
    add("q70bu2dt.DB", {{"BUC", "X1"}, {"BUN", QStringLiteral("二の一")}});
    add("q70bu3dt.DB", {{"BUC", "Y1"}, {"BUN", QStringLiteral("三の一")}});
    add("q70bu3dt.DB", {{"BUC", "Y2"}, {"BUN", QStringLiteral("三の二")}});
    double did = 0;
    const auto sale = [&](const char *customer, const QDate &date, int dp2, std::vector<std::pair<const char *, double>> lines) {
        ++did;
        add("q72udhdt.DB", {{"DID", did}, {"DNO", did}, {"DTE", date}, {"TCD", customer}, {"DP2", dp2}});
        double mid = did * 100;
        for (const auto &[code, kin] : lines)
            add("q72udmdt.DB", {{"DID", did}, {"MID", ++mid}, {"HCD", code}, {"QTY", 1}, {"KIN", kin}});
    };
    sale("C001", QDate(2026, 4, 5), 0, {{"H1", 100}, {"H3", 50}});
    sale("C001", QDate(2026, 6, 10), 2, {{"H2", 200}}); // later shipment: in the months, not in the total
    sale("C002", QDate(2026, 5, 1), 0, {{"H1", 300}});
    sale("C003", QDate(2027, 3, 31), 0, {{"H2", 70}});
    sale("C003", QDate(2027, 4, 1), 0, {{"H2", 999}});   // after the window
    sale("C001", QDate(2025, 4, 20), 0, {{"H1", 80}});   // the year before
    sale("C002", QDate(2025, 5, 2), 2, {{"H1", 600}});
    sale("C009", QDate(2026, 4, 9), 0, {{"H1", 5}});     // no such customer
}

reports::TrendConditions trendYear(int kind, bool compare)
{
    reports::TrendConditions c;
    const reports::TrendPeriod p = reports::trendStartPicked(QDate(2026, 4, 1));
    c.from = p.from;
    c.to = p.to;
    c.compareFrom = p.compareFrom;
    c.compareTo = p.compareTo;
    c.compare = compare;
    c.kind = kind;
    c.customer = c.product = c.classification = {QStringLiteral("00000"), QStringLiteral("ZZZZZ")};
    c.classification = {QString(), QStringLiteral("ZZZZZ")};
    c.area = {QString(), QStringLiteral("ZZZZZ")};
    return c;
}

class ReportAnalysisGoldenTrend : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        trendFirm([this](const char *f, const QVariantMap &v) { add(f, v); });
        list.SetDatabaseName(QStringLiteral("ZEV"));
        list.SetTableName(QStringLiteral("q73tmp11.DB"));
    }
    QString trend(const reports::TrendConditions &c)
    {
        reports::buildTrend(&list, c, reports::trendClasses(&list));
        return dump(list);
    }
    db::TTable list;
};

TEST_F(ReportAnalysisGoldenTrend, EveryKindWithAndWithoutComparison)
{
    for (int kind = 0; kind <= 5; ++kind)
        for (bool compare : {false, true})
            expectGolden(QStringLiteral("trend_kind%1%2").arg(kind).arg(compare ? QStringLiteral("_compare") : QString()),
                         trend(trendYear(kind, compare)));
}

TEST_F(ReportAnalysisGoldenTrend, TotalsMonthsBreakdownAndRanges)
{
    // Customers: C001's total leaves the later shipment out, its June keeps it.
    trend(trendYear(reports::TrendCustomer, false));
    list.First();
    EXPECT_EQ(list.FieldByName(QStringLiteral("COD"))->AsString(), QStringLiteral("C001"));
    EXPECT_EQ(list.FieldByName(QStringLiteral("GKN"))->AsFloat(), 150);
    EXPECT_EQ(list.FieldByName(QStringLiteral("MKN3"))->AsFloat(), 200);
    // Breakdown: A1 100, A2 200 (later shipments count), B1 none; slots 4 to 10 repeat B1.
    EXPECT_EQ(list.FieldByName(QStringLiteral("BUN1"))->AsFloat(), 100);
    EXPECT_EQ(list.FieldByName(QStringLiteral("BUN2"))->AsFloat(), 200);
    EXPECT_EQ(list.FieldByName(QStringLiteral("BUC10"))->AsString(), QStringLiteral("分類B1"));
    list.Last();
    EXPECT_EQ(list.FieldByName(QStringLiteral("NAM"))->AsString(), reports::kTrendTotalName);
    EXPECT_EQ(list.FieldByName(QStringLiteral("GKN"))->AsFloat(), 520);

    // An end of 30 June 2027: the total runs to June, the months stay April to March.
    reports::TrendConditions c = trendYear(reports::TrendCustomer, false);
    c.to = QDate(2027, 6, 30);
    trend(c);
    list.Last();
    EXPECT_EQ(list.FieldByName(QStringLiteral("GKN"))->AsFloat(), 520 + 999);
    EXPECT_EQ(list.FieldByName(QStringLiteral("MKN12"))->AsFloat(), 70);

    // Product kind: "00000" leaves products without classification 1 out, an empty start admits them.
    c = trendYear(reports::TrendProduct, false);
    c.classification = {QStringLiteral("00000"), QStringLiteral("ZZZZZ")};
    EXPECT_FALSE(trend(c).contains(QStringLiteral("ばなな")));
    c.classification = {QString(), QStringLiteral("ZZZZZ")};
    EXPECT_TRUE(trend(c).contains(QStringLiteral("ばなな 房")));
    // A code with a quote is a code, nothing more.
    c.customer = {QStringLiteral("C'1"), QStringLiteral("C'1")};
    trend(c);
    EXPECT_EQ(list.RecordCount(), 1); // the total row alone
}

TEST_F(ReportAnalysisGoldenTrend, ALineOfAnUnknownProductCountsInNoClassification)
{
    // C002 buys 300 of H1 (A1) in May; a second May slip adds 40 of a product the master lacks
    // and 60 of H3, which has no classification 1.
    add("q72udhdt.DB", {{"DID", 50}, {"DNO", 50}, {"DTE", QDate(2026, 5, 20)}, {"TCD", "C002"}, {"DP2", 0}});
    add("q72udmdt.DB", {{"DID", 50}, {"MID", 5001}, {"HCD", "H9"}, {"QTY", 1}, {"KIN", 40}});
    add("q72udmdt.DB", {{"DID", 50}, {"MID", 5002}, {"HCD", "H3"}, {"QTY", 1}, {"KIN", 60}});
    // The row, its total and its breakdown A1, A2, B1. The area K1's first row holds C001
    // (its name), whose total leaves out C002's slips; the breakdown is K1's, both customers'.
    const struct {
        int kind, row;
        double total, a1, a2, b1;
    } cases[] = {
        {reports::TrendCustomer, 1, 300 + 40 + 60, 300, 0, 0},
        {reports::TrendArea, 0, 150, 100 + 300, 200, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.kind);
        trend(trendYear(k.kind, false));
        list.First();
        list.MoveBy(k.row);
        EXPECT_EQ(list.FieldByName(QStringLiteral("GKN"))->AsFloat(), k.total);
        EXPECT_EQ(list.FieldByName(QStringLiteral("BUN1"))->AsFloat(), k.a1);
        EXPECT_EQ(list.FieldByName(QStringLiteral("BUN2"))->AsFloat(), k.a2);
        EXPECT_EQ(list.FieldByName(QStringLiteral("BUN3"))->AsFloat(), k.b1);
    }
}

TEST_F(ReportAnalysisGoldenTrend, AFailedLoadKeepsThePreviousTable)
{
    const QString before = trend(trendYear(reports::TrendCustomer, false));
    // An engine error after some rows were written: all of the load is rolled back.
    EXPECT_ANY_THROW(reports::loadListTables({&list}, [&] {
        reports::appendListRows(&list, {{{QStringLiteral("NAM"), QStringLiteral("x")}}});
        throw std::runtime_error("engine");
    }));
    reports::setListFilter(&list);
    EXPECT_EQ(dump(list), before);
}

class ReportAnalysisScenarioTrend : public KanFrmHarness {
protected:
    void firm() override
    {
        trendFirm([this](const char *f, const QVariantMap &v) { add(f, v); });
    }
    static void toTrendPage(TKanFrm &f, bool compare)
    {
        showPage(f, f.KanUgs);
        f.Pickers[15]->SetDate(dateToDateTime(QDate(2026, 4, 15)));
        f.DateTimePicker15Exit();
        conditions({{"DTES", compare ? 1 : 0}, {"JDP", 0}, {"TCDF", "00000"}, {"TCDT", "ZZZZZ"}});
    }
    static QString caption(TKanFrm &f, const char *field)
    {
        ui::TColumn *c = f.DBGrid8->FindColumn(QString::fromLatin1(field));
        return c ? c->TitleCaption() : QString();
    }
};

TEST_F(ReportAnalysisScenarioTrend, LoadCaptionsAndPrints)
{
    runKanFrm([&](TKanFrm &f) {
        toTrendPage(f, false);
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("DTET"))->AsDateTime(), dateToDateTime(QDate(2027, 3, 31)));
        EXPECT_EQ(f.Pickers[18]->AsQDate(), QDate(2026, 3, 31));
        f.BitBtn8Click();
        EXPECT_EQ(f.DBGrid8->DataSource(), f.SGetsui);
        EXPECT_EQ(caption(f, "MKN1"), QStringLiteral("04 月"));
        EXPECT_EQ(caption(f, "MKN12"), QStringLiteral("03 月"));
        EXPECT_EQ(caption(f, "BUN1"), QStringLiteral("分類A1"));
        acceptPrintDialog();
        f.SpeedButton38Click();
        ASSERT_EQ(rec->jobs().size(), 1u);
        expectGolden(QStringLiteral("trend_print"), lastPrintText());

        conditions({{"DTES", 1}});
        f.BitBtn8Click();
        EXPECT_EQ(caption(f, "MKN1"), QStringLiteral("04-04 月"));
        // The first row (a comparison row) keeps the window's month of the row below.
        f.TGetsui->First();
        EXPECT_EQ(f.TGetsui->FieldByName(QStringLiteral("MTH21"))->AsDateTime(), dateToDateTime(QDate(2026, 4, 1)));
        acceptPrintDialog();
        f.SpeedButton38Click();
        ASSERT_EQ(rec->jobs().size(), 2u);
        expectGolden(QStringLiteral("trend_print_compare"), lastPrintText());
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(ReportAnalysisScenarioTrend, CaptionsOfAnEmptyTableOneRowAndFewColumns)
{
    runKanFrm([&](TKanFrm &f) {
        toTrendPage(f, true);
        // Nothing sold: an empty table; the captions stay as the settings give them.
        conditions({{"TCDF", "X"}, {"TCDT", "X"}});
        f.BitBtn8Click();
        EXPECT_EQ(f.TGetsui->RecordCount(), 0);
        EXPECT_EQ(caption(f, "MKN1"), QStringLiteral("1月"));
        // One group: a comparison row and its group row; C003 alone with comparison.
        conditions({{"TCDF", "C003"}, {"TCDT", "C003"}});
        f.BitBtn8Click();
        EXPECT_EQ(f.TGetsui->RecordCount(), 2);
        EXPECT_EQ(caption(f, "MKN1"), QStringLiteral("04-04 月"));
        // The last row alone below: it captions from itself and writes nothing.
        f.TGetsui->Last();
        f.GridSet3();
        EXPECT_EQ(caption(f, "MKN2"), QStringLiteral("05-05 月"));
        // More positions in the section than columns in the grid: nothing read past the last.
        f.IniGT1->WriteInteger(QStringLiteral("売上月次"), QStringLiteral("FieldCount"), 40);
        f.GridSet3();
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
