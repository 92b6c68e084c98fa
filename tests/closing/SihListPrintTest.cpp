// The accounts-payable list, the payment detail list and the transfer requests printed
// through their pages' "印刷" buttons with the shipped settings and layouts, on the recording
// printer, equal the golden.
#include "ListChainCheck.h"
#include "SihMenuHarness.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;

namespace {

class SihListPrintTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("株式会社見本"));
        company->Post();
        auto payments = openTable(QStringLiteral("q72skndt.DB"));
        const auto slip = [&](int nno, const char *code, int dayOfMay, int kind, double cash, double bill, double fee) {
            append(*payments, {"NNO", nno, "STCD", code, "SNA", QStringLiteral("支払先%1").arg(QLatin1String(code)), "DTE",
                               test::day(2024, 5, dayOfMay), "DP3", kind, "GNK", cash, "KCG", "1", "TNK", bill, "KCT",
                               "5", "NKK", cash + bill, "FTR", fee, "BA1", QStringLiteral("見本銀行"), "BST",
                               QStringLiteral("駅前支店"), "BYS", 1, "BKZ", QStringLiteral("7654321"), "BIK",
                               QStringLiteral("4月分")});
        };
        slip(1, "G01", 25, 2, 8000, 0, 660);
        slip(2, "S01", 26, 0, 3000, 500, 440);
        slip(3, "S02", 10, 1, 1200, 0, -110);
        slip(4, "G02", 12, 2, 4500, 0, 0);
        // The payables of the outsourcers: G01 bought in April and May, G02 only paid.
        for (const char *code : {"G01", "G02"})
            payee("gai", QString::fromLatin1(code), QString::fromLatin1(code),
                  {"SME", 99, "ZKB", 1, "SUD", test::day(2024, 3, 31), "SUK", 9000});
        auto purchases = openTable(QStringLiteral("q72sdhdt.DB"));
        append(*purchases, {"DID", 1, "DNO", 1, "DTE", test::day(2024, 4, 8), "GCD", "G01", "DP1", 2, "DP2", 1, "DP3", 2,
                            "DP4", 1, "DUK", 2000, "DSZ", 200, "DGK", 2200});
        append(*purchases, {"DID", 2, "DNO", 2, "DTE", test::day(2024, 5, 8), "GCD", "G01", "DP1", 2, "DP2", 1, "DP3", 2,
                            "DP4", 1, "DUK", 7000, "DSZ", 700, "DGK", 7700});
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    }
    void press(int layout, TSpeedButton *button)
    {
        const size_t before = rec->jobs().size();
        acceptPrintDialog();
        button->Click();
        out += QStringLiteral("#### %1\n").arg(layout) + printedSince(before);
        EXPECT_GT(rec->jobs().size(), before) << layout << ui.texts().join('|').toStdString();
    }
    static void showPage(TSihFrm &s, TTabSheet *page)
    {
        s.PageControl1->SetActivePage(page);
        s.PageControl1Change();
    }

    QString out;
};

TEST_F(SihListPrintTest, BothListsThroughTheirButtons)
{
    runFromMenu([&](TSihFrm &s) {
        showPage(s, s.SihKkk);
        s.DateTimePicker5->SetQDate(QDate(2024, 5, 20));
        s.DateTimePicker5Exit();
        ui.answer(mrYes); // April first: G01 bought then, both opened at March's end
        s.BitBtn2->click();
        const size_t listed = rec->jobs().size();
        press(440, s.SpeedButton24);
        test::expectPayablesPageChain(true, {2024, 5, 31}, test::printedListTotal(*rec, listed));

        setConditions({{"SDTF", test::day(2024, 5, 1)}, {"SDTT", test::day(2024, 5, 31)}});
        showPage(s, s.SihSic);
        s.SpeedButton33->Click(); // the suppliers, by payee
        s.RadioGroup1->SetItemIndex(2);
        s.SpeedButton27->Click();
        press(460, s.SpeedButton26);

        showPage(s, s.SihIri);
        s.DateTimePicker10->SetQDate(QDate(2024, 6, 5));
        s.BitBtn3->Click();
        press(470, s.SpeedButton34);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("PaymentListPrints.txt"), out);
}

// A month picked on 買掛一覧 and not left yet (印刷 takes no focus) is the list's month: the
// print asks for a new 読込み instead of printing May's list under June, and prints June's
// once it is read.
TEST_F(SihListPrintTest, AMonthPickedButNotLeftAsksForANewReadBeforeThePrint)
{
    runFromMenu([&](TSihFrm &s) {
        showPage(s, s.SihKkk);
        s.DateTimePicker5->SetQDate(QDate(2024, 5, 20));
        s.DateTimePicker5Exit();
        ui.answer(mrYes); // April first
        s.BitBtn2->click();
        test::expectPayablesPageChain(true, {2024, 5, 31});
        s.DateTimePicker5->SetFocus();
        ui::testing::processEvents();
        s.DateTimePicker5->SetQDate(QDate(2024, 6, 20)); // picked, the focus still in the picker
        const size_t before = rec->jobs().size();
        ui.clear();
        s.SpeedButton24->Click();
        EXPECT_EQ(rec->jobs().size(), before);
        EXPECT_EQ(ui.lastText(), QStringLiteral("読込み後に条件が変わりました。\n読込みをし直して下さい！"))
            << ui.texts().join('|').toStdString();
        s.BitBtn2->click();
        const size_t listed = rec->jobs().size();
        press(440, s.SpeedButton24);
        test::expectPayablesPageChain(true, {2024, 6, 30}, test::printedListTotal(*rec, listed));
    });
    EXPECT_TRUE(out.contains(QStringLiteral("2024/06/01\n～\n2024/06/30\n"))) << out.toStdString();
}

// Every request row with a bank prints its account kind under "種別", an ordinary account's 0
// ("0:普通 1:当座") too; a row without a bank prints none.
TEST_F(SihListPrintTest, TheTransferRequestPrintsTheAccountKindOfEveryRowWithABank)
{
    auto payments = openTable(QStringLiteral("q72skndt.DB"));
    const auto slip = [&](int nno, const QString &bank, const QString &branch, int kind) {
        append(*payments, {"NNO", nno, "STCD", "G09", "DTE", test::day(2024, 7, nno), "DP3", 2, "GNK", 1000, "NKK", 1000,
                           "BA1", bank, "BST", branch, "BYS", kind, "BKZ",
                           bank.isEmpty() ? QString() : QStringLiteral("12345%1").arg(nno)});
    };
    slip(11, QStringLiteral("見本銀行"), QStringLiteral("普通支店"), 0);
    slip(12, QStringLiteral("見本銀行"), QStringLiteral("当座支店"), 1);
    slip(13, QString(), QString(), 0);
    runFromMenu([&](TSihFrm &s) {
        showPage(s, s.SihIri);
        s.DateTimePicker8->SetQDate(QDate(2024, 7, 1));
        s.DateTimePicker9->SetQDate(QDate(2024, 7, 31));
        s.BitBtn3->Click();
        const size_t before = rec->jobs().size();
        acceptPrintDialog();
        s.SpeedButton34->Click();
        const QStringList printed = printedSince(before).split(u'\n');
        // Each row's branch, then its kind, then its account number.
        const auto after = [&](const QString &text) { return printed.value(printed.indexOf(text) + 1); };
        EXPECT_EQ(after(QStringLiteral("普通支店")), QStringLiteral("0"));
        EXPECT_EQ(after(QStringLiteral("当座支店")), QStringLiteral("1"));
        EXPECT_EQ(printed.filter(QStringLiteral("123451")).size(), 2);
        EXPECT_EQ(printed.indexOf(QStringLiteral("0")), printed.lastIndexOf(QStringLiteral("0"))); // one 0 only
    });
}

// The request read dated 2024-06-05, an amount edited in its grid, then 2024-06-20 picked and
// not left (印刷 takes no focus): the paper is dated as the picker shows it and keeps the edit.
TEST_F(SihListPrintTest, TheTransferRequestIsDatedAsItsPickerShowsWhenPrinted)
{
    runFromMenu([&](TSihFrm &s) {
        showPage(s, s.SihIri);
        s.DateTimePicker8->SetQDate(QDate(2024, 5, 1));
        s.DateTimePicker9->SetQDate(QDate(2024, 5, 31));
        s.DateTimePicker10->SetQDate(QDate(2024, 6, 5));
        s.BitBtn3->Click();
        ASSERT_TRUE(s.THurikomi->Locate(QStringLiteral("NNO"), 1));
        s.THurikomi->Edit();
        s.THurikomi->FieldByName(QStringLiteral("GNK"))->SetAsFloat(7777);
        s.THurikomi->Post();
        s.DateTimePicker10->SetFocus();
        ui::testing::processEvents();
        s.DateTimePicker10->SetQDate(QDate(2024, 6, 20)); // picked, the focus still in the picker
        const size_t before = rec->jobs().size();
        acceptPrintDialog();
        s.SpeedButton34->Click();
        const QString printed = printedSince(before);
        EXPECT_TRUE(printed.contains(QStringLiteral("2024-06-20"))) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("2024-06-05"))) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QStringLiteral("7,777"))) << printed.toStdString();
    });
}

} // namespace
