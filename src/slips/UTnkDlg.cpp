/*
 * Sets up a search panel above a read-only result grid, fed by Query1 through DataSource1. The
 * query gets its database here but no SQL: slip entry supplies the text and the parameters and
 * opens it. The search button calls back into slip entry for a new run, while OK, Enter or a
 * double-click ends the dialog on the current row.
 */
#include "slips/UTnkDlg.h"

#include "platform/db/UDataSource.h"
#include "platform/db/UQuery.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "slips/UInpFrm.h"

TTnkDlg *TnkDlg = nullptr;

using namespace zev;
using namespace zev::ui;

TTnkDlg::TTnkDlg(QWidget *owner)
    : TForm(owner, QStringLiteral("TnkDlg"))
{
    TnkDlg = this;
    SetCaption(QStringLiteral("単価検索"));
    SetPosition(TPosition::poScreenCenter);
    resize(640, 420);
    Panel1 = new TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetBounds(0, 0, 640, 40);
    DateTimePicker1 = new TDateTimePicker(Panel1, QStringLiteral("DateTimePicker1"));
    DateTimePicker1->SetBounds(8, 9, 100, 22);
    auto *to = new TLabel(Panel1, QString(), QStringLiteral("～"));
    to->SetBounds(112, 12, 16, 18);
    DateTimePicker2 = new TDateTimePicker(Panel1, QStringLiteral("DateTimePicker2"));
    DateTimePicker2->SetBounds(130, 9, 100, 22);
    // Edit2 stands to the left of Edit1 and Edit3, so the numbers do not follow the order on
    // screen.
    Edit2 = new TEdit(Panel1, QStringLiteral("Edit2"));
    Edit2->SetBounds(240, 9, 80, 22);
    Edit1 = new TEdit(Panel1, QStringLiteral("Edit1"));
    Edit1->SetBounds(326, 9, 100, 22);
    Edit3 = new TEdit(Panel1, QStringLiteral("Edit3"));
    Edit3->SetBounds(432, 9, 100, 22);
    Button1 = new TButton(Panel1, QStringLiteral("Button1"), QStringLiteral("再検索"));
    Button1->SetBounds(540, 8, 90, 24);
    // The button has no modal result, so the dialog stays open and the grid can show the new
    // result. Without a slip entry form the click does nothing.
    Button1->OnClick = [](QObject *) {
        if (InpFrm)
            InpFrm->TnkSearchQueryExec();
    };

    Query1 = new db::TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("ZEV"));
    DataSource1 = new db::TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Query1);
    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(0, 40, 640, 340);
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetReadOnly(true);
    // Same result as OKBtn; the row under the cursor is what remains selected in Query1.
    DBGrid1->OnDblClick = [this](QObject *) { SetModalResult(mrOk); };

    OKBtn = new TButton(this, QStringLiteral("OKBtn"), QStringLiteral("OK"));
    OKBtn->SetBounds(440, 388, 90, 26);
    OKBtn->SetModalResult(mrOk);
    OKBtn->SetDefault(true);
    CancelBtn = new TButton(this, QStringLiteral("CancelBtn"), QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(540, 388, 90, 26);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
}

// The pointer is cleared only while it still names this instance, so a newer dialog keeps its own.
TTnkDlg::~TTnkDlg()
{
    if (TnkDlg == this)
        TnkDlg = nullptr;
}
