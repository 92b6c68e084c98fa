// The sales and purchase pages by classification: one builder over the shared work table
// (the last load of either page is what both show and print), the purchase page's modes.
#include "reports/UKanFrm.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "reports/ClassTotals.h"

using namespace zev;

namespace {

// Both pages start from these conditions, read from the record as it stands when the load runs.
// JDP is passed as the level and HCDF and HCDT as the two ends of the code range. The sales page
// uses the result unchanged, while SrBunsyu adds to it.
reports::ClassConditions classConditionsOf(const TKanFrm &f)
{
    reports::ClassConditions c;
    c.from = f.conditionDate("DTEF");
    c.to = f.conditionDate("DTET");
    c.level = UKanFrm::HTable->FieldByName(QStringLiteral("JDP"))->AsInteger();
    c.codes = {UKanFrm::HTable->FieldByName(QStringLiteral("HCDF"))->AsString(),
               UKanFrm::HTable->FieldByName(QStringLiteral("HCDT"))->AsString()};
    return c;
}

// The caller supplies the build as a callback, so the sales and purchase pages differ only in grid
// and conditions. The picker dates are stored first because the build takes its dates through
// conditionDate.
void loadClasses(TKanFrm &f, ui::TDBGrid *grid, const std::function<void()> &build)
{
    UKanFrm::DataLoaded = 1;
    f.storePickerDates();
    f.suspendedLoad(f.TBunsyu, build);
    grid->SetDataSource(f.SBunsyu);
    f.GridSet();
    // The build is not relied on to leave the table open, and First needs an open table.
    if (!f.TBunsyu->Active())
        f.TBunsyu->Open();
    f.TBunsyu->First();
    grid->SetFocus();
    f.bindRun();
}

// The purchase page's mode: purchases or outsourcing; the level goes back to 分類①.
void switchPurchaseMode(TKanFrm &f, bool outsourcing)
{
    f.SpeedButton46->SetFontColor(outsourcing ? ui::clBlack : ui::clBlue);
    f.SpeedButton47->SetFontColor(outsourcing ? ui::clBlue : ui::clBlack);
    f.SpeedButton48->SetVisible(!outsourcing);
    // Offered for purchases only, and there only while the setting allows it; a missing entry
    // counts as true.
    f.SpeedButton49->SetVisible(!outsourcing && f.IniGT2->ReadBool(QStringLiteral("ButtonVisible"), QStringLiteral("材料Button"), true));
    // Without an open condition record just the colours and the visibility change.
    if (db::TTable *h = UKanFrm::HTable; h && h->Active()) {
        // A record already being edited or inserted is not put into edit again; its pending values
        // are posted together with the level.
        if (h->State() != db::dsEdit && h->State() != db::dsInsert)
            h->Edit();
        h->FieldByName(QStringLiteral("JDP"))->SetAsInteger(0);
        h->Post();
    }
    // Detaching and attaching again makes the group take its state from the record just posted.
    f.DBRadioGroup10->SetDataSource(nullptr);
    f.DBRadioGroup10->SetDataSource(UKanFrm::HSource);
}

// Changes the colours and nothing else; the choice itself is read from SpeedButton49's Down state
// in SrBunsyu.
void masterChoice(TKanFrm &f, bool materials)
{
    f.SpeedButton48->SetFontColor(materials ? ui::clBlack : ui::clRed);
    f.SpeedButton49->SetFontColor(materials ? ui::clRed : ui::clBlack);
}

} // namespace

void TKanFrm::BitBtn7Click() { loadClasses(*this, DBGrid7, [this] { Bunsyu(); }); }

void TKanFrm::Bunsyu() { reports::buildClassTotals(TBunsyu, classConditionsOf(*this)); }

void TKanFrm::SpeedButton15Click()
{
    if (runUsable())
        printLayout(companyLayoutNo("Yobi1FN"), PrintModeDialog);
}

void TKanFrm::BitBtn10Click() { loadClasses(*this, DBGrid10, [this] { SrBunsyu(); }); }

void TKanFrm::SrBunsyu()
{
    // The source must be set here, since the shared conditions leave it at its default. The button
    // states are read during the load, so pressing one later changes nothing until the next load.
    reports::ClassConditions c = classConditionsOf(*this);
    c.source = reports::ClassSource::Purchases;
    c.outsourcing = SpeedButton47->Down();
    c.materials = SpeedButton49->Down();
    reports::buildClassTotals(TBunsyu, c);
}

void TKanFrm::SpeedButton45Click()
{
    if (runUsable())
        printLayout(companyLayoutNo("Yobi8FN"), PrintModeDialog);
}

void TKanFrm::SpeedButton46Click() { switchPurchaseMode(*this, false); }
void TKanFrm::SpeedButton47Click() { switchPurchaseMode(*this, true); }
void TKanFrm::SpeedButton48Click() { masterChoice(*this, false); }
void TKanFrm::SpeedButton49Click() { masterChoice(*this, true); }
