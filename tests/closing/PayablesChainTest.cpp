// The payables list (買掛一覧) on a new demo folder with the shipped settings, through the
// payments window as the menu opens it: the page's own month whatever period the notice page
// set, months missing for the range built first on the clerk's word (also when the range has
// no list at all), later months built again after a month is rebuilt, each row dated its own
// month's end. After every build the history is one chain of months per payee as the purchase
// and payment tables give it, and the list prints the sum of its month's rows.
#include "ClerkInput.h"
#include "ListChainCheck.h"
#include "SihMenuHarness.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/USpeedButton.h"
#include "support/TempFolder.h"

using namespace zev;
using namespace zev::ui;
using test::expectListChain;
using test::payablesChain;

namespace {

const QDate kPayablesToday(2026, 12, 17);

class PayablesChainTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        useDemoFolder(demo.path(), kPayablesToday, true);
    }
    // A date typed into a picker, which is then left.
    static void pick(TSihFrm &s, TDateTimePicker *picker, const QDate &d)
    {
        test::focusIn(s, picker);
        ui::testing::typeText(picker, d.toString(QStringLiteral("yyyy/MM/dd")));
        ui::testing::pressKey(picker, Qt::Key_Tab);
        ui::testing::processEvents();
    }
    // A code typed over the range edit's text (none: the edit emptied), then Enter.
    static void typeRange(TSihFrm &s, TDBEdit *edit, const QString &text)
    {
        test::focusIn(s, edit);
        edit->selectAll();
        ui::testing::pressKey(edit, Qt::Key_Delete);
        if (!text.isEmpty())
            ui::testing::typeText(edit, text);
        ui::testing::pressKey(edit, Qt::Key_Return);
        ui::testing::processEvents();
    }
    // 買掛一覧 of the kind: the month picked and 読込み, with the answers given.
    void readList(TSihFrm &s, bool outsourcers, const QDate &month, std::initializer_list<int> answers = {})
    {
        test::clickTab(s.PageControl1, s.SihKkk);
        test::click(outsourcers ? s.SpeedButton30 : s.SpeedButton31);
        pick(s, s.DateTimePicker5, month);
        ui.clear();
        for (int a : answers)
            ui.answer(a);
        test::click(s.BitBtn2);
    }
    // 印刷 of the list; the total it printed.
    double printList(TSihFrm &s)
    {
        const size_t before = rec->jobs().size();
        acceptPrintDialog();
        test::click(s.SpeedButton24);
        const std::optional<double> total = test::printedListTotal(*rec, before);
        EXPECT_TRUE(total.has_value()) << ui.texts().join(u'|').toStdString();
        return total.value_or(-1);
    }
    QString rangeFrom() const { return DatSih->TSHL->FieldByName(QStringLiteral("TCDF"))->AsString(); }
    QString rangeTo() const { return DatSih->TSHL->FieldByName(QStringLiteral("TCDT"))->AsString(); }
    // After a build of the month of `through`: the chain of the page's range and kind, and the
    // list's print (an empty list prints nothing: its month holds no row).
    void expectChain(TSihFrm &s, bool outsourcers, const QDate &through)
    {
        test::expectPayablesPageChain(outsourcers, through, s.TKaikake->IsEmpty() ? 0.0 : printList(s));
    }
    // The questions and messages shown, one text.
    std::string asked() const { return ui.texts().join(u'|').toStdString(); }
    static std::string joined(const QStringList &texts) { return texts.join(u'|').toStdString(); }
    QMap<double, QString> historyRows()
    {
        return test::rowsById(*openTable(QStringLiteral("q72kkkdt.DB")), {"STCD", "DTF", "DTT", "DTE", "ZSK", "NKG", "SKG", "KSK"});
    }
    // The history rows of the month: count and the sum of their balances.
    static std::pair<int, double> monthRows(const QDate &from) { return test::listMonthRows(payablesChain(true), from); }
    // An outsourcer paying for itself without a balance, opened at November's end (none: without
    // an opening date).
    void newOutsourcer(const QString &code, const QDate &opened = {2026, 11, 30})
    {
        QVariantList fields{"NAM", QStringLiteral("新規") + code, "SME", 99, "ZKB", 1};
        if (opened.isValid())
            fields << "SUD" << dateToDateTime(opened);
        payee("gai", code, code, fields);
    }
    // December, January and February of every outsourcer built in order, asking nothing (G0002
    // buys in February: every month holds rows).
    void buildDecemberToFebruary(TSihFrm &s)
    {
        purchase(QStringLiteral("G0002"), true, {2027, 2, 5}, 110000, 11000);
        for (const QDate &month : {QDate(2026, 12, 1), QDate(2027, 1, 1), QDate(2027, 2, 1)}) {
            readList(s, true, month);
            ASSERT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        }
    }
    void purchase(const QString &code, bool outsourced, const QDate &d, double net, double tax)
    {
        auto t = openTable(QStringLiteral("q72sdhdt.DB"));
        const double id = 96000 + t->RecordCount();
        append(*t, {"DID", id, "DNO", id, outsourced ? "GCD" : "SCD", code, "DTE", dateToDateTime(d), "DP1", 2, "DP2", 1,
                    "DP3", outsourced ? 2 : 0, "DP4", 1, "DUK", net, "DSZ", tax, "DGK", net + tax});
    }
    void payment(const QString &code, bool outsourced, const QDate &d, double amount)
    {
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        const double nno = 97000 + t->RecordCount();
        append(*t, {"DID", nno, "NNO", nno, "STCD", code, "DTE", dateToDateTime(d), "DP3", outsourced ? 2 : 0, "GNK", amount,
                    "NKK", amount, "KCG", "1"});
    }

    test::TempFolder demo;
    TodayOverride today{kPayablesToday};
};

// The notice page set to closing day 20 from 2026/11/21 and read: the payables page shows
// November, its own month; 読込み builds November as it stood, asks nothing, keeps every other
// month, and prints November's list.
TEST_F(PayablesChainTest, TheListIsOfThePagesOwnMonthNotThePeriodTheNoticePageSet)
{
    const QMap<double, QString> before = historyRows();
    runFromMenu([&](TSihFrm &s) {
        test::clickTab(s.PageControl1, s.SihSih);
        test::click(s.SpeedButton17); // 外注
        test::typeAndEnter(s, s.DBEdit15, QStringLiteral("20"));
        pick(s, s.DateTimePicker2, {2026, 11, 21});
        test::click(s.BitBtn1);
        ASSERT_EQ(dateTimeToDate(DatSih->TSHL->FieldByName(QStringLiteral("SDTT"))->AsDateTime()), QDate(2026, 12, 20));
        test::clickTab(s.PageControl1, s.SihKkk);
        test::click(s.SpeedButton30);
        EXPECT_EQ(s.DateTimePicker5->AsQDate(), QDate(2026, 11, 1));
        ui.clear();
        test::click(s.BitBtn2);
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(historyRows(), before);
        expectChain(s, true, {2026, 11, 30});
        EXPECT_TRUE(printedSince(rec->jobs().size() - 1).contains(QStringLiteral("\n2026/11/01\n～\n2026/11/30\n")));
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// January of the outsourcers with December missing: "yes" builds December first, its rows
// (G0002's and G0003's, who paid what they owed) dated December's end, never January's.
TEST_F(PayablesChainTest, MonthsBuiltFirstAreDatedTheirOwnMonthsEnd)
{
    runFromMenu([&](TSihFrm &s) {
        readList(s, true, {2027, 1, 1}, {mrYes});
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2026/12/31 の買掛一覧がありません（前の買掛一覧は "
                                                         "2026/11/30 までです）。\n先にその月の買掛一覧を作りますか？")});
        int december = 0;
        for (const QString &row : test::rowsById(*openTable(QStringLiteral("q72kkkdt.DB")), {"STCD", "DTT", "DTE"})) {
            EXPECT_EQ(row.section(u' ', 1, 1), row.section(u' ', 2, 2)) << row.toStdString();
            december += row.section(u' ', 1, 1) == QLatin1String("2026/12/31") &&
                        (row.startsWith(QLatin1String("G0002 ")) || row.startsWith(QLatin1String("G0003 ")));
        }
        EXPECT_EQ(december, 2);
        expectChain(s, true, {2027, 1, 31});
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// The suppliers' December and January; a late December payment and December built again: January
// is named and built again after it. A new outsourcer with a December purchase and no list:
// January of its range offers December first, then January of every outsourcer builds on.
TEST_F(PayablesChainTest, ARebuiltMonthsLaterMonthsAndARangeWithoutAList)
{
    newOutsourcer(QStringLiteral("G0901"));
    purchase(QStringLiteral("G0901"), true, {2026, 12, 9}, 110455, 11045);
    runFromMenu([&](TSihFrm &s) {
        readList(s, false, {2026, 12, 1});
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        expectChain(s, false, {2026, 12, 31});
        readList(s, false, {2027, 1, 1});
        expectChain(s, false, {2027, 1, 31});

        payment(QStringLiteral("S0001"), false, {2026, 12, 28}, 15000);
        readList(s, false, {2026, 12, 1}, {mrYes});
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2026/12/31 の買掛一覧を作ると、その後の "
                                                         "2027/01/01～2027/01/31 の買掛一覧も順に作り直します。\n作りますか？")});
        expectChain(s, false, {2026, 12, 31});
        expectListChain(payablesChain(false), QString(), QStringLiteral("ﾝ"), {2027, 1, 31});

        // The new outsourcer's range.
        test::clickTab(s.PageControl1, s.SihKkk);
        const QString codeTo = DatSih->TSHL->FieldByName(QStringLiteral("TCDT"))->AsString();
        typeRange(s, s.DBEdit19, QStringLiteral("G0901"));
        typeRange(s, s.DBEdit20, QStringLiteral("G0901"));
        readList(s, true, {2027, 1, 1}, {mrYes});
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2026/12/31 の買掛一覧がありません。\n"
                                                         "先にその月の買掛一覧を作りますか？")});
        expectChain(s, true, {2027, 1, 31});
        ASSERT_TRUE(s.TKaikake->Locate(QStringLiteral("STCD"), QStringLiteral("G0901")));
        EXPECT_EQ(s.TKaikake->FieldByName(QStringLiteral("KSK"))->AsFloat(), 121500);

        // Every outsourcer's January: December is missing for the others, built first.
        typeRange(s, s.DBEdit19, QString());
        typeRange(s, s.DBEdit20, codeTo);
        readList(s, true, {2027, 1, 1}, {mrYes});
        EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
        expectChain(s, true, {2027, 1, 31});
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// The outsourcers' December to February built; three new outsourcers with a December purchase
// of 249,601 each and a payment of 100,000 to G0902. January of their range offers December
// first and names February, which exists for the others: "no" to February changes nothing;
// "yes" builds December, January and February for them, so February lists the 648,803 owed to
// them beside the others.
TEST_F(PayablesChainTest, AMonthBuiltForARangeBuildsTheLaterMonthsThatExistForOthers)
{
    for (const QString &code : {QStringLiteral("G0901"), QStringLiteral("G0902"), QStringLiteral("G0903")})
        newOutsourcer(code);
    runFromMenu([&](TSihFrm &s) {
        buildDecemberToFebruary(s);
        const auto [rows, owed] = monthRows({2027, 2, 1});
        for (const QString &code : {QStringLiteral("G0901"), QStringLiteral("G0902"), QStringLiteral("G0903")})
            purchase(code, true, {2026, 12, 10}, 226910, 22691);
        payment(QStringLiteral("G0902"), true, {2026, 12, 28}, 100000);
        typeRange(s, s.DBEdit19, QStringLiteral("G0901"));
        typeRange(s, s.DBEdit20, QStringLiteral("G0906"));
        const QString december = QStringLiteral("2026/12/01～2026/12/31 の買掛一覧がありません。\n先にその月の買掛一覧を作りますか？");
        const QString february = QStringLiteral("2027/01/01～2027/01/31 の買掛一覧を作ると、その後の "
                                                "2027/02/01～2027/02/28 の買掛一覧も順に作り直します。\n作りますか？");

        const QMap<double, QString> before = historyRows();
        readList(s, true, {2027, 1, 1}, {mrYes, mrNo});
        EXPECT_EQ(asked(), joined({december, february, QStringLiteral("2027/01/01～2027/01/31 の買掛一覧は作りませんでした。")}));
        EXPECT_TRUE(historyRows() == before);

        readList(s, true, {2027, 1, 1}, {mrYes, mrYes});
        EXPECT_EQ(asked(), joined({december, february}));
        expectChain(s, true, {2027, 1, 31}); // January's list on the page
        expectListChain(payablesChain(true), rangeFrom(), rangeTo(), {2027, 2, 28});
        expectListChain(payablesChain(true), QString(), QStringLiteral("ﾝ"), {2027, 2, 28});
        EXPECT_EQ(monthRows({2027, 2, 1}), (std::pair{rows + 3, owed + 3 * 249601 - 100000}));
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// The outsourcers' December to February built; two new outsourcers with a December purchase of
// 249,601 and a February payment of 49,601, no list yet, one opened at November's end and one
// without an opening date. March of their range offers December to February first, though
// January holds nothing of theirs: each gets a row in every month from December on.
TEST_F(PayablesChainTest, AMonthWithoutMovementDoesNotEndTheWalkBack)
{
    newOutsourcer(QStringLiteral("G0904"));
    newOutsourcer(QStringLiteral("G0905"), QDate());
    runFromMenu([&](TSihFrm &s) {
        buildDecemberToFebruary(s);
        const QDate months[] = {{2026, 12, 1}, {2027, 1, 1}, {2027, 2, 1}};
        std::vector<int> rows;
        for (const QDate &month : months)
            rows.push_back(monthRows(month).first);
        for (const QString &code : {QStringLiteral("G0904"), QStringLiteral("G0905")}) {
            purchase(code, true, {2026, 12, 10}, 226910, 22691);
            payment(code, true, {2027, 2, 10}, 49601);
        }
        typeRange(s, s.DBEdit19, QStringLiteral("G0904"));
        typeRange(s, s.DBEdit20, QStringLiteral("G0906"));
        readList(s, true, {2027, 3, 1}, {mrYes});
        EXPECT_EQ(asked(), joined({QStringLiteral("2026/12/01～2027/02/28 の買掛一覧がありません。\n"
                                                         "先にその3か月の買掛一覧を作りますか？")}));
        expectChain(s, true, {2027, 3, 31});
        for (const QString &code : {QStringLiteral("G0904"), QStringLiteral("G0905")}) {
            ASSERT_TRUE(s.TKaikake->Locate(QStringLiteral("STCD"), code));
            EXPECT_EQ(s.TKaikake->FieldByName(QStringLiteral("KSK"))->AsFloat(), 200000) << code.toStdString();
        }
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(monthRows(months[i]).first, rows[i] + 2) << months[i].toString(Qt::ISODate).toStdString();
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

} // namespace
