// The receivables list (売掛一覧) on a new demo folder with the shipped settings, through the
// billing window as a clerk runs it: the page's own month whatever period the invoice page set,
// months missing for some customers of the range built first on the clerk's word (also when the
// range has no list at all), later months built again after a month is rebuilt, each row dated
// its own month's end; and six months built in several orders. After every build the history
// is one chain of months per customer as the slip and receipt tables give it, and the list
// prints the sum of its month's rows.
#include "DemoFolder.h"
#include "ClerkInput.h"
#include "ListChainCheck.h"
#include "SeiFrmHarness.h"

#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipDetailEvents.h"
#include "support/TableDump.h"

using namespace zev;
using test::receivablesChain;

namespace {

const QDate kReceivablesToday(2026, 12, 17);

class ReceivablesChainTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::makeDemoFolder(dataFolder.path(), kReceivablesToday));
        db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
        sys::setProgramFolder(programFolder.path());
        shippedSettings();
        installSlipDetailEvents(); // new history rows take their ids as slip entry gives them
        data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
        prints = std::make_unique<test::RecordedPrints>(dataFolder.path());
        openForm();
    }
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        prints.reset();
        removeSlipDetailEvents();
    }
    // A date typed into a picker, which is then left.
    void pick(ui::TDateTimePicker *picker, const QDate &d)
    {
        test::focusIn(*form, picker);
        ui::testing::typeText(picker, d.toString(QStringLiteral("yyyy/MM/dd")));
        ui::testing::pressKey(picker, Qt::Key_Tab);
        ui::testing::processEvents();
    }
    // 売掛一覧: the month picked and 読込み.
    void readList(const QDate &month)
    {
        test::clickTab(form->PageControl1, form->SeiUkk);
        pick(form->DateTimePicker5, month);
        test::click(form->BitBtn2);
    }
    // 印刷 of the list; the total it printed.
    double printList()
    {
        const size_t before = prints->rec->jobs().size();
        prints->answerOk(ui);
        test::click(form->SpeedButton20);
        const std::optional<double> total = test::printedListTotal(*prints->rec, before);
        EXPECT_TRUE(total.has_value()) << ui.texts().join(u'|').toStdString();
        return total.value_or(-1);
    }
    QString rangeFrom() const { return DatSei->TSSL->FieldByName(QStringLiteral("TCDF"))->AsString(); }
    QString rangeTo() const { return DatSei->TSSL->FieldByName(QStringLiteral("TCDT"))->AsString(); }
    // After a build of the month of `through`: the chain of the page's range, and the list's print.
    void expectChain(const QDate &through)
    {
        test::expectReceivablesPageChain(through, printList());
    }
    // The questions and messages shown, one text.
    std::string asked() const { return ui.texts().join(u'|').toStdString(); }
    static std::string joined(const QStringList &texts) { return texts.join(u'|').toStdString(); }
    // The history rows of the month: count and the sum of their balances.
    static std::pair<int, double> monthRows(const QDate &from) { return test::listMonthRows(receivablesChain(), from); }
    // Every history row by id: code, period, date and balance.
    QMap<double, QString> historyRows()
    {
        return test::rowsById(*openTable(QStringLiteral("q72ukkdt.DB")), {"STCD", "DTF", "DTT", "DTE", "ZSK", "NKG", "SKG", "KSK"});
    }
    // The codes and balances of the list on the page.
    QString listed()
    {
        QStringList out;
        for (form->TUrikake->First(); !form->TUrikake->Eof(); form->TUrikake->Next())
            out << form->TUrikake->FieldByName(QStringLiteral("STCD"))->AsString() + u'=' +
                       form->TUrikake->FieldByName(QStringLiteral("KSK"))->AsString();
        return out.join(u' ');
    }
    // A customer of its own billing without a balance, opened at November's end (none: without
    // an opening date, as the customer window enters it).
    void newCustomer(const QString &code, const QDate &opened = {2026, 11, 30})
    {
        QVariantList fields{"TCD", code, "STCD", code, "NAM", QStringLiteral("新規") + code, "SME", 99, "ZKB", 1};
        if (opened.isValid())
            fields << "SUD" << opened << "SKD" << opened;
        appendTo(QStringLiteral("q71tokdt.DB"), fields);
    }
    // December, January and February built in order for every customer, asking nothing.
    void buildDecemberToFebruary()
    {
        for (const QDate &month : {QDate(2026, 12, 1), QDate(2027, 1, 1), QDate(2027, 2, 1)}) {
            ui.clear();
            readList(month);
            ASSERT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        }
    }
    void setRange(const QString &from, const QString &to)
    {
        test::clickTab(form->PageControl1, form->SeiUkk);
        test::typeAndEnter(*form, form->DBEdit19, from);
        test::typeAndEnter(*form, form->DBEdit20, to);
        ASSERT_EQ(rangeFrom(), from);
        ASSERT_EQ(rangeTo(), to);
    }
    void sale(const QString &customer, const QDate &d, double net, double tax)
    {
        auto t = openTable(QStringLiteral("q72udhdt.DB"));
        const double id = 90000 + t->RecordCount();
        append(*t, {"DID", id, "DNO", id, "TCD", customer, "DTE", d, "DP1", 1, "DP2", 1, "DP4", 1, "DUK", net, "DSZ",
                    tax, "DGK", net + tax});
    }
    void lateReceipt(const QString &customer, const QDate &d, double amount)
    {
        receipt(int(95000 + openTable(QStringLiteral("q72nkndt.DB"))->RecordCount()), customer, d, amount);
    }

    std::unique_ptr<test::RecordedPrints> prints;
    TodayOverride today{kReceivablesToday};
};

// The invoice page set to closing day 20 from 2026/11/21 (to 2026/12/20) and read: the
// receivables page shows November, its own month, in its picker and labels; 読込み builds
// November as it stood (29 customers, 95,444,060), asks nothing and keeps every other month,
// and the print is November's.
TEST_F(ReceivablesChainTest, TheListIsOfThePagesOwnMonthNotThePeriodTheInvoicePageSet)
{
    const QMap<double, QString> before = historyRows();
    ASSERT_EQ(monthRows({2026, 11, 1}), (std::pair{29, 95444060.0}));
    test::typeAndEnter(*form, form->DBEdit15, QStringLiteral("20"));
    pick(form->DateTimePicker2, {2026, 11, 21});
    test::click(form->BitBtn1);
    ASSERT_EQ(dateTimeToDate(DatSei->TSSL->FieldByName(QStringLiteral("SDTT"))->AsDateTime()), QDate(2026, 12, 20));

    test::clickTab(form->PageControl1, form->SeiUkk);
    EXPECT_EQ(form->DateTimePicker5->AsQDate(), QDate(2026, 11, 1));
    EXPECT_EQ(form->Label82->Caption(), QStringLiteral("2026/11/01"));
    EXPECT_EQ(form->Label100->Caption(), QStringLiteral("2026/11/30"));
    ui.clear();
    test::click(form->BitBtn2);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(historyRows(), before);
    expectChain({2026, 11, 30});
    QStringList heading;
    ASSERT_FALSE(prints->rec->jobs().empty());
    for (const printer::Mark &m : prints->rec->jobs().back().pages.front())
        if (m.kind == printer::Mark::Text && heading.size() < 5)
            heading << m.text;
    EXPECT_EQ(heading.mid(1, 3), (QStringList{QStringLiteral("2026/11/01"), QStringLiteral("～"), QStringLiteral("2026/11/30")}))
        << heading.join(u' ').toStdString();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// N0002 sells in January only. December and January built (23 customers in January); a late
// December receipt of T0001, and December built again: January, which exists, is named and
// built again after it, keeping all 23. February then carries every balance (115,642,127 owed
// by the customers besides N0002): no customer drops off the list or the history.
TEST_F(ReceivablesChainTest, RebuildingAMonthBuildsTheLaterMonthsAgainSoNoCustomerDropsOff)
{
    newCustomer(QStringLiteral("N0002"));
    sale(QStringLiteral("N0002"), {2027, 1, 12}, 30000, 3000);
    ui.clear();
    readList({2026, 12, 1});
    expectChain({2026, 12, 31});
    readList({2027, 1, 1});
    expectChain({2027, 1, 31});
    EXPECT_EQ(monthRows({2027, 1, 1}).first, 23);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();

    lateReceipt(QStringLiteral("T0001"), {2026, 12, 28}, 10000);
    ui.clear();
    ui.answer(ui::mrYes);
    readList({2026, 12, 1});
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2026/12/31 の売掛一覧を作ると、その後の "
                                                     "2027/01/01～2027/01/31 の売掛一覧も順に作り直します。\n作りますか？")});
    expectChain({2026, 12, 31}); // December's list on the page
    EXPECT_EQ(monthRows({2027, 1, 1}).first, 23);

    ui.clear();
    readList({2027, 2, 1});
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    expectChain({2027, 2, 28});
    const auto [rows, owed] = monthRows({2027, 2, 1});
    EXPECT_EQ(rows, 23);
    const test::DemoMonthEndBook book = receivablesChain().book();
    EXPECT_EQ(owed - book.listOwed(QStringLiteral("N0002"), {2027, 2, 28}), 115642127); // the others
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// Six new customers T0041-T0046 with December slips and receipts and no list yet. January of
// the whole range offers to build December first ("no": nothing built). January of their range
// offers the same, though the range has no list at all; "yes" builds December, then January,
// which lists what they owe.
TEST_F(ReceivablesChainTest, ARangeWithNoListYetOffersToBuildItsMissingMonthFirst)
{
    struct Owing {
        const char *code;
        double net, tax, received;
    };
    const Owing owing[] = {{"T0041", 35708, 3570, 0},     {"T0042", 20000, 2000, 4392}, {"T0043", 28516, 2852, 0},
                           {"T0044", 7070, 707, 0},       {"T0045", 37271, 3727, 0},    {"T0046", 10000, 1000, 11000}};
    for (const Owing &o : owing) {
        const QString code = QString::fromLatin1(o.code);
        newCustomer(code);
        sale(code, {2026, 12, 10}, o.net, o.tax);
        if (o.received != 0)
            lateReceipt(code, {2026, 12, 15}, o.received);
    }
    const QMap<double, QString> before = historyRows();
    ui.clear();
    ui.answer(ui::mrNo);
    readList({2027, 1, 1});
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("2026/12/01～2026/12/31 の売掛一覧がありません（前の売掛一覧は "
                                                      "2026/11/30 までです）。\n先にその月の売掛一覧を作りますか？"),
                                       QStringLiteral("前の月の売掛一覧がないと、前月残高を繰り越せません。\n"
                                                      "2027/01/01～2027/01/31 の売掛一覧は作りませんでした。")}));
    EXPECT_EQ(historyRows(), before);

    test::typeAndEnter(*form, form->DBEdit19, QStringLiteral("T0041"));
    test::typeAndEnter(*form, form->DBEdit20, QStringLiteral("T0046"));
    ASSERT_EQ(rangeFrom(), QStringLiteral("T0041"));
    ASSERT_EQ(rangeTo(), QStringLiteral("T0046"));
    ui.clear();
    ui.answer(ui::mrYes);
    test::click(form->BitBtn2);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2026/12/31 の売掛一覧がありません。\n"
                                                     "先にその月の売掛一覧を作りますか？")});
    EXPECT_EQ(listed(), QStringLiteral("T0041=39278 T0042=17608 T0043=31368 T0044=7777 T0045=40998"));
    expectChain({2027, 1, 31});
    EXPECT_EQ(monthRows({2026, 12, 1}).first, 6);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// February built with December and January missing: "yes" builds them first, each row dated
// its own month's end (27 and 22 rows), never February's.
TEST_F(ReceivablesChainTest, MonthsBuiltFirstAreDatedTheirOwnMonthsEnd)
{
    ui.clear();
    ui.answer(ui::mrYes);
    readList({2027, 2, 1});
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2026/12/01～2027/01/31 の売掛一覧がありません（前の売掛一覧は "
                                                     "2026/11/30 までです）。\n先にその2か月の売掛一覧を作りますか？")});
    EXPECT_EQ(monthRows({2026, 12, 1}).first + monthRows({2027, 1, 1}).first, 27 + 22);
    const auto dates = test::rowsById(*openTable(QStringLiteral("q72ukkdt.DB")), {"DTT", "DTE"});
    for (const QString &d : dates) {
        EXPECT_EQ(d.section(u' ', 0, 0), d.section(u' ', 1, 1));
    }
    expectChain({2027, 2, 28});
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// December to February built for every customer; three new customers with a
// December sale of 249,601 each and a receipt of 100,000 from T0042. January of their range
// offers December first and names February, which exists for the others: "no" to February
// changes nothing; "yes" builds December, January and February for them, so February lists
// the 648,803 they owe beside the others.
TEST_F(ReceivablesChainTest, AMonthBuiltForARangeBuildsTheLaterMonthsThatExistForOthers)
{
    const QString first = rangeFrom(), last = rangeTo();
    buildDecemberToFebruary();
    const auto [rows, owed] = monthRows({2027, 2, 1});
    for (const QString &code : {QStringLiteral("T0041"), QStringLiteral("T0042"), QStringLiteral("T0043")}) {
        newCustomer(code);
        sale(code, {2026, 12, 10}, 226910, 22691);
    }
    lateReceipt(QStringLiteral("T0042"), {2026, 12, 28}, 100000);
    setRange(QStringLiteral("T0041"), QStringLiteral("T0046"));
    const QString december = QStringLiteral("2026/12/01～2026/12/31 の売掛一覧がありません。\n先にその月の売掛一覧を作りますか？");
    const QString february = QStringLiteral("2027/01/01～2027/01/31 の売掛一覧を作ると、その後の "
                                            "2027/02/01～2027/02/28 の売掛一覧も順に作り直します。\n作りますか？");

    const QMap<double, QString> before = historyRows();
    ui.clear();
    ui.answer(ui::mrYes);
    ui.answer(ui::mrNo);
    readList({2027, 1, 1});
    EXPECT_EQ(asked(), joined({december, february, QStringLiteral("2027/01/01～2027/01/31 の売掛一覧は作りませんでした。")}));
    EXPECT_TRUE(historyRows() == before);

    ui.clear();
    ui.answer(ui::mrYes);
    ui.answer(ui::mrYes);
    readList({2027, 1, 1});
    EXPECT_EQ(asked(), joined({december, february}));
    expectChain({2027, 1, 31}); // January's list on the page
    expectListChain(receivablesChain(), rangeFrom(), rangeTo(), {2027, 2, 28});
    expectListChain(receivablesChain(), first, last, {2027, 2, 28});
    EXPECT_EQ(monthRows({2027, 2, 1}), (std::pair{rows + 3, owed + 3 * 249601 - 100000}));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// December to February built for every customer; two new customers with a December sale of
// 249,601 and a February receipt of 49,601, no list yet, one opened at November's end and one
// without an opening date. March of their range offers December to February first, though
// January holds nothing of theirs: each gets a row in every month from December on.
TEST_F(ReceivablesChainTest, AMonthWithoutMovementDoesNotEndTheWalkBack)
{
    buildDecemberToFebruary();
    const QDate months[] = {{2026, 12, 1}, {2027, 1, 1}, {2027, 2, 1}};
    std::vector<int> rows;
    for (const QDate &month : months)
        rows.push_back(monthRows(month).first);
    for (const auto &[code, opened] : {std::pair{QStringLiteral("T0044"), QDate(2026, 11, 30)},
                                       std::pair{QStringLiteral("T0045"), QDate()}}) {
        newCustomer(code, opened);
        sale(code, {2026, 12, 10}, 226910, 22691);
        lateReceipt(code, {2027, 2, 10}, 49601);
    }
    setRange(QStringLiteral("T0044"), QStringLiteral("T0046"));
    ui.clear();
    ui.answer(ui::mrYes);
    readList({2027, 3, 1});
    EXPECT_EQ(asked(), joined({QStringLiteral("2026/12/01～2027/02/28 の売掛一覧がありません。\n"
                                                     "先にその3か月の売掛一覧を作りますか？")}));
    EXPECT_EQ(listed(), QStringLiteral("T0044=200000 T0045=200000"));
    expectChain({2027, 3, 31});
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(monthRows(months[i]).first, rows[i] + 2) << months[i].toString(Qt::ISODate).toStdString();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

// Six months, December to May, built in order, after a late slip, backwards, one month twice
// after a late receipt, for a range and then the whole range; the chain holds after each.
TEST_F(ReceivablesChainTest, SixMonthsBuiltInSeveralOrdersKeepOneChain)
{
    // Each month's sales and receipts of a few customers, and a customer new in March.
    for (int m = 1; m <= 5; ++m) {
        for (int c = 1; c <= 5; ++c)
            sale(QStringLiteral("T%1").arg(c, 4, 10, QChar(u'0')), {2027, m, 3 + c}, 1000 * c + 10 * m, 100 * c + m);
        lateReceipt(QStringLiteral("T000%1").arg(m), {2027, m, 25}, 3000);
    }
    newCustomer(QStringLiteral("N0003"));
    sale(QStringLiteral("N0003"), {2027, 3, 9}, 5000, 500);
    const QString all = rangeTo();
    int step = 0;
    const auto build = [&](const QDate &month, const QDate &end, int answers, const char *what) {
        SCOPED_TRACE(std::to_string(++step) + " " + what);
        ui.clear();
        for (int i = 0; i < answers; ++i)
            ui.answer(ui::mrYes);
        readList(month);
        EXPECT_EQ(ui.texts().size(), answers) << ui.texts().join(u'|').toStdString();
        expectChain(end);
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
    };
    // In order.
    build({2026, 12, 1}, {2026, 12, 31}, 0, "December");
    build({2027, 1, 1}, {2027, 1, 31}, 0, "January");
    build({2027, 2, 1}, {2027, 2, 28}, 0, "February");
    // A late February slip: March offers to build February again first.
    sale(QStringLiteral("T0003"), {2027, 2, 20}, 7000, 700);
    build({2027, 3, 1}, {2027, 3, 31}, 1, "March after a late February slip");
    // May with April missing, then backwards: April and March again, each building the later
    // months again after it.
    build({2027, 5, 1}, {2027, 5, 31}, 1, "May");
    build({2027, 4, 1}, {2027, 4, 30}, 1, "April again");
    build({2027, 3, 1}, {2027, 3, 31}, 1, "March again");
    // A late January receipt, and January again.
    lateReceipt(QStringLiteral("T0004"), {2027, 1, 30}, 1500);
    build({2027, 1, 1}, {2027, 1, 31}, 1, "January twice");
    // April of a range after a late April slip of a customer in it and one outside it, then of
    // the whole range.
    sale(QStringLiteral("T0002"), {2027, 4, 21}, 800, 80);
    sale(QStringLiteral("T0020"), {2027, 4, 21}, 900, 90);
    test::clickTab(form->PageControl1, form->SeiUkk);
    test::typeAndEnter(*form, form->DBEdit20, QStringLiteral("T0010"));
    build({2027, 4, 1}, {2027, 4, 30}, 1, "April of T0001 to T0010");
    test::typeAndEnter(*form, form->DBEdit20, all);
    build({2027, 4, 1}, {2027, 4, 30}, 1, "April of every customer");
    // June of the range, then of every customer: May, built for all, needs nothing first.
    sale(QStringLiteral("T0001"), {2027, 6, 2}, 600, 60);
    test::typeAndEnter(*form, form->DBEdit20, QStringLiteral("T0010"));
    build({2027, 6, 1}, {2027, 6, 30}, 0, "June of T0001 to T0010");
    test::typeAndEnter(*form, form->DBEdit20, all);
    build({2027, 6, 1}, {2027, 6, 30}, 0, "June of every customer");
}

} // namespace
