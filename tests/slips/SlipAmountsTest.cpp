/*
 * Checks the arithmetic of slip lines, slip totals and the change text on plain values, without a
 * form or tables. Small builders fill the inputs, and tables of named cases pair them with results
 * worked out by hand. Line cases go straight into lineAmounts; for totals, the line figures are
 * first gathered by SlipSums::add, and slipTotals then rounds the sums. Both stages round, so a
 * change in the rounding rules can show in either group of tests.
 */
#include "slips/AmountRounding.h"
#include "slips/SlipAmounts.h"
#include "slips/UChgDlg.h"
#include "core/util/Func.h"

#include <gtest/gtest.h>

using namespace zev;

namespace {

// Builds a line at 5 percent tax; inputs not set here keep their defaults, and the tests change
// single fields on the result.
LineAmountInputs sale(long double qty, long double price, int unit = 0, int mode = 0)
{
    LineAmountInputs in;
    in.qty = qty;
    in.utk = price;
    in.ratePercent = 5;
    in.roundingUnit = unit;
    in.roundingMode = mode;
    return in;
}

} // namespace

// One line and its four expected amounts; the name is printed when a comparison fails.
struct LineCase {
    const char *name;
    LineAmountInputs in;
    long double kin, kn2, shz, sgk;
};

TEST(SlipLineAmounts, RoundingByUnitModeAndSign)
{
    // With a price of 0 the second price is the one that shows. Mode 0 would cut 100.4 to 100, so
    // the expected 101 proves it is always rounded up here.
    LineAmountInputs secondPrice = sale(1, 0);
    secondPrice.uk2 = 100.4;
    // Negating gives -10.5: mode 0 cuts it to -10, mode 2 takes it to -11. The amount with tax,
    // -11.025, becomes -11 and -12.
    LineAmountInputs returned = sale(1, 10.5);
    returned.negate = true;
    LineAmountInputs returnedUp = returned;
    returnedUp.roundingMode = 2;
    LineAmountInputs noRate = sale(1, 1000);
    noRate.ratePercent = 0;
    // KIN, SHZ and SGK are each rounded from unrounded values. For 119.9 the goods give 119, the
    // tax of 5.995 gives 5 and the sum of 125.895 gives 125, not 119 + 5 = 124.
    const LineCase cases[] = {
        {"two decimals, half up", sale(1, 123.456, 2, 1), 123.46L, 0, 6.17L, 129.63L},
        {"hundreds, toward zero", sale(1, 1299, 20, 0), 1200, 0, 0, 1300},
        {"unit 25 rounds to whole units", sale(1, 1299.6, 25, 1), 1300, 0, 65, 1365},
        {"unit 5 rounds to whole units", sale(1, 99.5, 5, 0), 99, 0, 4, 104},
        {"a return rounds toward zero", returned, -10, 0, 0, -11},
        {"a return rounded up goes away from zero", returnedUp, -11, 0, -1, -12},
        {"a zero goods amount ceils the second price", secondPrice, 0, 101, 0, 0},
        {"the amount with tax is rounded on its own", sale(1, 119.9), 119, 0, 5, 125},
        {"a zero rate field keeps 5 percent", noRate, 1000, 0, 50, 1050},
        {"an unknown mode rounds half away from zero", sale(1, 10.5, 0, 7), 11, 0, 1, 11},
    };
    for (const LineCase &c : cases) {
        const LineAmounts a = lineAmounts(c.in);
        // Compared with a tolerance, since decimals such as 123.46 have no exact binary form.
        EXPECT_NEAR(double(a.kin), double(c.kin), 1e-9) << c.name;
        EXPECT_NEAR(double(a.kn2), double(c.kn2), 1e-9) << c.name;
        EXPECT_NEAR(double(a.shz), double(c.shz), 1e-9) << c.name;
        EXPECT_NEAR(double(a.sgk), double(c.sgk), 1e-9) << c.name;
    }
}

TEST(SlipLineAmounts, TaxClassesAndExemptLinesCarryNoLineTax)
{
    // Without line tax the amount with tax is the goods amount itself, 2 × 500 = 1000.
    for (int taxClass : {1, 2, 3}) {
        LineAmountInputs in = sale(2, 500);
        in.taxClass = taxClass;
        const LineAmounts a = lineAmounts(in);
        EXPECT_EQ(a.shz, 0) << taxClass;
        EXPECT_EQ(a.sgk, 1000) << taxClass;
    }
    LineAmountInputs exempt = sale(2, 500);
    exempt.lineExempt = true;
    EXPECT_EQ(lineAmounts(exempt).shz, 0);
    EXPECT_EQ(lineAmounts(exempt).sgk, 1000);
}

TEST(SlipLineAmounts, ProfitAndMarginFollowTheSign)
{
    // The margin is taken on the selling amount: 80 − 100 = -20, and -20 / 80 is -25 percent.
    LineAmountInputs belowCost = sale(1, 80);
    belowCost.stk = 100;
    const LineAmounts a = lineAmounts(belowCost);
    EXPECT_EQ(a.cost, 100);
    EXPECT_EQ(a.profit, -20);
    EXPECT_EQ(a.margin, -25);

    // Amount and profit both turn negative, so the margin stays positive: -80 / -200 is 40
    // percent.
    LineAmountInputs returned = sale(2, 100);
    returned.stk = 60;
    returned.negate = true;
    const LineAmounts r = lineAmounts(returned);
    EXPECT_EQ(r.kin, -200);
    EXPECT_EQ(r.profit, -80); // a return's profit is negative
    EXPECT_EQ(r.margin, 40);
}

TEST(SlipLineAmounts, AmountsWithin32BitsAreExactAndBeyond64BitsAreRefused)
{
    const LineAmounts big = lineAmounts(sale(1, 2147483647, 0, 1));
    EXPECT_EQ(big.kin, 2147483647);
    // Past the 32-bit limit of 2147483647 the amount must still come out whole and not wrap round.
    const LineAmounts beyond32 = lineAmounts(sale(1000, 2147483647, 0, 1));
    EXPECT_EQ(beyond32.kin, 2147483647000LL);
    // The products, 1e24 and 1e20, exceed the 64-bit limit of about 9.2e18 and must throw.
    EXPECT_THROW(lineAmounts(sale(1e12, 1e12, 0, 1)), AmountOutOfRange);
    EXPECT_THROW(lineAmounts(sale(1e12, 1e8, 4, 1)), AmountOutOfRange);
}

namespace {

// Marks the line complete, so that it does not influence the completion flag of the sums.
SlipLineFigures figures(long double kin, long double shz, long double sgk, bool exempt = false)
{
    SlipLineFigures l;
    l.kin = kin;
    l.shz = shz;
    l.sgk = sgk;
    l.exempt = exempt;
    l.complete = true;
    return l;
}

SlipSums sumsOf(std::initializer_list<SlipLineFigures> lines)
{
    SlipSums s;
    for (const SlipLineFigures &l : lines)
        s.add(l);
    return s;
}

} // namespace

struct TotalCase {
    const char *name;
    SlipSums sums;
    long double rate;
    int taxClass, unit, mode;
    long double duk, dsz, dgk;
};

TEST(SlipTotals, TaxByClassAndRounding)
{
    // In "per slip, floored" the goods sum 219.9 gives 219, its tax 10.995 gives 10, and the total
    // is 219 + 10 = 229. In "tens", with tax per line, the total is rounded on its own: 1295.7
    // gives 1300, although 1230 + 60 is 1290.
    const TotalCase cases[] = {
        {"per line", sumsOf({figures(100, 5, 105), figures(140, 7, 147)}), 5, 0, 0, 0, 240, 12, 252},
        {"per slip, floored", sumsOf({figures(100, 0, 100), figures(119.9, 0, 119.9)}), 5, 1, 0, 0, 219, 10, 229},
        {"per slip, exempt line out of the base", sumsOf({figures(1000, 0, 1000), figures(500, 0, 500, true)}), 10, 1, 0,
         1, 1500, 100, 1600},
        {"per slip, zero rate", sumsOf({figures(1000, 0, 1000)}), 0, 1, 0, 1, 1000, 0, 1000},
        {"class 2", sumsOf({figures(1000, 50, 1050)}), 5, 2, 0, 1, 1000, 0, 1000},
        {"class 3", sumsOf({figures(1000, 50, 1050)}), 5, 3, 0, 1, 1000, 0, 1000},
        {"a return rounds toward zero", sumsOf({figures(-100.7, -5.03, -105.73)}), 5, 0, 0, 0, -100, -5, -105},
        {"tens", sumsOf({figures(1234, 61.7, 1295.7)}), 5, 0, 10, 1, 1230, 60, 1300},
    };
    for (const TotalCase &c : cases) {
        const SlipTotals t = slipTotals(c.sums, c.rate, c.taxClass, c.unit, c.mode);
        EXPECT_NEAR(double(t.duk), double(c.duk), 1e-9) << c.name;
        EXPECT_NEAR(double(t.dsz), double(c.dsz), 1e-9) << c.name;
        EXPECT_NEAR(double(t.dgk), double(c.dgk), 1e-9) << c.name;
    }
}

TEST(SlipTotals, CostProfitMarginAndCompletion)
{
    SlipSums s = sumsOf({figures(1000, 0, 1000)});
    // Cost and profit sums are set directly. Mode 0 cuts 333.333 to 333, while 666.5 still goes up
    // to 667. The margin of 33.3 is that of the rounded 333 on 1000; the unrounded sum would give
    // 33.3333.
    s.ark = 333.333;
    s.gkn = 666.5;
    const SlipTotals t = slipTotals(s, 5, 2, 0, 0);
    EXPECT_EQ(t.agk, 333);
    EXPECT_EQ(t.ggk, 667);
    EXPECT_TRUE(t.hasMargin);
    EXPECT_NEAR(double(t.agr), 33.3, 1e-12);

    // Without a goods amount there is nothing to divide by, so no margin is reported.
    const SlipTotals none = slipTotals(SlipSums{}, 5, 0, 0, 0);
    EXPECT_EQ(none.duk, 0);
    EXPECT_FALSE(none.hasMargin); // AGR keeps its old value
    EXPECT_TRUE(SlipSums{}.allComplete);
    EXPECT_EQ(SlipSums{}.latestKnd, 0);

    // An incomplete line keeps the slip open just when its quantity amounts to something as a
    // whole number: 0.4 and 0.5 count as nothing, 1.5 does not.
    const struct {
        long double qty;
        bool open;
    } openLines[] = {{5, true}, {0.4L, false}, {0.5L, false}, {1.5L, true}, {0, false}};
    for (const auto &c : openLines) {
        SlipLineFigures l;
        l.qty = c.qty;
        l.complete = false;
        SlipSums sums;
        sums.add(l);
        EXPECT_EQ(sums.allComplete, !c.open) << double(c.qty);
    }
    SlipLineFigures early, late;
    early.complete = late.complete = true;
    early.knd = 46000;
    late.knd = 46010;
    // The later date is added first, so simply keeping the last line's date would give 46000.
    EXPECT_EQ(sumsOf({late, early}).latestKnd, 46010);
}

TEST(ChangeDialog, ChangeIsTenderedLessTheSale)
{
    EXPECT_EQ(changeText("1080", "2000"), "920");
    EXPECT_EQ(changeText("1080", "1000"), "-80");
    EXPECT_EQ(changeText("1080", "1100.5"), "20.5");
    // With nothing tendered yet the change is blank, not -1080.
    EXPECT_EQ(changeText("1080", ""), "");
    EXPECT_THROW(changeText("1080", "12a"), Func::EConvertError);
}
