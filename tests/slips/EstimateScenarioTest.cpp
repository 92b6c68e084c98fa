/*
 * Takes one estimate from the menu button that opens the window, through its customer, two product
 * lines and printing, to a second opening that must show it again. The windows are modal, so most
 * steps sit in handlers registered with ui.onModal beforehand, which run once the matching window
 * is up. Data files are prepared and the highest numbers read before the menu is clicked, and the
 * handlers compare HTable, MTable and DatMit's customer table with those values. The fixture's
 * helpers answer the product picker and work grid cells without keystrokes.
 */
#include "EstimateHarness.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"

using namespace zev;
using namespace zev::test;
using UMitFrm::HTable;
using UMitFrm::MTable;

namespace {

class EstimateScenario : public EstimateHarness {
protected:
    // Highest value of a field in a table file.
    double highest(const char *file, const char *field)
    {
        // Reads the file through a table of its own, so the window's cursors stay put. The search
        // starts at 0, which is also the result for an empty file.
        DataFile f(data.path(), file);
        double h = 0;
        for (f.t.First(); !f.t.Eof(); f.t.Next())
            h = std::max(h, num(&f.t, field));
        return h;
    }
    // The picker closes with OK on the record the step chooses.
    void pickWith(const std::function<void()> &choose)
    {
        // Has to be called before the step that opens the picker, since that step blocks until the
        // picker closes. The lambda copies choose because it runs after pickWith has returned.
        ui.onModal(QStringLiteral("SelInp"), [choose](ui::TForm &f) {
            EXPECT_FALSE(SelInp->BitBtn3->isVisible()) << "the take-over button is slip entry's";
            choose();
            f.SetModalResult(ui::mrOk);
        });
    }
    void leaveCell(TMitFrm &f, const char *field)
    {
        // The column is made current before the exit handler is called by hand, so the handler
        // finds the grid on the cell being left.
        f.DBGrid1->SetSelectedIndex(f.DBGrid1->FindColumn(QString::fromLatin1(field))->Index());
        f.DBGrid1ColExit(f.DBGrid1);
    }
    void setCell(const char *field, double value)
    {
        // Writes through the dataset, past the grid's editor, so the test follows it with
        // leaveCell before it checks the amount.
        MTable->Edit();
        MTable->FieldByName(QString::fromLatin1(field))->SetAsFloat(value);
        MTable->Post();
    }
};

TEST_F(EstimateScenario, GoldenEstimateFromTheMenuEnteredPrintedAndShownAgain)
{
    const QString customer = codeAt("q71tokdt.DB", "TCD", 0);
    const QString product1 = codeAt("q71shndt.DB", "HCD", 0), product2 = codeAt("q71shndt.DB", "HCD", 1);
    // FF1 holds 41 as the last serial, so the estimate must show 42 in FS1. UTN starts at 0 and is
    // raised to 4 between the two lines.
    changeRecord("q71tokdt.DB", "TCD", customer, [](db::TTable &t) {
        t.FieldByName("UTN")->SetAsInteger(0);
        t.FieldByName("FF1")->SetAsFloat(41);
        t.FieldByName("ZKB")->SetAsInteger(0);
        t.FieldByName("SSU0")->SetAsInteger(0);
        t.FieldByName("HSR0")->SetAsInteger(1);
    });
    changeRecord("q71shndt.DB", "HCD", product2, [](db::TTable &t) { t.FieldByName("UT4")->SetAsFloat(777); });
    {
        // The customer's remembered price of the product (the demo firm may have one already).
        DataFile tnk(data.path(), "q72tnkdt.db");
        // Loops because the pair may be stored more than once; a leftover record could otherwise
        // be found instead of the 1200 added here.
        while (tnk.t.Locate(QStringLiteral("HCD;TCD"), QVariantList{product1, customer}))
            tnk.t.Delete();
        tnk.t.Append();
        tnk.t.FieldByName("HCD")->SetAsString(product1);
        tnk.t.FieldByName("TCD")->SetAsString(customer);
        tnk.t.FieldByName("UTK")->SetAsFloat(1200);
        tnk.t.Post();
    }
    mitSetting("見積ﾌｫｰﾑ", "伝票Date", "1");
    mitSetting("見積_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "Custom", "1");
    mitSetting("見積_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "Fs1_FromField", "SerialFF1");
    mitSetting("見積_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "Fs2_FromField", "TEL");
    mitSetting("見積_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "FS3_Default", "御見積");
    mitSetting("見積_ﾍｯﾀﾞｰ_ﾌﾘｰ項目", "FF2_Default", "30");
    // Taken before the window opens, because the new estimate must get exactly one more than both.
    const double lastDno = highest("q72mdhdt.DB", "DNO"), lastDid = highest("q72mdhdt.DB", "DID");

    TMenFrm &menu = *objects->menu;
    menu.INIRead();
    ASSERT_EQ(menu.ButtonEvent()[2], "Mitumori");
    double newDno = 0;
    // This handler sets newDno and the one for the second opening reads it, so the variable lives
    // outside both lambdas.
    ui.onModal(QStringLiteral("MitFrm"), [&](ui::TForm &form) {
        auto &f = dynamic_cast<TMitFrm &>(form);
        EXPECT_EQ(f.windowTitle(), "見積り");
        EXPECT_EQ(f.PageControl1->ActivePage(), f.MitMit);
        EXPECT_EQ(num(HTable, "DNO"), lastDno) << "opens on the newest estimate";
        const double shownDate = num(HTable, "DTE");

        f.SpeedButton7Click(&f);
        newDno = num(HTable, "DNO");
        EXPECT_EQ(newDno, lastDno + 1);
        EXPECT_EQ(num(HTable, "DID"), lastDid + 1);
        EXPECT_EQ(num(HTable, "DTE"), shownDate);
        EXPECT_EQ(text(HTable, "FS3"), "御見積");
        EXPECT_EQ(num(HTable, "FF2"), 30);

        // The handlers are called directly, in the order that focus and typing would cause; the
        // header is checked after the exit, when the customer's data must have been copied into
        // it.
        f.DBEdit2Enter(f.DBEdit2);
        f.DBEdit2->SetText(customer);
        f.DBEdit2Exit(f.DBEdit2);
        EXPECT_EQ(text(HTable, "TCD"), customer);
        EXPECT_EQ(text(HTable, "TNA"), text(DatMit->TTOK, "NAM"));
        EXPECT_EQ(text(HTable, "ZEV"), text(DatMit->TTOK, "BUS"));
        EXPECT_EQ(num(HTable, "TSM"), num(DatMit->TTOK, "SME"));
        EXPECT_EQ(text(HTable, "FS1"), "42");
        EXPECT_EQ(text(HTable, "FS2"), text(DatMit->TTOK, "TEL"));
        EXPECT_EQ(f.Edit3->Text(), text(HTable, "TNA"));
        f.DBEdit2Enter(f.DBEdit2);
        f.DBEdit2Exit(f.DBEdit2); // the same customer again: the serial stays
        EXPECT_EQ(text(HTable, "FS1"), "42");

        pickWith([&] { SelInp->TSHN->Locate("HCD", product1); });
        f.SHNSelect();
        EXPECT_EQ(text(MTable, "HCD"), product1);
        EXPECT_EQ(text(MTable, "THC"), product1);
        EXPECT_EQ(num(MTable, "UTK"), 1200) << "the remembered price";
        EXPECT_EQ(num(MTable, "FF5"), 1);
        setCell("QTY", 3);
        leaveCell(f, "QTY");
        EXPECT_EQ(num(MTable, "KIN"), 3600);
        EXPECT_EQ(num(MTable, "TQT"), 3);

        // Raising the customer to level 4 before the second line makes that line take product2's
        // UT4, set to 777 above.
        DatMit->TTOK->Edit();
        DatMit->TTOK->FieldByName("UTN")->SetAsInteger(4);
        DatMit->TTOK->Post();
        MTable->Append();
        pickWith([&] { SelInp->TSHN->Locate("HCD", product2); });
        f.SHNSelect();
        EXPECT_EQ(num(MTable, "UTK"), 777) << "price level 4";
        EXPECT_EQ(num(MTable, "FF5"), 2);
        setCell("QTY", 2);
        leaveCell(f, "QTY");
        // The header total covers both lines: 3 x 1200 = 3600 and 2 x 777 = 1554, together 5154.
        EXPECT_EQ(num(HTable, "DUK"), 3600 + 1554);

        ui.onModal(QStringLiteral("PrtDlg"), [](ui::TForm &) { PrtDlg->OKBtn->click(); });
        f.SpeedButton6Click(&f);
        EXPECT_EQ(menu.PrintResult, PrintResultPrinted);
        expectGolden("estimate.txt");
    });
    menu.CuteButtonClick(menu.CuteButton[2]);
    ui.onModal(QStringLiteral("MitFrm"), [&](ui::TForm &) { EXPECT_EQ(num(HTable, "DNO"), newDno); });
    menu.CuteButtonClick(menu.CuteButton[2]);
    // The order of the windows shows that both picker answers, the print dialog and the second
    // opening were really used, so no handler's checks were skipped.
    EXPECT_EQ(ui.modalRuns(), (QStringList{"MitFrm", "SelInp", "SelInp", "PrtDlg", "MitFrm"}));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('|').toStdString();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
}

} // namespace
