#pragma once
// The frame every module's pick list shares: a read-only grid of rows over the data source the
// caller points it at, a navigator (first, prior, next, last), "O K" and "ｷｬﾝｾﾙ". A double click
// or Enter in the grid chooses, and so does Escape (the pick lists take the current row on
// Escape, as their OK button is also their cancel key); only "ｷｬﾝｾﾙ" cancels. The grid has the
// focus when the dialog activates; the controls follow the window's size.
#include <QString>

#include <tuple>
#include <vector>

namespace zev::db {
class TDataSource;
} // namespace zev::db

namespace zev::ui {

class TBitBtn;
class TDBGrid;
class TDBNavigator;
class TForm;

struct PickListControls {
    TDBGrid *grid = nullptr;           // "DBGrid1"
    TDBNavigator *navigator = nullptr; // "DBNavigator1"
    TBitBtn *ok = nullptr;             // "BitBtn1"
    TBitBtn *cancel = nullptr;         // "BitBtn2"
};

// Builds the pick list's controls on the form, which opens at the given size in the screen's
// centre with the caption "選択".
PickListControls buildPickList(TForm &form, int width, int height);

// (caption, width, field) of one column.
using PickColumn = std::tuple<QString, int, QString>;

// The width of a pick list whose columns take `columnsWidth`: theirs + 50, and never so narrow
// that the navigator and the buttons overlap.
int pickListWidth(int columnsWidth);

// Points grid and navigator at the source and replaces the columns; the dialog gets the
// pickListWidth of the columns and the given height.
void showPickColumns(TForm &form, const PickListControls &list, db::TDataSource *source,
                     const std::vector<PickColumn> &columns, int height = 400);

} // namespace zev::ui
