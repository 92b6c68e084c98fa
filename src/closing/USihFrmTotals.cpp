// The notice page's totals run: one row per paying party (and purchase-kind group) of the
// closing day and code range, computed by the closing totals engine with the payments side,
// and the page's period pickers and closing-day rule.
#include "closing/USihFrm.h"

#include "closing/ClosingPeriod.h"
#include "closing/DocumentIssue.h"
#include "closing/InvoiceTotals.h"
#include "core/UMenFrm.h"
#include "core/data/SequenceNumbers.h"
#include "core/data/UDatSih.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Format.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

using namespace zev;
using namespace zev::ui;
using closing::BoundRun;
using db::TTable;

namespace {

// The one condition record behind the page. It is returned by reference, so an Edit, the field
// writes and the Post that follow all act on the same table and its current row.
TTable &conditions() { return *DatSih->TSHL; }

// A null field gives an invalid date, not a day near the zero date. applyClosingDay relies on this
// to tell a record without a period.
QDate conditionDate(const char *field)
{
    const db::TField *f = conditions().FieldByName(QLatin1String(field));
    return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
}

// Writes the field only: the caller must have called Edit on the condition table before and must
// call Post after its last date.
void setConditionDate(const char *field, const QDate &d)
{
    conditions().FieldByName(QLatin1String(field))->SetAsDateTime(dateToDateTime(d));
}

// Digit grouping without decimals: 1234567 becomes "1,234,567". The width of 10 pads shorter
// figures with blanks, which are trimmed for the caption.
QString footer(double v) { return text::Format(QStringLiteral("%10.0n"), v).trimmed(); }

} // namespace

void TSihFrm::DBEdit15Exit()
{
    // Passing through the edit leaves the period as it stands.
    const QString closingDay = conditions().FieldByName(QStringLiteral("SME"))->AsString();
    if (closingDay == closingDayOnEntry_)
        return;
    // Remembered before the period is worked out, so a second exit with the same closing day does
    // not reset dates the clerk has adjusted since.
    closingDayOnEntry_ = closingDay;
    applyClosingDay();
}

// Works out the period from the closing day and the present start, then brings the record, the
// three pickers and the run into line. The statement view calls it too when it switches to the
// ledger, and must check the run again afterwards because the period may have moved under it.
void TSihFrm::applyClosingDay()
{
    TTable &c = conditions();
    // A condition record without a period yet starts from the date its picker shows.
    QDate start = conditionDate("SDTF");
    if (!start.isValid())
        start = DateTimePicker2->date();
    const closing::ClosingPeriod p =
        closing::periodOfClosingDay(c.FieldByName(QStringLiteral("SME"))->AsInteger(), start);
    c.Edit();
    setConditionDate("SDTF", p.from);
    setConditionDate("SDTT", p.to);
    setConditionDate("DTE", p.to);
    c.Post();
    // The pickers are set through shownDates_, so that their exit handlers do not take these dates
    // for a change by the clerk.
    shownDates_.show(DateTimePicker2, p.from);
    shownDates_.show(DateTimePicker3, p.to);
    shownDates_.show(DateTimePicker4, p.to);
    // Comes after the writes, because RunInputs reads the dates back from the record.
    ClearRunIfChanged();
}

// The period pickers act on a date the clerk changed; a look at them writes nothing.
void TSihFrm::DateTimePicker2Exit()
{
    TTable &c = conditions();
    const QDate start = DateTimePicker2->date();
    if (!shownDates_.changed(DateTimePicker2))
        return;
    c.Edit();
    // A new start keeps its own value but replaces the end by the one the closing day gives, and
    // the document date with it. An end entered by hand earlier is lost here.
    const QDate end = closing::periodEndFrom(c.FieldByName(QStringLiteral("SME"))->AsInteger(), start);
    setConditionDate("SDTF", start);
    setConditionDate("SDTT", end);
    setConditionDate("DTE", end);
    shownDates_.show(DateTimePicker2, start);
    shownDates_.show(DateTimePicker3, end);
    shownDates_.show(DateTimePicker4, end);
    c.Post();
    ClearRunIfChanged();
}

// A new end leaves the start alone and takes the document date along; the closing day plays no
// part.
void TSihFrm::DateTimePicker3Exit()
{
    TTable &c = conditions();
    if (!shownDates_.changed(DateTimePicker3))
        return;
    c.Edit();
    setConditionDate("SDTT", DateTimePicker3->date());
    setConditionDate("DTE", DateTimePicker3->date());
    shownDates_.show(DateTimePicker3, DateTimePicker3->date());
    shownDates_.show(DateTimePicker4, DateTimePicker3->date());
    c.Post();
    ClearRunIfChanged();
}

// Changes the document date alone, not the period. The date is still one of the run's inputs, so a
// run made with the former date is dropped.
void TSihFrm::DateTimePicker4Exit()
{
    TTable &c = conditions();
    if (!shownDates_.changed(DateTimePicker4))
        return;
    c.Edit();
    setConditionDate("DTE", DateTimePicker4->date());
    c.Post();
    shownDates_.show(DateTimePicker4, DateTimePicker4->date());
    ClearRunIfChanged();
}

// The fingerprint of a run: bind stores it after a read, and dropIfOutdated compares it with the
// page as it stands. A further condition that affects the totals must be added here, or the old
// rows would stay usable after it changes.
BoundRun::Inputs TSihFrm::RunInputs() const
{
    const TTable &c = conditions();
    BoundRun::Inputs in;
    // The assignment replaces the whole list, so the two button states must be appended after it.
    // With the table closed they are the only inputs.
    if (c.Active())
        in = closing::fieldInputs(c, {"TCDF", "TCDT", "SDTF", "SDTT", "DTE", "SME"});
    in << SpeedButton17->Down() << CheckBox1->Checked();
    return in;
}

// Puts the page back to its state before a read. It does not touch noticeRun_; callers clear or
// drop that first. CalcDone at 0 is what makes the statement and totals buttons return early.
void TSihFrm::clearRun()
{
    USihFrm::CalcDone = 0;
    USihFrm::LedgerMode = 0;
    // The grids let go of their sources before the tables behind them are closed.
    DBGrid2->SetDataSource(nullptr);
    DBGrid3->SetDataSource(nullptr);
    TSMeisai->Close();
    TSGoukei->Close();
    SpeedButton10->SetEnabled(false);
    SpeedButton22->SetVisible(false);
    for (TLabel *l : {Label53, Label54, Label55, Label56})
        l->SetCaption(QStringLiteral("0"));
    Panel12->SetCaption(QStringLiteral("支払書"));
    Panel12->SetColor(clNavy);
}

void TSihFrm::ClearRunIfChanged()
{
    if (noticeRun_.dropIfOutdated(RunInputs()))
        clearRun();
}

// True means the clerk has been warned and the caller must stop. False does not promise that a run
// exists, so callers test CalcDone as well.
bool TSihFrm::StaleRunRefused()
{
    ClearRunIfChanged();
    // The outdated mark outlives the drop just above; that is how the reason for the emptied page
    // can still be told here.
    if (!noticeRun_.outdated())
        return false;
    askForNewRun(noticeRun_);
    return true;
}

void TSihFrm::askForNewRun(const BoundRun &run)
{
    Beep();
    ShowWarning(run.dataChanged() ? QStringLiteral("読込み後に伝票・出金が変わりました。\r読込みをし直して下さい！")
                                  : QStringLiteral("読込み後に条件が変わりました。\r読込みをし直して下さい！"));
}

// For changes to slips or payments, which the comparison of inputs cannot see. Each run is dropped
// only if bound, so a view that was not read stays as it is.
void TSihFrm::dropRunsForData()
{
    if (noticeRun_.bound()) {
        noticeRun_.dropForData();
        clearRun();
    }
    if (payablesList_.bound()) {
        payablesList_.dropForData();
        DBGrid4->SetDataSource(nullptr);
    }
}

void TSihFrm::BitBtn1Click()
{
    TTable &c = conditions();
    // Pending entries are stored first, since everything below reads the record.
    postHeader();
    const QString codeFrom = c.FieldByName(QStringLiteral("TCDF"))->AsString();
    const QString codeTo = c.FieldByName(QStringLiteral("TCDT"))->AsString();
    const int closingDay = c.FieldByName(QStringLiteral("SME"))->AsInteger();
    // The old run goes before the question on previous notices, so a refusal leaves an empty page
    // and no rows of the former conditions.
    noticeRun_.clear();
    clearRun();
    // Never a previous amount in silence that its notice's period no longer gives. The transfer
    // mode's read (cash purchases in, which no notice took) issues nothing and is not asked.
    if (!CheckBox1->Checked()
        && !previousNoticesSettled(noticeRequest(codeFrom, codeTo, conditionDate("SDTF"), conditionDate("SDTT"), closingDay)))
        return;
    Panel21->SetVisible(true);
    // Painted at once, because the read below keeps the event loop from doing it.
    Panel21->repaint();
    SpeedButton10->SetEnabled(false);
    // Set ahead of the read and taken back in two cases: when the read throws, and when it yields
    // no paying party.
    USihFrm::CalcDone = 1;
    USihFrm::LedgerMode = 0;
    TSGoukei->DisableControls();
    Table1->Close();
    TSGoukei->Close();
    try {
        SGoukei(codeFrom, codeTo, conditionDate("SDTF"), conditionDate("SDTT"), closingDay);
    } catch (...) {
        // A failed run leaves nothing to issue or print, and the page as it was before.
        USihFrm::CalcDone = 0;
        TSGoukei->EnableControls();
        Panel21->SetVisible(false);
        throw;
    }
    DBGrid2->SetDataSource(SSGoukei);
    DBGrid3->SetDataSource(SSGoukei);
    SpeedButton22->SetVisible(false);
    GridSet();
    TSGoukei->First();
    // An empty party code on the first row means that the read found nobody.
    if (TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString().isEmpty())
        USihFrm::CalcDone = 0;
    // Bound only now, with the inputs the rows were made from. An empty result is not bound, so
    // there is no run that could become outdated.
    if (USihFrm::CalcDone == 1)
        noticeRun_.bind(RunInputs());
    else
        noticeRun_.clear();
    DBGrid2->SetFocus();
    TSGoukei->EnableControls();
    Panel21->SetVisible(false);
}

// Used by both the check of previous notices and the read itself, so that the two work on the same
// parties, closing day and cash setting.
closing::TotalsRequest TSihFrm::noticeRequest(const QString &codeFrom, const QString &codeTo, const QDate &periodFrom,
                                              const QDate &periodTo, int closingDay) const
{
    closing::TotalsRequest request;
    request.codeFrom = codeFrom;
    request.codeTo = codeTo;
    request.from = periodFrom;
    request.to = periodTo;
    request.closingDay = closingDay;
    request.includeCash = CheckBox1->Checked();
    request.listWithoutSlips =
        ini::IniFile(QStringLiteral("Q7SihFrm.ini")).ReadInteger(USihFrm::FormSection, QStringLiteral("SKRead"), 0);
    return request;
}

closing::InvoiceRunOptions TSihFrm::noticeOptions() const
{
    closing::InvoiceRunOptions options;
    // Proposals continue from the higher of the counter and the condition's last number;
    // the issue draws the numbers it stores.
    options.lastNumber = std::max<double>(double(lastDocumentNumber(QStringLiteral("支払通知No."))),
                                          conditions().FieldByName(QStringLiteral("SNO"))->AsFloat());
    options.invoiceDate = conditionDate("DTE");
    options.keepZero = true;
    return options;
}

// Hands the check two callbacks, one to ask and one to issue again. Both can set declined, which
// tells a refusal by the clerk, answered with the message below, from a failed reissue, which has
// already shown its own error.
bool TSihFrm::previousNoticesSettled(const closing::TotalsRequest &request)
{
    bool declined = false;
    const bool settled = closing::previousDocumentsSettled(
        closing::paymentSide(SpeedButton17->Down()), request, conditions().SessionName(),
        {QStringLiteral("支払書"), QStringLiteral("出金")},
        [&](const QString &question) {
            Beep();
            declined = AskYesNo(question) != mrYes;
            return !declined;
        },
        [&](const closing::TotalsRequest &period, const std::vector<closing::ChangedDocument> &changed) {
            return reissueNotices(period, changed, declined);
        });
    if (declined)
        ShowMessage(QStringLiteral("前回の支払書を発行し直さないと、前回支払額が伝票・出金と合いません。\r"
                                   "読込みませんでした。"));
    return settled;
}

// Reads the earlier period anew into TSGoukei and issues the changed notices from those rows. The
// rows are only a stopover: the clerk's own read fills the table again once this has returned
// true.
bool TSihFrm::reissueNotices(const closing::TotalsRequest &period, const std::vector<closing::ChangedDocument> &changed,
                             bool &declined)
{
    const bool outsourcers = SpeedButton17->Down();
    const closing::IssueSide issueSide = closing::noticeIssueSide(outsourcers);
    QStringList codes;
    for (const closing::ChangedDocument &d : changed)
        codes << d.code;
    // Issued again, the period deletes its paying parties' later notices: asked first.
    const QString later = closing::laterDocumentsQuestion(
        closing::laterDocuments(issueSide, *DatSih->TSIH, codes, period.from), QStringLiteral("支払書"));
    if (!later.isEmpty() && AskYesNo(later, QString(), true) != mrYes) {
        declined = true;
        return false;
    }
    // Every paying party of the range gets its row, also one whose period now holds nothing.
    closing::TotalsRequest read = period;
    read.listWithoutSlips = 2;
    closing::InvoiceRunOptions options = noticeOptions();
    // The date of the first changed notice replaces the condition's document date, so the reissue
    // keeps its earlier day. The list must not be empty.
    options.invoiceDate = changed.front().issuedOn;
    closing::runInvoiceTotals(closing::paymentSide(outsourcers), read, options, conditions().SessionName(), *Table1,
                              nullptr, *TSGoukei);
    Table1->Close();
    // Said before the read goes on, or why it does not. Written again, a notice is printed again
    // as 印刷する says, so that the payee's paper holds what the history holds.
    USihFrm::PrintCount = 1;
    if (MenFrm)
        MenFrm->PrintResult = 0;
    const closing::ReissueOutcome outcome =
        closing::reissueDocuments(issueSide, {TSGoukei, DatSih->TSIH, issuePayees(), &conditions()}, changed, period.from,
                                  period.to, QStringLiteral("支払書"), [&] { return printReissued(period.from, period.to); });
    if (MenFrm)
        MenFrm->PrintResult = 0;
    if (!outcome.done)
        ShowError(outcome.word);
    else if (!outcome.word.isEmpty())
        ShowMessage(outcome.word);
    return outcome.done;
}

// Computes the rows into TSGoukei and the four footer sums in one pass. Exceptions pass through to
// BitBtn1Click, which restores the page.
void TSihFrm::SGoukei(const QString &codeFrom, const QString &codeTo, const QDate &periodFrom, const QDate &periodTo,
                      int closingDay)
{
    const bool outsourcers = SpeedButton17->Down();
    const closing::TotalsRequest request = noticeRequest(codeFrom, codeTo, periodFrom, periodTo, closingDay);
    const closing::InvoiceRunOptions options = noticeOptions();
    const closing::FooterTotals foot =
        closing::runInvoiceTotals(closing::paymentSide(outsourcers), request, options,
                                  conditions().SessionName(), *Table1, nullptr, *TSGoukei);
    TGAI->Open();
    TSIS->Open();
    Label53->SetCaption(footer(foot.sales));
    Label54->SetCaption(footer(foot.tax));
    Label55->SetCaption(footer(foot.periodTotal));
    Label56->SetCaption(footer(foot.invoiced));
    // Repainted at once, as the page is still busy with the read.
    for (TLabel *l : {Label53, Label54, Label55, Label56})
        l->repaint();
    Table1->Close();
}
