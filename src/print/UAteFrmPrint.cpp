// The address-label screen: the print button, the courier and label runs over the selected
// sales slips, and the merges over a master that the dialogs start.
#include "print/UAteFrm.h"

#include "core/UMenFrm.h"
#include "core/data/UDatAte.h"
#include "platform/db/UTable.h"
#include "platform/ui/URadioGroup.h"
#include "print/JobRecord.h"
#include "platform/printer/UPrinter.h"
#include "print/PrintCall.h"
#include "print/LabelRowLoop.h"
#include "print/UAteDlg.h"
#include "print/UOkrDlg.h"

#include <vector>

using namespace zev;

namespace {

// Read from TJSA on each call; callers add the carrier or variant, so a stored 40 with carrier 2
// gives form 42.
int formNumber(const char *field)
{
    return DatAte->TJSA->FieldByName(QString::fromUtf8(field))->AsInteger();
}

int intField(db::TDataSet *t, const char *field)
{
    return job::integer(t, QString::fromUtf8(field));
}

// The values are matched by position, so their order here must stay that of the LabelRows members.
LabelRows labelRowsOf(db::TDataSet *jobRecord)
{
    return {intField(jobRecord, "PQT"), intField(jobRecord, "XQT"), intField(jobRecord, "YQT"),
            jobRecord->FieldByName(QStringLiteral("XPT"))->AsFloat()};
}

} // namespace

// Sales slips print straight away through courierRun or labelRun. For a master the job record is
// prepared from the current record and a dialog opens, from which AteSasPrint or OkrSasPrint may
// follow.
void TAteFrm::SpeedButton10Click()
{
    db::TTable *t = UAteFrm::HTable;
    if (!t || !t->Active())
        return;
    // A table that is already filtered keeps its filter; otherwise the selection is switched on
    // first, and a refused filter ends the print.
    if (!t->Filtered() && (RadioGroup2->ItemIndex() > 0 || SalesSlipSource())
        && !SwitchSelectionOn(ate::selectionFilter(Choice())))
        return;
    const int kind = RadioGroup1->ItemIndex();
    if (SalesSlipSource()) {
        if (kind == ate::KindCourier)
            courierRun();
        else if (kind == ate::KindLabel)
            labelRun();
        return;
    }
    if (t->IsEmpty())
        return;
    switch (kind) {
    case ate::KindCourier: {
        const int carrier = RadioGroup3->ItemIndex();
        // Five empty names, the same number that OkrSasPrint collects from HN1 to HN5.
        BinDataSet(formNumber("AteOkrFN") + carrier, carrier, QStringList(5, QString()));
        OkrDlg->Open();
        break;
    }
    case ate::KindLabel:
        // Labels over a master use the form after the stored one: with 10 stored this is 11, while
        // labelRun prints slips on 10. The second argument is 0 for labels, 1 for envelopes and 2
        // for postcards, and AteSasPrint passes BNS in the same place.
        AteDataSet(formNumber("AteLblFN") + 1, 0, 0, 0);
        AteDlg->Open(true);
        break;
    case ate::KindEnvelope:
        AteDataSet(formNumber("AteHutFN"), 1, 0, 0);
        AteDlg->Open(false);
        break;
    case ate::KindPostcard:
        AteDataSet(formNumber("AteHgkFN"), 2, 0, 0);
        AteDlg->Open(false);
        break;
    default:
        break;
    }
}

// ---- marks of the slip runs ---------------------------------------------------------------

void TAteFrm::markPrinted(const QString &field, const QString &value)
{
    // Works on the current record, so the caller must have moved to it first.
    db::TTable *t = UAteFrm::HTable;
    t->Edit();
    t->FieldByName(field)->SetAsString(value);
    t->Post();
}

void TAteFrm::completeMarks(const QString &field)
{
    // Every "T" of the whole table, also those an ended run left, becomes "*".
    db::TTable *t = UAteFrm::HTable;
    // Without the filter the walk also reaches slips outside the selection. Bookmarks are
    // collected first and the marks written afterwards, so no record changes during the walk.
    t->SetFiltered(false);
    t->DisableControls();
    std::vector<db::TBookmark> pending;
    for (t->First(); !t->Eof(); t->Next())
        if (t->FieldByName(field)->AsString() == QLatin1String("T"))
            pending.push_back(t->GetBookmark());
    for (const db::TBookmark &b : pending) {
        t->GotoBookmark(b);
        markPrinted(field, QStringLiteral("*"));
    }
    t->EnableControls();
    // The filter goes back on without a test, because SpeedButton10Click starts the slip runs only
    // with a filter set.
    t->SetFiltered(true);
}

// ---- runs over the selected slips --------------------------------------------------------

void TAteFrm::courierRun()
{
    db::TTable *t = UAteFrm::HTable;
    if (t->IsEmpty())
        return;
    // Taken from the current slip before the loop and kept for the run: 40 stored and TKN 2 give
    // 42. The empty test above ensures there is a slip to read.
    const int formNo = formNumber("AteOkrFN") + intField(t, "TKN");
    const printer::PrintRunScope run;
    int mode = PrintModeDialog;
    for (t->First(); !t->Eof(); t->Next()) {
        UriBinDataSet(formNo, intField(t, "TKN"));
        const int result = printLayout(formNo, mode);
        // The dialog appears for the first slip only; the following ones print silently.
        mode = PrintModeSilent;
        // A cancel leaves before completeMarks, so this run's "T" marks are not turned into "*"
        // here.
        if (result == PrintResultCancelled) {
            endRunOnCancel();
            return;
        }
        // A slip whose result is neither cancelled nor printed gets no mark, and the run goes on
        // to the next one.
        if (result == PrintResultPrinted) {
            markPrinted(QStringLiteral("TKS"), QStringLiteral("T"));
            MenFrm->PrintResult = 0;
        }
    }
    completeMarks(QStringLiteral("TKS"));
}

void TAteFrm::labelRun()
{
    db::TTable *t = UAteFrm::HTable;
    const int formNo = formNumber("AteLblFN");
    const printer::PrintRunScope run;
    // MenFrm is shared by the print code, so values left by an earlier run must not carry over
    // into this one.
    MenFrm->OffsetX = 0;
    MenFrm->OffsetY = 0;
    MenFrm->ContinueJob = 0;
    MenFrm->KeepJobOpen = 0;
    // One cursor serves the whole run, so a slip's labels go on from the position the previous
    // slip reached. Its column counts from 1 and the job record takes it from 0: column 3 is
    // passed as 2.
    LabelSheetCursor cursor;
    const auto markT = [this] { markPrinted(QStringLiteral("LBS"), QStringLiteral("T")); };
    for (t->First(); !t->Eof(); t->Next()) {
        UriLblDataSet(formNo, 0, cursor.column - 1);
        if (!printLabelRows(formNo, labelRowsOf(DatAte->TATE), cursor, markT))
            return;
    }
    endLabelRun();
    completeMarks(QStringLiteral("LBS"));
}

// ---- merges over a master ---------------------------------------------------------------

void TAteFrm::AteSasPrint()
{
    db::TTable *jobTable = DatAte->TATE;
    db::TTable *t = UAteFrm::HTable;
    // Form and kind are read once before the loops, as AteDataSet is called again for each master
    // record.
    const int formNo = intField(jobTable, "FNO");
    const int kind = intField(jobTable, "BNS");
    const printer::PrintRunScope run;
    if (kind == 0) {
        MenFrm->OffsetX = 0;
        MenFrm->OffsetY = 0;
        MenFrm->ContinueJob = 0;
        MenFrm->KeepJobOpen = 0;
        LabelSheetCursor cursor;
        // Silent from the first label on, since the merge is started from a dialog.
        cursor.mode = PrintModeSilent;
        for (t->First(); !t->Eof(); t->Next()) {
            AteDataSet(formNo, 0, cursor.column - 1, 1);
            if (!printLabelRows(formNo, labelRowsOf(jobTable), cursor))
                return;
        }
        endLabelRun();
        return;
    }
    // Kinds other than 0 have no sheet position to carry along: each record is one layout, and a
    // cancel stops the merge.
    for (t->First(); !t->Eof(); t->Next()) {
        AteDataSet(formNo, kind, 0, 0);
        if (printLayout(formNo, PrintModeSilent) == PrintResultCancelled)
            return;
    }
}

void TAteFrm::OkrSasPrint()
{
    db::TTable *jobTable = DatAte->TOKR;
    db::TTable *t = UAteFrm::HTable;
    const int formNo = intField(jobTable, "FNO");
    const int carrier = intField(jobTable, "BNS");
    // Collected before the loop, so each slip gets the goods lines entered in the dialog although
    // BinDataSet runs anew for each record.
    QStringList names;
    for (int n = 1; n <= 5; ++n)
        names << job::text(jobTable, QStringLiteral("HN%1").arg(n));
    const printer::PrintRunScope run;
    for (t->First(); !t->Eof(); t->Next()) {
        BinDataSet(formNo, carrier, names);
        if (printLayout(formNo, PrintModeSilent) == PrintResultCancelled)
            return;
    }
}
