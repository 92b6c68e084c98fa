#include "closing/ClosingPeriod.h"
#include "closing/ClosingTotals.h"

#include <gtest/gtest.h>

using namespace zev::closing;

namespace {

struct PeriodCase {
    int closingDay;
    QDate inMonth;
    QDate from, to;
};

TEST(ClosingPeriod, PeriodOfAClosingDayNeverSharesADayWithThePeriodBefore)
{
    const PeriodCase cases[] = {
        {20, {2023, 5, 10}, {2023, 5, 21}, {2023, 6, 20}},
        {99, {2023, 5, 10}, {2023, 5, 1}, {2023, 5, 31}},
        {25, {2023, 12, 3}, {2023, 12, 26}, {2024, 1, 25}},
        {30, {2023, 1, 15}, {2023, 1, 31}, {2023, 2, 28}},
        // April has no day 32: the period starts on 1 May, April's period having ended on 30 April.
        {31, {2023, 4, 1}, {2023, 5, 1}, {2023, 5, 31}},
        {31, {2023, 3, 1}, {2023, 4, 1}, {2023, 4, 30}},
        // February 2004 has no day 31: 1 March, the period before ending on 29 February.
        {30, {2004, 2, 5}, {2004, 3, 1}, {2004, 3, 30}},
        {30, {2004, 1, 5}, {2004, 1, 31}, {2004, 2, 29}},
        // An empty closing day counts as 0, the month's end as 99 is.
        {0, {2023, 5, 17}, {2023, 5, 1}, {2023, 5, 31}},
        {25, {2023, 12, 25}, {2023, 12, 26}, {2024, 1, 25}},
    };
    for (const PeriodCase &c : cases) {
        const ClosingPeriod p = periodOfClosingDay(c.closingDay, c.inMonth);
        EXPECT_EQ(p.from, c.from) << c.closingDay << " " << c.inMonth.toString().toStdString();
        EXPECT_EQ(p.to, c.to) << c.closingDay << " " << c.inMonth.toString().toStdString();
    }
    // Consecutive periods of every closing day over two years: each starts the day after the
    // one before ends.
    QList<int> days{99};
    for (int day = 0; day <= 31; ++day)
        days << day;
    for (int day : days) {
        for (QDate m(2023, 1, 1); m < QDate(2025, 1, 1); m = m.addMonths(1)) {
            const ClosingPeriod a = periodOfClosingDay(day, m);
            const ClosingPeriod b = periodOfClosingDay(day, m.addMonths(1));
            EXPECT_EQ(b.from, a.to.addDays(1)) << day << " " << m.toString().toStdString();
        }
    }
}

TEST(ClosingPeriod, AChosenStartKeepsItselfAndEndsOnTheClosingDayOfTheNextMonth)
{
    EXPECT_EQ(periodEndFrom(20, {2023, 5, 10}), QDate(2023, 6, 20));
    EXPECT_EQ(periodEndFrom(99, {2023, 2, 10}), QDate(2023, 2, 28));
    EXPECT_EQ(periodEndFrom(31, {2003, 4, 10}), QDate(2003, 5, 31));
    EXPECT_EQ(periodEndFrom(30, {2004, 1, 5}), QDate(2004, 2, 29));
    EXPECT_EQ(periodEndFrom(25, {2023, 12, 25}), QDate(2024, 1, 25));
    EXPECT_EQ(periodEndFrom(0, {2023, 2, 10}), QDate(2023, 2, 28));
}

TEST(ClosingPeriod, TaxRateFollowsTheChangeDateAndZeroMeansFivePercent)
{
    const QDate change(2023, 6, 20);
    EXPECT_DOUBLE_EQ(taxRateFor(change, 8, 10, QDate(2023, 6, 20)), 0.10); // on the end: the new rate
    EXPECT_DOUBLE_EQ(taxRateFor(change, 8, 10, QDate(2023, 6, 19)), 0.08);
    EXPECT_DOUBLE_EQ(taxRateFor(change, 8, 0, QDate(2023, 6, 30)), 0.05);
    EXPECT_DOUBLE_EQ(taxRateFor(change, 0, 10, QDate(2023, 5, 31)), 0.05);
}

// One row's amounts: the cases the rules single out.
struct RowCase {
    const char *name;
    TotalsRowInputs in;
    TotalsRowAmounts out;
};

TEST(ClosingTotalsRow, AmountsOfOneRowFollowDiscountTaxClassAndRounding)
{
    auto inputs = [](int cls, int mode, int unit, double swb, double sales, double tax) {
        TotalsRowInputs in;
        in.taxClass = cls;
        in.roundingMode = mode;
        in.roundingUnit = unit;
        in.discountPercent = swb;
        in.sales = sales;
        in.tax = tax;
        in.rate = 0.1;
        return in;
    };
    std::vector<RowCase> cases;
    {
        // Contiguous: no gap, KZK = ZSK; receipts carried off.
        TotalsRowInputs in = inputs(0, 0, 0, 0, 1000.4, 100.6);
        in.previous = 500;
        in.receipts = 200;
        cases.push_back({"plain", in, {1000, 100, 0, 1100, 500, 300, 1400}});
    }
    {
        // A discount: the tax on sales less discount, also for tax class 1.
        TotalsRowInputs in = inputs(1, 1, 0, 10, 1000, 77);
        cases.push_back({"discount", in, {1000, 90, -100, 990, 0, 0, 990}});
    }
    {
        // Class 2: the tax on the taxable part, up to hundreds; the gap half up.
        TotalsRowInputs in = inputs(2, 2, 20, 0, 11234, 999);
        in.hasExempt = true;
        in.exempt = 4000;
        in.previous = 3000;
        in.gap = {2000, 2200, 500};
        cases.push_back({"class 2", in, {11300, 800, 0, 12100, 5200, 5200, 17300}});
    }
    {
        // Class 2 with a discount and exempt lines: the discount is shared in proportion to
        // the sales, the tax is on the taxable part after its share (8,000 - 800).
        TotalsRowInputs in = inputs(2, 0, 0, 10, 10000, 0);
        in.hasExempt = true;
        in.exempt = 2000;
        cases.push_back({"class 2 discount", in, {10000, 720, -1000, 9720, 0, 0, 9720}});
    }
    {
        // Other classes carry the gap's total, rounded only when it is not 0.
        TotalsRowInputs in = inputs(3, 0, 4, 0, 333.33333, 33.333333);
        in.previous = 5000;
        in.gap = {1000, 1100.55555, 0};
        cases.push_back({"four decimals", in, {333.3333, 33.3333, 0, 366.6666, 6100.5555, 6100.5555, 6467.2221}});
    }
    {
        // A gap of a discount customer is charged as a period: 2,000 less 10 %, 10 % tax on
        // the rest (1,800 + 180), rounded half up; the gap's receipts off.
        TotalsRowInputs in = inputs(1, 1, 0, 10, 0, 0);
        in.previous = 1000;
        in.gap = {2000, 2200, 0, 300};
        cases.push_back({"gap with a discount", in, {0, 0, 0, 0, 2680, 2680, 2680}});
    }
    {
        // A tax-exempt customer's gap with a discount keeps its slips' tax.
        TotalsRowInputs in = inputs(3, 0, 0, 10, 0, 0);
        in.gap = {2000, 2050, 0};
        cases.push_back({"exempt gap with a discount", in, {0, 0, 0, 0, 1850, 1850, 1850}});
    }
    {
        // Beyond 32 bits: three thousand million yen to thousands.
        TotalsRowInputs in = inputs(1, 1, 30, 0, 3000000499.5, 300000049.95);
        cases.push_back({"large", in, {3000000000, 300000000, 0, 3300000000, 0, 0, 3300000000}});
    }
    for (const RowCase &c : cases) {
        const TotalsRowAmounts a = computeTotalsRow(c.in);
        EXPECT_NEAR(a.sales, c.out.sales, 1e-6) << c.name;
        EXPECT_NEAR(a.tax, c.out.tax, 1e-6) << c.name;
        EXPECT_NEAR(a.discount, c.out.discount, 1e-6) << c.name;
        EXPECT_NEAR(a.periodTotal, c.out.periodTotal, 1e-6) << c.name;
        EXPECT_NEAR(a.carriedIn, c.out.carriedIn, 1e-6) << c.name;
        EXPECT_NEAR(a.carried, c.out.carried, 1e-6) << c.name;
        EXPECT_NEAR(a.invoiced, c.out.invoiced, 1e-6) << c.name;
    }
}

} // namespace
