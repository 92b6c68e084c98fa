#pragma once
// Every way a clerk leaves a field of a page of money slips (payments "出  金", receipts
// "入  金") and what may have happened just before, as tables the walks of both pages share:
// both windows name the page's controls alike.
#include "ClerkInput.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QTest>

#include <functional>
#include <vector>

namespace zev::test {

// A click in the middle of a cell of the grid's row (from 0 on screen) and column.
inline void clickGridCell(ui::TDBGrid &grid, int row, int column)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    ui::testing::processEvents();
}

// The field's text selected and typed over, as a clerk does after clicking it.
inline void typeOver(ui::TForm &form, QLineEdit *field, const QString &text)
{
    focusIn(form, field);
    field->selectAll();
    ui::testing::typeText(form, text);
}

template <class Window>
struct WayOut {
    const char *name;
    // `otherPage`: a page of the window besides the page of the slips.
    std::function<void(Window &w, ui::TTabSheet *otherPage)> leave;
    // The messages the way itself shows (a box it answers on the way).
    qsizetype told = 0;
};

// The controls of a page of slips that the ways out click.
struct SlipPageControls {
    QWidget *remark;
    ui::TDBGrid *grid;
    ui::TSpeedButton *newSlip;
    ui::TDBNavigator *navigator;
    ui::TSpeedButton *close;
};

// The slip page's controls as both windows name them on their first page of slips.
template <class Window>
SlipPageControls firstSlipPage(Window &w)
{
    return {w.DBEdit12, w.DBGrid1, w.SpeedButton2, w.DBNavigator1, w.SpeedButton1};
}

// Every way out of a field of the slip's page: keys, clicks elsewhere, another page, the
// page's buttons and navigator, closing.
template <class Window>
std::vector<WayOut<Window>> waysOutOfAField(SlipPageControls (*page)(Window &) = &firstSlipPage<Window>)
{
    using ui::testing::pressKey;
    return {
        {"Enter", [](Window &w, ui::TTabSheet *) { pressKey(w, Qt::Key_Return); }},
        {"Tab", [](Window &w, ui::TTabSheet *) { pressKey(w, Qt::Key_Tab); }},
        {"Shift+Tab", [](Window &w, ui::TTabSheet *) { pressKey(w, Qt::Key_Tab, Qt::ShiftModifier); }},
        {"a click on the remark", [page](Window &w, ui::TTabSheet *) { click(page(w).remark); }},
        {"a click on the slip grid's first row", [page](Window &w, ui::TTabSheet *) { clickGridCell(*page(w).grid, 0, 1); }},
        {"a tab change", [](Window &w, ui::TTabSheet *other) { clickTab(w.PageControl1, other); }},
        {"Esc, then a tab change",
         [](Window &w, ui::TTabSheet *other) {
             pressKey(w, Qt::Key_Escape);
             ui::testing::processEvents();
             clickTab(w.PageControl1, other);
         }},
        {"新規伝票", [page](Window &w, ui::TTabSheet *) { click(page(w).newSlip); }},
        {"the navigator", [page](Window &w, ui::TTabSheet *) { page(w).navigator->BtnClick(ui::TNavigateBtn::nbFirst); }},
        {"終了", [page](Window &w, ui::TTabSheet *) { click(page(w).close); }},
    };
}

// Where a value is typed: a field of the page, or a cell of the slip grid in the column of
// that field.
struct TypedValue {
    const char *name;
    const char *field; // the slip's field
    bool inGrid;
    const char *typed;
};

// Types the value into its field or a cell of the page's grid, leaving the cell editor open.
template <class Window>
void typeValue(Window &w, const TypedValue &v, ui::TDBEdit *field, ui::TDBGrid *grid = nullptr)
{
    if (v.inGrid) {
        if (!grid)
            grid = w.DBGrid1;
        ui::TColumn *column = grid->FindColumn(QLatin1String(v.field));
        ui::testing::typeIntoGridCell(*grid, column ? column->Index() : 0, QString::fromUtf8(v.typed), false);
    } else {
        typeOver(w, field, QString::fromUtf8(v.typed));
    }
}

} // namespace zev::test
