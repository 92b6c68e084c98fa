/*
 * Builds the billing form's pick dialog once and lets it show different master tables. The shared
 * pick-list builder supplies the controls, and each table gets a data source of its own, so
 * Configure switches lists by taking another source.
 */
#include "closing/USelSei.h"

#include "core/data/DataModuleSupport.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UTable.h"
#include "platform/ui/PickList.h"

using namespace zev;
using namespace zev::ui;

TSelSei *SelSei = nullptr;

TSelSei::TSelSei(QWidget *owner)
    : TForm(owner, QStringLiteral("SelSei"))
{
    // Only the first instance becomes the global one; the destructor clears the pointer only for
    // that instance.
    if (!SelSei)
        SelSei = this;
    const ui::PickListControls list = ui::buildPickList(*this, 420, 400);
    DBGrid1 = list.grid;
    DBNavigator1 = list.navigator;
    BitBtn1 = list.ok;
    BitBtn2 = list.cancel;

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
}

TSelSei::~TSelSei()
{
    if (SelSei == this)
        SelSei = nullptr;
}

std::vector<db::TTable *> TSelSei::Tables() const
{
    // A table added in the constructor must be added here as well, or callers of this list miss
    // it.
    return {TTOK, TGAI, TSIS, TBNK, TKNS, TJTN, TNHN};
}

void TSelSei::Configure(db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns)
{
    // The buttons go along because the helper lays out the whole dialog.
    ui::showPickColumns(*this, {DBGrid1, DBNavigator1, BitBtn1, BitBtn2}, source, columns);
}
