// The unit-price tools of slip entry: "単価検索" lists the lines of the partner's earlier slips
// whose product text matches and copies the chosen unit price into the current line;
// "単価埋込(&U)" writes a new unit price into every line of a product on the partner's slips
// of a period. Neither does anything on the production tab, which has no product-text box.
#include "slips/UInpFrm.h"

#include "core/util/HenkanJ.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Color.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/UTnkDlg.h"
#include "slips/PickerColumns.h"
#include "slips/UUmeDlg.h"
#include "slips/UnitPriceTools.h"

#include <QApplication>

using namespace zev;
using namespace zev::ui;
using namespace UInpFrm;

namespace {

// Reads the partner code from the header field that PartnerCodeEdit is bound to, so no field name
// is fixed here. HTable and the box are used unchecked: both button handlers return early on a
// null or empty HTable before calling this.
QString headerPartnerCode() { return HTable->FieldByName(PartnerCodeEdit->DataField())->AsString(); }

// A price typed into the dialog: a number, else a message quoting it before anything changes.
double priceOfBox(const TEdit *box)
{
    bool ok = false;
    const double price = box->Text().trimmed().toDouble(&ok);
    if (!ok)
        throw ERecError(QStringLiteral("'%1' は正しい単価ではありません").arg(box->Text()));
    return price;
}

} // namespace

void TInpFrm::buildPriceControls()
{
    // The loop stops after the first three tabs, so the null fourth entry is not read; the
    // production tab gets no button.
    const char *const names[4] = {"SpeedButton67", "SpeedButton65", "SpeedButton68", nullptr};
    for (int tab = 0; tab < 3; ++tab) {
        SlipTabControls &c = Tabs[size_t(tab)];
        // The panel grows by 26 first because the box and button are placed from its new bottom
        // edge: a height of 100 becomes 126, which puts the box at 101 and the button at 100.
        c.ProductPanel->SetHeight(c.ProductPanel->Height() + 26);
        c.PriceSearchEdit->SetBounds(86, c.ProductPanel->Height() - 25, 140, 22);
        c.PriceSearchEdit->Show();
        auto *b = new TSpeedButton(c.ProductPanel, QString::fromLatin1(names[tab]));
        b->SetCaption(QStringLiteral("単価検索"));
        b->SetBounds(230, c.ProductPanel->Height() - 26, 70, 24);
        // The three buttons share one handler. It ignores the sender and works on the form's
        // PriceSearchEdit, HTable and MTable.
        b->OnClick = [this](QObject *s) { SpeedButton65Click(s); };
        PriceSearchButtons[size_t(tab)] = b;
    }
    SpeedButton66->OnClick = [this](QObject *s) { SpeedButton66Click(s); };
}

void TInpFrm::SpeedButton65Click(QObject *)
{
    if (!PriceSearchEdit || !HTable || HTable->IsEmpty())
        return;
    // The typed text goes into the search in both half-width and full-width form, since product
    // text may be stored in either.
    const QString narrow = HenkanJ::ZenkakuToHankaku(PriceSearchEdit->Text());
    const QString wide = HenkanJ::HankakuToZenkaku(PriceSearchEdit->Text());
    const QString partner = headerPartnerCode();
    if (narrow.isEmpty() || partner.isEmpty())
        return;
    // The dialog's boxes must be filled before TnkSearchQueryExec, which reads its conditions from
    // them. The preset period covers 365 days counting both ends.
    TnkDlg->DateTimePicker1->SetDate(Date() - 364);
    TnkDlg->DateTimePicker2->SetDate(Date());
    TnkDlg->Edit1->SetText(narrow);
    TnkDlg->Edit3->SetText(wide);
    TnkDlg->Edit2->SetText(partner);
    // Runs after OK and after Cancel alike. The query is closed here and not earlier because
    // TnkSearchReplace still reads the chosen row from it.
    const auto afterwards = [this] {
        TnkDlg->Query1->Close();
        if (CurGrid && CurGrid->isVisible())
            CurGrid->setFocus(Qt::OtherFocusReason);
        MCalc();
        KINCalc();
        DGKCalc();
    };
    try {
        TnkSearchQueryExec();
        TnkSearchGridSet();
        if (TnkDlg->ShowModal() == mrOk)
            TnkSearchReplace();
    } catch (...) {
        // On an error the query is still closed, but the recalculation is skipped and the error
        // goes on to the caller.
        TnkDlg->Query1->Close();
        throw;
    }
    afterwards();
}

void TInpFrm::TnkSearchQueryExec()
{
    TnkDlg->Query1->SetSessionName(MenuSessionName());
    slips::openPriceSearch(*TnkDlg->Query1, HTable, MTable, PartnerCodeEdit->DataField(),
                           {TnkDlg->Edit1->Text(), TnkDlg->Edit3->Text(), TnkDlg->Edit2->Text(),
                            TnkDlg->DateTimePicker1->Date(), TnkDlg->DateTimePicker2->Date()});
}

void TInpFrm::TnkSearchGridSet()
{
    TDBGrid *grid = TnkDlg->DBGrid1;
    // The dialog is reused, so the columns of the previous search have to go before new ones are
    // added.
    grid->ClearColumns();
    const slips::PickerColumns columns =
        slips::pickerColumns(*IniGT1, QStringLiteral("単価検索GridSet"), slips::VisibleKey::OneShows);
    for (const auto &[title, width, field] : columns) {
        TColumn *c = grid->AddColumn(field);
        c->SetTitleColor(clNavy);
        c->SetTitleFontColor(clWhite);
        c->SetTitleCaption(title);
        c->SetWidth(width);
    }
    TnkDlg->resize(slips::columnsWidth(columns) + 50, TnkDlg->height());
}

// Copies UTK alone from the chosen row. The line is left in edit state, unposted; the totals
// follow in the caller's recalculation. With an empty result or no current line, OK changes
// nothing.
void TInpFrm::TnkSearchReplace()
{
    db::TQuery *result = TnkDlg->Query1;
    if (!result->Active() || result->IsEmpty() || !MTable->Active() || MTable->IsEmpty())
        return;
    MTable->Edit();
    MTable->FieldByName(QStringLiteral("UTK"))->SetAsFloat(result->FieldByName(QStringLiteral("UTK"))->AsFloat());
}

void TInpFrm::SpeedButton66Click(QObject *)
{
    if (!PriceSearchEdit || !HTable || HTable->IsEmpty() || !MTable->Active() || MTable->IsEmpty())
        return;
    const QString partner = headerPartnerCode();
    const QString product = MTable->FieldByName(QStringLiteral("HCD"))->AsString();
    if (partner.isEmpty() || product.isEmpty())
        return;
    // The dialog starts from the current line's product and price and the last 30 days. Nothing is
    // written until OK.
    UmeDlg->DateTimePicker1->SetDate(Date() - 30);
    UmeDlg->DateTimePicker2->SetDate(Date());
    UmeDlg->Edit1->SetText(partner);
    UmeDlg->Edit2->SetText(PartnerNameEdit ? PartnerNameEdit->Text() : QString());
    UmeDlg->Edit3->SetText(product);
    UmeDlg->Edit4->SetText(MTable->FieldByName(QStringLiteral("NAM"))->AsString());
    UmeDlg->EditHex1->SetText(MTable->FieldByName(QStringLiteral("UTK"))->AsString());
    if (UmeDlg->ShowModal() == mrOk)
        TnkUmeExec();
}

void TInpFrm::TnkUmeExec()
{
    // The price is parsed before the panel appears, so a bad entry leaves neither a visible panel
    // nor a half-done run.
    const double price = priceOfBox(UmeDlg->EditHex1);
    Panel45->Show();
    // repaint draws at once; the work below holds up the event loop, so an ordinary update would
    // not show in time.
    Panel45->repaint();
    try {
        slips::embedUnitPrice(HTable, MTable, PartnerCodeEdit->DataField(),
                              {UmeDlg->Edit1->Text(), UmeDlg->Edit3->Text(), UmeDlg->DateTimePicker1->Date(),
                               UmeDlg->DateTimePicker2->Date(), price},
                              [this] { SaiKeisan(); });
    } catch (...) {
        // Panel and header display are restored here as well as after success, because the error
        // is passed on.
        Panel45->Hide();
        DispH();
        throw;
    }
    Panel45->Hide();
    DispH();
}
