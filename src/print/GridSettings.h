#pragma once
// Grid columns from a grid section of a settings file ("Custom", "FieldCount" and per column
// n from 0: n_Visible, n_Field, n_Caption, n_Width), titles white on navy.
#include <QString>

namespace zev {
namespace ini {
class IniFile;
}
namespace ui {
class TDBGrid;
class TColumn;
} // namespace ui

// When [section] "Custom" is 1 the grid's columns are replaced by the section's shown
// columns, and true is returned; otherwise the grid keeps the columns it has. With
// colourMarks the first three shown columns are coloured yellow, lime and aqua.
bool applyGridSection(ui::TDBGrid &grid, const ini::IniFile &ini, const QString &section, bool colourMarks);

// A designed column: field, title (white on navy), width.
ui::TColumn *addTitledColumn(ui::TDBGrid &grid, const QString &field, const QString &title, int width);

} // namespace zev
