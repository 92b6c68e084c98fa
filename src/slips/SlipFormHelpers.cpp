/*
 * Gives slip entry forms a set of independent helpers: storing a pending line before a button
 * acts, changing a record, placing a labelled control from settings, filling unit lists and
 * handling Enter. They keep no state and work on the grids, tables and controls passed in. Those
 * that read or write a table first check that it is active.
 */
#include "slips/SlipFormHelpers.h"

#include "core/util/Func.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Color.h"
#include "platform/ui/GridCellStyle.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UForm.h"
#include "platform/ui/ULabel.h"

#include <QApplication>

namespace zev::slips {

void leaveGrid(ui::TDBGrid *grid, QWidget *to, const std::function<void()> &takePending)
{
    // isAncestorOf covers a cell editor, a child of the grid that holds the focus while a cell is
    // typed in.
    const QWidget *focus = QApplication::focusWidget();
    if (grid && to && focus && (focus == grid || grid->isAncestorOf(focus)))
        to->setFocus();
    // The line is stored before the record shown is left: a line refused stops the button
    // where it is, the record shown still the record underneath.
    db::TDataSet *lines = grid && grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (!lines || !lines->Active())
        return;
    // Has to run while the line is still open: CheckBrowseMode ends the edit, and values taken
    // over later would miss the stored record.
    if (takePending && (lines->State() == db::dsInsert || lines->State() == db::dsEdit))
        takePending();
    lines->CheckBrowseMode();
}

bool postRecord(db::TDataSet *dataSet, const std::function<void()> &change)
{
    // False tells the caller there was no record to change; a failing change or Post surfaces as
    // an exception instead.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    dataSet->Edit();
    if (change)
        change();
    dataSet->Post();
    return true;
}

// A blank last serial gives an empty result, so no series starts by itself.
QString nextSerial(const QString &last) { return last.trimmed().isEmpty() ? QString() : Func::IncCode(last); }

void writeBackUnit(db::TTable *products, const QString &code, const QString &unit)
{
    if (!products || !products->Active() || code.isEmpty() || unit.trimmed().isEmpty())
        return;
    // A filter could hide the product from Locate. It is switched off and stays off afterwards.
    products->SetFiltered(false);
    if (!products->Locate(QStringLiteral("HCD"), code))
        return;
    db::TField *stored = products->FieldByName(QStringLiteral("TNI"));
    // A unit that is already stored causes no edit and no post.
    if (stored->AsString() == unit)
        return;
    products->Edit();
    stored->SetAsString(unit);
    products->Post();
}

void negativeProfitInRed(const ui::TDBGridRow &row, ui::TColumn *column, ui::TCellStyle &style)
{
    // Upper-casing lets a field name in any case match; a missing column gives an empty name and
    // matches nothing.
    const QString f = column ? column->FieldName().toUpper() : QString();
    if ((f == QLatin1String("ARK") || f == QLatin1String("ARR")) && row.RawValue(f).toDouble() < 0)
        style.fontColor = ui::clRed;
}

ui::TImeMode imeModeOf(int value) { return value == 1 ? ui::TImeMode::imHira : ui::TImeMode::imClose; }

void placeLabelledItem(TIniGT *ini, const QString &section, const QString &item, ui::TLabel *label,
                       ui::IControl *value, int raise)
{
    if (!label || !value)
        return;
    const bool visible = ini->ReadBool(section, item + QStringLiteral("_Visible"), true);
    label->SetVisible(visible);
    value->SetVisible(visible);
    label->SetCaption(ini->ReadString(section, item + QStringLiteral("_Caption"), QString()));
    const int top = ini->ReadInteger(section, item + QStringLiteral("_Top"), 0);
    const int left = ini->ReadInteger(section, item + QStringLiteral("_Left"), 0);
    label->SetLeft(left);
    label->SetTop(top);
    // The label's width is read after its caption is set, as the control starts 3 to its right.
    // With Left 10, Top 20, a label 50 wide and a raise of 4, the control lands at 63, 16.
    value->SetBounds(left + label->Width() + 3, top - raise, ini->ReadInteger(section, item + QStringLiteral("_Width"), 0),
                     value->Height());
}

void fillUnitPickList(ui::TDBGrid *grid, db::TTable *units)
{
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        ui::TColumn *c = grid->Column(i);
        if (c->FieldName().compare(QLatin1String("TNI"), Qt::CaseInsensitive) != 0)
            continue;
        QStringList names;
        // Without an open table the list is set empty. Otherwise the walk leaves the table on its
        // first record, wherever it stood before.
        if (units && units->Active()) {
            units->DisableControls();
            for (units->First(); !units->Eof(); units->Next())
                names << units->FieldByName(QStringLiteral("TNI"))->AsString();
            units->First();
            units->EnableControls();
        }
        c->SetPickList(names);
        // From 20 names on, the column keeps the number of drop-down rows it had.
        if (names.size() < 20)
            c->SetDropDownRows(int(names.size()));
        return;
    }
}

void enterMovesOn(ui::TForm &form, QChar &key)
{
    if (key != QLatin1Char('\r'))
        return;
    QWidget *focused = form.focusWidget();
    // A grid's cell editor counts as the grid: its own Enter moves on to the next column that
    // has a width and is not aqua, and stays where none qualifies.
    for (QWidget *w = focused; w; w = w->parentWidget())
        if (dynamic_cast<ui::TDBGrid *>(w))
            return;
    if (auto *edit = dynamic_cast<ui::TDBEdit *>(focused)) {
        if (db::TDataSet *ds = edit->DataSource() ? edit->DataSource()->DataSet() : nullptr; ds && ds->Active()) {
            // Post needs an edit state, which the first Edit provides; the second reopens the
            // record, so Enter stores the entry and typing can continue.
            ds->Edit();
            ds->Post();
            ds->Edit();
        }
    }
    form.SelectNext(focused, true);
    // A null character marks the key as used up, so the control does not act on the Enter as well.
    key = QChar();
}

} // namespace zev::slips
