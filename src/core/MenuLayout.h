#pragma once
// Geometry of the main menu's button area, computed from its settings: up to 20 main buttons
// in rows of XQty (hidden buttons take no place), each at least "_HeightQty" row heights
// high, and the sub-menu column of buttons 21 to 30.
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace zev::menu {

inline constexpr int kMainButtonCount = 20;
inline constexpr int kFirstSubMenuButton = 21;
inline constexpr int kLastSubMenuButton = 30;
// Height of the window taken by everything but the button rows.
inline constexpr int kFixedHeight = 139;
inline constexpr int kFallbackRowHeight = 30;

struct MenuButtonGrid {
    bool visible = false; // "_Visible" is 1
    int heightQty = 1;    // "_HeightQty"
};

struct MenuGridSettings {
    int yQty = 10; // "Menu_ButtonYQty"
    int xQty = 1;  // "Menu_ButtonXQty"
    std::array<MenuButtonGrid, kMainButtonCount> buttons{};
};

struct MenuBand {
    bool visible = false;
    int row = -1;    // 0-based row, -1 when hidden
    int column = -1; // 0-based place in its row
    int width = 0;
    int minHeight = 0;
};

struct MenuBandLayout {
    bool applied = false; // false when YQty or XQty is 0: the buttons stay as they are
    int rowHeight = 0;
    int rowCount = 0;
    std::array<MenuBand, kMainButtonCount> bands{}; // index 0 is button 1
};

// (windowHeight - 139) / yQty rounded half to even; 30 when that is 0 or less.
int menuRowHeight(int windowHeight, int yQty);

// The bands of buttons 1 to 20 over a button area `areaWidth` pixels wide.
MenuBandLayout layoutMenuBands(const MenuGridSettings &settings, int windowHeight, int areaWidth);

// Top of each row (from 0) when every row is as high as its tallest band.
std::vector<int> menuRowTops(const MenuBandLayout &layout);

struct SubMenuSettings {
    int qty = 0;     // "_SubMenuQty"
    int top = 21;    // "_SubMenuTop"
    int pitch = 33;  // "_SubMenuPitch"
    int height = 25; // "_SubMenuHeight"
    QStringList captions; // "_SubMenu1", "_SubMenu2", … (qty entries)
};

struct SubMenuEntry {
    int buttonNo = 0; // 21 to 30
    QString caption;
    int top = 0;
    int height = 0;
};

// The sub-menu buttons shown for one main button, in entry order. Entries beyond the tenth
// reuse button 30, so it ends with the last entry's caption and place.
std::vector<SubMenuEntry> layoutSubMenu(const SubMenuSettings &settings);

} // namespace zev::menu
