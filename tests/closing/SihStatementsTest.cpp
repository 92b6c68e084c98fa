// Statements of one paying party: the notice view with its switches and the ledger with its
// running balance, from the totals row of a run.
#include "PaymentsFixture.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"

#include "support/TableDump.h"

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

// Builds one outsourcer's May as records, runs the totals over it once and checks the rows a view
// button leaves in TSMeisai. SetUp does the storing and the run, so a test only sets the switches,
// clicks a view button and reads the table, in that order, since a view follows the switches
// posted before its click. The expected figures hang together: opening 1000, less 1100 paid, plus
// 1300 net and 130 tax gives the notice's 1330. A changed amount in SetUp therefore moves several
// expectations and the golden.
class SihStatementsTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        // The opening balance of 1000 is dated the day before the period starts, so no days lie
        // between the two.
        payee("gai", "G01", "G01", {"SME", 99, "ZKB", 0, "SKD", test::day(2024, 4, 30), "SKK", 1000});
        auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
        auto lines = openTable(QStringLiteral("q72sdmdt.DB"));
        int id = 0, mid = 0;
        // Derives the header sums from the lines: 1000, 0 and 500 give net 1500, tax 150 and gross
        // 1650. Both ids run on across slips, so the return becomes slip 103 with line 品5.
        const auto slip = [&](int dayOfMay, int salesClass, QList<double> amounts) {
            ++id;
            double net = 0;
            for (double a : amounts) {
                append(*lines, {"MID", ++mid, "DID", id, "HCD", QStringLiteral("H%1").arg(mid), "NAM",
                                QStringLiteral("品%1").arg(mid), "KIN", a});
                net += a;
            }
            append(*headers, {"DID", id, "DNO", 100 + id, "DTE", test::day(2024, 5, dayOfMay), "GCD", "G01", "DP1", 2,
                              "DP2", 1, "DP3", 2, "DP4", salesClass, "DUK", net, "DSZ", net / 10, "DGK", net * 1.1});
        };
        slip(10, 1, {1000, 0, 500}); // a line of 0
        slip(20, 0, {300});          // cash: the ledger only
        slip(25, 2, {-200});         // a return
        auto kinds = openTable(QStringLiteral("q72skndt.DB"));
        // One record holds two kinds of money, which the views show as two rows: 700 as 振込 and 400
        // as 手形. NKK is their sum.
        append(*kinds, {"NNO", 1, "STCD", "G01", "DTE", test::day(2024, 5, 20), "DP3", 2, "GNK", 700, "KCG", "3",
                        "TNK", 400, "KCT", "5", "NKK", 1100, "BKC", 2, "BIK", QStringLiteral("5月分")});
        // Has to be written before open(), because the first page is chosen as the window opens.
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
        open();
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName("SME")->SetAsInteger(99);
        c.FieldByName("SDTF")->SetAsDateTime(test::day(2024, 5, 1));
        c.FieldByName("SDTT")->SetAsDateTime(test::day(2024, 5, 31));
        c.FieldByName("DTE")->SetAsDateTime(test::day(2024, 5, 31));
        c.Post();
        form->BitBtn1->click();
    }
    void switches(std::initializer_list<const char *> on)
    {
        db::TTable &c = conditions();
        c.Edit();
        // The record keeps its values between calls, so without this clearing a second view in one
        // test would inherit the switches of the first.
        for (const char *f : {"DGA", "DSA", "MGA", "ZGA", "NMA", "ZRO", "KSA"})
            c.FieldByName(QLatin1String(f))->SetAsInteger(0);
        for (const char *f : on)
            c.FieldByName(QLatin1String(f))->SetAsInteger(1);
        c.Post();
    }
    // "DNO|NAM|KIK|KIN|DU2|DP4|DG2" per statement row.
    QStringList rows()
    {
        db::TTable &t = *form->TSMeisai;
        QStringList out;
        // An empty field leaves nothing between its bars, so counting bars tells which column a
        // figure stands in.
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList r;
            for (const char *f : {"DNO", "NAM", "KIK", "KIN", "DU2", "DP4", "DG2"})
                r << t.FieldByName(QLatin1String(f))->AsString();
            out << r.join(u'|');
        }
        return out;
    }
};

TEST_F(SihStatementsTest, NoticeViewWithoutSwitchesHoldsTheLinesOnly)
{
    // With ZRO off the line of 0 stays in. Slip 102 is missing because it is cash.
    switches({});
    form->SpeedButton11->Click();
    EXPECT_EQ(rows(), (QStringList{"101|品1||1000||1|", "101|品2||0||1|", "101|品3||500||1|", "103|品5||-200||2|"}));
    EXPECT_TRUE(form->SpeedButton22->Visible());
    EXPECT_EQ(USihFrm::GridSection, QStringLiteral("明細支払"));
}

TEST_F(SihStatementsTest, NoticeViewWithEverySwitch)
{
    // ZRO drops 品2, and the payment of 20 May falls between the slips of 10 and 25 May. Tax and
    // slip total rows show the sales class plus 40 or 60: 41 and 61 for the credit slip, 42 and 62
    // for the return.
    switches({"DGA", "DSA", "MGA", "ZGA", "NMA", "ZRO"});
    form->SpeedButton11->Click();
    EXPECT_EQ(rows(), (QStringList{
                          "101|品1||1000||1|",
                          "101|品3||500||1|",
                          "101||< 消費税 >|150||41|",
                          "101||< 伝票計 >|1650||61|",
                          "1|手形|5月分|400||5|",
                          "1|振込||700||5|", // a new folder has no banks: no bank name
                          "103|品5||-200||2|",
                          "103||< 消費税 >|-20||42|",
                          "103||< 伝票計 >|-220||62|",
                          "|※※今回仕入額※※||1500|||",
                          "|※※返品値引額※※||-200|||",
                          "|※※ 仕入合計 ※※||1300|||",
                          "|※※ 消 費 税 ※※||130|||",
                          "|※※ 出金合計 ※※||1100|||",
                          "|※※今回支払額※※||1330|||",
                      }));
}

TEST_F(SihStatementsTest, LedgerRunsTheBalance)
{
    switches({"NMA"});
    form->SpeedButton15->Click();
    EXPECT_EQ(USihFrm::LedgerMode, 1);
    const QStringList r = rows();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.first(), QStringLiteral("|【 繰越残高 】|||||1000"));
    // The cash slip that the notice leaves out: 300 net and 30 tax, in column DU2.
    EXPECT_EQ(r.last(), QStringLiteral("|※※現金仕出金※※|||330||"));
}

// "支払出金別欄" 1: the payments stand in the paid column of the notice too.
TEST_F(SihStatementsTest, PaymentsInTheirOwnColumn)
{
    // The window is open since SetUp, so the test also needs the setting to take effect without
    // reopening. The payments then move from KIN to DU2, one bar to the right.
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n支払出金別欄=1\n"));
    switches({"NMA", "MGA"});
    form->SpeedButton11->Click();
    const QStringList r = rows();
    EXPECT_TRUE(r.contains(QStringLiteral("1|手形|5月分||400|5|"))) << r.join(u'\n').toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("1|振込|||700|5|"))) << r.join(u'\n').toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("|※※ 出金合計 ※※|||1100||"))) << r.join(u'\n').toStdString();
}

// The whole statement table of each view, as the layouts read it.
TEST_F(SihStatementsTest, EveryViewEqualsItsGolden)
{
    QString out;
    const auto view = [&](const char *title, std::initializer_list<const char *> on, TSpeedButton *button) {
        switches(on);
        button->Click();
        out += QStringLiteral("## ") + QString::fromUtf8(title) + u'\n' + test::dumpTable(*form->TSMeisai);
    };
    view("notice view, every switch", {"DGA", "DSA", "MGA", "ZGA", "NMA", "KSA"}, form->SpeedButton11);
    view("notice view, no switch", {}, form->SpeedButton11);
    view("notice view, zero amounts hidden", {"ZRO", "MGA", "NMA"}, form->SpeedButton11);
    view("ledger", {"DGA", "DSA", "MGA", "ZGA", "NMA"}, form->SpeedButton15);
    view("ledger without payment lines", {}, form->SpeedButton15);
    // Must follow the five views above, because the setting stays in the file for each view built
    // after it.
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n支払出金別欄=1\n"));
    view("notice view, payments in their own column", {"MGA", "NMA"}, form->SpeedButton11);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("q73tmp03-statements.txt"), out);
}

} // namespace
