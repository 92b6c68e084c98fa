// Slip entry's states on screen: kind buttons, variant panels, first slips of empty tables,
// the Enter key and the read-out code.
#include "SlipEntryHarness.h"

#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QApplication>
#include <QTest>

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;

namespace {

using SlipEntryDisplay = SlipEntryHarness;

// A data folder without slips.
class EmptySlipEntry : public SlipEntryHarness {
protected:
    // SetUp calls this before the data modules open their tables, so the demo firm is never built
    // here and the member demo keeps its initial state.
    void makeDataFolder() override { data::buildDataFolder(data.path()); }
};

} // namespace

TEST_F(SlipEntryDisplay, MaterialButtonsSwitchTablesCaptionsAndButtons)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpSir);
        // A kind button refuses on a slip that has lines, so a new slip is started before the
        // click.
        f.SpeedButton3Click(&f);
        UInpFrm::Dp3Button3->Click(); // "材料"
        EXPECT_EQ(HTable->FieldByName("DP3")->AsInteger(), 1);
        EXPECT_EQ(HTable->FieldByName("DP2")->AsInteger(), 1);
        EXPECT_EQ(UInpFrm::ScreenState, 10);
        // Comparing the pointer shows that the lookup table itself was switched, which the caption
        // alone would not prove.
        EXPECT_EQ(UInpFrm::ProductTable, DatSir->TZIR);
        EXPECT_EQ(UInpFrm::ProductButton->Caption(), "材料");
        EXPECT_FALSE(UInpFrm::Dp2Button1->Visible());

        enterTab(f, f.InpSsn);
        f.SpeedButton3Click(&f);
        UInpFrm::Dp2Button3->Click(); // "材料使用のみ"
        EXPECT_EQ(HTable->FieldByName("DP2")->AsInteger(), 2);
        // Both material kinds set DP3 to 1. DP2 is 2 here but 1 on the purchase above, and the
        // screen states differ as well, 13 and 10.
        EXPECT_EQ(HTable->FieldByName("DP3")->AsInteger(), 1);
        EXPECT_EQ(UInpFrm::ScreenState, 13);
        EXPECT_EQ(UInpFrm::SlipDateLabel->Caption(), "使用日");
        EXPECT_EQ(f.SpeedButton49->Caption(), "材料日報 印刷");
    });
}

TEST_F(SlipEntryDisplay, TheLotVariantShowsPurchaseOrderRowsAndSeries)
{
    // Has to be set before the form is shown, as the panels checked at the end depend on the
    // variant.
    MenFrm->TypeNo1 = 2;
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpSir);
        struct Case {
            const char *hno;
            // The expected index in the radio group: 500123 selects 1 and 100045 selects 0, while
            // 900001 belongs to neither series and leaves nothing selected, -1.
            int item;
        } cases[] = {{"500123", 1}, {"100045", 0}, {"900001", -1}};
        for (const Case &c : cases) {
            SCOPED_TRACE(c.hno);
            f.PostHeader([&] { HTable->FieldByName("HNO")->SetAsString(QString::fromLatin1(c.hno)); });
            // Redraws the slip so that the radio group follows the number just posted.
            f.DispH();
            EXPECT_EQ(f.RadioGroup1->ItemIndex(), c.item);
        }
        EXPECT_TRUE(f.Panel48->Visible());
        EXPECT_EQ(f.Panel48->Height(), 86);
        EXPECT_FALSE(UInpFrm::OrderLoadPanel->Visible());
    });
}

TEST_F(SlipEntryDisplay, OrdersShowTheCompanyFormNumberAndCompletion)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpJty);
        // The number is changed while the form is already up, so the DispH below must fetch it
        // from this table and not show one read earlier.
        DatJty->TJSA->Edit();
        DatJty->TJSA->FieldByName("Yobi9FN")->SetAsInteger(321);
        DatJty->TJSA->Post();
        f.PostHeader([] { HTable->FieldByName("KNS")->SetAsInteger(1); });
        f.DispH();
        EXPECT_EQ(f.Edit36->Text(), "321");
        // The caption is padded to 20 characters, here two characters and 18 spaces, so a
        // comparison with the bare word would fail.
        EXPECT_EQ(f.Panel12->Caption(), QStringLiteral("完納").leftJustified(20, ' '));
    });
}

TEST_F(SlipEntryDisplay, EnterInAHeaderEditPostsAtOnce)
{
    runSlipEntry([&](TInpFrm &f) {
        f.activateWindow();
        (void)QTest::qWaitForWindowActive(&f, 2000); // a window that stays inactive is driven all the same
        ui::TDBEdit *tek = UInpFrm::TekEdit;
        tek->setFocus();
        ui::testing::typeText(tek, "至急");
        ui::testing::pressKey(tek, Qt::Key_Return);
        // A second table object reads the stored record. A text still waiting in the edit buffer
        // of HTable would not be found through it.
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName("q72udhdt.DB");
        t.Open();
        ASSERT_TRUE(t.Locate("DID", HTable->FieldByName("DID")->AsFloat()));
        EXPECT_EQ(text(&t, "TEK"), "至急");
        // Enter must also move on from the edit, not only store it.
        EXPECT_NE(QApplication::focusWidget(), tek);
    });
}

TEST_F(SlipEntryDisplay, TheReadOutCodeShowsAndHidesTheMemoryButton)
{
    runSlipEntry([&](TInpFrm &f) {
        EXPECT_FALSE(f.Button1->Visible());
        // The same code works as a switch: the first entry shows the button and the second hides
        // it again. The dialog is given a fresh answer in each pass.
        for (bool shown : {true, false}) {
            ui.onModal("PasDlg", [](ui::TForm &dlg) {
                dynamic_cast<TPasDlg &>(dlg).Password->setText("rambox");
                dlg.SetModalResult(ui::mrOk);
            });
            ui::testing::keyUp(&f, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            EXPECT_EQ(f.Button1->Visible(), shown);
        }
    }, false);
}

TEST_F(EmptySlipEntry, EmptyTablesStartTheirFirstSlips)
{
    runSlipEntry([&](TInpFrm &f) {
        // With no earlier header to count on from, both the id and the slip number start at 1; the
        // order tab below starts its own count at 1 as well.
        EXPECT_EQ(HTable->FieldByName("DID")->AsFloat(), 1);
        EXPECT_EQ(HTable->FieldByName("DNO")->AsFloat(), 1);
        enterTab(f, f.InpJty);
        EXPECT_EQ(HTable->FieldByName("DID")->AsFloat(), 1);
        EXPECT_EQ(text(HTable, "JNO"), "J0001");
        EXPECT_EQ(text(HTable, "HNO"), "H0001");
        EXPECT_EQ(text(HTable, "GCD"), "000000");
        const double dte = HTable->FieldByName("DTE")->AsDateTime();
        // Date values count in days, so adding 7 puts both dates one week after the slip date.
        EXPECT_EQ(HTable->FieldByName("JND")->AsDateTime(), dte + 7);
        EXPECT_EQ(HTable->FieldByName("HND")->AsDateTime(), dte + 7);
    });
    // Both slips were left without lines: gone.
    db::TTable t;
    // Looked at only after the run, because the order slip is still the current one until the form
    // is quit.
    t.SetDatabaseName(data.path());
    t.SetTableName("q72jdhdt.DB");
    t.Open();
    EXPECT_TRUE(t.IsEmpty());
}

TEST_F(SlipEntryDisplay, AHeaderWithoutKindCodesCountsAsAnOrder)
{
    runSlipEntry([&](TInpFrm &f) {
        f.PostHeader([] {
            // Clear leaves the fields null, not 0. Both state functions must cope with that and
            // come out at 0.
            for (const char *code : {"DP1", "DP2", "DP3"})
                HTable->FieldByName(code)->Clear();
        });
        f.ScrStaConf();
        f.CalStaConf();
        EXPECT_EQ(UInpFrm::ScreenState, 0);
        EXPECT_EQ(UInpFrm::CalcState, 0);
    }, false);
}

TEST_F(SlipEntryDisplay, EnterInTheGridPassesOverAquaColumns)
{
    runSlipEntry([&](TInpFrm &f) {
        f.activateWindow();
        (void)QTest::qWaitForWindowActive(&f, 2000); // a window that stays inactive is driven all the same
        // The customer is entered before any typing in the grid, since a slip with lines is stored
        // with its customer only.
        f.PostHeader([] { UInpFrm::HTable->FieldByName("TCD")->SetAsString("T0001"); });
        ui::TDBGrid &grid = *UInpFrm::CurGrid;
        ui::testing::pressKey(&grid, Qt::Key_Down);
        // The column is found by its field name, so the step does not depend on where the settings
        // place UTK.
        ui::testing::typeIntoGridCell(grid, grid.FindColumn("UTK")->Index(), "100");
        // KIN and SHZ are aqua: Enter goes on to BIK.
        EXPECT_EQ(grid.SelectedFieldName(), "BIK");
    });
}
