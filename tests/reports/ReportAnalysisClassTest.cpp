// Sales and purchases by classification: the rows of the first-byte groups and their shares
// from rows the test gives, every level and purchase mode built from a small firm against
// golden dumps, and both pages through the window (mode buttons, loads, prints).
#include "KanFrmHarness.h"

#include "platform/ui/UDBGrid.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "reports/ClassTotals.h"

namespace zev::test {
namespace {

using reports::ListRow;

ListRow classRow(const QString &code, double qty, double kin = 0)
{
    return {{"BUC", code}, {"BUN", code}, {"SQTY", qty}, {"SWHG", 0.0}, {"SHEI", 0.0}, {"SKIN", kin}, {"KSH1", 0}, {"KSH2", 0},
            {"KSH3", 0}, {"KSH4", 0}};
}

QVariant classAt(const ListRow &r, const char *column) { return r.value(QString::fromLatin1(column)); }

TEST(ReportAnalysisFiguresClass, FirstByteGroupsSubtotalsAndShares)
{
    // "A1" and "A2" share their first byte, "B1" does not; a full-width code groups by its lead byte.
    const std::vector<ListRow> rows =
        reports::classRows({classRow("A1", 1, 100), classRow("A2", 1, -100), classRow("B1", 1), classRow("あ1", 3), classRow("あ2", 0)});
    QStringList shape;
    for (const ListRow &r : rows)
        shape << (classAt(r, "BUN").toString().contains(QStringLiteral("小  計")) ? QStringLiteral("S")
                  : classAt(r, "BUC").toString().startsWith(QLatin1Char('-'))     ? QStringLiteral("-")
                  : classAt(r, "BUN").toString().contains(QStringLiteral("合  計")) ? QStringLiteral("T")
                                                                               : classAt(r, "BUC").toString());
    EXPECT_EQ(shape.join(QLatin1Char(' ')), QStringLiteral("A1 A2 S - B1 S - あ1 あ2 S - T"));
    EXPECT_EQ(classAt(rows[2], "SQTY").toDouble(), 2);
    EXPECT_EQ(classAt(rows[11], "SQTY").toDouble(), 6);
    // Shares of 6: 1 → 16.67, 3 → 50, the group of 2 → 33.33, the total 100.
    EXPECT_EQ(classAt(rows[0], "KSH1").toDouble(), 16.67);
    EXPECT_EQ(classAt(rows[7], "KSH1").toDouble(), 50);
    EXPECT_EQ(classAt(rows[2], "KSH1").toDouble(), 33.33);
    EXPECT_EQ(classAt(rows[11], "KSH1").toDouble(), 100);
    // A value of 0 keeps the statement's 0; the rule gets no share.
    EXPECT_EQ(classAt(rows[8], "KSH1").toDouble(), 0);
    EXPECT_FALSE(rows[3].contains(QStringLiteral("KSH1")));
    // Amounts 100 and −100: a grand sum of 0, so no amount share is written.
    EXPECT_EQ(classAt(rows[0], "KSH4").toDouble(), 0);
    EXPECT_FALSE(rows[11].contains(QStringLiteral("KSH4")));
    // 2 of 3 → 66.67, 1 of 3 → 33.33.
    const std::vector<ListRow> thirds = reports::classRows({classRow("A1", 2), classRow("B1", 1)});
    EXPECT_EQ(classAt(thirds[0], "KSH1").toDouble(), 66.67);
    EXPECT_EQ(classAt(thirds[3], "KSH1").toDouble(), 33.33);
    // Nothing: a subtotal, a rule, a total, all 0.
    EXPECT_EQ(reports::classRows({}).size(), 3u);
    // A level outside 0 to 2 gives no statement.
    reports::ClassConditions c;
    c.level = 3;
    EXPECT_FALSE(reports::classStatement(c).has_value());
}

// Classifications A1, A2, B1 on all three levels; products and a material carrying them in
// different places, one product without any; sales and purchases of each kind in November.
void classFirm(const std::function<void(const char *, const QVariantMap &)> &add)
{
    for (const char *file : {"q70bu1dt.DB", "q70bu2dt.DB", "q70bu3dt.DB"})
        for (const char *code : {"A1", "A2", "B1"})
            add(file, {{"BUC", code}, {"BUN", QStringLiteral("分類") + QString::fromLatin1(code)}});
    add("q70bu1dt.DB", {{"BUC", "A'9"}, {"BUN", QStringLiteral("引用符")}});
    struct Item {
        const char *file, *code, *bu1, *bu2, *bu3;
        double weight, area;
    };
    const Item items[] = {{"q71shndt.DB", "H1", "A1", "A2", "B1", 2, 3}, {"q71shndt.DB", "H2", "A2", "B1", "A1", 1, 0},
                          {"q71shndt.DB", "H3", "B1", "", "A2", 0, 1},   {"q71shndt.DB", "H4", "", "", "", 1, 1},
                          {"q71shndt.DB", "H5", "A'9", "", "", 1, 1},     {"q71zirdt.DB", "H1", "B1", "A1", "A1", 5, 5}};
    for (const Item &i : items)
        add(i.file, {{"HCD", i.code}, {"NAM", QString::fromLatin1(i.code)}, {"BU1", i.bu1}, {"BU2", i.bu2}, {"BU3", i.bu3},
                     {"WHG", i.weight}, {"HEI", i.area}});
    const auto slip = [&](const char *header, const char *lines, double did, const QDate &date, int dp3,
                          std::vector<std::pair<const char *, double>> rows) {
        add(header, {{"DID", did}, {"DNO", did}, {"DTE", date}, {"DP3", dp3}});
        double mid = did * 100;
        for (const auto &[code, qty] : rows)
            add(lines, {{"DID", did}, {"MID", ++mid}, {"HCD", code}, {"QTY", qty}, {"KIN", qty * 100}});
    };
    const QDate nov(2026, 11, 10);
    slip("q72udhdt.DB", "q72udmdt.DB", 1, nov, 0, {{"H1", 2}, {"H2", 1}, {"H3", 3}, {"H4", 9}, {"H5", 1}});
    slip("q72udhdt.DB", "q72udmdt.DB", 2, QDate(2026, 12, 1), 0, {{"H1", 50}}); // after the period
    slip("q72sdhdt.DB", "q72sdmdt.DB", 11, nov, 0, {{"H1", 4}, {"H3", 1}});   // products
    slip("q72sdhdt.DB", "q72sdmdt.DB", 12, nov, 1, {{"H1", 7}});              // materials
    slip("q72sdhdt.DB", "q72sdmdt.DB", 13, nov, 2, {{"H2", 6}, {"H1", 1}});   // outsourcing
}

class ReportAnalysisGoldenClass : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        classFirm([this](const char *f, const QVariantMap &v) { add(f, v); });
    }
    QString totals(reports::ClassConditions c)
    {
        c.from = QDate(2026, 11, 1);
        c.to = QDate(2026, 11, 30);
        if (c.codes.to.isEmpty())
            c.codes = {QString(), reports::kAllCodesTo};
        db::TTable list;
        list.SetDatabaseName(QStringLiteral("ZEV"));
        list.SetTableName(QStringLiteral("q73tmp10.DB"));
        reports::buildClassTotals(&list, c);
        return dump(list);
    }
};

TEST_F(ReportAnalysisGoldenClass, EveryLevelOfBothPagesAndEveryPurchaseMode)
{
    struct Case {
        const char *name;
        reports::ClassSource source;
        int level;
        bool outsourcing, materials;
    };
    using S = reports::ClassSource;
    const Case cases[] = {{"class_sales_level1", S::Sales, 0, false, false},         {"class_sales_level2", S::Sales, 1, false, false},
                          {"class_sales_level3", S::Sales, 2, false, false},         {"class_purchases_level1", S::Purchases, 0, false, false},
                          {"class_purchases_level2", S::Purchases, 1, false, false}, {"class_purchases_level3", S::Purchases, 2, false, false},
                          {"class_materials_level1", S::Purchases, 0, false, true},  {"class_outsourcing_level1", S::Purchases, 0, true, false},
                          {"class_outsourcing_materials", S::Purchases, 0, true, true}};
    for (const Case &k : cases) {
        reports::ClassConditions c;
        c.source = k.source;
        c.level = k.level;
        c.outsourcing = k.outsourcing;
        c.materials = k.materials;
        expectGolden(QString::fromLatin1(k.name), totals(c));
    }
}

TEST_F(ReportAnalysisGoldenClass, CodeRangesAreBound)
{
    reports::ClassConditions c;
    c.codes = {QStringLiteral("A'9"), QStringLiteral("A'9")}; // a quote is a character of the code
    const QString quoted = totals(c);
    EXPECT_TRUE(quoted.contains(QStringLiteral("引用符"))) << quoted.toStdString();
    EXPECT_FALSE(quoted.contains(QStringLiteral("分類A1")));
    c.codes = {QStringLiteral("A2"), QStringLiteral("B9")};
    const QString range = totals(c);
    EXPECT_TRUE(range.contains(QStringLiteral("分類A2")));
    EXPECT_FALSE(range.contains(QStringLiteral("分類A1")));
    c.codes = {QString(), QStringLiteral("")};
    c.codes.to = QStringLiteral(" "); // an end below every code selects nothing
    EXPECT_FALSE(totals(c).contains(QStringLiteral("分類")));
}

class ReportAnalysisScenarioClass : public KanFrmHarness {
protected:
    void firm() override
    {
        classFirm([this](const char *f, const QVariantMap &v) { add(f, v); });
    }
    static void toPage(TKanFrm &f, ui::TTabSheet *page)
    {
        showPage(f, page);
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"HCDF", QString()}, {"HCDT", QStringLiteral("ﾝ")}});
    }
};

TEST_F(ReportAnalysisScenarioClass, BothPagesLoadSwitchAndPrint)
{
    runKanFrm([&](TKanFrm &f) {
        toPage(f, f.KanBun);
        conditions({{"JDP", 1}});
        f.BitBtn7Click();
        EXPECT_EQ(f.DBGrid7->DataSource(), f.SBunsyu);
        acceptPrintDialog();
        f.SpeedButton15Click();
        ASSERT_EQ(rec->jobs().size(), 1u);
        expectGolden(QStringLiteral("class_sales_print"), lastPrintText());

        toPage(f, f.KanSbu);
        conditions({{"JDP", 2}});
        f.SpeedButton49->SetDown(true);
        f.SpeedButton49Click();
        f.SpeedButton47->SetDown(true);
        f.SpeedButton47Click(); // outsourcing: the master buttons hidden, the level back to 分類①
        EXPECT_FALSE(f.SpeedButton48->isVisibleTo(&f));
        EXPECT_FALSE(f.SpeedButton49->isVisibleTo(&f));
        EXPECT_EQ(UKanFrm::HTable->FieldByName(QStringLiteral("JDP"))->AsInteger(), 0);
        f.BitBtn10Click(); // outsourced lines joined to the material master: H1 only
        QStringList codes;
        for (f.TBunsyu->First(); !f.TBunsyu->Eof(); f.TBunsyu->Next())
            codes << f.TBunsyu->FieldByName(QStringLiteral("BUC"))->AsString();
        EXPECT_EQ(codes.first(), QStringLiteral("B1"));
        f.SpeedButton46->SetDown(true);
        f.SpeedButton46Click();
        EXPECT_TRUE(f.SpeedButton48->isVisibleTo(&f));
        f.SpeedButton48->SetDown(true);
        f.SpeedButton48Click();
        f.BitBtn10Click();
        acceptPrintDialog();
        f.SpeedButton45Click();
        ASSERT_EQ(rec->jobs().size(), 2u);
        expectGolden(QStringLiteral("class_purchases_print"), lastPrintText());
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
