// The statement steps on rows in memory: where receipts land among the slip rows, the rows
// after each slip, and the running balance.
#include "closing/StatementRows.h"

#include "platform/sys/DateTime.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace zev;
using namespace zev::closing;

namespace {

double day(int d) { return dateToDateTime(QDate(2023, 6, d)); }

// A slip line "L<slip>" of a slip dated on `d`, or an undated row.
StatementRow line(const QString &name, int d)
{
    StatementRow r{{QStringLiteral("NAM"), name}};
    if (d > 0)
        r.insert(QStringLiteral("DTE"), day(d));
    return r;
}

// One receipt: its number, its day in June and its kinds, each of which becomes a row of its own.
struct Paid {
    int number, d;
    QList<ReceiptKind> kinds;
};

// Builds one inner list per receipt and keeps the order given, because placement depends on it.
// Receipt 1 with Bill and Cash becomes the rows "B1" and "C1", both dated on the receipt's day.
std::vector<std::vector<ReceiptRow>> receiptsOf(const QList<Paid> &paid)
{
    // Indexed by the numeric value of ReceiptKind, so the letters must follow the enum's order; a
    // reordered enum would mislabel the rows.
    static const char *names[] = {"B", "A", "C", "O"}; // bill, adjustment, cash, offset
    std::vector<std::vector<ReceiptRow>> out;
    for (const Paid &p : paid) {
        std::vector<ReceiptRow> rows;
        for (ReceiptKind k : p.kinds) {
            StatementRow r{{QStringLiteral("NAM"), QStringLiteral("%1%2").arg(QLatin1String(names[int(k)])).arg(p.number)},
                           {QStringLiteral("DTE"), day(p.d)},
                           {QStringLiteral("DP4"), 5}};
            rows.push_back({k, r});
        }
        out.push_back(rows);
    }
    return out;
}

QStringList namesOf(const StatementRows &rows)
{
    QStringList out;
    for (const StatementRow &r : rows)
        out << rowText(r, QStringLiteral("NAM"));
    return out;
}

struct PlacementCase {
    const char *name;
    QList<QPair<QString, int>> lines;
    QList<Paid> paid;
    ReceiptPlacement placement;
    QStringList expected;
};

constexpr auto Bill = ReceiptKind::Bill;
constexpr auto Adj = ReceiptKind::Adjustment;
constexpr auto Cash = ReceiptKind::Cash;
constexpr auto Offset = ReceiptKind::Offset;

// Two rows share day 5, which shows that a receipt of that day goes above the first of them, not
// between them.
const QList<QPair<QString, int>> kFour = {{"L1", 1}, {"L5", 5}, {"L5b", 5}, {"L9", 9}};

TEST(StatementRowsTest, ReceiptsLandWhereTheCursorRulesPutThem)
{
    // Cursor placement puts later items above earlier ones at the same spot, so Bill, Adj, Cash,
    // Offset come out as O1, C1, A1, B1, whereas BeforeFirstOnOrAfter keeps the given order. The
    // row counts in the cash cases include the receipt itself: two slip lines and one cash row
    // make three, so C1 goes below L1; three slip lines make it four, and C1 goes above.
    const PlacementCase cases[] = {
        {"a receipt on a slip's day stands before that slip", kFour, {{1, 5, {Adj}}}, ReceiptPlacement::Cursor,
         {"L1", "A1", "L5", "L5b", "L9"}},
        {"two receipts of one day: the later number above", kFour, {{1, 5, {Adj}}, {2, 5, {Adj}}},
         ReceiptPlacement::Cursor, {"L1", "A2", "A1", "L5", "L5b", "L9"}},
        {"the kinds of one receipt: offset, cash, adjustment, bill", kFour, {{1, 3, {Bill, Adj, Cash, Offset}}},
         ReceiptPlacement::Cursor, {"L1", "O1", "C1", "A1", "B1", "L5", "L5b", "L9"}},
        {"after every slip: before the end, a bill after it", kFour, {{1, 20, {Bill, Cash}}},
         ReceiptPlacement::Cursor, {"L1", "L5", "L5b", "L9", "C1", "B1"}},
        {"an undated row counts as earlier", {{"L1", 1}, {"text", 0}, {"L5", 5}}, {{1, 3, {Adj}}},
         ReceiptPlacement::Cursor, {"L1", "text", "A1", "L5"}},
        {"cash after the cursor in a table of three rows or fewer", {{"L1", 1}, {"L5", 5}}, {{1, 1, {Cash}}},
         ReceiptPlacement::Cursor, {"L1", "C1", "L5"}},
        {"the exception's bound: four rows take cash before", {{"L1", 1}, {"L5", 5}, {"L9", 9}}, {{1, 1, {Cash}}},
         ReceiptPlacement::Cursor, {"C1", "L1", "L5", "L9"}},
        {"a site statement has no cash exception", {{"L1", 1}, {"L5", 5}}, {{1, 1, {Cash}}},
         ReceiptPlacement::CursorWithoutCashException, {"C1", "L1", "L5"}},
        {"receipts only", {}, {{1, 3, {Cash, Offset}}, {2, 4, {Bill}}}, ReceiptPlacement::Cursor,
         {"O1", "C1", "B2"}},
        {"payments: before the first row on or after the day", kFour, {{1, 5, {Bill, Cash}}, {2, 5, {Adj}}},
         ReceiptPlacement::BeforeFirstOnOrAfter, {"L1", "B1", "C1", "A2", "L5", "L5b", "L9"}},
    };
    for (const PlacementCase &c : cases) {
        StatementRows rows;
        for (const auto &l : c.lines)
            rows.push_back(line(l.first, l.second));
        placeReceipts(rows, receiptsOf(c.paid), c.placement);
        EXPECT_EQ(namesOf(rows), c.expected) << c.name;
    }
}

// DUK, DSZ and DGK are figures of the whole slip, repeated on each of its lines; KIN is the line's
// own amount. Lines with the same DNO belong to one slip.
StatementRow slipLine(int dno, int dp4, int zkb, double kin, double duk, double dsz)
{
    return {{QStringLiteral("DNO"), dno}, {QStringLiteral("DP4"), dp4},   {QStringLiteral("ZKB"), zkb},
            {QStringLiteral("KIN"), kin}, {QStringLiteral("DUK"), duk},   {QStringLiteral("DSZ"), dsz},
            {QStringLiteral("DGK"), duk + dsz}, {QStringLiteral("DP1"), 1}, {QStringLiteral("NAM"), QStringLiteral("line")},
            {QStringLiteral("BIK"), QStringLiteral("memo")}};
}

TEST(StatementRowsTest, EachSlipGetsItsTextsTaxAndTotalAfterItsLastLine)
{
    StatementRows rows = {slipLine(1, 1, 0, 60, 100, 10), slipLine(1, 1, 0, 40, 100, 10), slipLine(2, 0, 0, 50, 50, 5),
                          slipLine(2, 0, 0, 0, 50, 5)};
    SlipRowOptions o;
    o.slipTotals = true;
    o.taxRows = true;
    o.addField2 = QStringLiteral("BIK");
    const SlipRowTotals t = addSlipRows(rows, o);
    QStringList kinds;
    for (const StatementRow &r : rows)
        kinds << rowText(r, QStringLiteral("DP4")) + QLatin1Char(':') + rowText(r, QStringLiteral("NAM"));
    // The memo row comes once per slip although each line carries the text. The tax row's DP4 is
    // 40 plus the slip's own DP4 and the total's is 60 plus it, so credit slip 1 gives 41 and 61,
    // cash slip 2 gives 40 and 60.
    EXPECT_EQ(kinds, (QStringList{"1:line", "1:line", ":memo", "41:", "61:", "0:line", "0:line", ":memo", "40:", "60:"}));
    // Only cash slip 2 counts here, and only once: 50 and 5, though both of its lines repeat DUK
    // 50 and DSZ 5.
    EXPECT_EQ(t.cashNet, 50);
    EXPECT_EQ(t.cashTax, 5);
    EXPECT_EQ(rowNumber(rows[8], QStringLiteral("DU2")), 5); // a cash slip's tax is paid at once

    // Tax class 2 on credit: no tax row, whatever the box; a cash slip keeps its own.
    StatementRows perInvoice = {slipLine(1, 1, 2, 60, 100, 0), slipLine(2, 0, 2, 50, 50, 5)};
    o.addField2.clear();
    o.slipTotals = false;
    EXPECT_EQ(addSlipRows(perInvoice, o).taxClass, 2);
    // Two lines plus the cash slip's tax row. The size is asserted because the next check reads
    // index 2.
    ASSERT_EQ(perInvoice.size(), 3u);
    EXPECT_EQ(rowWhole(perInvoice[2], QStringLiteral("DP4")), 40);
}

TEST(StatementRowsTest, TheBalanceTakesSalesAndReceiptsAndLeavesCashSalesAlone)
{
    StatementRows rows = {
        {{QStringLiteral("DP1"), 1}, {QStringLiteral("DP4"), 1}, {QStringLiteral("KIN"), 1000}},
        {{QStringLiteral("DP1"), 1}, {QStringLiteral("DP4"), 0}, {QStringLiteral("KIN"), 500}},
        {{QStringLiteral("DP1"), 1}, {QStringLiteral("DP4"), 40}, {QStringLiteral("KIN"), 50}, {QStringLiteral("DU2"), 50}},
        {{QStringLiteral("DP4"), 5}, {QStringLiteral("DU2"), 300}, {QStringLiteral("KIN"), 9}},
        {{QStringLiteral("NAM"), QStringLiteral("closing")}, {QStringLiteral("KIN"), 7}},
    };
    // A copy, because runningBalance changes the rows in place and the second call below needs
    // them untouched.
    StatementRows ledger = rows;
    runningBalance(ledger, 200, true, true);
    ASSERT_EQ(ledger.size(), 6u);
    EXPECT_EQ(rowText(ledger[0], QStringLiteral("NAM")), QStringLiteral("【 繰越残高 】"));
    // The opening row shifts the indexes by one. From 200 the sale leads to 1200; the cash line
    // and its tax row leave it there; the receipt takes off its DU2 of 300, giving 900, and its
    // KIN is blanked. The closing text gets no balance.
    EXPECT_EQ(rowNumber(ledger[1], QStringLiteral("DG2")), 1200);
    EXPECT_EQ(rowNumber(ledger[2], QStringLiteral("DG2")), 1200);
    EXPECT_EQ(rowNumber(ledger[2], QStringLiteral("DU2")), 500);
    EXPECT_EQ(rowNumber(ledger[3], QStringLiteral("DG2")), 1200);
    EXPECT_EQ(rowNumber(ledger[4], QStringLiteral("DG2")), 900);
    EXPECT_TRUE(rowBlank(ledger[4], QStringLiteral("KIN")));
    EXPECT_TRUE(rowBlank(ledger[5], QStringLiteral("DG2")));

    // The detail invoice in one column: receipts from KIN, cash lines untouched.
    runningBalance(rows, 200, false, false);
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rowBlank(rows[1], QStringLiteral("DG2")));
    // No opening row this time, so the indexes are those of the input. After the sale's 1200 the
    // tax row adds its KIN of 50, giving 1250, and the receipt's KIN of 9 brings it down to 1241.
    EXPECT_EQ(rowNumber(rows[2], QStringLiteral("DG2")), 1250);
    EXPECT_EQ(rowNumber(rows[3], QStringLiteral("DG2")), 1241);
}

} // namespace
