/*
 * Checks amount rounding by itself and then the tax, profit and total figures of the estimate
 * window. In the window tests rates() writes the company's tax rates, then enter() makes a new
 * estimate, sets the customer's classes, appends the lines and recalculates; rates() has to come
 * first because that recalculation uses them. Results are read from the current records of HTable
 * for the estimate and MTable for its lines, or from the footer captions. A test that reads a
 * line's figures must therefore place the MTable cursor first.
 */
#include "EstimateHarness.h"
#include "GridCellColour.h"

#include "slips/AmountRounding.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/testing/KeyInput.h"

#include <cmath>

using namespace zev;
using namespace zev::test;
using UMitFrm::HTable;
using UMitFrm::MTable;

namespace {

// One rounding example. In the table below units 0 and 5 give whole numbers, 1, 2 and 4 that many
// decimals, and 20 and 40 hundreds and ten thousands. Mode 0 cuts off, 1 rounds to the nearest
// with 12350 going up to 12400, and 2 rounds away from zero.
struct RoundingCase {
    long double value;
    int unit, roundingMode;
    long double expected;
};

TEST(AmountRounding, UnitAndModeGiveTheDigitsAndDirection)
{
    const RoundingCase cases[] = {
        {123.456L, 1, 0, 123.4L},   {-123.456L, 1, 0, -123.4L}, // down: toward zero
        {123.456L, 1, 2, 123.5L},   {-123.456L, 1, 2, -123.5L}, // up: away from zero
        {123.456L, 2, 1, 123.46L},  {12345, 20, 1, 12300},      {12350, 20, 1, 12400},
        {1299, 20, 0, 1200},        {123.5L, 5, 1, 124},        {123.4L, 5, 1, 123},
        {123.456L, 0, 9, 123},      {-10.5L, 0, 0, -10},        {-10.5L, 0, 2, -11},
        {98765.4321L, 4, 1, 98765.4321L}, {123456, 40, 1, 120000}, {4294967296.5L, 0, 1, 4294967297.0L},
    };
    for (const RoundingCase &c : cases) {
        // The mode is resolved together with the value, so that up and down follow the sign: with
        // unit 1 and mode 2, 123.456 goes to 123.5 and -123.456 to -123.5.
        const int mode = amountRoundingMode(c.roundingMode, c.value);
        // Results such as 123.4 have no exact binary form, hence the tolerance.
        EXPECT_NEAR(double(roundAmountByUnit(c.value, c.unit, mode)), double(c.expected), 1e-9)
            << double(c.value) << " unit " << c.unit << " mode " << c.roundingMode;
    }
}

// Unit 4 keeps four decimals, so 1e18 is scaled to 1e22, past the signed 64-bit limit of about
// 9.22e18. With unit 0 it fits unscaled. Not-a-number has no integer form and is refused as well.
TEST(AmountRounding, AScaledValueBeyondSixtyFourBitsIsRefused)
{
    EXPECT_THROW(roundAmountByUnit(1e18L, 4, 1), AmountOutOfRange);
    EXPECT_THROW(roundAmountByUnit(std::nanl(""), 0, 1), AmountOutOfRange);
    EXPECT_NO_THROW(roundAmountByUnit(1e18L, 0, 1));
}

// One customer and the company's tax rates set per case; lines typed into a new estimate.
class EstimateCalc : public EstimateHarness {
protected:
    // A zkb of 非課税 exempts the line from tax; an empty one leaves it taxed. stk is the unit cost
    // that the profit is taken against.
    struct Line {
        double qty, utk, stk;
        QString zkb;
    };
    // zkb chooses the tax: 0 per line, 1 per estimate, 2 on the invoice, 3 none. ssu0 and hsr0 are
    // the unit and mode for the lines, ssu1 and hsr1 those for the totals. The tests fill this by
    // position, so the field order matters.
    struct Customer {
        int zkb = 0, ssu0 = 0, hsr0 = 0, ssu1 = 0, hsr1 = 0;
    };
    void SetUp() override
    {
        EstimateHarness::SetUp();
        emptyEstimates();
        customerCode = codeAt("q71tokdt.DB", "TCD", 0);
    }
    // A new estimate dated `date` for the customer, with the lines, fully recalculated.
    void enter(TMitFrm &f, const Customer &c, QDate date, const std::vector<Line> &lines)
    {
        f.SpeedButton7Click(&f);
        HTable->Edit();
        HTable->FieldByName("TCD")->SetAsString(customerCode);
        HTable->FieldByName("DTE")->SetAsDateTime(dateToDateTime(date));
        HTable->Post();
        db::TTable *tok = DatMit->TTOK;
        // TTOK is edited without a search, so it must already stand on the customer; the header
        // with TCD is posted first for that reason. All five fields are written each time, which
        // clears what the case before left.
        tok->Edit();
        tok->FieldByName("ZKB")->SetAsInteger(c.zkb);
        tok->FieldByName("SSU0")->SetAsInteger(c.ssu0);
        tok->FieldByName("HSR0")->SetAsInteger(c.hsr0);
        tok->FieldByName("SSU1")->SetAsInteger(c.ssu1);
        tok->FieldByName("HSR1")->SetAsInteger(c.hsr1);
        tok->Post();
        for (const Line &l : lines) {
            MTable->Append();
            MTable->FieldByName("HCD")->SetAsString("X");
            MTable->FieldByName("QTY")->SetAsFloat(l.qty);
            MTable->FieldByName("UTK")->SetAsFloat(l.utk);
            MTable->FieldByName("STK")->SetAsFloat(l.stk);
            MTable->FieldByName("ZKB")->SetAsString(l.zkb);
            MTable->Post();
        }
        // Comes last, because the classes and lines written after the header have to enter the
        // figures.
        f.SaiKeisan();
    }
    // SZ1 holds before the day of change and SZ2 from that day on: with 8 and 10, a price of 1000
    // is taxed 80 the day before and 100 on the day.
    void rates(double sz1, double sz2, QDate change)
    {
        db::TTable *jsa = DatMit->TJSA;
        jsa->Edit();
        jsa->FieldByName("SZ1")->SetAsFloat(sz1);
        jsa->FieldByName("SZ2")->SetAsFloat(sz2);
        jsa->FieldByName("SZF")->SetAsDateTime(dateToDateTime(change));
        jsa->Post();
    }
    QString totals() const
    {
        // Net, tax and grand total with two decimals, so a fraction left by wrong rounding would
        // show.
        return QStringLiteral("%1/%2/%3").arg(num(HTable, "DUK"), 0, 'f', 2).arg(num(HTable, "DSZ"), 0, 'f', 2).arg(num(HTable, "DGK"), 0, 'f', 2);
    }
    QString lineTaxes() const
    {
        QStringList out;
        // Leaves MTable behind its last line. QString::number gives six significant digits here,
        // enough for the small taxes of these cases.
        for (MTable->First(); !MTable->Eof(); MTable->Next())
            out << QString::number(num(MTable, "SHZ"));
        return out.join(',');
    }
    QString customerCode;
};

TEST_F(EstimateCalc, TaxByDateRateAndClass)
{
    const QDate change(2024, 4, 1);
    struct Case {
        const char *name;
        double sz1, sz2;
        QDate date;
        Customer customer;
        std::vector<Line> lines;
        QString taxes, totals;
    };
    // With an old rate of 0, tax per line falls back to 5%, so 2 x 1000 gives 100, while tax per
    // estimate stays 0. In the SSU0 case the line tax is cut to 12.3 and the whole-number totals
    // are 123 + 12 = 135. In the last case unit 20 rounds to hundreds: 12345 becomes 12300 and the
    // tax 1200.
    const std::vector<Case> cases = {
        {"old rate 0 gives 5% per line", 0, 10, change.addDays(-1), {0}, {{2, 1000, 0, ""}}, "100", "2000.00/100.00/2100.00"},
        {"old rate 0, per estimate: none", 0, 10, change.addDays(-1), {1}, {{2, 1000, 0, ""}}, "0", "2000.00/0.00/2000.00"},
        {"the change date takes the new rate", 8, 10, change, {0}, {{1, 1000, 0, ""}}, "100", "1000.00/100.00/1100.00"},
        {"the day before keeps the old one", 8, 10, change.addDays(-1), {0}, {{1, 1000, 0, ""}}, "80", "1000.00/80.00/1080.00"},
        {"an exempt line has no tax", 8, 10, change, {0}, {{1, 1000, 0, "非課税"}, {1, 500, 0, ""}}, "0,50", "1500.00/50.00/1550.00"},
        {"per estimate leaves exempt lines out", 8, 10, change, {1}, {{1, 1000, 0, "非課税"}, {1, 500, 0, ""}}, "0,0", "1500.00/50.00/1550.00"},
        {"on the invoice: no tax here", 8, 10, change, {2}, {{1, 1000, 0, ""}}, "0", "1000.00/0.00/1000.00"},
        {"exempt customer", 8, 10, change, {3}, {{1, 1000, 0, ""}}, "0", "1000.00/0.00/1000.00"},
        {"line digits by SSU0", 8, 10, change, {0, 1, 0}, {{1, 123.456, 0, ""}}, "12.3", "123.00/12.00/135.00"},
        {"totals by SSU1 tens", 8, 10, change, {1, 0, 0, 20, 1}, {{1, 12345, 0, ""}}, "0", "12300.00/1200.00/13500.00"},
    };
    runEstimates([&](TMitFrm &f) {
        for (const Case &c : cases) {
            rates(c.sz1, c.sz2, change);
            enter(f, c.customer, c.date, c.lines);
            EXPECT_EQ(lineTaxes(), c.taxes) << c.name;
            EXPECT_EQ(totals(), c.totals) << c.name;
        }
    });
    // Costs are 0 in all the cases, so no loss warning may appear either.
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
}

TEST_F(EstimateCalc, ALossLineIsRedAndWarnedOnceAndProfitHasTwoDecimals)
{
    runEstimates([&](TMitFrm &f) {
        rates(8, 10, QDate(2024, 4, 1));
        // Class 2 keeps tax out. The first line sells 3 at 80 that cost 100 each: profit 3 x -20 =
        // -60, which is -25% of 240, and cost 300. The second earns 1000 - 333 = 667, so the
        // estimate has 607 profit and 633 cost.
        enter(f, {2}, QDate(2024, 5, 1), {{3, 80, 100, ""}, {1, 1000, 333, ""}});
        MTable->First();
        EXPECT_EQ(num(MTable, "ARK"), -60);
        EXPECT_EQ(num(MTable, "ARR"), -25);
        EXPECT_EQ(num(MTable, "GKN"), 300);
        EXPECT_EQ(num(HTable, "AGK"), 607);
        EXPECT_DOUBLE_EQ(num(HTable, "AGR"), 48.95); // 607 / 1240 = 0.48951...
        EXPECT_EQ(num(HTable, "GGK"), 633);

        // The loss is drawn red in a profit column, the profit of the other line is not.
        f.DBGrid1->ClearColumns();
        f.DBGrid1->AddColumn("HCD");
        f.DBGrid1->AddColumn("ARK")->SetWidth(70);
        MTable->First();
        // The last argument is the grid column, where 0 is HCD and 1 is ARK; the one before it is
        // the row.
        EXPECT_TRUE(redTextIn(*f.DBGrid1, 0, 1));
        EXPECT_FALSE(redTextIn(*f.DBGrid1, 1, 1));
    });
    // One message and one beep for the whole run, although enter() recalculates again after the
    // loss line is posted.
    EXPECT_EQ(ui.texts(), QStringList{"原価割れしています"});
    EXPECT_EQ(ui.beeps(), 1);
}

// Above 10^12 the footer shows the exact amounts and the grand total is net plus tax, per
// line and per estimate alike.
TEST_F(EstimateCalc, TotalsAboveATrillionShowExactlyInTheFooter)
{
    struct Case {
        int taxClass;
        const char *net, *tax, *grand;
    } cases[] = {
        {0, "1,234,567,890,123", "123,456,789,012", "1,358,024,679,135"},
        {1, "1,234,567,890,123", "123,456,789,012", "1,358,024,679,135"},
    };
    runEstimates([&](TMitFrm &f) {
        rates(8, 10, QDate(2024, 4, 1));
        for (const Case &c : cases) {
            // 10% of the net is 123456789012.3, which both tax classes cut to a whole number.
            enter(f, {c.taxClass}, QDate(2024, 5, 1), {{1, 1234567890123.0, 0, ""}});
            EXPECT_EQ(f.FooterText[1]->Caption(), c.net) << c.taxClass;
            EXPECT_EQ(f.FooterText[2]->Caption(), c.tax) << c.taxClass;
            EXPECT_EQ(f.FooterText[3]->Caption(), c.grand) << c.taxClass;
            // Doubles hold whole numbers exactly up to 2^53, about 9.0e15, so plain equality works
            // at these sizes.
            EXPECT_EQ(num(HTable, "DGK"), num(HTable, "DUK") + num(HTable, "DSZ")) << c.taxClass;
        }
        // The price typed into its cell as a person does.
        enter(f, {0}, QDate(2024, 5, 1), {{1, 1, 0, ""}});
        MTable->First();
        // The test calls no recalculation after this: typing the price has to bring the footer up
        // to date by itself.
        ui::testing::typeIntoGridCell(*f.DBGrid1, f.DBGrid1->FindColumn("UTK")->Index(), "1234567890123");
        EXPECT_EQ(num(MTable, "UTK"), 1234567890123.0);
        EXPECT_EQ(f.FooterText[1]->Caption(), "1,234,567,890,123");
        EXPECT_EQ(f.FooterText[3]->Caption(), "1,358,024,679,135");
    });
}

TEST_F(EstimateCalc, AmountsBeyondThirtyTwoBitsAreExactAndBeyondSixtyFourRefused)
{
    runEstimates([&](TMitFrm &f) {
        rates(8, 10, QDate(2024, 4, 1));
        // 3 x 1e9 is past the signed 32-bit limit of 2147483647; with 10% tax the total is 3.3e9.
        enter(f, {1}, QDate(2024, 5, 1), {{3, 1000000000, 0, ""}});
        EXPECT_EQ(num(HTable, "DUK"), 3000000000.0);
        EXPECT_EQ(num(HTable, "DGK"), 3300000000.0);
        MTable->Edit();
        MTable->FieldByName("QTY")->SetAsFloat(1e12);
        MTable->FieldByName("UTK")->SetAsFloat(1e12);
        MTable->Post();
        // 1e12 x 1e12 = 1e24 exceeds 64 bits. The throw comes before KIN is written, so the line
        // keeps the 3e9 it got in enter().
        EXPECT_THROW(f.KINCalc(), AmountOutOfRange);
        EXPECT_EQ(num(MTable, "KIN"), 3000000000.0); // nothing posted
    });
}

} // namespace
