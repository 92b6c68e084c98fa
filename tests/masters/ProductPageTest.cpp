// The products page: code range filter, material and bank picks, the picker's keys.
#include "RegistrationHarness.h"

#include "platform/ui/Color.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

using namespace zev;
using zev::test::Record;
using zev::test::RegistrationHarness;
namespace kb = zev::ui::testing;

namespace {

// Drives the products page and the SelTor picker over a small set of products, materials and
// banks. SetUp also creates the menu, so a test only has to show the window. The range filter acts
// on UTorFrm::HTable, the same table shownCodes walks, so the codes returned are those the filter
// lets through. Answers to the picker are registered before the pick that opens it.
class ProductPage : public RegistrationHarness {
protected:
    void SetUp() override
    {
        RegistrationHarness::SetUp();
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n");
        std::vector<Record> products;
        // The codes make text and number order differ: as text, 10000 lies between 1000 and 1500.
        // O'NE brings a quote into the range bounds.
        for (const char *code : {"1000", "10000", "1500", "1999", "2000", "O'NE"})
            products.push_back({{"HCD", code}});
        addRecords("q71shndt.DB", products);
        addRecords("q71zirdt.DB", {{{"HCD", "M01"}}, {{"HCD", "M02"}}, {{"HCD", "N01"}}});
        addRecords("q70bnkdt.DB", {{{"BKC", 1}, {"BKN", "一銀"}}, {{"BKC", 12}, {"BKN", "十二銀"}}, {{"BKC", 20}, {"BKN", "二十銀"}}});
        createMenu();
    }
    static QStringList shownCodes()
    {
        QStringList codes;
        db::TTable *t = UTorFrm::HTable;
        // Ends a pending edit before the cursor moves. The walk then leaves the table at its end,
        // so a caller needing a certain record must position it again.
        t->CheckBrowseMode();
        for (t->First(); !t->Eof(); t->Next())
            codes << t->FieldByName("HCD")->AsString();
        return codes;
    }
};

} // namespace

TEST_F(ProductPage, CodeRangeComparesTextAndKeepsAQuoteInABound)
{
    showRegistration([&](TTorFrm &t) {
        t.Edit10->SetText("1000");
        t.Edit11->SetText("1999");
        t.SpeedButton28->Click();
        EXPECT_EQ(t.SpeedButton28->Caption(), "範囲指定中!");
        EXPECT_EQ(t.SpeedButton28->FontColor(), ui::clRed);
        // As numbers, 10000 would lie outside 1000 to 1999; as text it is inside.
        EXPECT_EQ(shownCodes(), (QStringList{"1000", "10000", "1500", "1999"}));
        // The same button switches the range off again and puts the widest bounds back into both
        // edits.
        t.SpeedButton28->Click();
        EXPECT_EQ(shownCodes().size(), 6);
        EXPECT_EQ(t.Edit10->Text(), "*");
        EXPECT_EQ(t.Edit11->Text(), "ZZZZZZZZZZ");

        t.Edit10->SetText("O'NE");
        t.Edit11->SetText("O'NE");
        // Equal bounds select a single code, provided the quote is taken as part of the text.
        t.SpeedButton28->Click();
        EXPECT_EQ(shownCodes(), (QStringList{"O'NE"}));
        // Leaving the page switches the range off.
        bool allow = true;
        // Calls the page control's event directly, so the effect of leaving is seen while the
        // products stay the current table.
        t.PageControl1->OnChanging(t.PageControl1, allow);
        EXPECT_EQ(t.SpeedButton28->Caption(), "範囲指定(ｺｰﾄﾞ)");
        EXPECT_EQ(shownCodes().size(), 6);
    });
}

TEST_F(ProductPage, MaterialAndBankPicksOpenOnTheTypedBeginningOrTheLastRecord)
{
    struct Seen {
        QString first, second;
    } seen;
    showRegistration([&](TTorFrm &t) {
        db::TTable *p = UTorFrm::HTable;
        p->First();
        // Materials: "N" opens on N01; the chosen one goes into HC1.
        kb::typeText(t.MaterialEdits[0], "N");
        ui.onModal("SelTor", [&](ui::TForm &f) {
            // The opening position has to be noted before First() moves to M01. That move makes
            // the chosen record differ from the one the picker opened on.
            seen.first = static_cast<TSelTor &>(f).TZIR->FieldByName("HCD")->AsString();
            static_cast<TSelTor &>(f).TZIR->First();
            f.SetModalResult(ui::mrOk);
        });
        t.MaterialPick(1);
        EXPECT_EQ(seen.first, "N01");
        EXPECT_EQ(p->FieldByName("HC1")->AsString(), "M01");

        t.PageControl1->SetActivePage(t.TorJsa);
        t.PageControl1Change();
        // Banks: an empty number opens on the last bank, "1" on bank 1 (numbers as text).
        ui.onModal("SelTor", [&](ui::TForm &f) {
            seen.first = static_cast<TSelTor &>(f).TBNK->FieldByName("BKC")->AsString();
            // Cancelled, because this run is only about where the picker opens.
            f.SetModalResult(ui::mrCancel);
        });
        t.BankPick(t.DBEdit145);
        t.DBEdit145->setFocus();
        kb::typeText(t.DBEdit145, "1");
        ui.onModal("SelTor", [&](ui::TForm &f) {
            auto &sel = static_cast<TSelTor &>(f);
            seen.second = sel.TBNK->FieldByName("BKC")->AsString();
            // "1" is also the beginning of 12, yet the picker opens on bank 1. One step on is bank
            // 12, which Esc then takes over with its name.
            sel.TBNK->Next();
            kb::pressKey(sel.DBGrid1, Qt::Key_Escape); // Esc takes the row, as OK does
        });
        t.BankPick(t.DBEdit145);
        EXPECT_EQ(DatTor->TJSA->FieldByName("BC1")->AsInteger(), 12);
        EXPECT_EQ(t.Edit8->Text(), "十二銀");
    });
    // The bank run has overwritten the material code in this field, which is why N01 is checked
    // inside the callback.
    EXPECT_EQ(seen.first, "20");
    EXPECT_EQ(seen.second, "1");
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}
