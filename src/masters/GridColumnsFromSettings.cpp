#include "masters/GridColumnsFromSettings.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/UDBGrid.h"

namespace zev::masters {

QList<int> buildGridColumns(ui::TDBGrid &grid, const ini::IniFile &settings, const QString &section)
{
    grid.ClearColumns();
    QList<int> entries;
    const int count = settings.ReadInteger(section, QStringLiteral("FieldCount"), 0);
    for (int n = 0; n < count; ++n) {
        const QString key = QString::number(n);
        if (!settings.ReadBool(section, key + QStringLiteral("_Visible"), true))
            continue;
        ui::TColumn *column = grid.AddColumn(settings.ReadString(section, key + QStringLiteral("_Field"), {}));
        column->SetTitleColor(ui::clNavy);
        column->SetTitleFontColor(ui::clWhite);
        column->SetTitleCaption(settings.ReadString(section, key + QStringLiteral("_Caption"), {}));
        column->SetWidth(settings.ReadInteger(section, key + QStringLiteral("_Width"), 0));
        entries << n;
    }
    return entries;
}

} // namespace zev::masters
