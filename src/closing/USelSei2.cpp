#include "closing/USelSei2.h"

#include "core/data/DataModuleSupport.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace zev;
using namespace zev::ui;

TSelSei2 *SelSei2 = nullptr;

TSelSei2::TSelSei2(QWidget *owner)
    : TForm(owner, QStringLiteral("SelSei2"))
{
    if (!SelSei2)
        SelSei2 = this;
    setWindowTitle(QStringLiteral("選択"));
    resize(430, 400);
    SetPosition(TPosition::poScreenCenter);

    TTOK = data::addTable(this, QStringLiteral("TTOK"), QStringLiteral("q71tokdt.db"));
    TBNK = data::addTable(this, QStringLiteral("TBNK"), QStringLiteral("q70bnkdt.DB"));
    TKNS = data::addTable(this, QStringLiteral("TKNS"), QStringLiteral("q70knsdt.DB"));
    TJTN = data::addTable(this, QStringLiteral("TJTN"), QStringLiteral("q71jtndt.DB"));
    STOK = data::addSource(this, QStringLiteral("STOK"), TTOK);
    SBNK = data::addSource(this, QStringLiteral("SBNK"), TBNK);
    SKNS = data::addSource(this, QStringLiteral("SKNS"), TKNS);
    SJTN = data::addSource(this, QStringLiteral("SJTN"), TJTN);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetAlign(TAlign::alClient);
    DBGrid1->SetEditing(false);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(40);
    auto *layout = new QHBoxLayout(bottom);
    layout->setContentsMargins(5, 5, 5, 5);
    DBNavigator1 = new TDBNavigator(bottom, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast});
    BitBtn1 = new TBitBtn(bottom, QStringLiteral("BitBtn1"), QStringLiteral("O K"));
    BitBtn1->SetModalResult(mrOk);
    BitBtn1->SetCancel(true); // Escape chooses like OK
    BitBtn2 = new TBitBtn(bottom, QStringLiteral("BitBtn2"), QStringLiteral("ｷｬﾝｾﾙ"));
    BitBtn2->SetModalResult(mrCancel);
    layout->addWidget(DBNavigator1);
    layout->addStretch();
    layout->addWidget(BitBtn1);
    layout->addWidget(BitBtn2);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->addWidget(DBGrid1);
    main->addWidget(bottom);
    ShowSource(STOK);

    OnActivate = [this](QObject *) { FormActivate(); };
    DBGrid1->OnDblClick = [this](QObject *) { DBGrid1DblClick(); };
    DBGrid1->OnKeyDown = [this](QObject *, int &key, TShiftState) {
        if (key == Qt::Key_Return)
            SetModalResult(mrOk);
    };
}

TSelSei2::~TSelSei2()
{
    if (SelSei2 == this)
        SelSei2 = nullptr;
}

void TSelSei2::FormActivate() { DBGrid1->SetFocus(); }

void TSelSei2::DBGrid1DblClick() { SetModalResult(mrOk); }

void TSelSei2::ShowSource(db::TDataSource *source)
{
    DBGrid1->SetDataSource(source);
    DBNavigator1->SetDataSource(source);
}
