/*
 * Runs the amount calculations inside the slip entry form, against real tables. Lines arrive in
 * two ways: appendLine writes raw fields, after which the test calls KINCalc itself, while
 * enterLine goes through the form's own entry and leaves the amounts worked out. Results are read
 * from the current record of MTable and from the slip header, so it matters which line the table
 * stands on when a value is checked.
 */
#include "SlipLinesFixture.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/USpeedButton.h"
#include "slips/AmountRounding.h"
#include "slips/UChgDlg.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

class SlipCalc : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        // The base class comes first, since the masters are added to the data it sets up.
        SlipLinesHarness::SetUp();
        addUsualMasters();
        checkStock = false; // lines are put in with their amounts' inputs, past the stock bookings
    }
    static double line(const char *field) { return MTable->FieldByName(QString::fromLatin1(field))->AsFloat(); }
};

} // namespace

// Remaining quantity, completion and its date on order and sales lines.
TEST_F(SlipCalc, LinesCompleteWhenNothingRemains)
{
    // On the order tab MNQ is QTY − SKQ, but not below 0: 10 − 4 = 6, while 10 − 12 gives 0 and
    // completes the line. A quantity of 0 is complete at once.
    const struct {
        int tab;
        double qty, skq;
        double mnq;
        int kns;
        bool datedToday;
    } cases[] = {
        {0, 10, 4, 6, 0, false}, {0, 10, 12, 0, 1, true}, {0, 0, 0, 0, 1, true},
        {1, 3, 0, 3, 0, false},  {1, -3, 0, 99, 0, false}, // a negative sales line leaves MNQ alone
    };
    runToEnd([&](TInpFrm &f) {
        for (const auto &c : cases) {
            // A new slip is started just when the tab changes; the other cases add their line to
            // the slip already open.
            if (f.ActiveTab() != c.tab) {
                openTab(f, c.tab);
                f.SpeedButton3Click(&f);
                chooseCustomer(f, "T9001");
            }
            // MNQ starts at 99, a value no calculation here gives, so an untouched field can be
            // told from a computed one.
            appendLine({{"HCD", QStringLiteral("ZP01")}, {"QTY", c.qty}, {"SKQ", c.skq}, {"MNQ", 99.0},
                        {"UTK", 100.0}, {"STK", 60.0}});
            f.KINCalc();
            EXPECT_EQ(line("MNQ"), c.mnq) << c.tab << " " << c.qty << " " << c.skq;
            EXPECT_EQ(line("KNS"), c.kns) << c.tab << " " << c.qty << " " << c.skq;
            EXPECT_EQ(MTable->FieldByName("KND")->IsNull(), !c.datedToday);
            if (c.datedToday) {
                EXPECT_EQ(MTable->FieldByName("KND")->AsDateTime(), Date());
            }
        }
    });
}

// Held-goods shipments carry no prices: the amounts go to 0, tax and totals stay.
TEST_F(SlipCalc, ZeroPriceSlipsClearAmountsOnly)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "2");
        EXPECT_EQ(line("SHZ"), 20);
        // The line had UTK 100, KIN 200 and SHZ 20. With DP2 at 2 the recalculation clears price
        // and amount, and the header totals follow, but the line keeps its tax of 20 and its 220
        // with tax.
        f.PostHeader([] { HTable->FieldByName("DP2")->SetAsInteger(2); });
        f.SaiKeisan();
        EXPECT_EQ(line("UTK"), 0);
        EXPECT_EQ(line("KIN"), 0);
        EXPECT_EQ(line("SHZ"), 20);
        EXPECT_EQ(line("SGK"), 220);
        EXPECT_EQ(headValue("DUK"), 0);
        EXPECT_EQ(headValue("DGK"), 0);
    });
}

// Below cost: a warning on sales lines, every time they are worked out; none on purchases.
TEST_F(SlipCalc, BelowCostSalesAreWarnedAbout)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        appendLine({{"HCD", QStringLiteral("ZP01")}, {"QTY", 1.0}, {"UTK", 80.0}, {"STK", 100.0}});
        f.KINCalc();
        EXPECT_EQ(ui.lastText(), QStringLiteral("原価割れしています"));
        EXPECT_EQ(line("ARK"), -20);
        EXPECT_EQ(line("ARR"), -25);
        // Emptied so that the second warning must come from the recalculation and not from the
        // first one.
        ui.clear();
        f.SpeedButton27->Click(); // "再計算(&C)"
        EXPECT_EQ(ui.lastText(), QStringLiteral("原価割れしています"));

        ui.clear();
        openTab(f, 2);
        f.SpeedButton3Click(&f);
        f.PostHeader([] { HTable->FieldByName("GCD")->SetAsString("G0001"); });
        // The same prices as on the sales line, so the tab alone makes the difference.
        appendLine({{"HCD", QStringLiteral("ZP01")}, {"QTY", 1.0}, {"UTK", 80.0}, {"STK", 100.0}});
        f.KINCalc();
        EXPECT_TRUE(ui.texts().isEmpty());
    });
}

TEST_F(SlipCalc, ParcelsAndOpenBalances)
{
    ini::IniFile(program.file("Q7MenFrm.ini")).WriteString("NETDIR", "請求ﾀｲﾌﾟ", "2");
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        appendLine({{"HCD", QStringLiteral("ZP01")}, {"QTY", 2.0}, {"UTK", 100.0}, {"HKO", 3.0}, {"NKG", 50.0}});
        appendLine({{"HCD", QStringLiteral("ZP01")}, {"QTY", 1.0}, {"UTK", 100.0}, {"HKO", 4.0}});
        f.KINCalc();
        // Read from the second line, where the table stands after the append: 1 × 100.
        EXPECT_EQ(line("ZDK"), 100);
        f.findChild<ui::TSpeedButton *>("SpeedButton63")->Click(); // "個口計算"
        // The sum of HKO over both lines, 3 + 4.
        EXPECT_EQ(headValue("KGT"), 7);
    });
    // With the parcel calculation hidden, KGT becomes 1. The form is opened again after the
    // setting is written.
    setting("売上_ﾍｯﾀﾞｰ", "個口計算_Visible", "0");
    runToEnd([&](TInpFrm &f) {
        f.KGTCalc();
        EXPECT_EQ(headValue("KGT"), 1);
    });
}

TEST_F(SlipCalc, ASlipWithLinesIsNotDeleted)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        // A line with nothing but a name is enough to protect the slip.
        appendLine({{"NAM", QStringLiteral("残る")}});
        const double did = headValue("DID");
        EXPECT_THROW(f.SpeedButton12Click(&f), ERecError);
        EXPECT_EQ(headValue("DID"), did);
        // Once its one line is deleted the slip can go, and the form then stands on a different
        // one.
        f.SpeedButton11Click(&f);
        f.SpeedButton12Click(&f);
        EXPECT_NE(headValue("DID"), did);
    });
}

TEST_F(SlipCalc, TheChangeDialogShowsTheChangeAsTheAmountIsTyped)
{
    TChgDlg dialog(nullptr);
    dialog.SaNumEdit1->SetText("1080");
    // Setting the tendered amount is enough to fill in the change; no button is pressed.
    dialog.SaNumEdit2->SetText("2000");
    EXPECT_EQ(dialog.SaNumEdit3->Text(), "920");
    dialog.SaNumEdit2->SetText("");
    EXPECT_EQ(dialog.SaNumEdit3->Text(), "");
}

// Beyond what 64 bits hold the line is refused with a message and nothing is posted.
TEST_F(SlipCalc, AnAmountBeyondTheRangeIsRefused)
{
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "2");
        MTable->Edit();
        // The price is posted straight into the table, which works out no amounts. Typing the
        // quantity then asks for 1e10 × 1e12 = 1e22, beyond the 64-bit limit of about 9.2e18.
        MTable->FieldByName("UTK")->SetAsFloat(1e12);
        MTable->Post();
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("QTY"), "10000000000");
        EXPECT_TRUE(ui.lastText().startsWith(AmountOutOfRange().message().left(6))) << ui.lastText().toStdString();
        EXPECT_EQ(UInpFrm::CurGrid->SelectedFieldName(), "QTY");
        // Quantity, amount, booked quantity, stock and header total all keep the values of the
        // original 2 pieces, and the cursor stays in the refused cell.
        EXPECT_EQ(lineValue("ZP01", "QTY"), 2);
        EXPECT_EQ(lineValue("ZP01", "KIN"), 200);
        EXPECT_EQ(lineValue("ZP01", "TQT"), 2);
        EXPECT_EQ(product("ZP01", "ZKQ"), 98);
        EXPECT_EQ(headValue("DUK"), 200);
    });
}
