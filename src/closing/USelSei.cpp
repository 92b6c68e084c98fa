#include "closing/USelSei.h"

#include "core/data/DataModuleSupport.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"

using namespace zev;
using namespace zev::ui;

TSelSei *SelSei = nullptr;

TSelSei::TSelSei(QWidget *owner)
    : TForm(owner, QStringLiteral("SelSei"))
{
    if (!SelSei)
        SelSei = this;
    setWindowTitle(QStringLiteral("選択"));
    resize(420, 400);
    SetPosition(TPosition::poScreenCenter);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(5, 5, 410, 320);
    DBGrid1->SetEditing(false);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(5, 335, 160, 25);
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast});
    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"), QStringLiteral("O K"));
    BitBtn1->SetBounds(200, 335, 100, 30);
    BitBtn1->SetModalResult(mrOk);
    BitBtn1->SetCancel(true);
    BitBtn2 = new TBitBtn(this, QStringLiteral("BitBtn2"), QStringLiteral("ｷｬﾝｾﾙ"));
    BitBtn2->SetBounds(310, 335, 100, 30);
    BitBtn2->SetModalResult(mrCancel);

    TTOK = data::addTableByIndex(this, "TTOK", "q71tokdt.DB", "STCD");
    TGAI = data::addTableByIndex(this, "TGAI", "q71gaidt.DB", "STCD");
    TSIS = data::addTableByIndex(this, "TSIS", "q71sisdt.DB", "STCD");
    TBNK = data::addTable(this, "TBNK", "q70bnkdt.DB");
    TKNS = data::addTable(this, "TKNS", "q70knsdt.DB");
    TJTN = data::addTable(this, "TJTN", "q71jtndt.DB");
    TNHN = data::addTableByIndex(this, "TNHN", "q71nhndt.DB", "STCD");
    STOK = data::addSource(this, "STOK", TTOK);
    SGAI = data::addSource(this, "SGAI", TGAI);
    SSIS = data::addSource(this, "SSIS", TSIS);
    SBNK = data::addSource(this, "SBNK", TBNK);
    SKNS = data::addSource(this, "SKNS", TKNS);
    SJTN = data::addSource(this, "SJTN", TJTN);
    SNHN = data::addSource(this, "SNHN", TNHN);

    OnActivate = [this](QObject *) { DBGrid1->SetFocus(); };
    DBGrid1->OnDblClick = [this](QObject *) { SetModalResult(mrOk); };
    DBGrid1->OnKeyPress = [this](QObject *, QChar &key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            SetModalResult(mrOk);
        }
    };
}

TSelSei::~TSelSei()
{
    if (SelSei == this)
        SelSei = nullptr;
}

std::vector<db::TTable *> TSelSei::Tables() const
{
    return {TTOK, TGAI, TSIS, TBNK, TKNS, TJTN, TNHN};
}

void TSelSei::Configure(db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns)
{
    DBGrid1->SetDataSource(source);
    DBNavigator1->SetDataSource(source);
    DBGrid1->ClearColumns();
    int width = 0;
    for (const auto &[title, w, field] : columns) {
        TColumn *c = DBGrid1->AddColumn(field);
        c->SetTitleCaption(title);
        c->SetWidth(w);
        width += w;
    }
    resize(width + 50, 400);
}
