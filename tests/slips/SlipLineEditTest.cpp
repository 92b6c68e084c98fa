/*
 * Drives slip entry through its line grid and checks what each edit does to the line, the slip's
 * totals and the product's stock. A typed cell goes through the grid into the current MTable
 * record; leaving it triggers the calculation, which carries on into HTable and the stored product
 * record. The tables and grid are shared statics, so the helpers here act on whichever line is
 * current, while lineValue first moves to the line with the given code. Each script therefore
 * depends on the order of its steps.
 */
#include "SlipLinesFixture.h"

#include "platform/ui/UDBText.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

class SlipLineEdit : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        // Every script starts with customer T9001 and with 100 of both ZP01 and ZP02 in stock.
        SlipLinesHarness::SetUp();
        addUsualMasters();
    }
    static void typeInto(const char *field, const QString &text)
    {
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column(field), text);
    }
    static QString text(const char *field) { return MTable->FieldByName(QString::fromLatin1(field))->AsString(); }
    static QString companyNumber() { return UInpFrm::CompanyTable->FieldByName("MJN")->AsString(); }
};

} // namespace

// A code typed over a booked line does not look the product up (the line keeps its name and
// prices), but the stock moves: the booked 2 back to ZP01, the full quantity onto ZP02.
TEST_F(SlipLineEdit, ACodeChangedOnABookedLineMovesItsStockToTheNewProduct)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "2");
        // Reads the product file through a table of its own, so this checks the stored stock, 100
        // - 2, and not a value held by the form.
        EXPECT_EQ(product("ZP01", "ZKQ"), 98);
        typeInto("HCD", "ZP02");
        EXPECT_EQ(text("NAM"), "品ZP01");
        EXPECT_EQ(MTable->FieldByName("UTK")->AsFloat(), 100);
        // THC and TQT record which product and quantity the line has booked. A later change needs
        // them to give back the right stock after HCD has been overwritten.
        EXPECT_EQ(text("THC"), "ZP02");
        EXPECT_EQ(MTable->FieldByName("TQT")->AsFloat(), 2);
        EXPECT_EQ(product("ZP01", "ZKQ"), 100);
        EXPECT_EQ(product("ZP01", "URQ"), 0);
        EXPECT_EQ(product("ZP02", "ZKQ"), 98);
        EXPECT_EQ(product("ZP02", "URQ"), 2);
        // Quantity and name cleared: the code takes effect again.
        typeInto("QTY", "0");
        EXPECT_EQ(product("ZP02", "ZKQ"), 100);
        // Cleared through the table because the lookup stays off while the line still has a name;
        // no cell exit runs here.
        MTable->Edit();
        MTable->FieldByName("NAM")->Clear();
        MTable->Post();
        typeInto("HCD", "ZP01");
        EXPECT_EQ(text("HCD"), "ZP01");
        EXPECT_EQ(text("NAM"), "品ZP01");
        EXPECT_EQ(text("THC"), "ZP01");
    });
}

TEST_F(SlipLineEdit, DiscountSlipsCalculateButBookNothing)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        f.PostHeader([] { HTable->FieldByName("DP4")->SetAsInteger(3); });
        enterLine("ZP01", "2");
        // The shipped settings store returns and discounts negative.
        EXPECT_EQ(lineValue("ZP01", "KIN"), -200);
        // The line's -200 plus 10 percent tax.
        EXPECT_EQ(headValue("DGK"), -220);
        EXPECT_EQ(product("ZP01", "ZKQ"), 100);
        // With no quantity recorded as booked, the line has no stock to give back later.
        EXPECT_EQ(lineValue("ZP01", "TQT"), 0);
    });
}

TEST_F(SlipLineEdit, ANameBeforeThePartnerIsClearedAgain)
{
    runToEnd([&](TInpFrm &) {
        ui::testing::pressKey(UInpFrm::CurGrid, Qt::Key_Down);
        typeInto("NAM", "りんご");
        EXPECT_EQ(ui.lastText(), QStringLiteral("得意先を選んで下さい！"));
        EXPECT_EQ(text("NAM"), "");
    });
}

TEST_F(SlipLineEdit, AnUnknownCodeKeepsTheCellWhenProductsMustBeKnown)
{
    setting("入力ﾌｫｰﾑ", "商品確認", "2");
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        ui::testing::pressKey(UInpFrm::CurGrid, Qt::Key_Down);
        typeInto("HCD", "NOPE");
        EXPECT_EQ(ui.lastText(), QStringLiteral("この商品は、登録されてません！"));
        EXPECT_EQ(UInpFrm::CurGrid->SelectedFieldName(), "HCD");
        typeInto("HCD", "ZP02");
        // A refused code holds the selection on HCD, and an accepted one lets it move on to the
        // name.
        EXPECT_EQ(UInpFrm::CurGrid->SelectedFieldName(), "NAM");
        EXPECT_EQ(text("NAM"), "品ZP02");
    });
}

TEST_F(SlipLineEdit, APriceFromTheProductPanelIsCalculated)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "2");
        ui::TDBText *listPrice = f.Tabs[1].ProductText[1]; // TTK 200
        // The price must reach UTK even though the selected column is the quantity; 2 at 200 then
        // gives 400.
        UInpFrm::CurGrid->SetSelectedIndex(column("QTY"));
        f.DBText9DblClick(listPrice);
        EXPECT_EQ(lineValue("ZP01", "UTK"), 200);
        EXPECT_EQ(lineValue("ZP01", "KIN"), 400);
        EXPECT_EQ(headValue("DUK"), 400);
    });
}

TEST_F(SlipLineEdit, APartlyShippedOrderLineKeepsItsProduct)
{
    runToEnd([&](TInpFrm &f) {
        openTab(f, 0);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, "T9001");
        // Posted directly, so the line can claim 4 of 10 shipped and 6 remaining without any
        // shipment being entered.
        appendLine({{"HCD", QStringLiteral("ZP01")}, {"THC", QStringLiteral("ZP01")}, {"QTY", 10.0}, {"SKQ", 4.0},
                    {"MNQ", 6.0}, {"NAM", QStringLiteral("品ZP01")}});
        typeInto("HCD", "ZP02");
        EXPECT_EQ(ui.lastText(), QStringLiteral("すでに出荷してるので変更出来ません！"));
        EXPECT_EQ(text("HCD"), "ZP01");
        // Deletion is refused by an exception, unlike the code change, which shows a message and
        // restores the cell.
        EXPECT_THROW(f.SpeedButton11Click(&f), ERecError);
        EXPECT_EQ(MTable->RecordCount(), 1);
    });
}

// The newest number goes back when its line goes; an older line leaves a gap.
TEST_F(SlipLineEdit, OrderLinesAreNumberedFromTheCompanyRecord)
{
    setting("Type", "受注type", "1");
    withClosedTables([&] {
        DataFile jsa(data.path(), QStringLiteral("q71jsadt.DB"));
        jsa.t.First();
        jsa.t.Edit();
        // An empty last number makes the count start at 0001.
        jsa.t.FieldByName("MJN")->SetAsString(QString());
        jsa.t.Post();
    });
    runToEnd([&](TInpFrm &f) {
        openTab(f, 0);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, "T9001");
        appendLine({{"NAM", QStringLiteral("一")}});
        EXPECT_EQ(text("MJN"), "0001");
        EXPECT_EQ(text("MJT"), "T9001");
        EXPECT_EQ(companyNumber(), "0001");
        appendLine({{"NAM", QStringLiteral("二")}});
        EXPECT_EQ(text("MJN"), "0002");
        // The current line holds 0002, the newest number, so the company record steps back and the
        // next line gets 0002 again.
        f.SpeedButton11Click(&f);
        EXPECT_EQ(companyNumber(), "0001");
        appendLine({{"NAM", QStringLiteral("二")}});
        EXPECT_EQ(text("MJN"), "0002");
        MTable->First();
        f.SpeedButton11Click(&f); // the older line: a gap
        EXPECT_EQ(companyNumber(), "0002");
        appendLine({});           // a blank line takes 0003 …
        EXPECT_EQ(companyNumber(), "0003");
        f.UDMGYODelete();         // … and gives it back when it goes
        EXPECT_EQ(companyNumber(), "0002");
        EXPECT_EQ(MTable->RecordCount(), 1);
    });
    // Checked after slip entry has ended, so problems raised while it closes count too.
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// A line without a product, typed from its first cell on, is worked out as it is left.
TEST_F(SlipLineEdit, AFreeLineIsCalculatedWhileBeingTyped)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        ui::testing::pressKey(UInpFrm::CurGrid, Qt::Key_Down);
        // The price comes before the quantity and no code is ever entered, so the amount can't
        // depend on a product lookup: 150 x 2 = 300, or 330 with tax.
        typeInto("UTK", "150");
        typeInto("QTY", "2");
        EXPECT_EQ(MTable->FieldByName("KIN")->AsFloat(), 300);
        EXPECT_EQ(MTable->FieldByName("SGK")->AsFloat(), 330);
        EXPECT_EQ(headValue("DGK"), 330);
    });
}
