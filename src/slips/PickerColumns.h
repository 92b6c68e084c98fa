#pragma once
// The columns of slip entry's pickers: from the picker's settings section of "Q7InpFrm.ini",
// or, when the section names none, the picker's own built-in columns, so that a picker
// always shows titled columns on a folder with the shipped settings.
#include <QString>

#include <tuple>
#include <vector>

namespace zev::ini {
class IniFile;
}

namespace zev::slips {

// (title, width, field) of one column.
using PickerColumn = std::tuple<QString, int, QString>;
using PickerColumns = std::vector<PickerColumn>;

// How a section's "n_Visible" key hides a column.
enum class VisibleKey {
    FalseHides, // a boolean: missing or true shows the column
    OneShows    // an integer: only 1 (the default) shows the column
};

// The columns "FieldCount" and n_Visible, n_Field, n_Caption, n_Width of `section` give; when
// the section gives no column, builtInPickerColumns(section).
PickerColumns pickerColumns(const ini::IniFile &settings, const QString &section, VisibleKey visible);

// The built-in columns of a picker section: "商品検索GridSet" (products and materials),
// "J商品検索GridSet" (order lines), "U商品検索GridSet" (sales lines), "受注検索GridSet" (open
// orders) and "単価検索GridSet" (price search results); empty for another section.
PickerColumns builtInPickerColumns(const QString &section);

// The sum of the columns' widths.
int columnsWidth(const PickerColumns &columns);

} // namespace zev::slips
