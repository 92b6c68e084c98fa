// The stock page: the product or material master with its balances, a range of it (codes,
// a quantity range on one balance, rows at the reorder point) in a chosen order, rows at or
// below the reorder point in yellow, and the print of the range.
#include "reports/UKanFrm.h"

#include "core/data/UDatKan.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "reports/StockRange.h"

using namespace zev;

namespace {

void showRangeState(ui::TPanel *panel, bool set)
{
    panel->SetColor(set ? ui::clLime : ui::clBtnFace);
    panel->SetCaption(set ? QStringLiteral("範囲設定中") : QStringLiteral("範囲未設定"));
}

} // namespace

bool TKanFrm::productsShown() const { return SpeedButton33->Down(); }

void TKanFrm::showWholeMaster()
{
    UKanFrm::MeisaiMode = 0;
    DBGrid5->SetDataSource(productsShown() ? DatKan->SSHN : DatKan->SZIR);
    showRangeState(Panel13, false);
}

void TKanFrm::chooseMaster(bool products)
{
    runs_[4].clear();
    SpeedButton33->SetFontColor(products ? ui::clRed : ui::clBlack);
    SpeedButton34->SetFontColor(products ? ui::clBlack : ui::clRed);
    SpeedButton30->SetCaption(products ? QStringLiteral("商品ｺｰﾄﾞ") : QStringLiteral("材料ｺｰﾄﾞ"));
    db::TTable *master = products ? DatKan->TSHN : DatKan->TZIR;
    if (!master->Active())
        master->Open();
    showWholeMaster();
}

void TKanFrm::SpeedButton33Click() { chooseMaster(true); }
void TKanFrm::SpeedButton34Click() { chooseMaster(false); }

void TKanFrm::BitBtn1Click()
{
    // The range shown goes when the one typed differs, also when the typed one is refused.
    dropOutdatedRun();
    reports::StockRange r;
    r.products = productsShown();
    r.target = conditionInt("JDP");
    r.order = conditionInt("SRT");
    r.codeFrom = UKanFrm::HTable->FieldByName(QStringLiteral("HCDF"))->AsString();
    r.codeTo = UKanFrm::HTable->FieldByName(QStringLiteral("HCDT"))->AsString();
    r.reorderOnly = CheckBox5->Checked();
    if (!reports::readQuantityBounds(EditHex1->Text(), EditHex2->Text(), r)) {
        ui::ShowWarning(QStringLiteral("範囲の値が、正しくありません!"));
        return;
    }
    UKanFrm::MeisaiMode = 1;
    QZaiko->Close();
    reports::prepareStockQuery(*QZaiko, r);
    QZaiko->Open();
    DBGrid5->SetDataSource(SZaiko);
    showRangeState(Panel13, true);
    bindRun();
}

void TKanFrm::BitBtn2Click()
{
    runs_[4].clear();
    QZaiko->Close();
    showWholeMaster();
}

void TKanFrm::SpeedButton31Click()
{
    if (!runUsable()) {
        if (!runs_[4].outdated()) {
            ui::Beep();
            ui::ShowWarning(QStringLiteral("範囲を設定して下さい!"));
        }
        return;
    }
    printLayout(companyLayoutNo("ZakIchFN"), PrintModeDialog);
}

// Rows whose stock has fallen to the reorder point (or below) stand out, also at 0 and 0.
void TKanFrm::DBGrid5DrawColumnCell(const ui::TDBGridRow &row, ui::TCellStyle &style)
{
    if (row.RawValue(QStringLiteral("HTQ")).toDouble() >= row.RawValue(QStringLiteral("ZKQ")).toDouble()) {
        style.fontColor = ui::clBlack;
        style.color = ui::clYellow;
    }
}
