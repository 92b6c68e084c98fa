/*
 * Computes where the menu's buttons go from plain numbers, without touching a widget. The main
 * buttons are first dealt into rows, with hidden ones skipped, and the row tops are then added up
 * from the tallest band of each row. The sub-menu column is computed separately from its own top
 * and pitch.
 */
#include "core/MenuLayout.h"

#include <algorithm>
#include <cmath>

namespace zev::menu {
namespace {
// Rounds halves to even, as the menu's sizes always have.
int roundHalfEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}
} // namespace

int menuRowHeight(int windowHeight, int yQty)
{
    if (yQty == 0)
        return kFallbackRowHeight;
    // With a window height of 164 and 10 rows, 25 / 10 = 2.5 rounds to 2; with 739 the result is
    // 60.
    const int h = roundHalfEven(static_cast<double>(windowHeight - kFixedHeight) / yQty);
    return h <= 0 ? kFallbackRowHeight : h;
}

MenuBandLayout layoutMenuBands(const MenuGridSettings &settings, int windowHeight, int areaWidth)
{
    MenuBandLayout out;
    if (settings.yQty == 0 || settings.xQty == 0)
        return out;
    out.applied = true;
    out.rowHeight = menuRowHeight(windowHeight, settings.yQty);
    const int width = roundHalfEven(static_cast<double>(areaWidth) / settings.xQty);

    // With xQty 3 and button 3 hidden, buttons 1, 2 and 4 fill row 0 and button 5 starts row 1.
    int inRow = settings.xQty; // a full row: the first visible band starts a new one
    int row = -1;
    for (int i = 0; i < kMainButtonCount; ++i) {
        const MenuButtonGrid &b = settings.buttons[i];
        MenuBand &band = out.bands[i];
        band.minHeight = out.rowHeight * b.heightQty;
        if (!b.visible)
            continue;
        if (inRow == settings.xQty) {
            ++row;
            inRow = 0;
        }
        band.visible = true;
        band.row = row;
        band.column = inRow;
        band.width = width;
        ++inRow;
    }
    // With no visible button row is still -1, which gives 0 rows.
    out.rowCount = row + 1;
    return out;
}

std::vector<int> menuRowTops(const MenuBandLayout &layout)
{
    // Only visible bands may index this, since hidden ones keep row -1.
    std::vector<int> heights(layout.rowCount, 0);
    for (const MenuBand &b : layout.bands)
        if (b.visible)
            heights[b.row] = std::max(heights[b.row], b.minHeight);
    std::vector<int> tops(layout.rowCount, 0);
    for (int r = 1; r < layout.rowCount; ++r)
        tops[r] = tops[r - 1] + heights[r - 1];
    return tops;
}

std::vector<SubMenuEntry> layoutSubMenu(const SubMenuSettings &settings)
{
    std::vector<SubMenuEntry> out;
    for (int i = 1; i <= settings.qty; ++i) {
        SubMenuEntry e;
        // Entry 1 gives 20 + 1 = 21, entry 10 gives 30, and entry 12 is held at 30.
        e.buttonNo = std::min(kFirstSubMenuButton - 1 + i, kLastSubMenuButton);
        e.caption = i <= settings.captions.size() ? settings.captions[i - 1] : QString();
        e.top = settings.top + settings.pitch * (i - 1);
        e.height = settings.height;
        out.push_back(e);
    }
    return out;
}

} // namespace zev::menu
