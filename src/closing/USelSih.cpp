#include "closing/USelSih.h"

#include "core/data/DataModuleSupport.h"
#include "platform/db/UDataSource.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"

using namespace zev;
using namespace zev::ui;

TSelSih *SelSih = nullptr;

TSelSih::TSelSih(QWidget *owner)
    : TForm(owner, QStringLiteral("SelSih"))
{
    if (!SelSih)
        SelSih = this;
    setWindowTitle(QStringLiteral("選択"));
    resize(420, 400);
    SetPosition(TPosition::poScreenCenter);

    TTOK = data::addTable(this, QStringLiteral("TTOK"), QStringLiteral("q71tokdt.db"));
    TGAI = data::addTable(this, QStringLiteral("TGAI"), QStringLiteral("q71gaidt.DB"));
    TSIS = data::addTable(this, QStringLiteral("TSIS"), QStringLiteral("q71sisdt.DB"));
    TBNK = data::addTable(this, QStringLiteral("TBNK"), QStringLiteral("q70bnkdt.DB"));
    TKNS = data::addTable(this, QStringLiteral("TKNS"), QStringLiteral("q70knsdt.DB"));
    STOK = data::addSource(this, QStringLiteral("STOK"), TTOK);
    SGAI = data::addSource(this, QStringLiteral("SGAI"), TGAI);
    SSIS = data::addSource(this, QStringLiteral("SSIS"), TSIS);
    SBNK = data::addSource(this, QStringLiteral("SBNK"), TBNK);
    SKNS = data::addSource(this, QStringLiteral("SKNS"), TKNS);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetEditing(false);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast});
    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"), QStringLiteral("O K"));
    BitBtn1->SetModalResult(mrOk);
    BitBtn1->SetCancel(true); // Escape chooses like OK
    BitBtn2 = new TBitBtn(this, QStringLiteral("BitBtn2"), QStringLiteral("ｷｬﾝｾﾙ"));
    BitBtn2->SetModalResult(mrCancel);
    OnResize = [this](QObject *) {
        const int w = width(), h = height();
        DBGrid1->SetBounds(5, 5, w - 10, h - 50);
        DBNavigator1->SetBounds(5, h - 38, 120, 28);
        BitBtn2->SetBounds(w - 95, h - 40, 88, 32);
        BitBtn1->SetBounds(w - 188, h - 40, 88, 32);
    };
    OnActivate = [this](QObject *) { DBGrid1->SetFocus(); };
    DBGrid1->OnDblClick = [this](QObject *) { SetModalResult(mrOk); };
    DBGrid1->OnKeyPress = [this](QObject *, QChar &key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            SetModalResult(mrOk);
        }
    };
}

TSelSih::~TSelSih()
{
    if (SelSih == this)
        SelSih = nullptr;
}

bool TSelSih::Pick(db::TDataSource *source, std::initializer_list<Column> columns)
{
    DBGrid1->SetDataSource(source);
    DBNavigator1->SetDataSource(source);
    DBGrid1->ClearColumns();
    int width = 0;
    for (const Column &c : columns) {
        TColumn *col = DBGrid1->AddColumn(QString::fromLatin1(c.field));
        col->SetTitleCaption(QString::fromUtf8(c.title));
        col->SetWidth(c.width);
        width += c.width;
    }
    resize(width + 50, 400);
    if (OnResize)
        OnResize(this);
    return ShowModal() == mrOk;
}
