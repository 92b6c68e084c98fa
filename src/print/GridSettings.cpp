/*
 * Sets up grid columns, either singly from the program's own design or as a whole set read from a
 * settings section. Both ways go through addTitledColumn, so their titles look alike.
 */
#include "print/GridSettings.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/UDBGrid.h"

namespace zev {

ui::TColumn *addTitledColumn(ui::TDBGrid &grid, const QString &field, const QString &title, int width)
{
    ui::TColumn *c = grid.AddColumn(field);
    c->SetTitleCaption(title);
    c->SetWidth(width);
    c->SetTitleColor(ui::clNavy);
    c->SetTitleFontColor(ui::clWhite);
    return c;
}

bool applyGridSection(ui::TDBGrid &grid, const ini::IniFile &ini, const QString &section, bool colourMarks)
{
    // Checked before ClearColumns, so a section without "Custom" leaves the grid untouched.
    if (ini.ReadInteger(section, QStringLiteral("Custom"), 0) != 1)
        return false;
    static const ui::TColor markColours[] = {ui::clYellow, ui::clLime, ui::clAqua};
    grid.ClearColumns();
    // A missing count reads as 0: the grid then ends up without columns and the result is still
    // true.
    const int count = ini.ReadInteger(section, QStringLiteral("FieldCount"), 0);
    int shown = 0;
    for (int n = 0; n < count; ++n) {
        const QString key = QString::number(n);
        if (!ini.ReadBool(section, key + QStringLiteral("_Visible"), true))
            continue;
        ui::TColumn *c = addTitledColumn(grid, ini.ReadString(section, key + QStringLiteral("_Field"), QString()),
                                         ini.ReadString(section, key + QStringLiteral("_Caption"), QString()),
                                         ini.ReadInteger(section, key + QStringLiteral("_Width"), 0));
        // Counts shown columns, not n: with column 1 hidden, columns 0, 2 and 3 become yellow,
        // lime and aqua.
        if (colourMarks && shown < 3)
            c->SetColor(markColours[shown]);
        ++shown;
    }
    return true;
}

} // namespace zev
