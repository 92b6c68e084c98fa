// The invoice page's journal transfer: the ledger on screen (or every customer's from the
// current totals row on) written as journal entries through the shared transfer run.
#include "closing/USeiFrm.h"

#include "closing/FieldDates.h"
#include "closing/JournalRun.h"
#include "closing/USelSei.h"
#include "core/data/UDatSei.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

closing::JournalTransfer TSeiFrm::journalTransfer(bool continuous)
{
    closing::JournalTransfer t;
    t.totals = TSGoukei;
    t.statement = TSMeisai;
    t.side = closing::billingJournalSide();
    t.continuous = continuous;
    t.skipDialog = &USeiFrm::TensouSkipDlg;
    t.cancelled = &USeiFrm::TensouCancel;
    // Each customer's own sub-account: the billing head's.
    t.subAccountOf = [](const QString &code) {
        TTable *customers = SelSei->TTOK;
        if (customers->Active() && customers->Locate(QStringLiteral("STCD;TCD"), QVariantList{code, code}))
            return customers->FieldByName(QStringLiteral("FS5"))->AsString();
        return QString();
    };
    t.buildLedger = [this](const QString &code) {
        TTable *h = DatSei->TSSL;
        TSMeisai->Close();
        SMeisai(code, code, closing::fieldDate(h->FieldByName(QStringLiteral("SDTF"))),
                closing::fieldDate(h->FieldByName(QStringLiteral("SDTT"))),
                h->FieldByName(QStringLiteral("SME"))->AsInteger());
        TSMeisai->Open();
    };
    t.showLedger = [this] {
        DBGrid2->SetDataSource(SSMeisai);
        GridSet();
        TSMeisai->First();
    };
    // The journal books what the invoice says of the credit sales (each cash sale has an
    // entry of its own): their discount and tax at the period's rate and the customer's
    // rounding.
    t.completeParty = closing::invoiceOfParty(*TSGoukei, *DatSei->TJSA,
                                                closing::fieldDate(DatSei->TSSL->FieldByName(QStringLiteral("SDTT"))));
    t.transferred = &transferred_;
    t.read = invoiceRead_.serial();
    t.from = closing::fieldDate(DatSei->TSSL->FieldByName(QStringLiteral("SDTF")));
    t.to = closing::fieldDate(DatSei->TSSL->FieldByName(QStringLiteral("SDTT")));
    return t;
}

void TSeiFrm::SpeedButton10Click()
{
    closing::JournalTransfer t = journalTransfer(CheckBox2->Checked());
    closing::runJournalTransfer(t);
}

void TSeiFrm::Tensou()
{
    closing::JournalTransfer t = journalTransfer(CheckBox2->Checked());
    std::optional<closing::JournalWriter> run;
    closing::transferParty(t, run);
    if (run)
        run->finish();
}
