#include "masters/USelDai.h"

#include "core/data/UDatDai.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"

using namespace zev;
using namespace zev::ui;

TSelDai *SelDai = nullptr;

TSelDai::TSelDai(QWidget *owner)
    : TForm(owner, QStringLiteral("SelDai"))
{
    if (!SelDai)
        SelDai = this;
    setWindowTitle(QStringLiteral("選択"));
    resize(640, 420);
    SetPosition(TPosition::poScreenCenter);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(5, 5, 630, 340);
    DBGrid1->SetEditing(false);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    masters::setDesignColumns(*DBGrid1, {{"NCD", "ｺｰﾄﾞ", 120}, {"NAM", "名称", 200}, {"KTRD", "作成日", 81},
                                         {"KTNA", "得意先", 200}});
    DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(5, 355, 160, 25);
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast});
    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"), QStringLiteral("O K"));
    BitBtn1->SetBounds(420, 355, 100, 30);
    BitBtn1->SetModalResult(mrOk);
    BitBtn1->SetCancel(true);
    BitBtn2 = new TBitBtn(this, QStringLiteral("BitBtn2"), QStringLiteral("ｷｬﾝｾﾙ"));
    BitBtn2->SetBounds(530, 355, 100, 30);
    BitBtn2->SetModalResult(mrCancel);

    if (DatDai) {
        DBGrid1->SetDataSource(DatDai->SNHN);
        DBNavigator1->SetDataSource(DatDai->SNHN);
    }
    OnActivate = [this](QObject *) { DBGrid1->SetFocus(); };
    DBGrid1->OnDblClick = [this](QObject *) { SetModalResult(mrOk); };
    DBGrid1->OnKeyPress = [this](QObject *, QChar &key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            SetModalResult(mrOk);
        }
    };
}

TSelDai::~TSelDai()
{
    if (SelDai == this)
        SelDai = nullptr;
}
