// The purchase and outsourcing list page: the mode buttons, the load through the shared list
// load, views, prints and the range exits.
#include "reports/UKanFrm.h"

#include "core/data/UDatKan.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "reports/ListBuilds.h"

using namespace zev;

// A null SpeedButton28 counts as purchases. RunInputs adds this result to the inputs of page 3, so
// a list loaded in one mode no longer matches once the other is chosen.
bool TKanFrm::purchaseMode() const { return !SpeedButton28 || SpeedButton28->Down(); }

void TKanFrm::BitBtn6Click()
{
    // Both branches fill the same table and grid, so a load in one mode replaces the rows of the
    // other.
    if (purchaseMode())
        SIchiran();
    else
        GIchiran();
    // Print layouts show the delivery place of the current row.
    TNHN2->SetMasterSource(SSIchiran);
    TNHN2->SetMasterFields(QStringLiteral("NCD"));
    if (!TNHN2->Active())
        TNHN2->Open();
}

void TKanFrm::SIchiran() { loadList(TSIchiran, DBGrid4, SSIchiran, int(reports::ListSource::Purchases)); }
void TKanFrm::GIchiran() { loadList(TSIchiran, DBGrid4, SSIchiran, int(reports::ListSource::Outsourcing)); }

// View 0 keeps the rows with SGS=1 and view 1 takes the filter off. listPrint compares its own
// request with the view chosen here.
void TKanFrm::SpeedButton24Click() { listView(TSIchiran, DBGrid4, 0); }
void TKanFrm::SpeedButton25Click() { listView(TSIchiran, DBGrid4, 1); }
void TKanFrm::SpeedButton26Click() { listPrint(false); }
void TKanFrm::SpeedButton27Click() { listPrint(true); }

namespace {

void switchMode(TKanFrm &f, bool purchases)
{
    // The buttons change before the record is posted, so a run check made during the post already
    // sees the new mode.
    f.SpeedButton28->SetDown(purchases);
    f.SpeedButton29->SetDown(!purchases);
    f.SpeedButton28->SetFontColor(purchases ? ui::clBlue : ui::clBlack);
    f.SpeedButton29->SetFontColor(purchases ? ui::clBlack : ui::clBlue);
    const QString partner = purchases ? QStringLiteral("仕入先") : QStringLiteral("外注先");
    // With purchases set, the fourth entry reads 仕入先－商品別 and the fifth 商品－仕入先別; otherwise 外注先
    // takes the partner's place.
    f.DBRadioGroup5->SetItems({purchases ? QStringLiteral("仕入先別") : QStringLiteral("外 注 別"), QStringLiteral("商 品 別"),
                               QStringLiteral("担当者別"), partner + QStringLiteral("－商品別"), QStringLiteral("商品－") + partner + QStringLiteral("別"),
                               QStringLiteral("担当者－商品別")});
    f.SpeedButton20->SetCaption(partner + QStringLiteral("ｺｰﾄﾞ"));
    if (db::TTable *h = UKanFrm::HTable; h && h->Active()) {
        if (h->State() != db::dsEdit && h->State() != db::dsInsert)
            h->Edit();
        // A kind chosen under the old captions is not carried over: both modes start again at 0.
        // Other pending edits of the record are posted along with it.
        h->FieldByName(QStringLiteral("JDP"))->SetAsInteger(0);
        h->Post();
    }
    // Shown anew from the record.
    f.DBRadioGroup5->SetDataSource(nullptr);
    f.DBRadioGroup5->SetDataSource(UKanFrm::HSource);
}

} // namespace

void TKanFrm::SpeedButton28Click() { switchMode(*this, true); }
void TKanFrm::SpeedButton29Click() { switchMode(*this, false); }

void TKanFrm::DBEdit16Exit() { setConditions({{QStringLiteral("TCDT"), DBEdit16->Text()}}); }

void TKanFrm::DBEdit18Exit()
{
    // CodeShort runs before the text is read, so HCDT receives the code as CodeShort leaves it.
    CodeShort(DBEdit18);
    setConditions({{QStringLiteral("HCDT"), DBEdit18->Text()}});
}

void TKanFrm::DBEdit20Exit() { setConditions({{QStringLiteral("JTCT"), DBEdit20->Text()}}); }
