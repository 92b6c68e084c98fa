/*
 * Builds a selection dialog on a given form: a read-only grid with a navigator and two buttons
 * below. buildPickList comes first, creating the controls and their handlers; showPickColumns then
 * binds the data, sets the columns and fits the form's width to them. The user's choice comes back
 * as the form's modal result, with the data set left on the chosen record.
 */
#include "platform/ui/PickList.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UForm.h"

#include <algorithm>

namespace zev::ui {

namespace {

// The buttons hang on the right and bottom edges. For a form of 400 by 300 the grid ends at y 250,
// OK spans x 180 to 280 and Cancel 290 to 390, both from y 255.
void layOutPickList(TForm &form, const PickListControls &list)
{
    const int w = form.width(), h = form.height();
    list.grid->SetBounds(5, 5, w - 10, h - 55);
    list.navigator->SetBounds(5, h - 42, 160, 25);
    list.cancel->SetBounds(w - 110, h - 45, 100, 30);
    list.ok->SetBounds(w - 220, h - 45, 100, 30);
}

} // namespace

PickListControls buildPickList(TForm &form, int width, int height)
{
    form.setWindowTitle(QStringLiteral("選択"));
    form.SetPosition(TPosition::poScreenCenter);

    PickListControls list;
    list.grid = new TDBGrid(&form, QStringLiteral("DBGrid1"));
    list.grid->SetEditing(false);
    list.grid->SetReadOnly(true);
    list.grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    list.navigator = new TDBNavigator(&form, QStringLiteral("DBNavigator1"));
    list.navigator->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                       TNavigateBtn::nbLast});
    list.ok = new TBitBtn(&form, QStringLiteral("BitBtn1"), QStringLiteral("O K"));
    list.ok->SetModalResult(mrOk);
    list.ok->SetCancel(true); // Escape chooses as OK does
    list.cancel = new TBitBtn(&form, QStringLiteral("BitBtn2"), QStringLiteral("ｷｬﾝｾﾙ"));
    list.cancel->SetModalResult(mrCancel);

    // `list` is captured by value because the local one is gone when the handler runs; the form is
    // captured by reference and must still exist then.
    form.OnResize = [&form, list](QObject *) { layOutPickList(form, list); };
    form.OnActivate = [list](QObject *) { list.grid->SetFocus(); };
    list.grid->OnDblClick = [&form](QObject *) { form.SetModalResult(mrOk); };
    list.grid->OnKeyPress = [&form](QObject *, QChar &key) {
        if (key == QLatin1Char('\r')) {
            // The key is a reference, so the caller sees it emptied and Enter counts as used up.
            key = QChar();
            form.SetModalResult(mrOk);
        }
    };
    form.resize(width, height);
    // Called directly as well, since Qt sends no resize event at once to a hidden form, and none
    // for an unchanged size.
    layOutPickList(form, list);
    return list;
}

void showPickColumns(TForm &form, const PickListControls &list, db::TDataSource *source,
                     const std::vector<PickColumn> &columns, int height)
{
    list.grid->SetDataSource(source);
    list.navigator->SetDataSource(source);
    // Lets the function be called again for other columns without the old ones piling up.
    list.grid->ClearColumns();
    int width = 0;
    for (const auto &[title, w, field] : columns) {
        TColumn *c = list.grid->AddColumn(field);
        c->SetTitleCaption(title);
        c->SetWidth(w);
        width += w;
    }
    form.resize(pickListWidth(width), height);
    layOutPickList(form, list);
}

int pickListWidth(int columnsWidth)
{
    // Never narrower than the navigator and the two buttons side by side.
    constexpr int narrowest = 5 + 160 + 10 + 220;
    // The minimum is 395: columns of 300 in all would need 350 and get 395, while columns of 400
    // get 450.
    return std::max(columnsWidth + 50, narrowest);
}

} // namespace zev::ui
