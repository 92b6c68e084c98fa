/*
 * Types lines into slip entry against freshly written master data and checks the resulting line
 * amounts, header totals and product stock. Each test calls prepare first, then works inside
 * runToEnd, where the expect helpers read the slip that is open at that moment. The expected
 * figures are worked out by hand from the prices, costs and the customer's rounding values, so a
 * change to the data in prepare shifts the numbers in the tests below it.
 */
#include "SlipLinesFixture.h"

#include "slips/USelInp.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

// What one line should show, found by product code. ark is kin less gkn in size and arr is ark as
// a percentage of kin: 370 − 240 = 130, and 130 / 370 gives about 35.1.
struct LineExpect {
    const char *code;
    double kin, shz, sgk, gkn, ark, arr;
};

// Totals over the slip's lines. dgk is duk plus dsz (3160 + 316 = 3476), and agk is duk less ggk
// (3160 − 2390 = 770).
struct HeadExpect {
    double duk, dsz, dgk, ggk, agk, agr;
};

class SlipLinesScenario : public SlipLinesHarness {
protected:
    // Must run before runToEnd, because the records are written while the tables are closed. The
    // numbers after each code are unit price, unit cost and opening stock: three ZP01 cost 3 × 80
    // = 240 and leave 97 of 100.
    void prepare(const Rounding &customer)
    {
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), customer);
            addProduct(QStringLiteral("ZP01"), 123.4, 80, 100);
            addProduct(QStringLiteral("ZP02"), 98.7, 50, 100);
            addProduct(QStringLiteral("ZP03"), 1050, 900, 100);
            setRates();
        });
    }
    static void expectLines(std::initializer_list<LineExpect> lines)
    {
        for (const LineExpect &l : lines) {
            const QString code = QString::fromLatin1(l.code);
            EXPECT_EQ(lineValue(code, "KIN"), l.kin) << l.code;
            EXPECT_EQ(lineValue(code, "SHZ"), l.shz) << l.code;
            EXPECT_EQ(lineValue(code, "SGK"), l.sgk) << l.code;
            EXPECT_EQ(lineValue(code, "GKN"), l.gkn) << l.code;
            EXPECT_EQ(lineValue(code, "ARK"), l.ark) << l.code;
            // The line's percentage is not rounded, so it is compared with a small tolerance; the
            // header's is expected at two decimals.
            EXPECT_NEAR(lineValue(code, "ARR"), l.arr, 1e-9) << l.code;
        }
    }
    static void expectHead(const HeadExpect &h)
    {
        EXPECT_EQ(headValue("DUK"), h.duk);
        EXPECT_EQ(headValue("DSZ"), h.dsz);
        EXPECT_EQ(headValue("DGK"), h.dgk);
        EXPECT_EQ(headValue("GGK"), h.ggk);
        EXPECT_EQ(headValue("AGK"), h.agk);
        EXPECT_NEAR(headValue("AGR"), h.agr, 1e-9);
    }
};

} // namespace

// Line amounts in whole yen, floored (HSR0 0); totals half up (HSR1 1); 10 percent.
TEST_F(SlipLinesScenario, ThreeLinesAreCalculatedBookedChangedAndDeleted)
{
    prepare({0, 0, 0, 0, 1, 1});
    double did = 0;
    runToEnd([&](TInpFrm &f) {
        // Kept outside the lambda because the second run and the file checks look for the same
        // slip.
        did = headValue("DID");
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "3"); // 370.2 → 370, tax 37.02 → 37, with tax 407.22 → 407
        enterLine("ZP02", "7"); // 690.9 → 690, tax 69.09 → 69, with tax 759.99 → 759
        enterLine("ZP03", "2"); // 2100, tax 210, with tax 2310
        // A failed ASSERT leaves only this lambda; the statements after runToEnd still execute.
        ASSERT_EQ(MTable->RecordCount(), 3) << ui.texts().join('\n').toStdString();
        EXPECT_EQ(lineValue("ZP01", "UTK"), 123.4);
        expectLines({{"ZP01", 370, 37, 407, 240, 130, 130.0 / 370 * 100},
                     {"ZP02", 690, 69, 759, 350, 340, 340.0 / 690 * 100},
                     {"ZP03", 2100, 210, 2310, 1800, 300, 300.0 / 2100 * 100}});
        // 770 / 3160 = 24.367…%
        expectHead({3160, 316, 3476, 2390, 770, 24.37});
        EXPECT_EQ(product("ZP01", "ZKQ"), 97);
        EXPECT_EQ(product("ZP02", "ZKQ"), 93);
        EXPECT_EQ(product("ZP02", "URQ"), 7);
        EXPECT_EQ(lineValue("ZP02", "TQT"), 7);

        // 7 → 5 books the difference only: 493.5 → 493, tax 49.35 → 49, with tax 542.85 → 542.
        changeQuantity("ZP02", "5");
        EXPECT_EQ(product("ZP02", "ZKQ"), 95);
        EXPECT_EQ(product("ZP02", "URQ"), 5);
        expectLines({{"ZP02", 493, 49, 542, 250, 243, 243.0 / 493 * 100}});
        expectHead({2963, 296, 3259, 2290, 673, 22.71}); // 673 / 2963 = 22.713…%

        // The first line deleted gives its stock back; 543 / 2593 = 20.940…%.
        MTable->Locate("HCD", "ZP01");
        // Deletes the row the cursor is on, hence the Locate just before.
        f.SpeedButton11Click(&f);
        EXPECT_EQ(product("ZP01", "ZKQ"), 100);
        EXPECT_EQ(product("ZP01", "URQ"), 0);
        ASSERT_EQ(MTable->RecordCount(), 2);
        expectHead({2593, 259, 2852, 2050, 543, 20.94});
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();

    // Set before the second run so that slip entry opens on the stored slip, not a new one.
    MenFrm->CorrectionDID = did;
    runToEnd([&](TInpFrm &) {
        EXPECT_EQ(headValue("DID"), did);
        EXPECT_EQ(MTable->RecordCount(), 2);
        EXPECT_EQ(lineValue("ZP02", "QTY"), 5);
        expectHead({2593, 259, 2852, 2050, 543, 20.94});
    });
    objects->closeTables();
    DataFile headers(data.path(), QStringLiteral("q72udhdt.DB"));
    EXPECT_EQ(headers.number(QStringLiteral("DID"), QString::number(did), QStringLiteral("DGK")), 2852);
    DataFile lines(data.path(), QStringLiteral("q72udmdt.DB"), QStringLiteral("DID"));
    // Counted so that a file without the slip's lines fails; the loop alone would pass with
    // nothing to compare.
    int count = 0;
    for (lines.t.First(); !lines.t.Eof(); lines.t.Next())
        if (lines.t.FieldByName("DID")->AsFloat() == did) {
            ++count;
            // TQT is the quantity already booked to stock, so on a stored line it has to match the
            // typed one.
            EXPECT_EQ(lines.t.FieldByName("TQT")->AsFloat(), lines.t.FieldByName("QTY")->AsFloat());
        }
    EXPECT_EQ(count, 2);
    // Opening the slip again booked nothing more: 100 − 5 and 100 − 2.
    EXPECT_EQ(product("ZP02", "ZKQ"), 95);
    EXPECT_EQ(product("ZP03", "ZKQ"), 98);
}

// Tax on the slip: line amounts half up (123.4 → 123, 98.7 → 99), 222 × 10% = 22.2 floored.
TEST_F(SlipLinesScenario, TaxOnTheSlipForClassOne)
{
    prepare({1, 0, 1, 0, 0, 1});
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        enterLine("ZP01", "1");
        enterLine("ZP02", "1");
        // With the tax on the slip, each line carries none and its amount with tax equals the
        // plain amount.
        expectLines({{"ZP01", 123, 0, 123, 80, 43, 43.0 / 123 * 100}, {"ZP02", 99, 0, 99, 50, 49, 49.0 / 99 * 100}});
        expectHead({222, 22, 244, 130, 92, 41.44}); // 92 / 222 = 41.441…%
    });
}

// A return with negative amounts: toward zero on lines (ceiling below zero), half up in totals.
TEST_F(SlipLinesScenario, ReturnSlipWithNegativeAmounts)
{
    prepare({0, 0, 0, 0, 1, 1});
    setting("入力ﾌｫｰﾑ", "返品値引ﾏｲﾅｽ計算", "1");
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, "T9001");
        // Set before any line is typed, so that both lines are calculated as returns although
        // their quantities are typed without a sign.
        f.PostHeader([] { HTable->FieldByName("DP4")->SetAsInteger(2); });
        enterLine("ZP01", "3"); // −370.2 → −370, tax −37.02 → −37, with tax −407.22 → −407
        enterLine("ZP03", "2");
        // Cost stays positive while amount and profit turn negative: −(370 − 240) = −130. The
        // percentage is negative over negative, so it is positive.
        expectLines({{"ZP01", -370, -37, -407, 240, -130, 130.0 / 370 * 100},
                     {"ZP03", -2100, -210, -2310, 1800, -300, 300.0 / 2100 * 100}});
        // −430 / −2470 = 17.408…%
        expectHead({-2470, -247, -2717, 2040, -430, 17.41});
    });
}
