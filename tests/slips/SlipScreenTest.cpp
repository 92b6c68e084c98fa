// The line grid as a person uses it: losses in red, blank lines gone when the grid is left,
// typing into an empty grid, and no empty slip left behind by the next one.
#include "GridCellColour.h"
#include "SlipLinesFixture.h"

#include "platform/ui/UDBEdit.h"


using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

class SlipScreen : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        SlipLinesHarness::SetUp();
        addUsualMasters();
    }
    // A new sales slip for the customer T9001.
    static void newSalesSlip(TInpFrm &f)
    {
        enterTab(f, f.InpUri);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, QStringLiteral("T9001"));
    }
    static int slips(db::TTable *headers)
    {
        headers->Refresh();
        return headers->RecordCount();
    }
};

} // namespace

TEST_F(SlipScreen, ALossOnTheSalesGridIsRed)
{
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f);
        enterLine(QStringLiteral("ZP01"), QStringLiteral("1"));
        enterLine(QStringLiteral("ZP02"), QStringLiteral("1"));
        ui::TDBGrid &grid = *UInpFrm::CurGrid;
        grid.ClearColumns();
        grid.AddColumn(QStringLiteral("HCD"));
        grid.AddColumn(QStringLiteral("ARK"))->SetWidth(70);
        MTable->First();
        MTable->Edit();
        MTable->FieldByName("ARK")->SetAsFloat(-60);
        MTable->Post();
        const int ark = column("ARK");
        EXPECT_TRUE(redTextIn(grid, 0, ark));
        EXPECT_FALSE(redTextIn(grid, 1, ark));
    });
}

// The cell editor belongs to the grid: typing in it deletes nothing; leaving the grid for the
// header removes the blank line at its end.
TEST_F(SlipScreen, LeavingTheGridRemovesItsTrailingBlankLine)
{
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f);
        enterLine(QStringLiteral("ZP01"), QStringLiteral("2"));
        ui::TDBGrid &grid = *UInpFrm::CurGrid;
        ui::testing::typeIntoGridCell(grid, column("NAM"), QStringLiteral("半分"), false);
        EXPECT_EQ(MTable->RecordCount(), 1);
        ui::testing::pressKey(&grid, Qt::Key_Escape);
        // A blank line appended and left for the header.
        MTable->Append();
        MTable->Post();
        EXPECT_EQ(MTable->RecordCount(), 2);
        grid.setFocus();
        ui::testing::processEvents();
        UInpFrm::PartnerCodeEdit->setFocus();
        ui::testing::processEvents();
        EXPECT_EQ(MTable->RecordCount(), 1);
        EXPECT_EQ(lineValue(QStringLiteral("ZP01"), "QTY"), 2);
    });
}

// A character typed into an empty grid starts its first line in the code column.
TEST_F(SlipScreen, TypingIntoAnEmptyGridStartsItsFirstLine)
{
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f);
        ASSERT_TRUE(MTable->IsEmpty());
        ui::TDBGrid &grid = *UInpFrm::CurGrid;
        ui::testing::typeIntoGridCell(grid, column("HCD"), QStringLiteral("ZP01"));
        EXPECT_EQ(MTable->RecordCount(), 1);
        EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), QStringLiteral("ZP01"));
        EXPECT_EQ(MTable->FieldByName("NAM")->AsString(), QStringLiteral("品ZP01"));
    });
}

// F5 on a new slip left empty removes it before the next one is made.
TEST_F(SlipScreen, ANewSlipLeftEmptyIsNotLeftBehind)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        f.SpeedButton3Click(&f);
        const int before = slips(HTable);
        ui::testing::pressKey(f, Qt::Key_F5);
        EXPECT_EQ(slips(HTable), before);
        // A slip with a line stays.
        chooseCustomer(f, QStringLiteral("T9001"));
        enterLine(QStringLiteral("ZP01"), QStringLiteral("1"));
        ui::testing::pressKey(f, Qt::Key_F5);
        EXPECT_EQ(slips(HTable), before + 1);
    });
}
