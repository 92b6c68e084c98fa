// The line grid as a person uses it: losses in red, blank lines gone when the grid is left,
// typing into an empty grid, and no empty slip left behind by the next one.
#include "SlipLinesFixture.h"

#include "platform/ui/UDBEdit.h"

#include <QImage>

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
    static int slips(db::TTable *headers)
    {
        headers->Refresh();
        return headers->RecordCount();
    }
};

// Whether a cell of the grid holds red text.
bool redIn(ui::TDBGrid &grid, int row, int column)
{
    grid.RefreshRows();
    const QImage shot = grid.grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(row, column)).translated(grid.viewport()->pos());
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 80 && c.blue() < 80)
                return true;
        }
    return false;
}

} // namespace

TEST_F(SlipScreen, ALossOnTheSalesGridIsRed)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, QStringLiteral("T9001"));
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
        EXPECT_TRUE(redIn(grid, 0, ark));
        EXPECT_FALSE(redIn(grid, 1, ark));
    });
}

// The cell editor belongs to the grid: typing in it deletes nothing; leaving the grid for the
// header removes the blank line at its end.
TEST_F(SlipScreen, LeavingTheGridRemovesItsTrailingBlankLine)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, QStringLiteral("T9001"));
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
        enterTab(f, f.InpUri);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, QStringLiteral("T9001"));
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
