// The notice page's journal transfer: transfer mode, and the payee ledger on screen (or every
// paying party's from the current totals row on) written as journal entries through the
// shared transfer run with the payments side.
#include "closing/USihFrm.h"

#include "closing/FieldDates.h"
#include "closing/JournalRun.h"
#include "core/data/UDatSih.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

void TSihFrm::bindJournalEvents()
{
    CheckBox1->OnClick = [this](QObject *) { CheckBox1Click(); };
    SpeedButton10->OnClick = [this](QObject *) { SpeedButton10Click(); };
}

void TSihFrm::CheckBox1Click()
{
    const bool on = CheckBox1->Checked();
    if (on) {
        TTable &c = *DatSih->TSHL;
        c.Edit();
        for (const char *f : {"DGA", "DSA", "ZGA", "NMA"})
            c.FieldByName(QLatin1String(f))->SetAsInteger(1);
        c.Post();
    }
    CheckBox2->SetVisible(on);
    for (TSpeedButton *b : {SpeedButton11, SpeedButton12, SpeedButton13})
        b->SetEnabled(!on);
    // Transfer mode changes what the totals count (cash purchases): the run is cleared.
    ClearRunIfChanged();
}

closing::JournalTransfer TSihFrm::journalTransfer()
{
    closing::JournalTransfer t;
    t.totals = TSGoukei;
    t.statement = TSMeisai;
    t.side = closing::paymentJournalSide();
    t.continuous = CheckBox2->Checked();
    t.skipDialog = &USihFrm::TensouSkipDlg;
    t.cancelled = &USihFrm::TensouCancel;
    // Each paying party's own sub-account: its own record of the page's payee kind (the one
    // whose code is the party's code), never another payee paying through it.
    t.subAccountOf = [](const QString &code) {
        TTable *payees = USihFrm::PayeeTable;
        if (!payees || !payees->Active())
            return QString();
        const QString own = payees->FindField(QStringLiteral("GCD")) ? QStringLiteral("GCD") : QStringLiteral("SCD");
        if (payees->Locate(own, code))
            return payees->FieldByName(QStringLiteral("FS5"))->AsString();
        return QString();
    };
    const TTable &c = *DatSih->TSHL;
    const QDate from = closing::fieldDate(c.FieldByName(QStringLiteral("SDTF")));
    const QDate to = closing::fieldDate(c.FieldByName(QStringLiteral("SDTT")));
    const int closingDay = c.FieldByName(QStringLiteral("SME"))->AsInteger();
    t.buildLedger = [this, from, to, closingDay](const QString &code) { SMeisai(code, code, from, to, closingDay); };
    t.showLedger = [this] {
        DBGrid2->SetDataSource(SSMeisai);
        GridSet();
        TSMeisai->First();
        if (DBGrid2->CanFocus())
            DBGrid2->SetFocus();
    };
    // A period entry books the credit purchases only (the cash ones have entries of their
    // own) with the tax the notice gives them, at the period's rate and the party's rounding.
    t.completeParty = closing::invoiceOfParty(*TSGoukei, *DatSih->TJSA, to);
    t.transferred = &transferred_;
    t.read = noticeRun_.serial();
    t.from = from;
    t.to = to;
    return t;
}

void TSihFrm::SpeedButton10Click()
{
    if (StaleRunRefused())
        return;
    closing::JournalTransfer t = journalTransfer();
    closing::runJournalTransfer(t);
}

void TSihFrm::Tensou()
{
    closing::JournalTransfer t = journalTransfer();
    std::optional<closing::JournalWriter> run;
    closing::transferParty(t, run);
    if (run)
        run->finish();
}
