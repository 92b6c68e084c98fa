// The accounts-payable page: the month, the list of each payee kind on the receivables engine
// with the payables side, numbering from the notice counter, the history it writes, and a
// payee whose history row another session holds.
#include "ListChainCheck.h"
#include "PaymentsFixture.h"

#include "closing/JournalFile.h"
#include "core/data/SequenceNumbers.h"
#include "platform/ini/IniFile.h"
#include "platform/db/USession.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/USpeedButton.h"
#include "support/TableDump.h"

#include <QFile>

using namespace zev;
using namespace zev::ui;

namespace {

class SihPayablesTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        companyTaxRate(10);
    }
    void settings(const QString &payments, int yearChange = 0, int listAll = 0)
    {
        calendarMonths = payments == QStringLiteral("月末");
        writeSettings(QStringLiteral("Q7SihFrm.ini"),
                      QStringLiteral("[支払ﾌｫｰﾑ]\n買掛出金集計=%1\n買掛年度替り=%2\nSKRead=%3\n")
                          .arg(payments)
                          .arg(yearChange)
                          .arg(listAll));
    }
    // An outsourcer (its own paying party) with tax class, rounding unit and mode, the opening
    // date and balance of its payables and its closing day.
    void outsourcer(const QString &code, int taxClass = 1, int unit = 0, int mode = 0, const QDate &opened = {},
                    double opening = 0, int closingDay = 99)
    {
        QVariantList v{"SME", closingDay, "ZKB", taxClass, "SSU2", unit, "HSR2", mode, "SUK", opening};
        if (opened.isValid())
            v << "SUD" << opened;
        payee("gai", code, code, v);
    }
    // A purchase slip of kind 2 (outsourcing) or 0; class 1 credit, 0 cash; lines of amounts,
    // an "非" line marked by a negative entry.
    void purchase(int id, const QString &code, const QDate &d, double net, double tax, int salesClass = 1,
                  int kind = 2, QList<double> exemptLines = {})
    {
        auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
        append(*headers, {"DID", id, kind == 2 ? "GCD" : "SCD", code, "DTE", dateToDateTime(d), "DP1", 2, "DP2", 1,
                          "DP3", kind, "DP4", salesClass, "DUK", net, "DSZ", tax, "DGK", net + tax});
        auto lines = openTable(QStringLiteral("q72sdmdt.DB"));
        for (double x : exemptLines)
            append(*lines, {"DID", id, "KIN", x, "ZKB", QStringLiteral("非")});
    }
    void payment(int nno, const QString &code, const QDate &d, double cash, double bill = 0)
    {
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        append(*t, {"NNO", nno, "STCD", code, "DTE", dateToDateTime(d), "DP3", 2, "GNK", cash, "TNK", bill, "NKK",
                    cash + bill});
    }
    // A month's row as a list without movement writes it: the balance brought in and left.
    void historyRow(const QString &code, const QDate &from, const QDate &to, double number, double balance)
    {
        auto t = openTable(QStringLiteral("q72kkkdt.DB"));
        append(*t, {"STCD", code, "SNO", number, "DTE", dateToDateTime(to), "DTF", dateToDateTime(from), "DTT",
                    dateToDateTime(to), "ZSK", balance, "KKZ", balance, "KSK", balance});
    }
    void openPage(double number = 0)
    {
        open();
        showPage(form->SihKkk);
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
        c.Post();
    }
    // The outsourcers' month of `month` built; then the chain of the page's range, where its
    // months are calendar months (the check counts a month's payments by calendar month, not by
    // a payee's own closing day).
    void build(const QDate &month)
    {
        form->DateTimePicker5->SetQDate(month);
        form->DateTimePicker5Exit();
        form->BitBtn2->click();
        if (calendarMonths)
            test::expectPayablesPageChain(true, month, std::nullopt, chainSales);
    }
    bool calendarMonths = false;
    test::ListChainSales chainSales = test::ListChainSales::FromSlips;
    QString list(const char *field)
    {
        QStringList out;
        db::TTable &t = *form->TKaikake;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(QStringLiteral("STCD"))->AsString() + u'=' + t.FieldByName(QLatin1String(field))->AsString();
        return out.join(u' ');
    }
    void buildOpeningBalances(int yearChange)
    {
        settings(QStringLiteral("月末"), yearChange);
        outsourcer(QStringLiteral("H1"), 1, 0, 0, {2023, 1, 1}, 100);
        outsourcer(QStringLiteral("H2"), 1, 0, 0, {2024, 1, 15}, 800); // opened before the period
        outsourcer(QStringLiteral("H3"), 1, 0, 0, {}, 700);
        outsourcer(QStringLiteral("H4"), 1, 0, 0, {2024, 5, 1}, 900);
        historyRow(QStringLiteral("H1"), {2024, 3, 1}, {2024, 3, 31}, 4, 4000);
        if (yearChange == 1) // April as built: March's balance and April's credit purchase
            historyRow(QStringLiteral("H1"), {2024, 4, 1}, {2024, 4, 30}, 5, 4220);
        historyRow(QStringLiteral("H2"), {2024, 4, 1}, {2024, 4, 29}, 4, 3000);
        // April's list was built: H5 owed nothing then and moved no more.
        outsourcer(QStringLiteral("H5"), 1, 0, 0, {2024, 1, 15});
        historyRow(QStringLiteral("H5"), {2024, 4, 1}, {2024, 4, 30}, 6, 0);
        purchase(1, QStringLiteral("H1"), {2024, 4, 10}, 200, 20);
        purchase(2, QStringLiteral("H1"), {2024, 4, 11}, 30, 3, 0); // a cash slip between: paid, never owed
        for (int i = 1; i <= 4; ++i)
            purchase(10 + i, QStringLiteral("H%1").arg(i), {2024, 5, 5}, 100, 10);
        purchase(9, QStringLiteral("H4"), {2024, 4, 10}, 50, 5);
        openPage(4);
        // The list of the month from the history as it stands (the page builds a month only
        // once the months before it are settled).
        db::TTable &c = conditions();
        form->Kaikake(c.FieldByName(QStringLiteral("TCDF"))->AsString(), c.FieldByName(QStringLiteral("TCDT"))->AsString(),
                      {2024, 5, 1}, {2024, 5, 31});
    }
    QString history(const char *field)
    {
        auto t = openTable(QStringLiteral("q72kkkdt.DB"));
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName(QStringLiteral("STCD"))->AsString() + u'@' +
                       dateTimeToDate(t->FieldByName(QStringLiteral("DTF"))->AsDateTime()).toString(QStringLiteral("MM")) +
                       u'=' + t->FieldByName(QLatin1String(field))->AsString();
        out.sort();
        return out.join(u' ');
    }
};

TEST_F(SihPayablesTest, TheMonthPickerSetsTheCalendarMonth)
{
    settings(QStringLiteral("月末"), 1);
    openPage();
    EXPECT_TRUE(form->CheckBox6->isVisibleTo(form.get()));
    form->DateTimePicker5->SetQDate(QDate(2024, 2, 10));
    form->DateTimePicker5Exit();
    db::TTable &c = conditions();
    EXPECT_EQ(dateTimeToDate(c.FieldByName(QStringLiteral("SDTF"))->AsDateTime()), QDate(2024, 2, 1));
    EXPECT_EQ(dateTimeToDate(c.FieldByName(QStringLiteral("SDTT"))->AsDateTime()), QDate(2024, 2, 29));
    EXPECT_EQ(dateTimeToDate(c.FieldByName(QStringLiteral("DTE"))->AsDateTime()), QDate(2024, 2, 29));
    EXPECT_EQ(form->DateTimePicker5->AsQDate(), QDate(2024, 2, 1));
}

// After a notice run of a closing period (12/16 - 1/15) the page shows the month the period
// starts in, and builds that month: the history row is December's, numbered on.
TEST_F(SihPayablesTest, TheListBuildsTheMonthItShows)
{
    settings(QStringLiteral("月末"));
    outsourcer(QStringLiteral("G1"), 1, 0, 0, {}, 0, 15);
    purchase(1, QStringLiteral("G1"), {2026, 12, 10}, 1000, 100);
    purchase(2, QStringLiteral("G1"), {2027, 1, 10}, 2000, 200);
    nextDocumentNumber(QStringLiteral("支払通知No."), 255); // the last notice issued
    open();
    showPage(form->SihSih);
    db::TTable &c = conditions();
    c.Edit();
    c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(test::day(2026, 12, 16));
    c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(test::day(2027, 1, 15));
    c.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(test::day(2027, 1, 15));
    c.FieldByName(QStringLiteral("SNO"))->SetAsFloat(255);
    c.Post();
    showPage(form->SihKkk);
    ASSERT_EQ(form->DateTimePicker5->AsQDate(), QDate(2026, 12, 1)); // "月度" 2026/12
    form->BitBtn2->click();
    auto history = openTable(QStringLiteral("q72kkkdt.DB"));
    ASSERT_EQ(history->RecordCount(), 1);
    EXPECT_EQ(dateTimeToDate(history->FieldByName(QStringLiteral("DTF"))->AsDateTime()), QDate(2026, 12, 1));
    EXPECT_EQ(dateTimeToDate(history->FieldByName(QStringLiteral("DTT"))->AsDateTime()), QDate(2026, 12, 31));
    EXPECT_EQ(history->FieldByName(QStringLiteral("SNO"))->AsFloat(), 256);
    EXPECT_EQ(list("DUG"), QStringLiteral("G1=1000")); // December's purchase, not January's
    EXPECT_EQ(form->DateTimePicker5->AsQDate(), QDate(2026, 12, 1));
    test::expectListChain(test::payablesChain(true), QString(), QStringLiteral("ZZZZZ"), {2026, 12, 31});
}

TEST_F(SihPayablesTest, NumbersFollowTheNoticeCounterAboveTheCurrentNumber)
{
    settings(QStringLiteral("月末"));
    outsourcer(QStringLiteral("G1"));
    outsourcer(QStringLiteral("G2"));
    purchase(1, QStringLiteral("G1"), {2024, 5, 10}, 1000, 100);
    purchase(2, QStringLiteral("G2"), {2024, 5, 11}, 2000, 200);
    purchase(3, QStringLiteral("S9"), {2024, 5, 12}, 3000, 300, 1, 0); // a supplier's: not on this list
    openPage(0);
    build({2024, 5, 15});
    // An empty history: numbers from the counter too, never one twice.
    EXPECT_EQ(list("SNO"), QStringLiteral("G1=1 G2=2"));
    EXPECT_EQ(history("SNO"), QStringLiteral("G1@05=1 G2@05=2"));
    build({2024, 6, 15});
    EXPECT_EQ(list("SNO"), QStringLiteral("G1=3 G2=4"));
    EXPECT_EQ(lastDocumentNumber(QStringLiteral("支払通知No.")), 4);
    build({2024, 6, 15}); // the same month again: one row each, the same numbers
    EXPECT_EQ(list("SNO"), QStringLiteral("G1=3 G2=4"));
    EXPECT_EQ(history("SNO"), QStringLiteral("G1@05=1 G1@06=3 G2@05=2 G2@06=4"));
    EXPECT_EQ(conditions().FieldByName(QStringLiteral("SNO"))->AsFloat(), 4);
    EXPECT_EQ(list("ZSK"), QStringLiteral("G1=1100 G2=2200")); // May's end is June's start
    // May after June: June is built again after it, keeping its numbers.
    ui.clear();
    ui.answer(mrYes);
    build({2024, 5, 15});
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2024/05/01～2024/05/31 の買掛一覧を作ると、その後の "
                                                     "2024/06/01～2024/06/30 の買掛一覧も順に作り直します。\n作りますか？")});
    EXPECT_EQ(history("SNO"), QStringLiteral("G1@05=1 G1@06=3 G2@05=2 G2@06=4"));
    EXPECT_EQ(list("SNO"), QStringLiteral("G1=1 G2=2"));
}

TEST_F(SihPayablesTest, AmountsTaxPerPeriodAndRounding)
{
    settings(QStringLiteral("月末"));
    outsourcer(QStringLiteral("R1"), 2, 20, 2); // per period, hundreds, up
    outsourcer(QStringLiteral("R2"), 2, 0, 0);  // per period, with a tax-exempt line
    outsourcer(QStringLiteral("R3"), 1);
    chainSales = test::ListChainSales::AsListed; // R1, R2: tax on the month's purchases, rounded
    purchase(1, QStringLiteral("R1"), {2024, 5, 3}, 12345, 0);
    purchase(2, QStringLiteral("R2"), {2024, 5, 3}, 10000, 0, 1, 2, {2000});
    purchase(3, QStringLiteral("R3"), {2024, 5, 3}, 1000, 100);
    purchase(4, QStringLiteral("R3"), {2024, 5, 4}, 500, 50, 0); // cash: not among the period's purchases
    payment(1, QStringLiteral("R3"), {2024, 5, 20}, 300, 200);
    openPage(10);
    build({2024, 5, 1});
    EXPECT_EQ(list("DUG"), QStringLiteral("R1=12400 R2=10000 R3=1000"));
    EXPECT_EQ(list("SZG"), QStringLiteral("R1=1300 R2=800 R3=100"));
    EXPECT_EQ(list("GNG"), QStringLiteral("R1=0 R2=0 R3=300"));
    EXPECT_EQ(list("TNG"), QStringLiteral("R1=0 R2=0 R3=200"));
    EXPECT_EQ(list("NKG"), QStringLiteral("R1=0 R2=0 R3=500"));
    EXPECT_EQ(list("KSK"), QStringLiteral("R1=13700 R2=10800 R3=600"));
    EXPECT_EQ(list("DCT"), QStringLiteral("R1=1 R2=1 R3=1"));
    EXPECT_EQ(list("DTE"), QStringLiteral("R1=2024/05/31 R2=2024/05/31 R3=2024/05/31"));
}

TEST_F(SihPayablesTest, PaymentsOfEachPayeesOwnClosingPeriod)
{
    settings(QStringLiteral("締日"));
    outsourcer(QStringLiteral("C20"), 1, 0, 0, {}, 0, 20);
    outsourcer(QStringLiteral("C99"), 1, 0, 0, {}, 0, 99);
    // Each payment a power of ten, so the total tells which counted.
    int n = 0;
    double amount = 1;
    for (const QDate &d : {QDate(2024, 4, 20), QDate(2024, 4, 21), QDate(2024, 5, 20), QDate(2024, 5, 21)}) {
        payment(++n, QStringLiteral("C20"), d, amount);
        amount *= 10;
    }
    for (const QDate &d : {QDate(2024, 4, 30), QDate(2024, 5, 1), QDate(2024, 5, 31)}) {
        payment(++n, QStringLiteral("C99"), d, amount);
        amount *= 10;
    }
    openPage(1);
    build({2024, 4, 1});
    EXPECT_EQ(list("NKG"), QStringLiteral("C20=1 C99=10000"));
    build({2024, 5, 1});
    EXPECT_EQ(list("NKG"), QStringLiteral("C20=110 C99=1100000"));
}

// Four payees' opening balances under "買掛年度替り" 0 or 1 after April's list: H1 with history
// rows of March (and of April with the key 1) and purchases in April, H2 with a row ending two
// days before May, H3 without history or opening date, H4 opened on May's first day with
// purchases before it.
TEST_F(SihPayablesTest, TheLatestEarlierHistoryRowAndThePurchasesBetween)
{
    buildOpeningBalances(0);
    EXPECT_EQ(list("ZSK"), QStringLiteral("H1=4000 H2=3000 H3=700 H4=0"));
    EXPECT_EQ(list("KZK"), QStringLiteral("H1=4220 H2=3000 H3=700 H4=55"));
    EXPECT_EQ(list("ZST"), QStringLiteral("H1=2024/03/31 H2=2024/04/29 H3=2024/04/30 H4="));
}

TEST_F(SihPayablesTest, AtTheYearChangeOnlyARowEndingTheDayBeforeCounts)
{
    buildOpeningBalances(1);
    EXPECT_EQ(list("ZSK"), QStringLiteral("H1=4220 H2=800 H3=700 H4=0"));
    EXPECT_EQ(list("KZK"), QStringLiteral("H1=4220 H2=800 H3=700 H4=55"));
    EXPECT_EQ(list("ZST"), QStringLiteral("H1=2024/04/30 H2=2024/04/30 H3=2024/04/30 H4="));
}

TEST_F(SihPayablesTest, SKRead2ListsPayeesWithoutMovementAndSuppliersHaveTheirOwnList)
{
    settings(QStringLiteral("月末"), 0, 2);
    outsourcer(QStringLiteral("G1"));
    outsourcer(QStringLiteral("G2"));
    payee("sis", QStringLiteral("S1"), QStringLiteral("S1"), {"SME", 99, "ZKB", 1});
    purchase(1, QStringLiteral("G1"), {2024, 5, 10}, 1000, 100);
    purchase(2, QStringLiteral("S1"), {2024, 5, 10}, 700, 70, 1, 0);
    openPage(1);
    build({2024, 5, 1});
    EXPECT_EQ(list("DUG"), QStringLiteral("G1=1000 G2=0"));
    form->SpeedButton31->Click(); // 仕入
    form->BitBtn2->click();
    EXPECT_EQ(list("DUG"), QStringLiteral("S1=700"));
    test::expectListChain(test::payablesChain(false), QString(), QStringLiteral("ZZZZZ"), {2024, 5, 31});
}

// The list and the history of a small month equal their goldens and what an independent sum
// of the fixture's own figures gives.
TEST_F(SihPayablesTest, TheListAndItsHistoryEqualTheGoldensAndTheOracle)
{
    settings(QStringLiteral("月末"));
    struct Payee {
        const char *code;
        double opening;             // history row of April
        QList<double> purchases;    // credit, May, tax 10 %
        QList<double> payments;     // May
    };
    const Payee payees[] = {{"G01", 5000, {1000, 2500}, {3000}},
                            {"G02", 0, {4000}, {}},
                            {"G03", 1200, {}, {1200}},
                            {"G04", -300, {800}, {500, 100}}};
    int id = 0, nno = 0;
    for (const Payee &p : payees) {
        const QString code = QString::fromLatin1(p.code);
        // April's list as built: the payee opened at the end of March with the balance.
        outsourcer(code, 1, 0, 0, p.opening != 0 ? QDate(2024, 3, 31) : QDate(), p.opening);
        if (p.opening != 0)
            historyRow(code, {2024, 4, 1}, {2024, 4, 30}, 7, p.opening);
        for (double a : p.purchases) {
            ++id;
            purchase(id, code, {2024, 5, 3 + id}, a, a / 10);
        }
        for (double a : p.payments) {
            ++nno;
            payment(nno, code, {2024, 5, 20 + nno}, a);
        }
    }
    openPage(7);
    build({2024, 5, 9});
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    db::TTable &t = *form->TKaikake;
    for (const Payee &p : payees) {
        ASSERT_TRUE(t.Locate(QStringLiteral("STCD"), QString::fromLatin1(p.code))) << p.code;
        double bought = 0, paid = 0;
        for (double a : p.purchases)
            bought += a;
        for (double a : p.payments)
            paid += a;
        EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("ZSK"))->AsFloat(), p.opening) << p.code;
        EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("NKG"))->AsFloat(), paid) << p.code;
        EXPECT_NEAR(t.FieldByName(QStringLiteral("SKG"))->AsFloat(), bought * 1.1, 1e-6) << p.code;
        EXPECT_NEAR(t.FieldByName(QStringLiteral("KSK"))->AsFloat(), p.opening - paid + bought * 1.1, 1e-6) << p.code;
    }
    auto history = openTable(QStringLiteral("q72kkkdt.DB"));
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("q73tmp14-payables.txt"),
                           test::dumpTable(t) + QStringLiteral("----\n") +
                               test::dumpTable(*history, {QStringLiteral("DID")}));
}

TEST_F(SihPayablesTest, AHistoryRowHeldElsewhereLeavesThatPayeeAndEndsTheBuild)
{
    settings(QStringLiteral("月末"));
    outsourcer(QStringLiteral("G1"));
    outsourcer(QStringLiteral("G2"));
    outsourcer(QStringLiteral("G3"));
    for (int i = 1; i <= 3; ++i)
        purchase(i, QStringLiteral("G%1").arg(i), {2024, 5, 10}, 1000 * i, 100 * i);
    openPage(1);
    build({2024, 5, 1});
    ASSERT_EQ(history("KSK"), QStringLiteral("G1@05=1100 G2@05=2200 G3@05=3300"));
    purchase(4, QStringLiteral("G1"), {2024, 5, 11}, 10, 1);
    purchase(5, QStringLiteral("G2"), {2024, 5, 11}, 10, 1);
    purchase(6, QStringLiteral("G3"), {2024, 5, 11}, 10, 1);
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q72kkkdt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("STCD"), QStringLiteral("G2")));
    held->Edit();
    ui.clear();
    form->BitBtn2->click();
    EXPECT_EQ(history("KSK"), QStringLiteral("G1@05=1111 G2@05=2200 G3@05=3300"));
    EXPECT_FALSE(ui.texts().isEmpty());
    held->Cancel();
    build({2024, 5, 1}); // the row released: the month is whole again
    EXPECT_EQ(history("KSK"), QStringLiteral("G1@05=1111 G2@05=2211 G3@05=3311"));
}

// The journal's account pairs of the payments side ship with the defaults the writer falls
// back on, so an administrator finds them in the settings file.
TEST_F(SihPayablesTest, TheShippedJournalKeysAreThePaymentDefaults)
{
    QFile shipped(QStringLiteral(ZEV_DATA_DIR "/Q7SeiFrm.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    programFolder.write(QStringLiteral("Q7SeiFrm.ini"), shipped.readAll());
    const ini::IniFile settings(QStringLiteral("Q7SeiFrm.ini"));
    const closing::JournalSide side = closing::paymentJournalSide();
    ASSERT_EQ(side.defaults.size(), 15u);
    for (const auto &[key, pair] : side.defaults)
        EXPECT_EQ(settings.ReadString(QString::fromUtf8(closing::kJournalSection), key, QString()), pair)
            << key.toStdString();
}

} // namespace
