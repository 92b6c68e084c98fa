// The stock-movement page: the ledger's load from the page's conditions and check boxes, the
// counterpart range switch, the kind of the current row and the print of the view.
#include "reports/UKanFrm.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "reports/ListTable.h"
#include "reports/MovementLedger.h"

using namespace zev;

// Stores the picker dates before Nyusyk runs, because Nyusyk reads both dates through
// conditionDate. The grid is attached once the load is over, and bindRun comes last, when the
// table is open and on its first row.
void TKanFrm::BitBtn3Click()
{
    UKanFrm::DataLoaded = 1;
    storePickerDates();
    suspendedLoad(TNyusyk, [this] { Nyusyk(); });
    DBGrid6->SetDataSource(SNyusyk);
    GridSet();
    if (!TNyusyk->Active())
        TNyusyk->Open();
    TNyusyk->First();
    DBGrid6->SetFocus();
    bindRun();
}

void TKanFrm::Nyusyk()
{
    const auto text = [](const char *f) { return UKanFrm::HTable->FieldByName(QString::fromLatin1(f))->AsString(); };
    reports::LedgerConditions c;
    c.from = conditionDate("DTEF");
    c.to = conditionDate("DTET");
    c.today = Today();
    c.view = conditionInt("JDP");
    c.products = {text("HCDF"), text("HCDT")};
    c.counterpart = DBCheckBox15->Checked();
    c.counterparts = {text("TCDF"), text("TCDT")};
    c.receiptsOnly = CheckBox3->Checked();
    c.withoutMovement = CheckBox4->Checked();
    // A second date counts as in use when the slip header gives it a caption; a missing or empty
    // entry leaves this false.
    c.bySecondDate = !IniGT3->ReadString(QStringLiteral("売上_ﾍｯﾀﾞｰ"), QStringLiteral("日付2_Caption"), QString()).isEmpty();
    // Slot 0 is a placeholder so that the index of a key equals its index in the captions.
    static const char *const keys[10] = {nullptr, "売上", "預売上", "預出荷", "外注仕入", "外注未入荷", "外注入荷", "商品仕入", "商品未入荷", "商品入荷"};
    reports::LedgerCaptions captions = reports::defaultLedgerCaptions();
    // Each default caption is passed as the fallback, so a missing entry keeps it. For k = 1 the
    // key read is 入出庫種別_売上String.
    for (int k = 1; k <= 9; ++k)
        captions[size_t(k)] = IniGT1->ReadString(UKanFrm::FormSection,
                                                 QStringLiteral("入出庫種別_%1String").arg(QString::fromUtf8(keys[k])), captions[size_t(k)]);
    reports::buildLedger(TNyusyk, c, captions);
}

// Works on the current row of TNyusyk: its three flags together give the kind kept in ScreenState.
void TKanFrm::ScrStaConf()
{
    const auto flag = [this](const char *f) { return TNyusyk->FieldByName(QString::fromLatin1(f))->AsInteger(); };
    UKanFrm::ScreenState = reports::ledgerKind(flag("DP1"), flag("DP2"), flag("DP3"));
}

// Only enables or disables the range controls. The codes stay in the record and Nyusyk still
// passes them on, with the check box as a separate condition.
void TKanFrm::DBCheckBox15Click()
{
    const bool on = DBCheckBox15->Checked();
    for (ui::IControl *c : std::initializer_list<ui::IControl *>{SpeedButton57, DBEdit74, DBEdit75, Label81})
        c->SetEnabled(on);
}

void TKanFrm::SpeedButton37Click()
{
    if (!runUsable())
        return;
    const int view = conditionInt("JDP");
    // View 1 prints the company's layout number plus 1, view 2 plus 2, and any other view the
    // number itself.
    printLayout(companyLayoutNo("ZakNskFN") + (view == 1 ? 1 : view == 2 ? 2 : 0), PrintModeDialog);
}
