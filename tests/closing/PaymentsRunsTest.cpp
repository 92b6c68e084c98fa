// The payments window's runs as a new firm's clerk meets them, opened from the menu, with
// payees of its own: month end is one run (closing days 0, 99 and blank), the notice date is
// bound to the read as the period is, a payment typed after a read clears it, an earlier notice
// issued again asks first, a notice written again is named, printed or not and also when a
// read issues it first, and a payables list never carries a previous month that changed after
// its list was built. Money is checked against the tables.
#include "ClerkInput.h"
#include "ListChainCheck.h"
#include "SihMenuHarness.h"

#include "platform/db/UQuery.h"
#include <QRegularExpression>

#include "platform/ui/UButton.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

class PaymentsRunsTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        companyTaxRate(10);
        // Outsourcers closing at the month end (0, 99, none typed) and on the 15th; a supplier.
        payeeOf("gai", "G0901", 0);
        payeeOf("gai", "G0902", 99);
        payeeOf("gai", "G0903", QVariant());
        payeeOf("gai", "G0100", 15);
        payeeOf("sis", "S0901", 99);
    }
    // Opened at the end of November 2026 with 10,000 owed.
    void payeeOf(const char *kind, const char *code, const QVariant &closingDay)
    {
        QVariantList more{"SKD", test::day(2026, 11, 30), "SKK", 10000, "SUD", test::day(2026, 11, 30), "SUK", 10000,
                          "ZKB", 1};
        if (closingDay.isValid())
            more << "SME" << closingDay;
        payee(kind, QLatin1String(code), QLatin1String(code), more);
    }
    // A credit purchase of `net` with 10 % tax (cut).
    void purchaseOf(const char *code, const QDate &d, double net)
    {
        const bool outsourcer = code[0] == 'G';
        const double tax = std::trunc(net / 10);
        append(*openTable(QStringLiteral("q72sdhdt.DB")),
                 {"DID", ++lastDid, "DNO", lastDid, outsourcer ? "GCD" : "SCD", code, "DTE", d, "DP1", 2, "DP2", 1, "DP3",
                  outsourcer ? 2 : 0, "DP4", 1, "DUK", net, "DSZ", tax, "DGK", net + tax, "DKB", QStringLiteral("掛買"),
                  "TNA", QStringLiteral("支払先") + QLatin1String(code)});
        append(*openTable(QStringLiteral("q72sdmdt.DB")),
               {"DID", lastDid, "MID", lastDid, "HCD", "X", "NAM", QStringLiteral("部品"), "QTY", 1, "UTK", net, "KIN", net});
    }
    void paymentOf(const char *code, const QDate &d, double cash)
    {
        append(*openTable(QStringLiteral("q72skndt.DB")), {"DID", ++lastDid, "NNO", lastDid, "STCD", code, "DTE", d, "GNK", cash,
                                                 "NKK", cash, "KCG", "1", "DP3", code[0] == 'G' ? 2 : 0});
    }
    // What the tables say a payee is owed at the end of `to`.
    double owedTo(const QString &code, const QDate &to)
    {
        const auto sum = [&](const QString &sql) {
            db::TQuery q;
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(sql);
            q.ParamByName(QStringLiteral("C"))->SetAsString(code);
            q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
            q.Open();
            return q.Fields(0)->AsFloat();
        };
        return 10000
               + sum(QStringLiteral("SELECT SUM(DGK) FROM \"q72sdhdt.DB\" WHERE ((GCD = :C) OR (SCD = :C)) AND (DTE <= :T)"))
               - sum(QStringLiteral("SELECT SUM(NKK) FROM \"q72skndt.DB\" WHERE (STCD = :C) AND (DTE <= :T)"));
    }
    // The notice page's conditions as a clerk sets them on the kind's button: every code, the
    // closing day typed, the period's start picked.
    static void closeOn(TSihFrm &s, bool outsourcers, const QString &closingDay, const QDate &start)
    {
        if (s.PageControl1->ActivePage() != s.SihSih) {
            s.PageControl1->SetActivePage(s.SihSih);
            s.PageControl1Change();
        }
        (outsourcers ? s.SpeedButton17 : s.SpeedButton18)->Click();
        setConditions({{"TCDF", QString()}, {"TCDT", "ZZZZZ"}, {"SHC", 0}, {"MRA", 0}});
        typeAndLeave(s.DBEdit15, closingDay, s.DBEdit16);
        s.DateTimePicker2->SetQDate(start);
        s.DateTimePicker2Exit();
    }
    static double noticed(TSihFrm &s, const char *code, const char *field = "KSK")
    {
        db::TTable *t = s.TSGoukei;
        if (!t->Active() || !t->Locate(QStringLiteral("STCD"), QLatin1String(code)))
            return -1;
        return t->FieldByName(QLatin1String(field))->AsFloat();
    }
    // "支払書発行" on the code's row (on what the page shows when its run was cleared).
    static void issue(TSihFrm &s, const char *code)
    {
        if (s.TSGoukei->Active()) {
            ASSERT_TRUE(s.TSGoukei->Locate(QStringLiteral("STCD"), QLatin1String(code)));
        }
        s.SpeedButton13->Click();
    }
    // The suppliers' month-end notice of the code issued for each period starting on one of `starts`.
    static void issueMonthEnds(TSihFrm &s, const char *code, std::initializer_list<QDate> starts)
    {
        for (const QDate &start : starts) {
            closeOn(s, false, QStringLiteral("99"), start);
            s.BitBtn1->click();
            issue(s, code);
        }
    }
    // "STCD SNO DTF..DTT DTE KSK" of every notice issued.
    QStringList notices()
    {
        auto t = openTable(QStringLiteral("q72sihdt.DB"));
        QStringList out;
        const auto date = [&](const char *f) { return dateTimeToDate(t->FieldByName(f)->AsDateTime()).toString(Qt::ISODate); };
        for (t->First(); !t->Eof(); t->Next())
            out << QStringLiteral("%1 %2 %3..%4 %5 %6")
                       .arg(t->FieldByName("STCD")->AsString(), t->FieldByName("SNO")->AsString(), date("DTF"),
                            date("DTT"), date("DTE"), t->FieldByName("KSK")->AsString());
        return out;
    }

    double lastDid = 0;
};

// Month end is one run: G0901 (closing day 0) with its 80,001 purchase and 88,001 payment, and
// G0903 (none typed), are in the 99 run beside G0902, and all three in a 0 run; not G0100.
TEST_F(PaymentsRunsTest, MonthEndTakesClosingDays0And99AndBlank)
{
    purchaseOf("G0901", {2026, 12, 8}, 72729); // 80,001 with its tax
    paymentOf("G0901", {2026, 12, 20}, 88001);
    purchaseOf("G0902", {2026, 12, 9}, 10000);
    purchaseOf("G0903", {2026, 12, 10}, 20000);
    purchaseOf("G0100", {2026, 12, 11}, 30000);
    runFromMenu([&](TSihFrm &s) {
        for (const QString &closingDay : {QStringLiteral("99"), QStringLiteral("0")}) {
            SCOPED_TRACE(closingDay.toStdString());
            closeOn(s, true, closingDay, {2026, 12, 1});
            s.BitBtn1->click();
            EXPECT_EQ(noticed(s, "G0901", "SKG"), 80001);
            EXPECT_EQ(noticed(s, "G0901", "NKG"), 88001);
            for (const char *code : {"G0901", "G0902", "G0903"})
                EXPECT_EQ(noticed(s, code), owedTo(QLatin1String(code), {2026, 12, 31})) << code;
            EXPECT_EQ(noticed(s, "G0100"), -1);
            // The statement of the party of closing day 0 too.
            ASSERT_TRUE(s.TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("G0901")));
            s.SpeedButton11->Click(); // 明細支払
            EXPECT_GT(s.TSMeisai->RecordCount(), 0);
            s.SpeedButton12->Click();
        }
    });
}

// G0100, closing day 15, 11/16–12/15, notice date 12/15, read; the notice date set to 12/20:
// the issue asks for a new read and stores nothing; read again, the notice says 2026年12月20日
// and its history row is dated 2026-12-20.
TEST_F(PaymentsRunsTest, TheNoticeDateIsBoundToTheRead)
{
    purchaseOf("G0100", {2026, 12, 1}, 30000);
    runFromMenu([&](TSihFrm &s) {
        closeOn(s, true, QStringLiteral("15"), {2026, 11, 16});
        ASSERT_EQ(s.DateTimePicker4->date(), QDate(2026, 12, 15));
        s.BitBtn1->click();
        ASSERT_EQ(noticed(s, "G0100"), owedTo(QStringLiteral("G0100"), {2026, 12, 15}));
        s.DateTimePicker4->SetQDate({2026, 12, 20});
        s.DateTimePicker4Exit();
        setConditions({{"SHC", 1}});
        ui.clear();
        issue(s, "G0100");
        EXPECT_EQ(ui.lastText(), QStringLiteral("読込み後に条件が変わりました。\n読込みをし直して下さい！"));
        EXPECT_TRUE(notices().isEmpty()) << notices().join(u'|').toStdString();

        s.BitBtn1->click();
        const size_t before = rec->jobs().size();
        acceptPrintDialog();
        issue(s, "G0100");
        const QString paper = printedSince(before);
        // Dated the 20th; the period still ends on the 15th.
        EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("支払No\\. \\d+\n2026年12月20日\n"))))
            << paper.toStdString();
        EXPECT_TRUE(paper.contains(QStringLiteral("～ 2026年12月15日"))) << paper.toStdString();
    });
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().first().contains(QStringLiteral(" 2026-12-20 "))) << notices().first().toStdString();
}

// The same with the notice date picked and not left (支払書発行 takes no focus): the issue acts
// on the date the screen shows, so it asks for a new read; read again, the notice is dated the
// 25th on paper and in its history.
TEST_F(PaymentsRunsTest, ANoticeDatePickedAndNotLeftIsTheDateTheIssueTakes)
{
    purchaseOf("G0100", {2026, 12, 1}, 30000);
    runFromMenu([&](TSihFrm &s) {
        closeOn(s, true, QStringLiteral("15"), {2026, 11, 16});
        s.BitBtn1->click();
        setConditions({{"SHC", 1}});
        s.DateTimePicker4->SetFocus();
        processEvents();
        s.DateTimePicker4->SetQDate({2026, 12, 25}); // picked from the calendar, not left
        ui.clear();
        test::click(s.SpeedButton13);
        EXPECT_EQ(ui.lastText(), QStringLiteral("読込み後に条件が変わりました。\n読込みをし直して下さい！"));
        EXPECT_TRUE(notices().isEmpty()) << notices().join(u'|').toStdString();
        EXPECT_EQ(focused(s), s.DateTimePicker4);

        test::click(s.BitBtn1);
        const size_t before = rec->jobs().size();
        acceptPrintDialog();
        issue(s, "G0100");
        const QString paper = printedSince(before);
        EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("支払No\\. \\d+\n2026年12月25日\n"))))
            << paper.toStdString();
    });
    ASSERT_EQ(notices().size(), 1);
    EXPECT_TRUE(notices().first().contains(QStringLiteral(" 2026-12-25 "))) << notices().first().toStdString();
}

// A payment typed on the payment page after a read clears it: the issue asks for a new read.
TEST_F(PaymentsRunsTest, APaymentTypedAfterTheReadClearsIt)
{
    purchaseOf("G0902", {2026, 12, 9}, 10000);
    runFromMenu([&](TSihFrm &s) {
        closeOn(s, true, QStringLiteral("99"), {2026, 12, 1});
        s.BitBtn1->click();
        ASSERT_EQ(noticed(s, "G0902"), 21000);
        s.PageControl1->SetActivePage(s.SihSkn);
        s.PageControl1Change();
        s.SpeedButton19->Click(); // 外注
        s.SpeedButton2->Click();  // a new slip
        typeAndLeave(s.DBEdit2, QStringLiteral("G0902"), s.DBEdit7);
        typeAndLeave(s.DBEdit7, QStringLiteral("5000"), s.DBEdit8);
        s.PageControl1->SetActivePage(s.SihSih);
        s.PageControl1Change();
        ui.clear();
        issue(s, "G0902");
        EXPECT_EQ(ui.lastText(), QStringLiteral("読込み後に伝票・出金が変わりました。\n読込みをし直して下さい！"));
        EXPECT_TRUE(notices().isEmpty());
        s.BitBtn1->click();
        EXPECT_EQ(noticed(s, "G0902"), 16000);
    });
}

// December and January issued (No. 274, 275); a late payment of December: December issued
// again asks first, naming No. 275; "no" changes nothing, "yes" deletes it.
TEST_F(PaymentsRunsTest, AnEarlierNoticeIssuedAgainAsksNamingTheLaterOnes)
{
    purchaseOf("S0901", {2026, 12, 9}, 10000);
    purchaseOf("S0901", {2027, 1, 9}, 5000);
    QStringList issued;
    runFromMenu([&](TSihFrm &s) {
        setConditions({{"SNO", 273}});
        issueMonthEnds(s, "S0901", {{2026, 12, 1}, {2027, 1, 1}});
        issued = notices();
        ASSERT_EQ(issued, (QStringList{"S0901 274 2026-12-01..2026-12-31 2026-12-31 21000",
                                       "S0901 275 2027-01-01..2027-01-31 2027-01-31 26500"}));
        paymentOf("S0901", {2026, 12, 28}, 3000);
        closeOn(s, false, QStringLiteral("99"), {2026, 12, 1});
        s.BitBtn1->click();
        ui.clear();
        ui.answer(mrNo);
        issue(s, "S0901");
        EXPECT_EQ(ui.lastText(), QStringLiteral("後の期間の発行済み支払書が削除されます。\n"
                                                "S0901  No.275  2027/01/01～2027/01/31\n発行しますか？"));
        EXPECT_EQ(notices(), issued);
        ui.answer(mrYes);
        issue(s, "S0901");
    });
    EXPECT_EQ(notices(), (QStringList{"S0901 274 2026-12-01..2026-12-31 2026-12-31 18000"}));
}

// December and January issued (No. 274, 275); a late payment of December. December read again
// with 印刷する and 連続印刷 ticked and issued, yes to the question naming No. 275: the notice is
// printed, and the run ends naming No. 274 as written again and printed. January issued anew and printed
// ends as before, without a word.
TEST_F(PaymentsRunsTest, APrintedRunNamesTheNoticesItWroteAgain)
{
    purchaseOf("S0901", {2026, 12, 9}, 10000);
    purchaseOf("S0901", {2027, 1, 9}, 5000);
    runFromMenu([&](TSihFrm &s) {
        setConditions({{"SNO", 273}});
        issueMonthEnds(s, "S0901", {{2026, 12, 1}, {2027, 1, 1}});
        paymentOf("S0901", {2026, 12, 28}, 3000);
        closeOn(s, false, QStringLiteral("99"), {2026, 12, 1});
        s.BitBtn1->click();
        test::click(s.DBCheckBox8); // 印刷する
        test::click(s.DBCheckBox6); // 連続印刷
        ASSERT_EQ(DatSih->TSHL->FieldByName(QStringLiteral("SHC"))->AsInteger(), 1);
        ASSERT_EQ(DatSih->TSHL->FieldByName(QStringLiteral("MRA"))->AsInteger(), 1);
        ui.clear();
        ui.answer(mrYes);
        acceptPrintDialog();
        size_t before = rec->jobs().size();
        issue(s, "S0901");
        EXPECT_FALSE(printedSince(before).isEmpty());
        EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("後の期間の発行済み支払書が削除されます。\n"
                                                          "S0901  No.275  2027/01/01～2027/01/31\n発行しますか？"),
                                           QStringLiteral("2026/12/01～2026/12/31 の支払書は発行済みです。新しく発行した支払書は"
                                                          "ありません。\n発行済みの支払書を、同じ番号のまま今の集計で書き直し"
                                                          "ました：1件\nS0901  No.274  印刷しました")}));
        EXPECT_EQ(notices(), (QStringList{QStringLiteral("S0901 274 2026-12-01..2026-12-31 2026-12-31 %1")
                                              .arg(owedTo(QStringLiteral("S0901"), {2026, 12, 31}))}));

        closeOn(s, false, QStringLiteral("99"), {2027, 1, 1});
        setConditions({{"SHC", 1}, {"MRA", 1}});
        s.BitBtn1->click();
        ui.clear();
        acceptPrintDialog();
        before = rec->jobs().size();
        issue(s, "S0901");
        EXPECT_FALSE(printedSince(before).isEmpty());
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(notices().size(), 2);
    });
}

// December issued (No. 274); a late payment of December. January's read offers to issue
// December again first. Yes, while another workstation holds the supplier: the error, where the
// issue stopped and that nothing was read. Yes again once it is let go: it says which notice was
// written again and goes on with January's read, which carries what the tables say.
TEST_F(PaymentsRunsTest, AReadThatIssuesItsPreviousNoticeAgainSaysSoAndGoesOn)
{
    purchaseOf("S0901", {2026, 12, 9}, 10000);
    purchaseOf("S0901", {2027, 1, 9}, 5000);
    runFromMenu([&](TSihFrm &s) {
        setConditions({{"SNO", 273}});
        issueMonthEnds(s, "S0901", {{2026, 12, 1}});
        const QStringList issued = notices();
        ASSERT_EQ(issued.size(), 1);
        paymentOf("S0901", {2026, 12, 28}, 3000);
        closeOn(s, false, QStringLiteral("99"), {2027, 1, 1});
        const QString question = QStringLiteral("2026/12/01～2026/12/31 の支払書を発行した後に、伝票か出金が変わっています"
                                                "（S0901）。\n先にその期間の支払書を発行し直しますか？");

        db::TSession other;
        other.SetSessionName(QStringLiteral("OtherPC"));
        auto held = openTable(QStringLiteral("q71sisdt.DB"), QStringLiteral("OtherPC"));
        ASSERT_TRUE(held->Locate(QStringLiteral("SCD"), QStringLiteral("S0901")));
        held->Edit();
        ui.clear();
        ui.answer(mrYes);
        s.BitBtn1->click();
        EXPECT_EQ(ui.texts().value(0), question) << ui.texts().join(u'|').toStdString();
        EXPECT_TRUE(ui.lastText().endsWith(QStringLiteral("\n2026/12/01～2026/12/31 の支払書の発行し直しを S0901 で"
                                                          "中断しました。\n読込みませんでした。")))
            << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(USihFrm::CalcDone, 0);
        EXPECT_EQ(s.DBGrid2->DataSource(), nullptr);
        EXPECT_EQ(notices(), issued);
        held->Cancel();

        ui.clear();
        ui.answer(mrYes);
        s.BitBtn1->click();
        EXPECT_EQ(ui.texts(), (QStringList{question, QStringLiteral("先に 2026/12/01～2026/12/31 の支払書を発行し直しました。\n"
                                                                    "発行済みの支払書を、同じ番号のまま今の集計で書き直しました"
                                                                    "：1件\nS0901  No.274\n続けて読込みます。")}));
        ASSERT_EQ(USihFrm::CalcDone, 1);
        EXPECT_EQ(s.DBGrid2->DataSource(), s.SSGoukei);
        EXPECT_EQ(noticed(s, "S0901", "KZK"), owedTo(QStringLiteral("S0901"), {2026, 12, 31}));
        EXPECT_EQ(noticed(s, "S0901"), owedTo(QStringLiteral("S0901"), {2027, 1, 31}));
    });
    EXPECT_EQ(notices(), (QStringList{QStringLiteral("S0901 274 2026-12-01..2026-12-31 2026-12-31 %1")
                                          .arg(owedTo(QStringLiteral("S0901"), {2026, 12, 31}))}));
}

// December issued (No. 274); a late payment of December. January's read with 印刷する ticked
// issues December again first: the notice written again is printed under December's period
// with the amount it now holds, and the word names it as written again and printed.
TEST_F(PaymentsRunsTest, ANoticeIssuedAgainBeforeAReadIsPrintedWhenThePrintIsTicked)
{
    purchaseOf("S0901", {2026, 12, 9}, 10000);
    purchaseOf("S0901", {2027, 1, 9}, 5000);
    runFromMenu([&](TSihFrm &s) {
        setConditions({{"SNO", 273}});
        issueMonthEnds(s, "S0901", {{2026, 12, 1}});
        paymentOf("S0901", {2026, 12, 28}, 3000);
        closeOn(s, false, QStringLiteral("99"), {2027, 1, 1});
        setConditions({{"SHC", 1}});
        ui.clear();
        ui.answer(mrYes);
        acceptPrintDialog();
        const size_t before = rec->jobs().size();
        s.BitBtn1->click();
        const double owes = owedTo(QStringLiteral("S0901"), {2026, 12, 31});
        EXPECT_EQ(ui.lastText(), QStringLiteral("先に 2026/12/01～2026/12/31 の支払書を発行し直しました。\n"
                                                "発行済みの支払書を、同じ番号のまま今の集計で書き直しました：1件\n"
                                                "S0901  No.274  印刷しました\n続けて読込みます。"));
        const QString printed = printedSince(before);
        for (const QString &shown : {QStringLiteral("支払No. 274"), QStringLiteral("2026年12月1日"),
                                     QStringLiteral("2026年12月31日"), QLocale(QLocale::English).toString(qint64(owes))})
            EXPECT_TRUE(printed.contains(shown)) << shown.toStdString() << "\n" << printed.toStdString();
        EXPECT_EQ(dateTimeToDate(DatSih->TSHL->FieldByName(QStringLiteral("SDTF"))->AsDateTime()), QDate(2027, 1, 1));
        EXPECT_EQ(noticed(s, "S0901"), owedTo(QStringLiteral("S0901"), {2027, 1, 31}));
    });
    EXPECT_EQ(notices(), (QStringList{QStringLiteral("S0901 274 2026-12-01..2026-12-31 2026-12-31 %1")
                                          .arg(owedTo(QStringLiteral("S0901"), {2026, 12, 31}))}));
}

// December's 買掛一覧 of the suppliers built (S0901 131,500), then a late payment of 15,000 in
// December: January's list offers to build December first ("no": nothing built, and why), and
// then carries 116,500, as the tables say.
TEST_F(PaymentsRunsTest, AListWhosePreviousMonthChangedOffersToBuildThatMonthFirst)
{
    purchaseOf("S0901", {2026, 12, 9}, 110455); // 121,500 with its tax
    runFromMenu([&](TSihFrm &s) {
        s.PageControl1->SetActivePage(s.SihKkk);
        s.PageControl1Change();
        s.SpeedButton31->Click(); // 仕入
        setConditions({{"TCDF", QString()}, {"TCDT", "ZZZZZ"}});
        const auto build = [&](const QDate &month) {
            s.DateTimePicker5->SetQDate(month);
            s.DateTimePicker5Exit();
            s.BitBtn2->click();
        };
        const auto listed = [&](const char *code) {
            db::TTable *t = s.TKaikake;
            return s.DBGrid4->DataSource() && t->Active() && t->Locate(QStringLiteral("STCD"), QLatin1String(code))
                       ? t->FieldByName(QStringLiteral("KSK"))->AsFloat()
                       : -1;
        };
        build({2026, 12, 15});
        ASSERT_EQ(listed("S0901"), 131500);
        test::expectListChain(test::payablesChain(false), QString(), QStringLiteral("ZZZZZ"), {2026, 12, 31});

        paymentOf("S0901", {2026, 12, 25}, 15000);
        ui.clear();
        ui.answer(mrNo);
        build({2027, 1, 15});
        EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("2026/12/01～2026/12/31 の買掛一覧を作った後に、伝票か出金が変わって"
                                                          "います（S0901）。\n先にその月の買掛一覧を作り直しますか？"),
                                           QStringLiteral("前の月の買掛一覧を作り直さないと、前月残高が伝票・出金と合いません。\n"
                                                          "2027/01/01～2027/01/31 の買掛一覧は作りませんでした。")}));
        EXPECT_EQ(listed("S0901"), -1);
        ui.answer(mrYes);
        s.BitBtn2->click();
        EXPECT_EQ(listed("S0901"), 116500);
        EXPECT_EQ(listed("S0901"), owedTo(QStringLiteral("S0901"), {2027, 1, 31}));
        test::expectListChain(test::payablesChain(false), QString(), QStringLiteral("ZZZZZ"), {2027, 1, 31});
    });
}

} // namespace
