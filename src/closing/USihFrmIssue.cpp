// Issuing payment notices: each notice is stored by the issue transaction of
// closing/DocumentIssue.h (history, the paying party's last-notice fields, later notices
// removed, the condition's number and the counter), then printed; and the page's three other
// prints.
#include "closing/USihFrm.h"

#include "closing/DocumentIssue.h"
#include "closing/KeptRow.h"
#include "core/UMenFrm.h"
#include "core/util/DatasetText.h"
#include "core/data/UDatSih.h"
#include "masters/NewMasterDefaults.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "print/UPrtDlg.h"

#include <exception>
#include <functional>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

// Drops the time part of a date-time field, so periods are handled as whole days.
QDate dateOf(const TTable &t, const char *field)
{
    return dateTimeToDate(t.FieldByName(QLatin1String(field))->AsDateTime());
}

// The first document of a run through the dialog, the others at once: whether it was printed.
bool printOne(int layout)
{
    // PrintCount is the position within a run. A caller sets it to 1 before the first document and
    // raises it after each one, so the dialog appears once and documents 2, 3 and so on print
    // silently. A caller that forgets the reset would get no dialog.
    if (USihFrm::PrintCount == 1) {
        if (PrtDlg) {
            PrtDlg->EditHex1->setText(QStringLiteral("1"));
            PrtDlg->EditHex2->setText(QStringLiteral("9999"));
        }
        return printLayout(layout, PrintModeDialog) == PrintResultPrinted;
    }
    return printLayout(layout, PrintModeSilent) == PrintResultPrinted;
}

// Reads the result left by the latest print. Without a MenFrm nothing counts as cancelled, so a
// run then goes on to its last row.
bool printingCancelled()
{
    return MenFrm && MenFrm->PrintResult == PrintResultCancelled;
}

} // namespace

// Reads a number from the first row of TJSA, opening the table if needed. An empty table gives 0,
// to which the layout methods still add their steps.
int TSihFrm::companyNumber(const char *field) const
{
    TTable &company = *DatSih->TJSA;
    if (!company.Active())
        company.Open();
    company.First();
    return company.IsEmpty() ? 0 : company.FieldByName(QLatin1String(field))->AsInteger();
}

// A nonzero number on the current totals row wins outright and gets neither the supplier step nor
// the KSA increment. Otherwise the number is built up: with a company number of 10, button 17 up
// and KSA at 1, the result is 10 + SupplierNoticeLayoutStep + 1.
int TSihFrm::NoticeLayout(bool summary) const
{
    const bool suppliers = !SpeedButton17->Down();
    const int own = TSGoukei->FieldByName(summary ? QStringLiteral("GokFN") : QStringLiteral("SeiFN"))->AsInteger();
    if (own != 0)
        return own;
    int n = companyNumber(summary ? "SihGokFN" : "SihMeiFN") + (suppliers ? masters::SupplierNoticeLayoutStep : 0);
    if (DatSih->TSHL->FieldByName(QStringLiteral("KSA"))->AsInteger() == 1)
        ++n;
    return n;
}

// Same precedence as NoticeLayout, but KSA plays no part: the row's own number, or the company's
// plus the supplier step when button 17 is up.
int TSihFrm::LedgerLayout() const
{
    const int own = TSGoukei->FieldByName(QStringLiteral("MotFN"))->AsInteger();
    return own != 0 ? own : companyNumber("SihMotFN") + (SpeedButton17->Down() ? 0 : masters::SupplierLedgerLayoutStep);
}

// Detaches both payee tables from their master and ties them to the totals source again, so they
// follow the totals row about to be printed.
void TSihFrm::followTotalsRow()
{
    for (TTable *payees : {TGAI, TSIS}) {
        payees->SetMasterSource(nullptr);
        payees->SetMasterSource(SSGoukei);
    }
}

// Leaves the payee table unfiltered, ordered by STCD and on its first row. Nothing here puts the
// earlier filter or index back.
TTable *TSihFrm::issuePayees()
{
    TTable *payees = USihFrm::PayeeTable;
    // The issue writes the last-notice fields onto the paying party's own record.
    payees->SetFiltered(false);
    payees->SetIndexName(QStringLiteral("STCD"));
    payees->First();
    return payees;
}

// Issues the notice of the current totals row. True means it was stored, even if its print was
// cancelled or failed; the print outcome goes only to the tally. False means the issue threw, and
// the error has already been shown.
bool TSihFrm::SHakkou()
{
    TTable &conditions = *DatSih->TSHL;
    TTable *payees = issuePayees();
    closing::IssueRequest request;
    request.from = dateOf(conditions, "SDTF");
    request.to = dateOf(conditions, "SDTT");
    request.issuedOn = conditions.FieldByName(QStringLiteral("DTE"))->AsDateTime();
    const QString code = TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
    closing::IssueResult issued;
    try {
        issued = closing::issueDocument(closing::noticeIssueSide(SpeedButton17->Down()),
                                        {TSGoukei, DatSih->TSIH, payees, &conditions}, request);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    // Unless SHC is 1 the notice is stored and tallied without any print.
    if (conditions.FieldByName(QStringLiteral("SHC"))->AsInteger() != 1) {
        issueTally_.add(code, issued);
        return true;
    }
    followTotalsRow();
    // The grid's data source decides the layout: totals on screen print the summary form,
    // otherwise the statement form.
    issueTally_.add(code, issued, printOne(NoticeLayout(DBGrid2->DataSource() == SSGoukei)));
    return true;
}

// Has three outcomes: no value when printing is switched off, false when the run was cancelled or
// this print did not complete, true when it printed. It raises PrintCount itself, so the next
// document of the run skips the dialog.
std::optional<bool> TSihFrm::printReissued(const QDate &from, const QDate &to)
{
    TTable &c = *DatSih->TSHL;
    if (c.FieldByName(QStringLiteral("SHC"))->AsInteger() != 1)
        return std::nullopt;
    if (printingCancelled()) // a print of this run cancelled: no more paper
        return false;
    TTable &totals = *TSGoukei;
    const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
    bool printed = false;
    totals.DisableControls();
    totals.SetFilter(QStringLiteral("STCD=") + util::filterQuoted(code));
    totals.SetFiltered(true);
    followTotalsRow();
    // The notice prints its period from the conditions: the period issued again, while it prints.
    c.Edit();
    c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(from));
    c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(to));
    guarded([&] { printed = printOne(NoticeLayout(true)); });
    // Cancel instead of Post: the borrowed period is discarded and the conditions keep the run's
    // own dates.
    c.Cancel();
    totals.SetFiltered(false);
    totals.SetFilter(QString());
    totals.Locate(QStringLiteral("STCD"), code);
    totals.EnableControls();
    ++USihFrm::PrintCount;
    return printed;
}

void TSihFrm::SpeedButton13Click()
{
    if (StaleRunRefused() || USihFrm::CalcDone != 1 || USihFrm::LedgerMode == 1)
        return;
    TTable &totals = *TSGoukei;
    if (!totals.Active())
        totals.Open();
    // An empty code means there is no paying party to issue for, so the run ends before any
    // question is asked.
    if (totals.FieldByName(QStringLiteral("STCD"))->AsString().isEmpty())
        return;
    TTable &c = *DatSih->TSHL;
    const QDate from = dateOf(c, "SDTF"), to = dateOf(c, "SDTT");
    const int closingDay = c.FieldByName(QStringLiteral("SME"))->AsInteger();
    const bool statementView = DBGrid2->DataSource() == SSMeisai;
    const bool all = c.FieldByName(QStringLiteral("MRA"))->AsInteger() == 1;
    // An earlier period issued again deletes the later notices of its paying parties: asked first.
    const QString question = closing::laterDocumentsQuestion(
        closing::laterDocuments(closing::noticeIssueSide(SpeedButton17->Down()), *DatSih->TSIH,
                                closing::codesOfRun(totals, QStringLiteral("STCD"), all), from),
        QStringLiteral("支払書"));
    // An empty question means there is nothing to confirm, and the run proceeds directly.
    if (!question.isEmpty() && AskYesNo(question, QString(), true) != mrYes)
        return;
    // Both resets are needed before the first document: the count brings up the dialog, and a
    // cancellation left from an earlier print would otherwise stop this run at once.
    USihFrm::PrintCount = 1;
    if (MenFrm)
        MenFrm->PrintResult = 0;
    issueTally_ = {};
    TSMeisai->DisableControls();
    totals.DisableControls();
    const auto cancelled = printingCancelled;
    // The summary layout prints the totals table filtered to the one row being issued.
    const auto issueFiltered = [&]() {
        // The code is kept because filtering moves the cursor. Locating it afterwards lets the
        // caller's loop continue properly: with rows A, B, C and B just issued, Next must lead to
        // C.
        const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
        totals.SetFilter(QStringLiteral("STCD=") + util::filterQuoted(code));
        totals.SetFiltered(true);
        const bool ok = SHakkou();
        totals.SetFiltered(false);
        totals.SetFilter(QString());
        totals.Locate(QStringLiteral("STCD"), code);
        return ok;
    };
    // The paying parties stored by the run, and the one it stopped on when one could not be.
    QStringList issued;
    QString stoppedOn;
    const auto issueOne = [&](const std::function<bool()> &issue) {
        const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
        if (!issue()) {
            stoppedOn = code;
            return false;
        }
        issued << code;
        return true;
    };
    if (all) {
        for (totals.First(); !totals.Eof(); totals.Next()) {
            if (statementView) {
                const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
                SMeisai(code, code, from, to, closingDay);
                // Cancellation is tested before issuing, so the party whose print was cancelled
                // stays stored and the next one is not written. Such a stop leaves stoppedOn empty
                // and ends through the normal tally message, not the warning.
                if (cancelled() || !issueOne([this] { return SHakkou(); }))
                    break;
            } else {
                if (cancelled() || !issueOne(issueFiltered))
                    break;
            }
            ++USihFrm::PrintCount;
        }
    } else if (statementView) {
        // The statement already on screen is used as it stands; only the run over all parties
        // rebuilds it for each code.
        issueOne([this] { return SHakkou(); });
    } else {
        issueOne(issueFiltered);
    }
    if (!stoppedOn.isEmpty()) {
        // Not a success: what was stored, and where the run stopped.
        const QString stored = issued.isEmpty()
                                   ? QStringLiteral("発行済の支払書はありません。")
                                   : QStringLiteral("%1件の支払書を発行しました（%2～%3）。")
                                         .arg(issued.size())
                                         .arg(issued.first(), issued.last());
        // Both texts go in through one arg call, so a percent sign followed by a digit inside them
        // is not taken for a placeholder.
        ShowWarning(QStringLiteral("支払書発行処理を中断しました！\r%1\r支払先 %2 から後は発行されていません。")
                        .arg(stored, stoppedOn));
    } else {
        // A printed run ends without the end text, but never without naming what it wrote again.
        const bool printed = c.FieldByName(QStringLiteral("SHC"))->AsInteger() == 1;
        const QString word =
            issueTally_.endMessage(printed ? QString() : QStringLiteral("支払書発行処理終了！"), QStringLiteral("支払書"), from, to);
        if (!word.isEmpty())
            ShowMessage(word);
    }
    // Clears a cancellation of this run so that it does not carry over into later prints.
    if (MenFrm)
        MenFrm->PrintResult = 0;
    TSMeisai->EnableControls();
    totals.EnableControls();
}

// Counterpart of the notice button: it works only while LedgerMode is 1, where SpeedButton13Click
// refuses. It prints and stores nothing.
void TSihFrm::SpeedButton14Click()
{
    if (StaleRunRefused() || USihFrm::CalcDone != 1 || USihFrm::LedgerMode != 1)
        return;
    const int layout = LedgerLayout();
    TTable &c = *DatSih->TSHL;
    TTable &totals = *TSGoukei;
    const QDate from = dateOf(c, "SDTF"), to = dateOf(c, "SDTT");
    const int closingDay = c.FieldByName(QStringLiteral("SME"))->AsInteger();
    TSMeisai->DisableControls();
    totals.DisableControls();
    if (c.FieldByName(QStringLiteral("MRA"))->AsInteger() == 1 && DBGrid2->DataSource() == SSMeisai) {
        // Every paying party of the run prints, whatever the print result.
        USihFrm::PrintCount = 1;
        for (totals.First(); !totals.Eof(); totals.Next()) {
            const QString code = totals.FieldByName(QStringLiteral("STCD"))->AsString();
            // The same code as both ends of the range limits the statement to one paying party,
            // and it must be rebuilt before that party's print.
            SMeisai(code, code, from, to, closingDay);
            followTotalsRow();
            printOne(layout);
            ++USihFrm::PrintCount;
        }
    } else {
        // A single print shows the dialog directly and leaves PrintCount alone.
        printLayout(layout, PrintModeDialog);
    }
    TSMeisai->EnableControls();
    totals.EnableControls();
}

// Needs a finished calculation but, unlike the notice and ledger buttons, accepts either ledger
// mode.
void TSihFrm::SpeedButton16Click()
{
    if (StaleRunRefused() || USihFrm::CalcDone != 1)
        return;
    const closing::KeptRow kept(*TSGoukei);
    printLayout(companyNumber("SihIchFN"), PrintModeDialog);
}

void TSihFrm::SpeedButton21Click()
{
    if (StaleRunRefused() || USihFrm::CalcDone != 1)
        return;
    TTable &totals = *TSGoukei;
    const closing::KeptRow kept(totals);
    totals.DisableControls();
    // Rows with zero and rows with no value are both left out: of 500, 0, null and -200, only 500
    // and -200 print. The filter has to stay on until printLayout returns.
    totals.SetFilter(QStringLiteral("(NKG<>0) and (NKG<>Null)"));
    totals.SetFiltered(true);
    printLayout(companyNumber("SihSskFN"), PrintModeDialog);
    totals.SetFiltered(false);
    totals.SetFilter(QString());
    totals.EnableControls();
}
