// The invoice page's journal transfer: the ledger on screen (or every customer's from the
// current totals row on) written as journal entries through the journal-file unit, the
// choices asked in the shared transfer dialog.
#include "closing/USeiFrm.h"

#include "closing/FieldDates.h"
#include "closing/JournalFile.h"
#include "closing/USelSei.h"
#include "closing/UTnsDlg.h"
#include "core/data/UDatSei.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"

#include <optional>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

std::vector<closing::JournalRow> ledgerRows(TTable *statement)
{
    std::vector<closing::JournalRow> rows;
    const db::TField *kind = statement->FieldByName(QStringLiteral("DP4"));
    const db::TField *date = statement->FieldByName(QStringLiteral("DTE"));
    const db::TField *kin = statement->FieldByName(QStringLiteral("KIN"));
    const db::TField *du2 = statement->FieldByName(QStringLiteral("DU2"));
    const db::TField *hcd = statement->FieldByName(QStringLiteral("HCD"));
    const db::TField *mid = statement->FieldByName(QStringLiteral("MID"));
    const db::TField *nam = statement->FieldByName(QStringLiteral("NAM"));
    for (statement->First(); !statement->Eof(); statement->Next())
        rows.push_back({kind->IsNull() ? 0 : kind->AsInteger(), closing::fieldDate(date), kin->AsFloat(), du2->AsFloat(),
                        hcd->AsString(), mid->AsFloat(), nam->AsString()});
    return rows;
}

// The statement and totals tables show their rows again on every way out.
struct ControlsOff {
    std::vector<TTable *> tables;
    explicit ControlsOff(std::vector<TTable *> t) : tables(std::move(t))
    {
        for (TTable *x : tables)
            x->DisableControls();
    }
    ~ControlsOff()
    {
        for (TTable *x : tables)
            x->EnableControls();
    }
};

} // namespace

void TSeiFrm::SpeedButton10Click()
{
    USeiFrm::TensouCancel = 0;
    std::optional<closing::JournalWriter> run;
    try {
        if (CheckBox2->Checked()) {
            if (!TSGoukei->Active())
                TSGoukei->Open();
            {
                ControlsOff off({TSMeisai, TSGoukei});
                TTable *h = DatSei->TSSL;
                const QDate from = closing::fieldDate(h->FieldByName(QStringLiteral("SDTF")));
                const QDate to = closing::fieldDate(h->FieldByName(QStringLiteral("SDTT")));
                const int closingDay = h->FieldByName(QStringLiteral("SME"))->AsInteger();
                for (; !TSGoukei->Eof(); TSGoukei->Next()) {
                    const QString code = TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
                    TSMeisai->Close();
                    SMeisai(code, code, from, to, closingDay);
                    TSMeisai->Open();
                    tensouInto(run);
                    if (USeiFrm::TensouCancel == 1)
                        break;
                }
                if (run)
                    run->finish();
                DBGrid2->SetDataSource(SSMeisai);
                GridSet();
                TSMeisai->First();
            }
        } else {
            Tensou();
        }
    } catch (const closing::JournalError &e) {
        Beep();
        ShowError(e.message());
        return;
    }
    if (USeiFrm::TensouCancel != 1) {
        Beep();
        ShowMessage(QStringLiteral("転送終了!"));
    }
}

void TSeiFrm::Tensou()
{
    std::optional<closing::JournalWriter> run;
    tensouInto(run);
    if (run)
        run->finish();
}

// The current totals row's ledger into the run's file (opened by the first customer). Sets
// TensouCancel when the dialog is cancelled; throws JournalError with nothing written.
void TSeiFrm::tensouInto(std::optional<closing::JournalWriter> &run)
{
    TTnsDlg *dlg = TnsDlg;
    const QString code = TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
    closing::JournalPartner partner;
    partner.code = code;
    partner.name = TSGoukei->FieldByName(QStringLiteral("NAM"))->AsString();
    partner.taxClass = TSGoukei->FieldByName(QStringLiteral("ZKB"))->AsInteger();
    partner.invoiceDate = closing::fieldDate(TSGoukei->FieldByName(QStringLiteral("DTE")));

    // Each customer's own sub-account: the billing head's, "0" when it has none.
    dlg->Label2->SetCaption(partner.name);
    QString sub;
    TTable *customers = SelSei->TTOK;
    if (customers->Active() && customers->Locate(QStringLiteral("STCD;TCD"), QVariantList{code, code}))
        sub = customers->FieldByName(QStringLiteral("FS5"))->AsString().trimmed();
    dlg->Edit1->SetText(sub.isEmpty() ? QStringLiteral("0") : sub);
    dlg->LoadSettings();
    dlg->CheckBox1->SetVisible(!CheckBox2->Checked());

    ControlsOff off({TSMeisai});
    if (USeiFrm::TensouSkipDlg != 1 && dlg->ShowModal() != mrOk) {
        USeiFrm::TensouCancel = 1;
        return;
    }
    partner.subAccount = dlg->Edit1->Text().trimmed();
    const QList<QByteArray> lines =
        closing::journalLines(closing::billingJournalSide(), dlg->Style(), partner, ledgerRows(TSMeisai));
    if (!run)
        run.emplace(dlg->Edit3->Text(), dlg->Edit2->Text(),
                    dlg->CheckBox1->Checked() || USeiFrm::TensouSkipDlg == 1);
    run->add(lines);
    if (CheckBox2->Checked())
        USeiFrm::TensouSkipDlg = 1;
}
