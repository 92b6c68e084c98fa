/*
 * Offers the rows of one of five tables in a list that serves both for picking and for editing.
 * The caller selects the table with UseSource, then adds columns, fits the width and sets Tag,
 * which decides what Enter and the take button do. A result comes back either as the modal result,
 * with the chosen row current in its table, or through the callbacks OnTakeStaff and OnTakeArea.
 */
#include "masters/USelTor.h"

#include "core/data/DataModuleSupport.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UPanel.h"

#include <QAbstractItemView>

TSelTor *SelTor = nullptr;

using namespace zev;

TSelTor::TSelTor(QWidget *owner)
    : ui::TForm(owner, QStringLiteral("SelTor"))
{
    // The newest window takes the pointer, and the destructor clears it only if it still points to
    // the window being destroyed.
    SelTor = this;
    setWindowTitle(QStringLiteral("選択"));
    SetPosition(ui::TPosition::poScreenCenter);
    // Enter belongs to the list: it closes (tag 6) or edits (tag 7).
    SetEnterMovesFocus(false);
    resize(620, 420);

    DBGrid1 = new ui::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(8, 8, 600, 320);
    DBNavigator1 = new ui::TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons({ui::TNavigateBtn::nbFirst, ui::TNavigateBtn::nbPrior, ui::TNavigateBtn::nbNext,
                                     ui::TNavigateBtn::nbLast});
    DBNavigator1->SetBounds(8, 336, 160, 25);
    // The editing buttons sit on a panel of their own, so that they appear and vanish together.
    Panel3 = new ui::TPanel(this, QStringLiteral("Panel3"));
    Panel3->SetBounds(176, 332, 260, 33);
    CaptionDBNavi1 = new ui::TDBNavigator(Panel3, QStringLiteral("CaptionDBNavi1"));
    CaptionDBNavi1->SetVisibleButtons({ui::TNavigateBtn::nbInsert, ui::TNavigateBtn::nbDelete, ui::TNavigateBtn::nbEdit,
                                       ui::TNavigateBtn::nbPost, ui::TNavigateBtn::nbCancel});
    const std::pair<ui::TNavigateBtn, const char *> captions[] = {{ui::TNavigateBtn::nbInsert, "追加"},
                                                                 {ui::TNavigateBtn::nbDelete, "削除"},
                                                                 {ui::TNavigateBtn::nbEdit, "修正"},
                                                                 {ui::TNavigateBtn::nbPost, "登録"},
                                                                 {ui::TNavigateBtn::nbCancel, "取消"}};
    for (const auto &[button, caption] : captions)
        CaptionDBNavi1->SetCaption(button, QString::fromUtf8(caption));
    CaptionDBNavi1->SetBounds(4, 4, 250, 25);
    Panel3->Hide();

    BitBtn1 = new ui::TBitBtn(this, QStringLiteral("BitBtn1"), QStringLiteral("取込終了"));
    BitBtn1->SetModalResult(ui::mrOk);
    // Escape presses this button, so it ends the list with mrOk and not with mrCancel.
    BitBtn1->SetCancel(true);
    BitBtn1->SetBounds(440, 366, 80, 28);
    BitBtn2 = new ui::TBitBtn(this, QStringLiteral("BitBtn2"), QStringLiteral("ｷｬﾝｾﾙ"));
    BitBtn2->SetModalResult(ui::mrCancel);
    BitBtn2->SetBounds(528, 366, 80, 28);
    BitBtn3 = new ui::TBitBtn(this, QStringLiteral("BitBtn3"), QStringLiteral("取込み"));
    // This button gets no modal result; BitBtn3Click decides whether the list closes.
    BitBtn3->SetBounds(352, 366, 80, 28);
    BitBtn3->OnClick = [this](QObject *) { BitBtn3Click(); };

    DBGrid1->OnDblClick = [this](QObject *) { DBGrid1DblClick(); };
    DBGrid1->OnKeyDown = [this](QObject *, int &key, ui::TShiftState) { DBGrid1KeyDown(key); };
    SetEditingLayout(false);

    TJTN = data::addTable(this, "TJTN", "q71jtndt.DB");
    TZIR = data::addTableByIndex(this, "TZIR", "q71zirdt.DB", "COD");
    TBNK = data::addTableByIndex(this, "TBNK", "q70bnkdt.DB", "COD");
    TCBU = data::addTableByIndex(this, "TCBU", "q71cbudt.DB", "COD");
    TTOK = data::addTable(this, "TTOK", "q71tokdt.DB");
    // Each source serves exactly one table, which lets BitBtn3Click tell by the source what is
    // being listed.
    SJTN = data::addSource(this, "SJTN", TJTN);
    SZIR = data::addSource(this, "SZIR", TZIR);
    SBNK = data::addSource(this, "SBNK", TBNK);
    SCBU = data::addSource(this, "SCBU", TCBU);
    STOK = data::addSource(this, "STOK", TTOK);
}

TSelTor::~TSelTor()
{
    if (SelTor == this)
        SelTor = nullptr;
}

// Drops the columns of the earlier table, so AddColumn must come after this call. Both navigators
// move with the grid.
void TSelTor::UseSource(db::TDataSource *source)
{
    DBNavigator1->SetDataSource(source);
    CaptionDBNavi1->SetDataSource(source);
    DBGrid1->ClearColumns();
    DBGrid1->SetDataSource(source);
}

void TSelTor::AddColumn(const QString &field, const QString &title, int width)
{
    ui::TColumn *c = DBGrid1->AddColumn(field);
    c->SetTitleCaption(title);
    c->SetWidth(width);
}

// Call it once all columns are added. Columns of 120 and 200 give a window of 50 + 320 = 370 and a
// grid of 354, with 8 left free on each side.
void TSelTor::FitToColumns()
{
    int width = 50;
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        width += DBGrid1->Column(i)->Width();
    resize(width, 400);
    DBGrid1->SetBounds(8, 8, width - 16, 320);
}

// Editing works on single cells, picking on whole rows.
void TSelTor::SetEditingLayout(bool editing)
{
    DBGrid1->SetEditing(editing);
    DBGrid1->SetReadOnly(!editing);
    DBGrid1->setSelectionBehavior(editing ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void TSelTor::showEvent(QShowEvent *e)
{
    ui::TForm::showEvent(e);
    FormActivate();
}

void TSelTor::FormActivate()
{
    DBGrid1->SetFocus();
}

void TSelTor::DBGrid1DblClick()
{
    SetModalResult(ui::mrOk);
}

// In AreaMode Enter is left to the grid for editing; in other modes it accepts the current row.
void TSelTor::DBGrid1KeyDown(int &key)
{
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Tag() != AreaMode)
        SetModalResult(ui::mrOk);
}

// Staff and areas are handed to the callbacks without closing the list here, so several can be
// taken in turn; a row of SZIR closes it with OK. An unset callback is passed over.
void TSelTor::BitBtn3Click()
{
    if (Tag() == PickMode && DBGrid1->DataSource() == SJTN) {
        if (OnTakeStaff)
            OnTakeStaff();
    } else if (Tag() == PickMode && DBGrid1->DataSource() == SZIR) {
        SetModalResult(ui::mrOk);
    } else if (Tag() == AreaMode) {
        if (OnTakeArea)
            OnTakeArea();
    }
}
