/*
 * Checks the menu's layout arithmetic on plain settings structures, with no window or settings
 * file involved. Main buttons go from grid settings through layoutMenuBands to bands with a row, a
 * column and a minimum height, and menuRowTops turns those bands into row positions. Sub-menu
 * entries take a separate path through layoutSubMenu. Button numbers count from 1 while the arrays
 * count from 0, hence the "- 1" in the lookups.
 */
#include "core/MenuLayout.h"

#include <gtest/gtest.h>

using namespace zev::menu;

namespace {
// Buttons not listed keep their default, hidden. Numbers start at 1, so 0 must not be passed.
MenuGridSettings grid(int yQty, int xQty, std::initializer_list<int> visible)
{
    MenuGridSettings s;
    s.yQty = yQty;
    s.xQty = xQty;
    for (int n : visible)
        s.buttons[n - 1].visible = true;
    return s;
}
} // namespace

TEST(MenuLayout, RowHeight)
{
    // The height less 139 is shared among the rows and rounded; a result of zero or below becomes
    // 30.
    struct Case {
        int windowHeight, yQty, expected;
    } cases[] = {
        {439, 10, 30}, // (439-139)/10
        {139, 10, 30}, // nothing left: fallback
        {100, 10, 30}, // negative: fallback
        {143, 10, 30}, // 0.4 rounds to 0: fallback
        {164, 10, 2},  // 2.5 rounds half to even
        {174, 10, 4},  // 3.5 rounds half to even
        {600, 7, 66},  // 65.86
    };
    for (const Case &c : cases)
        EXPECT_EQ(menuRowHeight(c.windowHeight, c.yQty), c.expected)
            << c.windowHeight << "/" << c.yQty;
}

TEST(MenuLayout, HiddenButtonsTakeNoPlaceInRowsOfXQty)
{
    // Button 3 is hidden, so button 4 is the third one placed and opens row 1 at column 0.
    const MenuBandLayout l = layoutMenuBands(grid(10, 2, {1, 2, 4, 5}), 439, 401);
    ASSERT_TRUE(l.applied);
    EXPECT_EQ(l.rowCount, 2);
    struct Where {
        int button, row, column;
    } where[] = {{1, 0, 0}, {2, 0, 1}, {4, 1, 0}, {5, 1, 1}};
    for (const Where &w : where) {
        const MenuBand &b = l.bands[w.button - 1];
        EXPECT_TRUE(b.visible) << w.button;
        EXPECT_EQ(b.row, w.row) << w.button;
        EXPECT_EQ(b.column, w.column) << w.button;
        EXPECT_EQ(b.width, 200) << w.button; // 200.5 rounds half to even
    }
    EXPECT_FALSE(l.bands[2].visible);
    EXPECT_EQ(l.bands[2].row, -1);
}

TEST(MenuLayout, HeightQtyMultipliesTheRowHeight)
{
    MenuGridSettings s = grid(10, 1, {1, 2, 3});
    // Index 1 is button 2: 3 * 30 = 90, which moves the third row to 30 + 90 = 120.
    s.buttons[1].heightQty = 3;
    const MenuBandLayout l = layoutMenuBands(s, 439, 300);
    EXPECT_EQ(l.rowHeight, 30);
    EXPECT_EQ(l.bands[0].minHeight, 30);
    EXPECT_EQ(l.bands[1].minHeight, 90);
    EXPECT_EQ(menuRowTops(l), (std::vector<int>{0, 30, 120}));
}

TEST(MenuLayout, ZeroQuantitiesLeaveTheButtonsAsTheyAre)
{
    EXPECT_FALSE(layoutMenuBands(grid(0, 2, {1}), 439, 300).applied);
    EXPECT_FALSE(layoutMenuBands(grid(10, 0, {1}), 439, 300).applied);
}

TEST(MenuLayout, SubMenuEntriesUseDefaultPlaces)
{
    SubMenuSettings s;
    s.qty = 3;
    s.captions = {"一", "二", "三"};
    const auto entries = layoutSubMenu(s);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].buttonNo, 21);
    EXPECT_EQ(entries[2].buttonNo, 23);
    EXPECT_EQ(entries[0].top, 21);
    EXPECT_EQ(entries[1].top, 54);
    EXPECT_EQ(entries[2].top, 87);
    EXPECT_EQ(entries[2].height, 25);
    EXPECT_EQ(entries[1].caption, "二");
}

TEST(MenuLayout, SubMenuBeyondTenReusesTheLastButton)
{
    // Ten buttons, 21 to 30, serve the entries. Entries 10 to 12 share button 30, yet each keeps
    // its own caption and its own top, 21 + 33 * 11 = 384 for the last.
    SubMenuSettings s;
    s.qty = 12;
    for (int i = 1; i <= 12; ++i)
        s.captions << QString::number(i);
    const auto entries = layoutSubMenu(s);
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[9].buttonNo, 30);
    EXPECT_EQ(entries[11].buttonNo, 30);
    EXPECT_EQ(entries[11].caption, "12");
    EXPECT_EQ(entries[11].top, 21 + 33 * 11);
}
