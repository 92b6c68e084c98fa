/*
 * Runs the fixture settings file through the readers and on into the layout functions, so that a
 * key read wrongly shows up as a wrong place. Main buttons and sub-menus are read separately, the
 * latter for one button number at a time. Each read opens the fixture afresh, and the tests share
 * no state.
 */
#include "core/MenuSettings.h"
#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

using namespace zev::menu;

namespace {
zev::ini::IniFile fixture()
{
    return zev::ini::IniFile(QStringLiteral(ZEV_FIXTURES_DIR "/menu/Q7MenFrm.ini"));
}
} // namespace

TEST(MenuSettings, GeometryFromTheSettingsFile)
{
    const MenuGridSettings grid = readMenuGridSettings(fixture());
    EXPECT_EQ(grid.yQty, 10);
    EXPECT_EQ(grid.xQty, 2);
    // Button 6's "_Visible" is not a number: its default, hidden.
    const MenuBandLayout l = layoutMenuBands(grid, 439, 400);
    EXPECT_EQ(l.rowHeight, 30);
    EXPECT_EQ(l.rowCount, 2);
    // Each band keeps its own minimum height, even beside a taller one or when hidden. A hidden
    // band has row and column -1.
    struct Expect {
        int button;
        bool visible;
        int row, column, minHeight;
    } expected[] = {
        {1, true, 0, 0, 30}, {2, true, 0, 1, 60}, {3, false, -1, -1, 30},
        {4, true, 1, 0, 30}, {5, true, 1, 1, 90}, {6, false, -1, -1, 30},
    };
    for (const Expect &e : expected) {
        const MenuBand &b = l.bands[e.button - 1];
        EXPECT_EQ(b.visible, e.visible) << e.button;
        EXPECT_EQ(b.row, e.row) << e.button;
        EXPECT_EQ(b.column, e.column) << e.button;
        EXPECT_EQ(b.minHeight, e.minHeight) << e.button;
    }
    // Row 1 starts at 60, the height of button 2, the tallest in row 0.
    EXPECT_EQ(menuRowTops(l), (std::vector<int>{0, 60}));
}

TEST(MenuSettings, SubMenuFromTheSettingsFile)
{
    const SubMenuSettings five = readSubMenuSettings(fixture(), 5);
    EXPECT_EQ(five.qty, 3);
    EXPECT_EQ(five.captions, (QStringList{"受注", "売上", "ｼﾞｮｳﾎｳ"}));
    const auto entries = layoutSubMenu(five);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].top, 87);

    // An entry without a caption still takes its place, with empty text. Its top and height differ
    // from the defaults 54 and 25. Button 7 yields no entries at all.
    const auto six = layoutSubMenu(readSubMenuSettings(fixture(), 6));
    ASSERT_EQ(six.size(), 2u);
    EXPECT_EQ(six[0].caption, "一");
    EXPECT_EQ(six[1].caption, "");
    EXPECT_EQ(six[1].top, 45);
    EXPECT_EQ(six[1].height, 30);
    EXPECT_TRUE(layoutSubMenu(readSubMenuSettings(fixture(), 7)).empty());
}
