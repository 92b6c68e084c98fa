// The unit-price buttons of slip entry, end to end on the sales tab: the search dialog's pick
// copied into the current line and recomputed, and the embedding run from its dialog.
#include "SlipPrintHarness.h"

#include "platform/db/UQuery.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/UTnkDlg.h"
#include "slips/UUmeDlg.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

// Adds a second slip, 900201, for customer P001 with one line of product H2 at 250. The price
// search has to find that line, and the embedding run has to change it.
class SlipPriceTools : public SlipPrintHarness {
protected:
    void SetUp() override
    {
        SlipPrintHarness::SetUp();
        // The rows go in while the tables are closed, so the reopened tables show them.
        objects->closeTables();
        insert("q72udhdt.DB", {{"DID", 900201}, {"DNO", 100201}, {"DTE", QDate(2026, 12, 10)}, {"TCD", "P001"},
                               {"DP1", 1}, {"DP2", 1}});
        insert("q72udmdt.DB", {{"MID", 990201}, {"DID", 900201}, {"HCD", "H2"}, {"NAM", "ﾐｶﾝ箱"}, {"UTK", 250}});
        objects->openTables();
        // Two grid columns of known width; the first test derives the expected dialog width from
        // 420 and 280.
        setting(QStringLiteral("単価検索GridSet"), QStringLiteral("FieldCount"), QStringLiteral("2"));
        setting(QStringLiteral("単価検索GridSet"), QStringLiteral("0_Field"), QStringLiteral("NAM"));
        setting(QStringLiteral("単価検索GridSet"), QStringLiteral("0_Width"), QStringLiteral("420"));
        setting(QStringLiteral("単価検索GridSet"), QStringLiteral("1_Field"), QStringLiteral("UTK"));
        setting(QStringLiteral("単価検索GridSet"), QStringLiteral("1_Width"), QStringLiteral("280"));
    }
    // Shows the fixture slip on its second line ("みかん", 1 × 1100 before).
    static void onSecondLine(TInpFrm &f)
    {
        show(f, kSlip);
        MTable->Locate(QStringLiteral("MID"), 990002);
    }
    // Reads the record MTable stands on, so the caller has to position the table first.
    static double line(const char *field) { return MTable->FieldByName(QString::fromLatin1(field))->AsFloat(); }
};

} // namespace

TEST_F(SlipPriceTools, PickedPriceIsCopiedAndTheLineRecomputed)
{
    runSlipEntry([&](TInpFrm &f) {
        onSecondLine(f);
        UInpFrm::PriceSearchEdit->SetText(QStringLiteral("ミカン"));
        int rows = 0;
        ui.onModal(QStringLiteral("TnkDlg"), [&](ui::TForm &dlg) {
            // The text is typed in full-width kana, while the stored name is half-width. Edit1
            // holds the converted form that can match it, and Edit3 keeps what was typed.
            EXPECT_EQ(TnkDlg->Edit1->Text(), QStringLiteral("ﾐｶﾝ"));
            EXPECT_EQ(TnkDlg->Edit3->Text(), QStringLiteral("ミカン"));
            EXPECT_EQ(TnkDlg->Edit2->Text(), QStringLiteral("P001"));
            // A difference of 364 days makes a period of 365 when both end days count.
            EXPECT_EQ(TnkDlg->DateTimePicker2->Date() - TnkDlg->DateTimePicker1->Date(), 364);
            EXPECT_EQ(TnkDlg->DBGrid1->ColumnCount(), 2);
            EXPECT_EQ(TnkDlg->Width(), 420 + 280 + 50); // wider than its buttons need
            // Counted inside the handler, because the query is closed again by the time the click
            // returns.
            rows = TnkDlg->Query1->RecordCount();
            dlg.SetModalResult(ui::mrOk);
        });
        f.PriceSearchButtons[1]->Click();
        EXPECT_EQ(rows, 1);
        // The picked 250 replaces the line's 1100, and the amount follows from it.
        EXPECT_EQ(line("UTK"), 250);
        EXPECT_EQ(line("KIN"), 250); // quantity 1
        EXPECT_FALSE(TnkDlg->Query1->Active());
    });
}

TEST_F(SlipPriceTools, CancelledSearchStillRecomputes)
{
    runSlipEntry([&](TInpFrm &f) {
        onSecondLine(f);
        MTable->Edit();
        // With a quantity of 4 an amount that was not recomputed would stand out.
        MTable->FieldByName(QStringLiteral("QTY"))->SetAsFloat(4);
        MTable->Post();
        UInpFrm::PriceSearchEdit->SetText(QStringLiteral("ﾐｶﾝ"));
        ui.onModal(QStringLiteral("TnkDlg"), [](ui::TForm &dlg) { dlg.SetModalResult(ui::mrCancel); });
        f.PriceSearchButtons[1]->Click();
        // After a cancel the line has a price of 0, and the amount becomes 4 × 0 = 0.
        EXPECT_EQ(line("UTK"), 0);
        EXPECT_EQ(line("KIN"), 0);
    });
}

TEST_F(SlipPriceTools, EmbeddingFromTheDialog)
{
    runSlipEntry([&](TInpFrm &f) {
        show(f, 900201);
        MTable->First();
        ui.onModal(QStringLiteral("UmeDlg"), [&](ui::TForm &dlg) {
            // The dialog opens filled from the current slip and line: customer, product and
            // present price.
            EXPECT_EQ(UmeDlg->Edit1->Text(), QStringLiteral("P001"));
            EXPECT_EQ(UmeDlg->Edit3->Text(), QStringLiteral("H2"));
            EXPECT_EQ(UmeDlg->EditHex1->Text(), QStringLiteral("250"));
            // The period spans the slips of both 1 and 10 December, so both H2 lines fall into the
            // run.
            UmeDlg->DateTimePicker1->SetQDate(QDate(2026, 12, 1));
            UmeDlg->DateTimePicker2->SetQDate(QDate(2026, 12, 31));
            UmeDlg->EditHex1->SetText(QStringLiteral("300"));
            dlg.SetModalResult(ui::mrOk);
        });
        f.SpeedButton66->Click();
        EXPECT_FALSE(f.Panel45->Visible());
        // The form stands on the slip it started from once the run is over.
        EXPECT_EQ(HTable->FieldByName(QStringLiteral("DID"))->AsFloat(), 900201);
        EXPECT_EQ(line("UTK"), 300);
        show(f, kSlip);
        MTable->Locate(QStringLiteral("MID"), 990002);
        EXPECT_EQ(line("UTK"), 300); // H2 of the fixture slip of 1 December
    });
}
