// The payments window as a clerk uses it from the menu: payment slips typed in, the closing
// day's period, the totals, a statement and the jump to its purchase slip, and a continuous
// issue printed on the recording printer. What was stored and printed equals a golden.
#include "SihMenuHarness.h"

#include "core/data/SequenceNumbers.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/USpeedButton.h"
#include "slips/UInpFrm.h"

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

class SihScenarioTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        writeSettings(QStringLiteral("Q7TorFrm.ini"), QStringLiteral("[登録ﾌｫｰﾑ]\n仕入先ｺｰﾄﾞ_Default=00000\n"));
        payee("gai", QStringLiteral("00001"), QStringLiteral("00001"),
              {"SME", 99, "SKD", test::day(2024, 4, 30), "SKK", 5000, "ZSK", 5000, "BA1", QStringLiteral("みずほ"),
               "BST", QStringLiteral("本店"), "BYS", 1, "BKZ", "1234567", "FTR", 440});
        payee("gai", QStringLiteral("00002"), QStringLiteral("00002"), {"SME", 99, "SKD", test::day(2024, 4, 30)});
        payee("sis", QStringLiteral("00003"), QStringLiteral("00003"), {"SME", 99, "SKD", test::day(2024, 4, 30)});
        auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
        auto lines = openTable(QStringLiteral("q72sdmdt.DB"));
        int id = 0;
        const auto slip = [&](const char *link, const char *code, int dayOfMay, double amount) {
            ++id;
            append(*lines, {"MID", id, "DID", id, "HCD", QStringLiteral("H%1").arg(id), "NAM",
                            QStringLiteral("部品%1").arg(id), "KIN", amount});
            append(*headers, {"DID", id, "DNO", 500 + id, "DTE", test::day(2024, 5, dayOfMay), link, code, "DP1", 2,
                              "DP2", 1, "DP3", QLatin1String(link) == QLatin1String("GCD") ? 2 : 0, "DP4", 1, "DUK",
                              amount, "DSZ", amount / 10, "DGK", amount * 1.1, "DKB", QStringLiteral("掛買"), "TNA",
                              QStringLiteral("支払先") + QLatin1String(code)});
        };
        slip("GCD", "00001", 12, 20000);
        slip("GCD", "00001", 20, 8000);
        slip("GCD", "00002", 15, 12000);
        slip("SCD", "00003", 18, 30000);
    }
    // Types into an edit and leaves it for the next one, as a clerk does.
    static void typeInto(TDBEdit *e, const QString &text, QWidget *next)
    {
        e->SetFocus();
        e->selectAll();
        typeText(e, text);
        next->setFocus();
        processEvents();
    }
    // A payment slip typed in on the page "出  金": payee, date, one amount.
    void typeSlip(TSihFrm &s, const QString &payeeCode, const QString &date, TDBEdit *amountEdit, const QString &amount)
    {
        typeInto(s.DBEdit2, payeeCode, s.DBEdit7);
        s.MaskEdit1->SetFocus();
        s.MaskEdit1->SetText(date);
        s.MaskEdit1Exit();
        typeInto(amountEdit, amount, s.DBEdit12);
    }
};

TEST_F(SihScenarioTest, SlipsTotalsStatementCorrectionAndAContinuousIssue)
{
    QStringList seen;
    runFromMenu([&](TSihFrm &s) {
        // The shipped settings open the payment page; the first slip of the folder.
        ASSERT_EQ(s.PageControl1->ActivePage(), s.SihSkn);
        s.SpeedButton2->Click();
        ASSERT_EQ(slip("NNO"), QStringLiteral("1"));
        typeSlip(s, QStringLiteral("1"), QStringLiteral("2024/05/25"), s.DBEdit7, QStringLiteral("30000"));
        seen << s.Edit1->Text() << slip("STCD") << slip("BA1") << slip("FTR");
        s.SpeedButton2->Click();
        typeSlip(s, QStringLiteral("2"), QStringLiteral("2024/05/28"), s.DBEdit8, QStringLiteral("12000"));
        s.SpeedButton2->Click(); // left empty, then the page is left

        // The notice page: closing day 99 from a day in May gives the month.
        s.PageControl1->SetActivePage(s.SihSih);
        s.PageControl1Change();
        s.DateTimePicker2->SetQDate(QDate(2024, 5, 10));
        s.DateTimePicker2Exit();
        typeInto(s.DBEdit15, QStringLiteral("99"), s.DBEdit16);
        EXPECT_EQ(s.DateTimePicker2->date(), QDate(2024, 5, 1));
        EXPECT_EQ(s.DateTimePicker3->date(), QDate(2024, 5, 31));
        EXPECT_EQ(s.DateTimePicker4->date(), QDate(2024, 5, 31));

        s.BitBtn1->click();
        EXPECT_EQ(column(*s.TSGoukei, QStringLiteral("STCD")), (QStringList{"00001", "00002"}));
        EXPECT_EQ(s.Label56->Caption(), QStringLiteral("7,000")); // 5000 + 30800 - 30000, 13200 - 12000

        // The statement of the first party, and its first line's purchase slip in slip entry.
        s.SpeedButton11->Click();
        ASSERT_TRUE(s.SpeedButton22->Visible());
        bool opened = false;
        ui.onModal(QStringLiteral("InpFrm"), [&](TForm &f) {
            auto &inp = dynamic_cast<TInpFrm &>(f);
            opened = true;
            EXPECT_EQ(inp.PageControl1->ActivePage(), inp.InpSir);
            EXPECT_EQ(UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat(), 1);
            inp.SpeedButton13Click(&inp);
        });
        s.SpeedButton22->Click();
        EXPECT_TRUE(opened);
        EXPECT_EQ(MenFrm->StartPageNo, 3); // the shipped slip entry shows its orders tab
        s.SpeedButton12->Click();
        EXPECT_FALSE(s.SpeedButton22->Visible());

        // Issued and printed one after the other: the first through the dialog.
        setConditions({{"SHC", 1}, {"MRA", 1}, {"KSA", 0}});
        EXPECT_EQ(s.NoticeLayout(true), 90);
        acceptPrintDialog();
        s.SpeedButton13->Click();
        EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);

        // Suppliers without carried-over balance.
        s.SpeedButton18->Click();
        s.BitBtn1->click();
        EXPECT_EQ(column(*s.TSGoukei, QStringLiteral("STCD")), (QStringList{"00003"}));
        EXPECT_EQ(s.NoticeLayout(true), 92);
        setConditions({{"KSA", 1}});
        EXPECT_EQ(s.NoticeLayout(true), 93);
        acceptPrintDialog();
        s.SpeedButton13->Click();

        // Back on the payment page a new slip stays empty until the window is closed.
        s.PageControl1->SetActivePage(s.SihSkn);
        s.PageControl1Change();
        s.SpeedButton2->Click();
        EXPECT_EQ(slip("NNO"), QStringLiteral("3"));
    });
    EXPECT_EQ(seen, (QStringList{"支払先00001", "00001", "みずほ", "440"}));
    // One dialog per run, from page 1 (the engine shows the one notice's page count as the end).
    EXPECT_EQ(pageRanges, (QStringList{"1-1", "1-1"}));
    EXPECT_EQ(lastDocumentNumber(QStringLiteral("支払通知No.")), 3);
    auto payments = openTable(QStringLiteral("q72skndt.DB"));
    auto history = openTable(QStringLiteral("q72sihdt.DB"));
    auto condition = openTable(QStringLiteral("q72shldt.DB"));
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("PaymentsEndToEnd.txt"),
                           test::dumpTable(*payments) + test::dumpTable(*history) + test::dumpTable(*condition) +
                               printedSince(0));
}

} // namespace
