// The header pickers, code exits, quick registration and the header display of slip entry.
#include "SlipEntryHarness.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;

namespace {

// Drives the header pickers of slip entry through the form itself. Each test puts its records and
// settings in place, opens the form with runSlipEntry and queues with ui.onModal what a dialog has
// to do before the click or exit handler that raises it. Results are read from HTable, the slip
// header being entered, and where storage matters from the data files once the form has closed.
// Typing a customer code is played by writing the field and calling the exit handler, which may
// itself raise the quick registration dialog.
class SlipEntryPickers : public SlipEntryHarness {
protected:
    // Gives 1 or 0 and not a count: two records with the same code would still give 1. The table
    // is opened afresh on the data folder, so the answer comes from what was stored and not from a
    // cursor of the form.
    int customers(const QString &code)
    {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName("q71tokdt.DB");
        t.Open();
        return t.Locate("TCD", code) ? 1 : 0;
    }
    // Setting a field from code moves no focus, so the exit handler is called by hand after it. A
    // dialog that the exit may raise has to be queued before this call, because it runs inside it.
    void typeCustomerCode(TInpFrm &f, const QString &code)
    {
        HTable->Edit();
        HTable->FieldByName("TCD")->SetAsString(code);
        f.DBEdit3Exit(UInpFrm::PartnerCodeEdit);
    }
};

} // namespace

// "取込み" takes a row and keeps the list open; Esc then closes it taking nothing more.
TEST_F(SlipEntryPickers, TheRemarkListTakesOverWithoutClosingAndEscapeTakesNothing)
{
    runSlipEntry([&](TInpFrm &) {
        QString first, second;
        ui.onModal("SelInp", [&](ui::TForm &dlg) {
            EXPECT_TRUE(SelInp->BitBtn3->isEnabled());
            SelInp->TBIK->First();
            first = text(SelInp->TBIK, "BIK");
            SelInp->BitBtn3->click(); // "取込み"
            EXPECT_EQ(text(HTable, "BIK"), first);
            EXPECT_TRUE(dlg.InModalRun());
            // Moving on one row before Esc gives the last checks their weight: if Esc took the
            // current row, the header would end up with the second remark.
            SelInp->TBIK->Next();
            second = text(SelInp->TBIK, "BIK");
            ui::testing::pressKey(SelInp->DBGrid1, Qt::Key_Escape);
        });
        UInpFrm::BikButton->Click();
        // With two equal remarks the next check could not tell whether Esc had taken a row.
        EXPECT_NE(first, second);
        EXPECT_EQ(text(HTable, "BIK"), first);
        // The list form belongs to the menu and outlives this run, so a tag left set would still
        // be there when it is opened next.
        EXPECT_EQ(SelInp->Tag(), 0);
    });
}

// The kind in DP3 decides what the partner button lists: 2 gives the source SGAI, and after
// Dp3Button2 the source is SSIS and PartnerTable is TSIS.
TEST_F(SlipEntryPickers, APurchaseSlipListsOrdereesOrSuppliersByItsKind)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpSir);
        f.SpeedButton3Click(&f);
        ASSERT_EQ(HTable->FieldByName("DP3")->AsInteger(), 2); // "仕入_NewRecord" 外注
        const db::TDataSource *listed = nullptr;
        ui.onModal("SelInp", [&](ui::TForm &) { listed = SelInp->DBGrid1->DataSource(); });
        UInpFrm::PartnerButton->Click();
        EXPECT_EQ(listed, SelInp->SGAI);
        UInpFrm::Dp3Button2->Click(); // "商品"
        EXPECT_EQ(UInpFrm::PartnerTable, DatSir->TSIS);
        // A queued handler serves one modal run, so the second click needs its own.
        ui.onModal("SelInp", [&](ui::TForm &) { listed = SelInp->DBGrid1->DataSource(); });
        UInpFrm::PartnerButton->Click();
        EXPECT_EQ(listed, SelInp->SSIS);
    });
}

// The proposal is the highest number behind the trigger plus one, at the same width: with
// #####0009 and #####0010 on file it is #####0011, offered as the customer code and as the billing
// code STCD alike.
TEST_F(SlipEntryPickers, QuickRegistrationProposesTheNextCodeAndFillsTheSlip)
{
    addRecords("q71tokdt.DB", {{{"TCD", "#####0009"}, {"NAM", "既存9"}}, {{"TCD", "#####0010"}, {"NAM", "既存10"}}});
    // Names the customer field that fills FS1 of the slip. The reading typed into the dialog must
    // therefore turn up in FS1 below, which shows that the slip is filled from the record as
    // registered.
    setting("売上_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "Fs1_FromField", "YMI");
    runSlipEntry([&](TInpFrm &f) {
        ui.onModal("TTrDlg", [](ui::TForm &dlg) {
            EXPECT_EQ(text(TTrDlg->TTOK, "TCD"), "#####0011");
            EXPECT_EQ(text(TTrDlg->TTOK, "STCD"), "#####0011");
            TTrDlg->TTOK->FieldByName("NAM")->SetAsString("新規商店");
            TTrDlg->TTOK->FieldByName("YMI")->SetAsString("ｼﾝｷｼｮｳﾃﾝ");
            dlg.SetModalResult(ui::mrOk);
        });
        typeCustomerCode(f, "#####");
        EXPECT_EQ(text(HTable, "TCD"), "#####0011");
        EXPECT_EQ(text(HTable, "TNA"), "新規商店");
        EXPECT_EQ(text(HTable, "FS1"), "ｼﾝｷｼｮｳﾃﾝ");
        EXPECT_EQ(f.Tag(), 0);
    });
    // Looked up after the form has closed: OK must have stored the customer, not just filled the
    // slip.
    EXPECT_EQ(customers("#####0011"), 1);
}

// No record is added under the trigger here, and the dialog proposes a plain "#". That code is put
// on file beforehand, so accepting the proposal unchanged has to fail.
TEST_F(SlipEntryPickers, QuickRegistrationCancelledOrRefused)
{
    addRecords("q71tokdt.DB", {{{"TCD", "#"}, {"NAM", "先客"}}});
    runSlipEntry([&](TInpFrm &f) {
        ui.onModal("TTrDlg", [](ui::TForm &dlg) { dlg.SetModalResult(ui::mrCancel); });
        typeCustomerCode(f, "#####");
        // Cancelling leaves the typed trigger in the header as it stands, and no customer is
        // stored under it, as the count after the run confirms.
        EXPECT_EQ(text(HTable, "TCD"), "#####");
        EXPECT_EQ(f.Tag(), 0);

        // The proposal "#" is taken: the refusal is shown and the dialog stays on the record.
        ui.onModal("TTrDlg", [](ui::TForm &dlg) { dlg.SetModalResult(ui::mrOk); });
        // The refused OK brings the dialog up again within the same exit, so a second handler must
        // already be waiting. The record still carries "#" and can be corrected in place.
        ui.onModal("TTrDlg", [](ui::TForm &dlg) {
            EXPECT_EQ(text(TTrDlg->TTOK, "TCD"), "#");
            TTrDlg->TTOK->FieldByName("TCD")->SetAsString("#2");
            dlg.SetModalResult(ui::mrOk);
        });
        typeCustomerCode(f, "#####");
        // One run for the cancel, one for the refused OK and one for the corrected code.
        EXPECT_EQ(ui.modalRuns().count("TTrDlg"), 3);
        EXPECT_EQ(text(HTable, "TCD"), "#2");
        EXPECT_EQ(f.Tag(), 0);
    });
    EXPECT_EQ(customers("#####"), 0);
    EXPECT_EQ(customers("#2"), 1);
}

// The billing code goes with a code changed in the dialog, unless the user set it apart.
TEST_F(SlipEntryPickers, QuickRegistrationBillsTheCodeAsRegistered)
{
    // Starts a new slip, types the trigger and answers the dialog. A null billing code leaves STCD
    // as proposed, so that it can follow TCD. One that is given is written before TCD changes,
    // which shows that the later change does not overwrite it.
    const auto registerAs = [&](TInpFrm &f, const char *code, const char *billing) {
        ui.onModal("TTrDlg", [=](ui::TForm &dlg) {
            EXPECT_EQ(text(TTrDlg->TTOK, "TCD"), "#");
            EXPECT_EQ(text(TTrDlg->TTOK, "STCD"), "#");
            if (billing)
                TTrDlg->TTOK->FieldByName("STCD")->SetAsString(QString::fromLatin1(billing));
            TTrDlg->TTOK->FieldByName("TCD")->SetAsString(QString::fromLatin1(code));
            TTrDlg->TTOK->FieldByName("NAM")->SetAsString("新規商店");
            dlg.SetModalResult(ui::mrOk);
        });
        f.SpeedButton3Click(&f);
        typeCustomerCode(f, "#####");
    };
    runSlipEntry([&](TInpFrm &f) {
        registerAs(f, "C0500", nullptr);
        EXPECT_EQ(text(HTable, "TCD"), "C0500");
        registerAs(f, "C0501", "C0500");
    });
    DataFile tok(data.path(), QStringLiteral("q71tokdt.DB"));
    ASSERT_TRUE(tok.t.Locate("TCD", "C0500"));
    EXPECT_EQ(text(&tok.t, "STCD"), "C0500");
    ASSERT_TRUE(tok.t.Locate("TCD", "C0501"));
    EXPECT_EQ(text(&tok.t, "STCD"), "C0500");
    // The record must be stored under the changed code alone, with nothing left under the proposed
    // one.
    EXPECT_FALSE(tok.t.Locate("TCD", "#"));
}

// The default code "0000" sets a width of four, so "7" becomes "0007". The filling has to come
// before the lookup, or the place stored as "0007" would not be found and no name would come over.
TEST_F(SlipEntryPickers, TheShipToCodeIsZeroFilledAndTakesThePlaceOver)
{
    addRecords("q71nhndt.DB", {{{"NCD", "0007"}, {"NAM", "第七倉庫"}}});
    ini::IniFile(program.file("Q7TorFrm.ini")).WriteString("登録ﾌｫｰﾑ", "出荷ｺｰﾄﾞ_Default", "0000");
    runSlipEntry([&](TInpFrm &f) {
        HTable->Edit();
        HTable->FieldByName("NCD")->SetAsString("7");
        f.DBEdit30Exit(f.DBEdit30);
        EXPECT_EQ(text(HTable, "NCD"), "0007");
        EXPECT_EQ(text(HTable, "NNA"), "第七倉庫");
        EXPECT_EQ(UInpFrm::SubPartnerNameEdit->Text(), "第七倉庫");
    });
}

TEST_F(SlipEntryPickers, TheHeaderShowsClosingDayTaxUnitAndClassCaption)
{
    // Closing days 0 and 99 and a blank one all close at the month's end.
    addRecords("q71tokdt.DB", {{{"TCD", "C99"}, {"NAM", "月末締め"}, {"SME", 99}, {"ZKB", 1}},
                        {{"TCD", "C20"}, {"NAM", "二十日締め"}, {"SME", 20}, {"ZKB", 3}},
                        {{"TCD", "C00"}, {"NAM", "零日締め"}, {"SME", 0}, {"ZKB", 0}},
                        {{"TCD", "CNN"}, {"NAM", "締日なし"}, {"ZKB", 2}}});
    // Between them the four customers cover the tax classes: ZKB 0 is by product, 1 by slip, 2 by
    // invoice and 3 untaxed. Only closing day 20 is shown as a day.
    struct Case {
        const char *code, *closingDay, *taxUnit;
    } cases[] = {{"C99", "月 末", "伝票単位"}, {"C20", "20日", "非 課 税"}, {"C00", "月 末", "商品単位"}, {"CNN", "月 末", "請求単位"}};
    runSlipEntry([&](TInpFrm &f) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.code);
            // The code is written without the code exit, so the labels have to come from the
            // customer that the header now names.
            f.PostHeader([&] { HTable->FieldByName("TCD")->SetAsString(QString::fromUtf8(c.code)); });
            f.DispH();
            EXPECT_EQ(UInpFrm::CloseDayLabel->Caption(), QString::fromUtf8(c.closingDay));
            EXPECT_EQ(UInpFrm::TaxUnitLabel->Caption(), QString::fromUtf8(c.taxUnit));
        }
        f.PostHeader([] { HTable->FieldByName("DP4")->SetAsInteger(2); });
        f.DispH();
        // Nothing in the test writes DKB: the caption has to follow from DP4 being 2.
        EXPECT_EQ(text(HTable, "DKB"), "返品");
    });
}

// Only Q'*%0005 begins with the trigger, so the proposal is Q'*%0006. If "*" or "%" matched other
// characters, Q'Z0009 would count as well and the number would come out as 0010.
TEST_F(SlipEntryPickers, TheTriggerIsALiteralPrefix)
{
    // A quote, "*" or "%" in the trigger matches itself only.
    addRecords("q71tokdt.DB", {{{"TCD", "Q'*%0005"}, {"NAM", "記号入り"}}, {{"TCD", "Q'Z0009"}, {"NAM", "別物"}}});
    setting("入力ﾌｫｰﾑ", "簡易得登録ﾄﾘｶﾞ", "Q'*%");
    runSlipEntry([&](TInpFrm &f) {
        QString proposal;
        ui.onModal("TTrDlg", [&](ui::TForm &dlg) {
            proposal = text(TTrDlg->TTOK, "TCD");
            dlg.SetModalResult(ui::mrCancel);
        });
        typeCustomerCode(f, "Q'*%");
        EXPECT_EQ(proposal, "Q'*%0006");
    });
}
