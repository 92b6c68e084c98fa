#include "reports/USelKan.h"

#include "core/data/DataModuleSupport.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"

using namespace zev;
using namespace zev::ui;

TSelKan *SelKan = nullptr;

TSelKan::TSelKan(QWidget *owner)
    : TForm(owner, QStringLiteral("SelKan"))
{
    if (!SelKan)
        SelKan = this;
    setWindowTitle(QStringLiteral("選択"));
    resize(631, 432);
    SetPosition(TPosition::poScreenCenter);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(5, 5, 620, 340);
    DBGrid1->SetEditing(false);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(5, 355, 160, 25);
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});
    BitBtn1 = new TBitBtn(this, QStringLiteral("BitBtn1"), QStringLiteral("O K"));
    BitBtn1->SetBounds(400, 355, 100, 30);
    BitBtn1->SetModalResult(mrOk);
    BitBtn1->SetCancel(true); // Escape chooses as OK does
    BitBtn2 = new TBitBtn(this, QStringLiteral("BitBtn2"), QStringLiteral("ｷｬﾝｾﾙ"));
    BitBtn2->SetBounds(510, 355, 100, 30);
    BitBtn2->SetModalResult(mrCancel);

    const auto master = [this](const char *name, const char *file, db::TDataSource *&source, const char *sourceName) {
        db::TTable *t = data::addTable(this, QString::fromLatin1(name), QString::fromLatin1(file));
        source = data::addSource(this, QString::fromLatin1(sourceName), t);
        return t;
    };
    TTOK = master("TTOK", "q71tokdt.db", STOK, "STOK");
    TGAI = master("TGAI", "q71gaidt.DB", SGAI, "SGAI");
    TSIS = master("TSIS", "q71sisdt.DB", SSIS, "SSIS");
    TSHN = master("TSHN", "q71shndt.DB", SSHN, "SSHN");
    TZIR = master("TZIR", "q71zirdt.DB", SZIR, "SZIR");
    TJTN = master("TJTN", "q71jtndt.DB", SJTN, "SJTN");
    TBU1 = master("TBU1", "q70bu1dt.DB", SBU1, "SBU1");
    TBU2 = master("TBU2", "q70bu2dt.DB", SBU2, "SBU2");
    TBU3 = master("TBU3", "q70bu3dt.DB", SBU3, "SBU3");
    TCBU = master("TCBU", "q71cbudt.DB", SCBU, "SCBU");

    OnActivate = [this](QObject *) { DBGrid1->SetFocus(); };
    DBGrid1->OnDblClick = [this](QObject *) { SetModalResult(mrOk); };
    DBGrid1->OnKeyPress = [this](QObject *, QChar &key) {
        if (key == QLatin1Char('\r')) {
            key = QChar();
            SetModalResult(mrOk);
        }
    };
}

TSelKan::~TSelKan()
{
    if (SelKan == this)
        SelKan = nullptr;
}
