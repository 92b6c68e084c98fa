#pragma once
// Small pieces the slip entry and estimate windows share: a step whose failure only skips it,
// the labelled items and input methods of their settings files, the unit column's pick list
// and the Enter key of their forms.
#include "platform/ui/UControl.h"
#include "platform/ui/UEdit.h"

#include <QChar>
#include <QString>
#include <exception>
#include <functional>

namespace zev {
class TIniGT;
namespace db {
class TTable;
class TDataSet;
} // namespace db
namespace ui {
class TDBGrid;
class TDBGridRow;
class TColumn;
struct TCellStyle;
class TForm;
class TLabel;
} // namespace ui
} // namespace zev

namespace zev::slips {

// Runs a step whose failure (a field the record lacks, a value it refuses) only skips it.
template <class F>
bool skipOnFailure(F &&f)
{
    try {
        f();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// The current record put into edit state, changed and posted; nothing when the data set is
// closed or shows no record. Returns whether it posted.
bool postRecord(db::TDataSet *dataSet, const std::function<void()> &change = {});

// What is being typed into the grid is taken as leaving the grid takes it: the focus goes to
// `to` (where a page change puts it), before a button acts on the record shown. A line still
// pending then (its post refused earlier, the focus sent elsewhere to mend it) is taken by
// `takePending`, the window's own way of taking a line, before what is left is stored; a line
// refused stops the button.
void leaveGrid(ui::TDBGrid *grid, QWidget *to, const std::function<void()> &takePending = {});

// Key "_IME" of a settings item: 1 hiragana, anything else closed.
ui::TImeMode imeModeOf(int value);

// A labelled item of a settings section: "_Visible" (default shown), "_Caption", "_Top",
// "_Left" (the label's place) and "_Width" (the value's width); the value sits right of its
// label, `raise` pixels higher. Missing controls are passed over.
void placeLabelledItem(TIniGT *ini, const QString &section, const QString &item, ui::TLabel *label,
                       ui::IControl *value, int raise);

// The first "TNI" column of the grid offers every unit of the unit table in table order, and
// shows them all at once while they are fewer than 20.
void fillUnitPickList(ui::TDBGrid *grid, db::TTable *units);

// The serial that follows a partner's last one; a partner without one starts none (no "?").
QString nextSerial(const QString &last);

// A unit typed on a line, written back to the product of exactly that code; an empty unit or
// the one already stored changes nothing, and a code only beginning alike is another product.
void writeBackUnit(db::TTable *products, const QString &code, const QString &unit);

// A loss shows red: a cell of the profit columns ARK or ARR whose value is below zero.
void negativeProfitInRed(const ui::TDBGridRow &row, ui::TColumn *column, ui::TCellStyle &style);

// Enter on a slip form: left to a grid (its cell editor moves on by itself); in a data-bound
// edit the record is posted and put back into edit state; then the focus moves on.
void enterMovesOn(ui::TForm &form, QChar &key);

} // namespace zev::slips
