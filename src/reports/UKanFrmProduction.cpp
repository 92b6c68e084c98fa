// The production page: product production or material use, loaded by classification with
// subtotals or by product with running totals, and printed under the kind's title.
#include "reports/UKanFrm.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "reports/ListTable.h"
#include "reports/ProductionList.h"

using namespace zev;

namespace {

// Sets both the pressed state and the colour, so the pair stays consistent however the kind is
// chosen.
void chooseKind(TKanFrm &f, bool materialUse)
{
    f.SpeedButton42->SetDown(!materialUse);
    f.SpeedButton41->SetDown(materialUse);
    f.SpeedButton42->SetFontColor(materialUse ? ui::clBlack : ui::clRed);
    f.SpeedButton41->SetFontColor(materialUse ? ui::clRed : ui::clBlack);
}

} // namespace

void TKanFrm::SpeedButton42Click()
{
    chooseKind(*this, false);
    // Only the condition changes; the rows on screen stay until BitBtn9Click loads them again.
    setConditions({{QStringLiteral("JDP"), 0}}, false);
}

void TKanFrm::SpeedButton41Click()
{
    chooseKind(*this, true);
    setConditions({{QStringLiteral("JDP"), 1}}, false);
}

// FooterCalc has to follow the load, since it sums the rows just built.
void TKanFrm::BitBtn9Click()
{
    UKanFrm::DataLoaded = 1;
    storePickerDates();
    suspendedLoad(TSeisan, [this] { Seisan(); });
    DBGrid9->SetDataSource(SSeisan);
    GridSet();
    if (!TSeisan->Active())
        TSeisan->Open();
    TSeisan->First();
    DBGrid9->SetFocus();
    FooterCalc();
    bindRun();
}

void TKanFrm::Seisan()
{
    reports::ProductionConditions c;
    c.from = conditionDate("DTEF");
    c.to = conditionDate("DTET");
    // JDP 1 means material use; any other value means product production.
    c.materialUse = conditionInt("JDP") == 1;
    c.classification = {UKanFrm::HTable->FieldByName(QStringLiteral("HCDF"))->AsString(),
                        UKanFrm::HTable->FieldByName(QStringLiteral("HCDT"))->AsString()};
    // DTES and HCDS have a meaning of their own on this page. On the order list the same names
    // switch the date and product ranges on.
    c.unclassified = conditionFlag("DTES");
    c.byProduct = conditionFlag("HCDS");
    // Takes effect only in the list by product, and there only when the order type setting is 1; a
    // missing setting counts as 0.
    c.orderLineFirst = c.byProduct && IniGT3->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注Type"), 0) == 1;
    reports::buildProductionList(TSeisan, c);
}

void TKanFrm::SpeedButton40Click()
{
    if (!runUsable())
        return;
    const int layout = companyLayoutNo("KanSsnFN");
    // The title follows the kind in the condition record and must be in place before the layout is
    // printed.
    setConditions({{QStringLiteral("TITLE"), reports::productionTitle(conditionInt("JDP") == 1)}}, false);
    printLayout(layout, PrintModeDialog);
}
