/*
 * Builds grid columns in one shared title style, either from a fixed list or from a settings
 * section. Both public functions clear the grid first and then pass their columns through the same
 * helper, so the two sources look alike.
 */
#include "masters/GridColumnsFromSettings.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/UDBGrid.h"

namespace zev::masters {

namespace {

ui::TColumn *titledColumn(ui::TDBGrid &grid, const QString &field, const QString &caption, int width)
{
    ui::TColumn *column = grid.AddColumn(field);
    column->SetTitleColor(ui::clNavy);
    column->SetTitleFontColor(ui::clWhite);
    column->SetTitleCaption(caption);
    column->SetWidth(width);
    return column;
}

} // namespace

void setDesignColumns(ui::TDBGrid &grid, std::initializer_list<ColumnSpec> columns)
{
    grid.ClearColumns();
    for (const ColumnSpec &c : columns)
        titledColumn(grid, QString::fromLatin1(c.field), QString::fromUtf8(c.caption), c.width);
}

QList<int> buildGridColumns(ui::TDBGrid &grid, const ini::IniFile &settings, const QString &section)
{
    grid.ClearColumns();
    QList<int> entries;
    const int count = settings.ReadInteger(section, QStringLiteral("FieldCount"), 0);
    for (int n = 0; n < count; ++n) {
        const QString key = QString::number(n);
        if (!settings.ReadBool(section, key + QStringLiteral("_Visible"), true))
            continue;
        titledColumn(grid, settings.ReadString(section, key + QStringLiteral("_Field"), {}),
                     settings.ReadString(section, key + QStringLiteral("_Caption"), {}),
                     settings.ReadInteger(section, key + QStringLiteral("_Width"), 0));
        // Hidden entries are skipped, so column positions and entry numbers can differ: with
        // entries 0, 1 and 2 and entry 1 hidden, the result is 0, 2.
        entries << n;
    }
    return entries;
}

} // namespace zev::masters
