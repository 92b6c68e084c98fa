#pragma once
// Grid columns laid out from a settings section: "FieldCount" and per entry n from 0 the keys
// n + "_Visible" (default true; only true gives a column), n + "_Field", n + "_Caption" and
// n + "_Width" (default 0). Titles navy with white text. The registration form, the customer
// screen, the customer-management list and the project ledger lay out their grids this way.
#include <QList>
#include <QString>

#include <initializer_list>

namespace zev::ini {
class IniFile;
}
namespace zev::ui {
class TDBGrid;
}

namespace zev::masters {

// Replaces the grid's columns; returns the entry number of each column made, in column order.
QList<int> buildGridColumns(ui::TDBGrid &grid, const ini::IniFile &settings, const QString &section);

// A grid's own columns, titled the same way, until settings replace them.
struct ColumnSpec {
    const char *field;
    const char *caption; // UTF-8
    int width;
};
void setDesignColumns(ui::TDBGrid &grid, std::initializer_list<ColumnSpec> columns);

} // namespace zev::masters
