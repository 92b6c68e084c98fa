/*
 * Builds the pick dialog of the reconciliation screen over four tables, each with its own data
 * source. It starts on STOK, and ShowSource moves grid and navigator to another source together.
 */
#include "closing/USelSei2.h"

#include "core/data/DataModuleSupport.h"
#include "platform/db/UTable.h"
#include "platform/ui/PickList.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"

using namespace zev;
using namespace zev::ui;

TSelSei2 *SelSei2 = nullptr;

TSelSei2::TSelSei2(QWidget *owner)
    : TForm(owner, QStringLiteral("SelSei2"))
{
    // The first instance takes the global pointer; a further one leaves it alone, and the
    // destructor clears it only for its owner.
    if (!SelSei2)
        SelSei2 = this;
    const ui::PickListControls list = ui::buildPickList(*this, 430, 400);
    DBGrid1 = list.grid;
    DBNavigator1 = list.navigator;
    BitBtn1 = list.ok;
    BitBtn2 = list.cancel;

    TTOK = data::addTable(this, QStringLiteral("TTOK"), QStringLiteral("q71tokdt.db"));
    TBNK = data::addTable(this, QStringLiteral("TBNK"), QStringLiteral("q70bnkdt.DB"));
    TKNS = data::addTable(this, QStringLiteral("TKNS"), QStringLiteral("q70knsdt.DB"));
    TJTN = data::addTable(this, QStringLiteral("TJTN"), QStringLiteral("q71jtndt.DB"));
    STOK = data::addSource(this, QStringLiteral("STOK"), TTOK);
    SBNK = data::addSource(this, QStringLiteral("SBNK"), TBNK);
    SKNS = data::addSource(this, QStringLiteral("SKNS"), TKNS);
    SJTN = data::addSource(this, QStringLiteral("SJTN"), TJTN);

    ShowSource(STOK);

    OnActivate = [this](QObject *) { FormActivate(); };
    DBGrid1->OnDblClick = [this](QObject *) { DBGrid1DblClick(); };
}

TSelSei2::~TSelSei2()
{
    if (SelSei2 == this)
        SelSei2 = nullptr;
}

// Focus goes to the rows at each activation, so the keyboard works in the list at once.
void TSelSei2::FormActivate() { DBGrid1->SetFocus(); }

// Setting the result ends the modal run as OK does; the current record is the choice.
void TSelSei2::DBGrid1DblClick() { SetModalResult(mrOk); }

void TSelSei2::ShowSource(db::TDataSource *source)
{
    DBGrid1->SetDataSource(source);
    DBNavigator1->SetDataSource(source);
}
