// The receivables list through the billing window: the month, the list's amounts, numbers and
// balances, the history it writes and what a rebuild of an earlier month removes.
#include "ClerkInput.h"
#include "ListChainCheck.h"
#include "SeiFrmHarness.h"

#include "closing/Receivables.h"
#include "core/UMenFrm.h"
#include "platform/db/USession.h"
#include "print/PrintCall.h"
#include "core/data/SequenceNumbers.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"

using namespace zev;

namespace {

struct ReceivablesPeriodCase {
    const char *cut;
    bool yearChange;
    QDate chosen, from, to;
};

TEST(ReceivablesPeriod, MonthsAreCalendarMonthsOrRunFromThe21stToThe20th)
{
    const ReceivablesPeriodCase cases[] = {
        {"月末", false, {2000, 2, 10}, {2000, 2, 1}, {2000, 2, 29}},
        {"締日", false, {2000, 3, 5}, {2000, 3, 1}, {2000, 3, 31}},
        {"20日", true, {2000, 12, 5}, {2000, 12, 21}, {2000, 12, 31}},
        {"20日", true, {2001, 1, 25}, {2001, 1, 1}, {2001, 1, 20}},
        {"20日", true, {2000, 3, 1}, {2000, 2, 21}, {2000, 3, 20}},
        {"20日", false, {2000, 12, 5}, {2000, 11, 21}, {2000, 12, 20}},
        {"20日", false, {2001, 1, 25}, {2000, 12, 21}, {2001, 1, 20}},
    };
    for (const ReceivablesPeriodCase &c : cases) {
        const auto [from, to] = closing::receivablesPeriod(c.chosen, QString::fromUtf8(c.cut), c.yearChange);
        EXPECT_EQ(from, c.from) << c.cut << " " << c.chosen.toString().toStdString();
        EXPECT_EQ(to, c.to) << c.cut << " " << c.chosen.toString().toStdString();
    }
}

class ReceivablesTest : public test::SeiFrmHarness {
protected:
    void head(const QString &code, int taxClass = 1, int unit = 0, int mode = 0, const QDate &opened = {},
              double opening = 0, int closingDay = 31)
    {
        QVariantList v{"TCD", code, "STCD", code, "NAM", QStringLiteral("得意先") + code, "SME", closingDay,
                       "ZKB", taxClass, "SSU2", unit, "HSR2", mode, "SUK", opening};
        if (opened.isValid())
            v << "SUD" << opened;
        appendTo(QStringLiteral("q71tokdt.DB"), v);
    }
    void sale(int id, const QString &code, const QDate &d, double net, double tax, int salesClass = 1)
    {
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", id, "TCD", code, "DTE", d, "DP1", 1, "DP2", 1, "DP4",
                                                 salesClass, "DUK", net, "DSZ", tax, "DGK", net + tax});
    }
    void settings(const QString &cut, int yearChange = 0)
    {
        calendarMonths = cut == QStringLiteral("月末");
        writeSettings(QStringLiteral("Q7SeiFrm.ini"),
                      QStringLiteral("[請求ﾌｫｰﾑ]\n売掛入金集計=%1\n売掛年度替り=%2\n").arg(cut).arg(yearChange));
    }
    void open(double number = 0)
    {
        openForm();
        form->PageControl1->SetActivePage(form->SeiUkk);
        DatSei->TSSL->Edit();
        DatSei->TSSL->FieldByName(QStringLiteral("SNO"))->SetAsFloat(number);
        DatSei->TSSL->Post();
    }
    // The month of `month` built; then the chain of the page's range, where its months are
    // calendar months (the check counts a month's receipts by calendar month, not by the 20th or
    // a head's own closing day).
    void build(const QDate &month)
    {
        form->DateTimePicker5->SetQDate(month);
        form->DateTimePicker5Exit();
        form->BitBtn2->click();
        if (calendarMonths)
            test::expectReceivablesPageChain(month, std::nullopt, chainSales);
    }
    bool calendarMonths = false;
    test::ListChainSales chainSales = test::ListChainSales::FromSlips;
    // code → field values of the list.
    QString list(const char *field)
    {
        QStringList out;
        for (form->TUrikake->First(); !form->TUrikake->Eof(); form->TUrikake->Next())
            out << form->TUrikake->FieldByName(QStringLiteral("STCD"))->AsString() + u'=' +
                       form->TUrikake->FieldByName(QLatin1String(field))->AsString();
        return out.join(u' ');
    }
    QString history(const char *field)
    {
        auto t = openTable(QStringLiteral("q72ukkdt.DB"));
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName(QStringLiteral("STCD"))->AsString() + u'@' +
                       dateTimeToDate(t->FieldByName(QStringLiteral("DTF"))->AsDateTime()).toString(QStringLiteral("MM")) +
                       u'=' + t->FieldByName(QLatin1String(field))->AsString();
        out.sort();
        return out.join(u' ');
    }

    std::unique_ptr<TMenFrm> menu; // outlives the window
};

TEST_F(ReceivablesTest, NumbersStartAtTheCurrentNumberThenFollowTheCounterAndAMonthKeepsItsNumbers)
{
    settings(QStringLiteral("月末"));
    head(QStringLiteral("A1"));
    head(QStringLiteral("B2"));
    sale(1, QStringLiteral("A1"), {2000, 1, 10}, 1000, 100);
    sale(2, QStringLiteral("B2"), {2000, 1, 11}, 2000, 200);
    open(0);
    build({2000, 1, 15});
    EXPECT_EQ(list("SNO"), QStringLiteral("A1=1 B2=1")); // the first list: the current number, 0 as 1
    EXPECT_EQ(history("SNO"), QStringLiteral("A1@01=1 B2@01=1"));
    build({2000, 2, 15});
    EXPECT_EQ(list("SNO"), QStringLiteral("A1=2 B2=3"));
    EXPECT_EQ(lastDocumentNumber(QStringLiteral("請求書No.")), 3);
    build({2000, 2, 15});
    EXPECT_EQ(list("SNO"), QStringLiteral("A1=2 B2=3"));
    EXPECT_EQ(history("SNO"), QStringLiteral("A1@01=1 A1@02=2 B2@01=1 B2@02=3"));
    EXPECT_EQ(DatSei->TSSL->FieldByName(QStringLiteral("SNO"))->AsFloat(), 3);
    // Balances carry forward: January's end is February's start.
    EXPECT_EQ(list("ZSK"), QStringLiteral("A1=1100 B2=2200"));
    build({2000, 3, 15});
    // Rebuilding January builds February and March again after it, each keeping its numbers.
    ui.clear();
    ui.answer(ui::mrYes);
    build({2000, 1, 15});
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("2000/01/01～2000/01/31 の売掛一覧を作ると、その後の "
                                                     "2000/02/01～2000/03/31 の売掛一覧も順に作り直します。\n作りますか？")});
    EXPECT_EQ(history("SNO"), QStringLiteral("A1@01=1 A1@02=2 A1@03=4 B2@01=1 B2@02=3 B2@03=5"));
    EXPECT_EQ(list("SNO"), QStringLiteral("A1=1 B2=1")); // January's list on the page
}

TEST_F(ReceivablesTest, ACancelledEarlierPrintIsForgottenByTheHistoryWrite)
{
    settings(QStringLiteral("月末"));
    head(QStringLiteral("A1"));
    sale(1, QStringLiteral("A1"), {2000, 1, 10}, 1000, 100);
    if (!MenFrm)
        menu = std::make_unique<TMenFrm>();
    ui.clear();
    open(1);
    MenFrm->PrintResult = PrintResultCancelled;
    build({2000, 1, 15});
    EXPECT_EQ(MenFrm->PrintResult, 0);
    EXPECT_EQ(history("SNO"), QStringLiteral("A1@01=1"));
}

// The history of a list is written in one commit, customer by customer: a history row held
// elsewhere leaves that customer as it was, keeps the customers before it and ends the run
// with the engine's message.
TEST_F(ReceivablesTest, AHistoryRowHeldElsewhereLeavesThatCustomerAndEndsTheRun)
{
    settings(QStringLiteral("月末"));
    for (int i = 1; i <= 3; ++i) {
        head(QStringLiteral("H%1").arg(i));
        sale(i, QStringLiteral("H%1").arg(i), {2000, 1, 10}, 1000 * i, 100 * i);
    }
    open(1);
    build({2000, 1, 15});
    ASSERT_EQ(history("KSK"), QStringLiteral("H1@01=1100 H2@01=2200 H3@01=3300"));
    for (int i = 1; i <= 3; ++i)
        sale(10 + i, QStringLiteral("H%1").arg(i), {2000, 1, 11}, 10, 1);
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q72ukkdt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("STCD"), QStringLiteral("H2")));
    held->Edit();
    ui.clear();
    form->BitBtn2->click();
    EXPECT_FALSE(ui.texts().isEmpty());
    held->Cancel();
    EXPECT_EQ(history("KSK"), QStringLiteral("H1@01=1111 H2@01=2200 H3@01=3300"));
    build({2000, 1, 15});
    EXPECT_EQ(history("KSK"), QStringLiteral("H1@01=1111 H2@01=2211 H3@01=3311"));
    EXPECT_EQ(history("SNO"), QStringLiteral("H1@01=1 H2@01=1 H3@01=1"));
}

// A month listed again rewrites only the customers whose figures changed: one whose history
// row is held elsewhere but unchanged stops nothing, and the changed ones after it are written.
TEST_F(ReceivablesTest, AMonthListedAgainWritesOnlyTheCustomersWhoseFiguresChanged)
{
    settings(QStringLiteral("月末"));
    for (int i = 1; i <= 3; ++i) {
        head(QStringLiteral("H%1").arg(i));
        sale(i, QStringLiteral("H%1").arg(i), {2000, 1, 10}, 1000 * i, 100 * i);
    }
    open(1);
    build({2000, 1, 15});
    ASSERT_EQ(history("KSK"), QStringLiteral("H1@01=1100 H2@01=2200 H3@01=3300"));
    sale(13, QStringLiteral("H3"), {2000, 1, 11}, 10, 1);
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q72ukkdt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("STCD"), QStringLiteral("H2")));
    held->Edit();
    ui.clear();
    form->BitBtn2->click();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    held->Cancel();
    EXPECT_EQ(history("KSK"), QStringLiteral("H1@01=1100 H2@01=2200 H3@01=3311"));
    EXPECT_EQ(history("DCT"), QStringLiteral("H1@01=1 H2@01=1 H3@01=2"));
    EXPECT_EQ(list("SNO"), QStringLiteral("H1=1 H2=1 H3=1"));
    EXPECT_EQ(DatSei->TSSL->FieldByName(QStringLiteral("SNO"))->AsFloat(), 1);
    test::expectListChain(test::receivablesChain(), QStringLiteral("00000"), QStringLiteral("ZZZZZ"), {2000, 1, 31});
}

TEST_F(ReceivablesTest, AmountsReceiptsAndRoundingOfTheMonth)
{
    settings(QStringLiteral("月末"));
    head(QStringLiteral("R1"), 2, 20, 2); // per invoice, hundreds, up
    head(QStringLiteral("R2"), 2, 1, 0);  // per invoice, one decimal, down
    head(QStringLiteral("R3"), 1);
    chainSales = test::ListChainSales::AsListed; // tax on the month's sales, rounded
    sale(1, QStringLiteral("R1"), {2000, 3, 3}, 12345, 0);
    sale(2, QStringLiteral("R2"), {2000, 3, 3}, 12345, 0);
    sale(3, QStringLiteral("R3"), {2000, 3, 3}, 1000, 100);
    sale(4, QStringLiteral("R3"), {2000, 3, 4}, 500, 50, 0); // cash: not on the list
    receipt(1, QStringLiteral("R3"), {2000, 3, 20}, 300);
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB")); // 5 per cent
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("SZ1"))->SetAsFloat(0);
        company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(5);
        company->FieldByName(QStringLiteral("SZF"))->Clear();
        company->Post();
    }
    open(10);
    build({2000, 3, 1});
    EXPECT_EQ(list("DUG"), QStringLiteral("R1=12400 R2=12345 R3=1000"));
    EXPECT_EQ(list("SZG"), QStringLiteral("R1=700 R2=617.2 R3=100"));
    EXPECT_EQ(list("NKG"), QStringLiteral("R1=0 R2=0 R3=300"));
    EXPECT_EQ(list("KSK"), QStringLiteral("R1=13100 R2=12962.2 R3=800"));
    EXPECT_EQ(list("DCT"), QStringLiteral("R1=1 R2=1 R3=1"));
}

// A head taxed per invoice is taxed on its sales less the tax-exempt lines of its slips and of
// its partners' slips, whether the month's slips were numbered together or far apart; a slip
// with two exempt lines counts once, and exempt lines of a head taxed per slip take nothing off.
TEST_F(ReceivablesTest, ExemptLinesComeOffWhetherTheMonthsSlipsAreNumberedTogetherOrFarApart)
{
    settings(QStringLiteral("月末"));
    head(QStringLiteral("X1"), 2);
    head(QStringLiteral("X3"), 1);
    chainSales = test::ListChainSales::AsListed; // X1: tax on the month's sales less exempt lines
    customer(QStringLiteral("X1B"), QStringLiteral("得意先X1B"), 31, QStringLiteral("X1"));
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB")); // 5 per cent
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("SZ1"))->SetAsFloat(0);
        company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(5);
        company->FieldByName(QStringLiteral("SZF"))->Clear();
        company->Post();
    }
    struct ExemptLine {
        int slip;
        double amount;
        bool exempt;
    };
    struct ExemptMonth {
        QDate day;
        int ownSlip, partnerSlip, otherSlip; // X1's, X1B's, X3's
    };
    int lineId = 0;
    for (const ExemptMonth &m : {ExemptMonth{{2000, 3, 5}, 1, 2, 3}, ExemptMonth{{2000, 4, 5}, 4, 900000, 5}}) {
        sale(m.ownSlip, QStringLiteral("X1"), m.day, 10000, 0);
        sale(m.partnerSlip, QStringLiteral("X1B"), m.day, 3000, 0);
        sale(m.otherSlip, QStringLiteral("X3"), m.day, 1000, 100);
        const ExemptLine lines[] = {{m.ownSlip, 8000, false},     {m.ownSlip, 1500, true},  {m.ownSlip, 500, true},
                                    {m.partnerSlip, 2000, false}, {m.partnerSlip, 1000, true},
                                    {m.otherSlip, 1000, true}};
        double sales = 10000 + 3000, exempt = 0;
        for (const ExemptLine &l : lines) {
            QVariantList v{"MID", ++lineId, "DID", l.slip, "KIN", l.amount};
            if (l.exempt)
                v << "ZKB" << QStringLiteral("非");
            appendTo(QStringLiteral("q72udmdt.DB"), v);
            if (l.exempt && l.slip != m.otherSlip)
                exempt += l.amount;
        }
        if (!form)
            open(1);
        build(m.day);
        EXPECT_EQ(list("DUG"), QStringLiteral("X1=%1 X3=1000").arg(sales)) << m.partnerSlip;
        EXPECT_EQ(list("SZG"), QStringLiteral("X1=%1 X3=100").arg((sales - exempt) * 0.05)) << m.partnerSlip;
        EXPECT_EQ(list("DCT"), QStringLiteral("X1=2 X3=1")) << m.partnerSlip;
    }
}

TEST_F(ReceivablesTest, ReceiptsOfTheOwnClosingPeriodUnderClosingDays)
{
    settings(QStringLiteral("締日"));
    head(QStringLiteral("C1"), 1, 0, 0, {}, 0, 20);
    receipt(1, QStringLiteral("C1"), {2000, 2, 20}, 1);
    receipt(2, QStringLiteral("C1"), {2000, 2, 21}, 10);
    receipt(3, QStringLiteral("C1"), {2000, 3, 20}, 100);
    receipt(4, QStringLiteral("C1"), {2000, 3, 21}, 1000);
    open(1);
    build({2000, 2, 1});
    EXPECT_EQ(list("NKG"), QStringLiteral("C1=1"));
    build({2000, 3, 1});
    EXPECT_EQ(list("NKG"), QStringLiteral("C1=110"));
}

TEST_F(ReceivablesTest, PreviousBalancesFromHistoryOrOpeningBalanceAndTheGapBeforeThePeriod)
{
    settings(QStringLiteral("月末"), 1);
    head(QStringLiteral("H1"), 1, 0, 0, {2000, 1, 31}, 4000);     // history row ending the day before, as built
    head(QStringLiteral("H2"), 1, 0, 0, {2000, 1, 15}, 500);      // history two days back: not taken
    head(QStringLiteral("H3"), 1, 0, 0, {}, 700);                 // no history, no opening date
    head(QStringLiteral("H4"), 1, 0, 0, {2000, 3, 1}, 900);       // opened on the first day: gap sales
    appendTo(QStringLiteral("q72ukkdt.DB"), {"STCD", "H1", "SNO", 4, "DTF", QDate(2000, 2, 1), "DTT",
                                             QDate(2000, 2, 29), "KSK", 4000});
    appendTo(QStringLiteral("q72ukkdt.DB"), {"STCD", "H2", "SNO", 4, "DTF", QDate(2000, 2, 1), "DTT",
                                             QDate(2000, 2, 28), "KSK", 3000});
    for (const char *c : {"H1", "H2", "H3", "H4"})
        sale(QString::fromLatin1(c).mid(1).toInt(), QString::fromLatin1(c), {2000, 3, 5}, 100, 10);
    sale(9, QStringLiteral("H4"), {2000, 2, 10}, 50, 5);
    open(4);
    // The list of the month from the history as it stands (the page builds a month only once
    // the months before it are settled).
    form->Urikake(QStringLiteral("00000"), QStringLiteral("ZZZZZ"), {2000, 3, 1}, {2000, 3, 31});
    EXPECT_EQ(list("ZSK"), QStringLiteral("H1=4000 H2=500 H3=700 H4=0"));
    EXPECT_EQ(list("KZK"), QStringLiteral("H1=4000 H2=500 H3=700 H4=55"));
    EXPECT_EQ(list("ZST"), QStringLiteral("H1=2000/02/29 H2=2000/02/29 H3=2000/02/29 H4="));
}

TEST_F(ReceivablesTest, TwentiethMonthsAroundTheYearChangeThroughThePageAndEveryHeadUnderSKRead2)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"),
                  QStringLiteral("[請求ﾌｫｰﾑ]\n売掛入金集計=20日\n売掛年度替り=1\nSKRead=2\n"));
    head(QStringLiteral("T1"));
    head(QStringLiteral("T2")); // no slips: listed all the same
    sale(1, QStringLiteral("T1"), {2000, 12, 20}, 100, 10);
    sale(2, QStringLiteral("T1"), {2000, 12, 21}, 200, 20);
    sale(3, QStringLiteral("T1"), {2001, 1, 1}, 400, 40);
    sale(4, QStringLiteral("T1"), {2001, 1, 21}, 800, 80);
    open(1);
    struct Month {
        QDate chosen;
        bool yearChange; // the page's "年度替り"
        const char *from, *to, *sales, *previous;
    };
    const Month months[] = {
        {{2000, 12, 5}, false, "2000/11/21", "2000/12/20", "T1=100 T2=0", "T1=0 T2=0"},
        {{2000, 12, 5}, true, "2000/12/21", "2000/12/31", "T1=200 T2=0", "T1=110 T2=0"},
        {{2001, 1, 25}, true, "2001/01/01", "2001/01/20", "T1=400 T2=0", "T1=330 T2=0"},
    };
    for (const Month &m : months) {
        form->CheckBox6->SetChecked(m.yearChange);
        build(m.chosen);
        EXPECT_EQ(form->Label82->Caption(), QString::fromLatin1(m.from));
        EXPECT_EQ(form->Label100->Caption(), QString::fromLatin1(m.to));
        EXPECT_EQ(list("DUG"), QString::fromLatin1(m.sales));
        // The balance brought forward is the row ending the day before the month.
        EXPECT_EQ(list("ZSK"), QString::fromLatin1(m.previous));
    }
}

// Under "20日" the page shows the month whose period holds the period's start, the one picked,
// whatever page the clerk comes back from; 読込み builds that month.
TEST_F(ReceivablesTest, UnderTwentiethMonthsThePageComesBackToThePickedMonth)
{
    settings(QStringLiteral("20日"));
    head(QStringLiteral("T1"));
    sale(1, QStringLiteral("T1"), {2000, 11, 25}, 100, 10);
    sale(2, QStringLiteral("T1"), {2000, 12, 25}, 200, 20);
    open(1);
    test::clickTab(form->PageControl1, form->SeiUkk);
    form->DateTimePicker5->SetQDate({2000, 12, 5});
    form->DateTimePicker5Exit();
    ASSERT_EQ(form->Label82->Caption(), QStringLiteral("2000/11/21"));
    test::clickTab(form->PageControl1, form->SeiSei);
    test::clickTab(form->PageControl1, form->SeiUkk);
    EXPECT_EQ(form->DateTimePicker5->AsQDate(), QDate(2000, 12, 1));
    EXPECT_EQ(form->Label82->Caption(), QStringLiteral("2000/11/21"));
    EXPECT_EQ(form->Label100->Caption(), QStringLiteral("2000/12/20"));
    test::click(form->BitBtn2);
    EXPECT_EQ(list("DUG"), QStringLiteral("T1=100"));
    EXPECT_EQ(history("DTT"), QStringLiteral("T1@11=2000/12/20"));
}

} // namespace
