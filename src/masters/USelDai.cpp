/*
 * Dresses a ready-built pick list with four project columns and binds its grid and navigator to
 * the same source, so both move one current record.
 */
#include "masters/USelDai.h"

#include "core/data/UDatDai.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/ui/PickList.h"

using namespace zev;
using namespace zev::ui;

TSelDai *SelDai = nullptr;

TSelDai::TSelDai(QWidget *owner)
    : TForm(owner, QStringLiteral("SelDai"))
{
    // The first window keeps the pointer; a later one doesn't replace it.
    if (!SelDai)
        SelDai = this;
    const ui::PickListControls list = ui::buildPickList(*this, 640, 420);
    DBGrid1 = list.grid;
    DBNavigator1 = list.navigator;
    BitBtn1 = list.ok;
    BitBtn2 = list.cancel;
    masters::setDesignColumns(*DBGrid1, {{"NCD", "ｺｰﾄﾞ", 120}, {"NAM", "名称", 200}, {"KTRD", "作成日", 81},
                                         {"KTNA", "得意先", 200}});

    if (DatDai) {
        DBGrid1->SetDataSource(DatDai->SNHN);
        DBNavigator1->SetDataSource(DatDai->SNHN);
    }
}

TSelDai::~TSelDai()
{
    if (SelDai == this)
        SelDai = nullptr;
}
