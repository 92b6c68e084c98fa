// The construction page's purchase import: the purchase lines of one project, with slip totals.
#include "RegistrationHarness.h"

#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using zev::test::Record;
using zev::test::RegistrationHarness;

namespace {

// Imports purchase lines into the details of one project and checks the rows and the project's
// sums. SetUp stores slips and their lines, linked by DID, for two projects. import adds the
// project record, opens the construction page, makes the project current and presses the button;
// project then reads the sums back from the stored table.
class ProjectImport : public RegistrationHarness {
protected:
    void SetUp() override
    {
        RegistrationHarness::SetUp();
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=工事\n");
        // Two slips of the project (1,000 with two lines, 2,500 with one) and one elsewhere.
        addRecords("q72sdhdt.DB", {{{"DID", 1}, {"DNO", 10}, {"DTE", dateToDateTime({2024, 5, 1})}, {"NCD", "K'01"}, {"DUK", 1000}},
                                   {{"DID", 2}, {"DNO", 11}, {"DTE", dateToDateTime({2024, 5, 2})}, {"NCD", "K'01"}, {"DUK", 2500}},
                                   {{"DID", 3}, {"DNO", 12}, {"DTE", dateToDateTime({2024, 5, 1})}, {"NCD", "K02"}, {"DUK", 700}}});
        addRecords("q72sdmdt.DB", {{{"MID", 1}, {"DID", 1}, {"KIN", 400}, {"KIK", "a"}},
                                   {{"MID", 2}, {"DID", 1}, {"KIN", 600}, {"KIK", "b"}},
                                   {{"MID", 3}, {"DID", 2}, {"KIN", 2500}, {"KIK", "c"}},
                                   {{"MID", 4}, {"DID", 3}, {"KIN", 700}, {"KIK", "d"}}});
    }
    // Imports the purchases of the project and returns the detail rows (KIK, KIN).
    std::vector<QStringList> import(const QString &code, int slipTotals)
    {
        // SKH decides whether slip totals are written, and KYSK is the amount the purchases are
        // taken from. The quote in K'01 also tests the search for the project's slips.
        addRecords("q71nhndt.DB", {{{"NCD", code}, {"NAM", "現場"}, {"SKH", slipTotals}, {"KYSK", 10000}}});
        createMenu();
        menu->TypeNo1 = 4;
        showRegistration([&](TTorFrm &t) {
            // A failed ASSERT leaves only this callback; the rows are still read and returned
            // afterwards.
            ASSERT_EQ(t.PageControl1->ActivePage(), t.TorKoj);
            // The import works on the current project, so the record must be found before the
            // click.
            ASSERT_TRUE(DatTor->TNHN->Locate("NCD", code));
            t.SpeedButton35->Click();
        });
        return readTable("q72kojdt.DB", {"NCD", "KIK", "KIN"});
    }
    QStringList project(const QString &code)
    {
        for (const QStringList &row : readTable("q71nhndt.DB", {"NCD", "KSRK", "KYZK"}))
            if (row[0] == code)
                return row;
        // An unknown code gives an empty list, which fails the comparison in the test.
        return {};
    }
};

} // namespace

TEST_F(ProjectImport, SlipTotalsFollowEachSlipWhenAsked)
{
    const auto rows = import("K'01", 1);
    // A total follows the last line of its slip: 400 + 600 = 1000 after b. The last slip gets one
    // too, though no further slip follows.
    EXPECT_EQ(rows, (std::vector<QStringList>{{"K'01", "a", "400"},
                                              {"K'01", "b", "600"},
                                              {"K'01", "[伝票計]", "1000"},
                                              {"K'01", "c", "2500"},
                                              {"K'01", "[伝票計]", "2500"}}));
    // 400 + 600 + 2500 = 3500, and 10000 - 3500 = 6500. The total rows are not counted; with them
    // the sum would be 7000.
    EXPECT_EQ(project("K'01"), (QStringList{"K'01", "3500", "6500"}));
}

TEST_F(ProjectImport, WithoutSlipTotalsOnlyTheLinesComeIn)
{
    const auto rows = import("K'01", 0);
    EXPECT_EQ(rows, (std::vector<QStringList>{{"K'01", "a", "400"}, {"K'01", "b", "600"}, {"K'01", "c", "2500"}}));
    // The same sums as with slip totals, since those rows do not enter them.
    EXPECT_EQ(project("K'01"), (QStringList{"K'01", "3500", "6500"}));
}

TEST_F(ProjectImport, AProjectWithoutPurchasesGetsOneEmptyTotal)
{
    const auto rows = import("K09", 1);
    // No slip carries K09, but a total of 0 is still written and the full 10000 remains.
    EXPECT_EQ(rows, (std::vector<QStringList>{{"K09", "[伝票計]", "0"}}));
    EXPECT_EQ(project("K09"), (QStringList{"K09", "0", "10000"}));
}
