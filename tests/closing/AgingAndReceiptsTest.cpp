// Pages 2 to 4: the aging buckets, the receipts list with its subtotal rows, and the range of
// the receipt records.
#include "ReconciliationHarness.h"

#include "core/data/UDatAte.h"

#include "platform/ui/UButton.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"

using namespace zev;
using namespace zev::test;

namespace {

// Checks the reconciliation window's reports from stored rows through to what the screen shows,
// after one direct test of the date arithmetic the aging rests on. The window tests keep one
// order: rows go into the tables, openA opens a page, conditions posts the selection, and a button
// handler builds the result. Results are read back as fields joined with slashes and as label
// captions. A condition a test does not name keeps what it had, and the tests of the staff bounds
// depend on that.
TEST(AgingBuckets, BoundsAndBucketsAtTheEndOfMay2004)
{
    // The middle bounds carry on from the shortened February date. 31 May less three months is cut
    // to 29 February, and p6 and p9 keep that day, giving 29 November and 29 August; counted
    // straight from 31 May they would be 30 November and 31 August. py is a full year before the
    // reference date, so it is the 31st again.
    const closing::AgingBounds b = closing::agingBounds(QDate(2004, 5, 31));
    EXPECT_EQ(b.p1, QDate(2004, 4, 30));
    EXPECT_EQ(b.p3, QDate(2004, 2, 29));
    EXPECT_EQ(b.p6, QDate(2003, 11, 29));
    EXPECT_EQ(b.p9, QDate(2003, 8, 29));
    EXPECT_EQ(b.py, QDate(2003, 5, 31));
    // A bound belongs to the older bucket: 30 April is in 1 while 1 May is in 0, and 29 November
    // is in 3 while 30 November is in 2. Whatever lies on or before py is in 5, however old.
    const std::pair<QDate, int> cases[] = {
        {QDate(2004, 5, 31), 0}, {QDate(2004, 5, 1), 0},   {QDate(2004, 4, 30), 1}, {QDate(2004, 3, 1), 1},
        {QDate(2004, 2, 29), 2}, {QDate(2003, 11, 30), 2}, {QDate(2003, 11, 29), 3}, {QDate(2003, 8, 29), 4},
        {QDate(2003, 6, 1), 4},  {QDate(2003, 5, 31), 5},  {QDate(2001, 1, 1), 5},
    };
    for (const auto &[date, bucket] : cases)
        EXPECT_EQ(closing::agingBucket(b, date), bucket) << date.toString(Qt::ISODate).toStdString();
}

class AgingAndReceiptsTest : public ReconciliationHarness {
protected:
    // Stores KSZ with the customer, who must already exist because Edit works on the record Locate
    // stopped at. A customer whose KSZ is empty gets no aging row, so each one expected in the
    // list needs this call first.
    void setBalance(const char *customer, double balance)
    {
        auto t = openTable(QStringLiteral("q71tokdt.DB"));
        t->Locate(QStringLiteral("TCD"), QString::fromLatin1(customer));
        t->Edit();
        t->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(balance);
        t->Post();
    }
    // The last receipt of a line: its amount and date, and the total received.
    void received(int mid, double last, double total, TDateTime date, const char *closed = "")
    {
        auto t = openTable(QStringLiteral("q72udmdt.DB"));
        // Lines are numbered from 1 in the order addLines received them. ZDK, the open balance, is
        // left as it was.
        t->Locate(QStringLiteral("MID"), mid);
        t->Edit();
        t->FieldByName(QStringLiteral("ZNK"))->SetAsFloat(last);
        t->FieldByName(QStringLiteral("NKG"))->SetAsFloat(total);
        t->FieldByName(QStringLiteral("NDT"))->SetAsDateTime(date);
        t->FieldByName(QStringLiteral("CCL"))->SetAsString(QString::fromLatin1(closed));
        t->Post();
    }
    void conditions(TSeiFrm2 &f, const QVariantList &pairs)
    {
        f.TSSL->Edit();
        // Names and values alternate in one flat list, and a last name without a value is ignored.
        // The window must be open, since the record edited is its own.
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            f.TSSL->FieldByName(pairs[i].toString())->SetValue(pairs[i + 1]);
        f.TSSL->Post();
    }
};

TEST_F(AgingAndReceiptsTest, AgingPerCustomerAtTheReferenceDate)
{
    addLines({{"A001", 1000, 0, day(2004, 4, 30)},  {"A001", 2000, 0, day(2004, 5, 1)},
              {"A001", 4000, 0, day(2003, 8, 29)},  {"A001", 8000, 0, day(2003, 5, 31)},
              {"A001", 500, 500, day(2004, 5, 2)},  {"A001", 300, 0, day(2004, 6, 1)},
              {"B002", 700, 0, day(2004, 5, 10)},   {"C003", 900, 0, day(2004, 5, 10)}});
    // 15,300 also counts the 300 dated 1 June. The row must show 15,000, so its KSZ has to come
    // from the lines up to SKD and not from this stored figure.
    setBalance("A001", 15300);
    setBalance("B002", 700); // C003 never recalculated: not shown
    openA(2);
    conditions(*formA, {"TCDF", "A001", "TCDT", "C003", "SKD", day(2004, 5, 31)});
    formA->BitBtn2Click();
    // For A001, 1 May goes to MT1, 30 April to MT2, 29 August to MT5 and 31 May of the year before
    // to MT6. The settled 500 adds nothing.
    EXPECT_EQ(rows(*formA->TSAI, QStringLiteral("STCD KSZ MT1 MT2 MT3 MT4 MT5 MT6")),
              (QStringList{"A001/15000/2000/1000/0/0/4000/8000", "B002/700/700/0/0/0/0/0"}));
    // The footers add up the rows: 15,000 + 700 for the balance, and A001's 8,000 alone for the
    // oldest bucket.
    EXPECT_EQ(formA->Label21->Caption().trimmed(), QStringLiteral("15,700"));
    EXPECT_EQ(formA->Label27->Caption().trimmed(), QStringLiteral("8,000"));
}

TEST_F(AgingAndReceiptsTest, ABillingCodeOfTwoNamesSumsOnItsFirstRow)
{
    {
        auto customers = openTable(QStringLiteral("q71tokdt.DB"));
        customers->Locate(QStringLiteral("TCD"), QStringLiteral("D004"));
        customers->Edit();
        customers->FieldByName(QStringLiteral("STCD"))->SetAsString(QStringLiteral("A001")); // a branch billed to A001
        customers->Post();
    }
    addLines({{"A001", 1000, 0, day(2004, 5, 10)}, {"D004", 300, 0, day(2004, 2, 1)}, {"B002", 700, 0, day(2004, 5, 10)}});
    setBalance("A001", 1000);
    setBalance("D004", 300);
    setBalance("B002", 700);
    openA(2);
    // D004 lies outside A001 to B002 as a customer code, yet it is selected, because the range is
    // applied to the billing code STCD.
    conditions(*formA, {"TCDF", "A001", "TCDT", "B002", "SKD", day(2004, 5, 31)});
    formA->BitBtn2Click();
    // The first row of a billing code carries the sum of all its customers: 1,000 from May in MT1
    // and D004's 300 from 1 February in MT3, together 1,300. The second name keeps its row with
    // zeros, so the footer counts nothing twice.
    EXPECT_EQ(rows(*formA->TSAI, QStringLiteral("STCD TNA KSZ MT1 MT2 MT3")),
              (QStringList{QStringLiteral("A001/得意先A001/1300/1000/0/300"), QStringLiteral("A001/得意先D004/0/0/0/0"),
                           QStringLiteral("B002/得意先B002/700/700/0/0")}));
}

TEST_F(AgingAndReceiptsTest, SettledLinesGiveARowOfZerosAndOnlyThisWorkstationsLineCopyGoes)
{
    addLines({{"A001", 1000, 0, day(2004, 5, 10)},
              {"B002", 500, 500, day(2004, 5, 2)}, // settled: selected, adds 0
              {"B002", 300, 0, day(2004, 6, 1)},   // after the reference date
              {"C003", 900, 0, day(2004, 5, 10)},  // closed by hand below
              {"D004", 400, 0, day(2004, 5, 10)}}); // its open balance left empty below
    received(4, 0, 0, day(2004, 5, 20), "*");
    {
        auto items = openTable(QStringLiteral("q72udmdt.DB"));
        items->Locate(QStringLiteral("MID"), 5);
        items->Edit();
        items->FieldByName(QStringLiteral("ZDK"))->Clear();
        items->Post();
    }
    // Any stored balance will do here, as it only lets the customers into the list. A001 still
    // shows 1,000 and not 1.
    for (const char *code : {"A001", "B002", "C003", "D004"})
        setBalance(code, 1);
    openA(2);
    {
        // Lines an earlier aging of each workstation left behind.
        auto lines = openTable(QStringLiteral("Sei2tmp2.DB"));
        append(*lines, {"STCD", "A001", "WKS", workstationOf(sessionA->SessionName())});
        append(*lines, {"STCD", "B002", "WKS", workstationOf(sessionB->SessionName())});
    }
    conditions(*formA, {"TCDF", "A001", "TCDT", "D004", "SKD", day(2004, 5, 31)});
    formA->BitBtn2Click();
    // C003 has no row at all because its one line is marked closed, while B002 and D004 have
    // selected lines worth 0 and keep theirs.
    EXPECT_EQ(rows(*formA->TSAI, QStringLiteral("STCD KSZ MT1 MT2 MT3 MT4 MT5 MT6")),
              (QStringList{"A001/1000/1000/0/0/0/0/0", "B002/0/0/0/0/0/0/0", "D004/0/0/0/0/0/0/0"}));
    EXPECT_EQ(formA->Label21->Caption().trimmed(), QStringLiteral("1,000"));
    // The aging clears the line copies under its own WKS, leaving none of its own behind, and must
    // not touch those of a workstation that may be at work.
    EXPECT_EQ(tableRows(QStringLiteral("Sei2tmp2.DB"), QStringLiteral("STCD WKS")),
              (QStringList{QStringLiteral("B002/") + workstationOf(sessionB->SessionName())}));
}

TEST_F(AgingAndReceiptsTest, ReceiptsListWithSubtotalRows)
{
    // The slips are from April and the receipts from May, so the period set below can only match
    // on the receipt date NDT.
    addLines({{"A001", 1000, 0, day(2004, 4, 1)}, {"B002", 2000, 0, day(2004, 4, 1)}, {"A001", 500, 0, day(2004, 4, 2)}});
    received(1, 1000, 1000, day(2004, 5, 1));
    received(2, 2000, 2000, day(2004, 5, 1));
    received(3, 500, 500, day(2004, 5, 2));
    openA(3);
    conditions(*formA, {"TCDF", "A001", "TCDT", "Z999", "JTCF", "01", "JTCT", "01", "SDTF", day(2004, 5, 1), "SDTT",
                        day(2004, 5, 31)});
    formA->BitBtn3Click();
    const QStringList list = rows(*formA->TNich, QStringLiteral("STCD TNA"));
    // Nine rows come from three receipts, three customer subtotals, two *本店 subtotals and the
    // grand total. The size is asserted first because the checks below index the list directly.
    ASSERT_EQ(list.size(), 9) << list.join(u'\n').toStdString();
    EXPECT_EQ(list[0], QStringLiteral("A001/得意先A001"));
    EXPECT_TRUE(list[1].startsWith(QStringLiteral("**得意先A001/[ 計:"))) << list[1].toStdString();
    EXPECT_EQ(list[2], QStringLiteral("B002/得意先B002"));
    EXPECT_TRUE(list[4].startsWith(QStringLiteral("*本店/[ 計:"))) << list[4].toStdString();
    EXPECT_EQ(list[5], QStringLiteral("A001/得意先A001"));
    EXPECT_TRUE(list[3].startsWith(QStringLiteral("**得意先B002/[ 計:"))) << list[3].toStdString();
    // The *本店 subtotal closes with each receipt date: 1,000 + 2,000 for 1 May here, then a second
    // one after the 500 of 2 May.
    EXPECT_TRUE(list[4].contains(QStringLiteral("3,000"))) << list[4].toStdString();
    EXPECT_TRUE(list[6].contains(QStringLiteral("500"))) << list[6].toStdString();
    EXPECT_TRUE(list[7].startsWith(QStringLiteral("*本店/[ 計:"))) << list[7].toStdString();
    EXPECT_TRUE(list[8].startsWith(QStringLiteral("※入 金 合 計:/【  "))) << list[8].toStdString();
    EXPECT_TRUE(list[8].contains(QStringLiteral("3,500"))) << list[8].toStdString();
    EXPECT_EQ(formA->Label37->Caption().trimmed(), QStringLiteral("3,500"));
}

TEST_F(AgingAndReceiptsTest, EmptyStaffBoundsSelectNothing)
{
    addLines({{"A001", 1000, 0, day(2004, 4, 1)}});
    received(1, 1000, 1000, day(2004, 5, 1));
    openA(3);
    // JTCF and JTCT are left out on purpose. On this page empty staff bounds match no receipt,
    // whereas the record range on page 4 ignores them.
    conditions(*formA, {"TCDF", "A001", "TCDT", "Z999", "SDTF", day(2004, 5, 1), "SDTT", day(2004, 5, 31)});
    formA->BitBtn3Click();
    // The list is not empty even when nothing is selected, so the total of 0 is what shows that
    // the receipt was left out.
    EXPECT_EQ(formA->TNich->RecordCount(), 3);
    EXPECT_EQ(formA->Label37->Caption().trimmed(), QStringLiteral("0"));
}

TEST_F(AgingAndReceiptsTest, RecordRangeByCodeDateAndStaff)
{
    auto receipts = openTable(QStringLiteral("q72nkndt.DB"));
    append(*receipts, {"NNO", 1, "STCD", "A001", "DTE", day(2004, 5, 20), "NKK", 100, "BK3", "01"});
    append(*receipts, {"NNO", 2, "STCD", "B002", "DTE", day(2004, 5, 21), "NKK", 200});
    // The quote and the star must count as plain characters of the code when the range is applied.
    append(*receipts, {"NNO", 3, "STCD", "A'01*", "DTE", day(2004, 5, 22), "NKK", 400, "BK3", "01"});
    append(*receipts, {"NNO", 4, "STCD", "A001", "DTE", day(2004, 6, 1), "NKK", 800, "BK3", "01"});
    openA(4);
    switchPage(*formA, formA->Sei2Nich);
    switchPage(*formA, formA->Sei2Nkk);
    // Without a range all four receipts count: 100 + 200 + 400 + 800.
    EXPECT_EQ(formA->Label47->Caption().trimmed(), QStringLiteral("1,500"));
    conditions(*formA, {"TCDF", "A", "TCDT", "B", "SDTF", day(2004, 5, 1), "SDTT", day(2004, 5, 31)});
    formA->BitBtn4Click();
    EXPECT_EQ(formA->BitBtn4->Caption(), QStringLiteral("範囲解除"));
    // B002 sorts after the upper bound B and drops out, and the 800 is dated in June, which leaves
    // 100 + 400.
    EXPECT_EQ(formA->Label47->Caption().trimmed(), QStringLiteral("500"));
    conditions(*formA, {"JTCF", "01", "JTCT", "01"});
    // The button toggles the range, so it is switched off and on to take up the new bounds. Both
    // receipts left have staff 01, and the sum stays 500.
    formA->BitBtn4Click(); // off
    formA->BitBtn4Click(); // on again, with the staff range: receipts without a staff drop out
    EXPECT_EQ(formA->Label47->Caption().trimmed(), QStringLiteral("500"));
    switchPage(*formA, formA->Sei2Nich);
    // Leaving the page drops the range and closes the receipt table, so coming back starts
    // unfiltered.
    EXPECT_EQ(formA->BitBtn4->Caption(), QStringLiteral("範囲設定"));
    EXPECT_FALSE(formA->TNKN->Active());
}

} // namespace
