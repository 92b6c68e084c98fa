// Invoice totals of the billing window: by closing day on the invoice page, per site on the
// site-invoice page.
#include "closing/USeiFrm.h"

#include "closing/DocumentIssue.h"
#include "closing/InvoiceTotals.h"
#include "closing/USelSei.h"
#include "core/UMenFrm.h"
#include "core/data/SequenceNumbers.h"
#include "core/data/UDatSei.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Format.h"
#include "platform/ui/Messages.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"

#include <algorithm>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

// deliveryContract compares both type numbers of the menu form with this value.
constexpr int kDeliveryContractVariant = 3;

// True when either of the menu's two type numbers matches. With no menu form it is false, so the
// flag stays off in both requests and in the site options.
bool deliveryContract()
{
    return MenFrm && (MenFrm->TypeNo1 == kDeliveryContractVariant || MenFrm->TypeNo2 == kDeliveryContractVariant);
}

QString sessionOf(const TTable *t)
{
    return t->SessionName();
}

// The Delphi-style format drops the decimals, groups the thousands and pads on the left to ten
// characters: 1234567 becomes 1,234,567 after one space.
QString amountText(double v)
{
    return text::Format(QStringLiteral("%10.0n"), v);
}

} // namespace

// An empty list returns before the beep, so the callers pass their result on without a check.
// Otherwise all the codes go into one message, however many there are.
void TSeiFrm::warnCodesWithoutHead(const QStringList &codes)
{
    if (codes.isEmpty())
        return;
    ui::Beep();
    ui::ShowWarning(QStringLiteral("請求先が登録されていない請求先ｺｰﾄﾞ: ") + codes.join(QStringLiteral(", ")));
}

// Joins the caller's range with what the form and the settings say at this moment. A check box or
// setting changed afterwards does not reach a request that is already built.
closing::TotalsRequest TSeiFrm::invoiceRequest(const QString &codeFrom, const QString &codeTo, const QDate &from,
                                               const QDate &to, const QString &staffFrom, const QString &staffTo,
                                               int closingDay) const
{
    closing::TotalsRequest req;
    req.codeFrom = codeFrom;
    req.codeTo = codeTo;
    req.from = from;
    req.to = to;
    req.staffFrom = staffFrom;
    req.staffTo = staffTo;
    req.closingDay = closingDay;
    // Either source switches this on, so clearing the box does not overrule the setting. The file
    // is read only while the box is unticked.
    req.includeCash = CheckBox1->Checked() || ini::IniFile(QStringLiteral("Q7SeiFrm.ini"))
                                                  .ReadBool(USeiFrm::FormSection, QStringLiteral("現金表示"), false);
    // Without the setting the value is 0. reissueInvoices replaces it with 2 in its own copy.
    req.listWithoutSlips = settingInt(QStringLiteral("SKRead"), 0);
    req.deliveryContract = deliveryContract();
    return req;
}

// Collects the numbering and display choices of an invoice run from the condition row TSSL and the
// check boxes. It only reads, so reissueInvoices can take the result and change single options for
// its own run.
closing::InvoiceRunOptions TSeiFrm::invoiceOptions() const
{
    TTable *conditions = DatSei->TSSL;
    closing::InvoiceRunOptions options;
    // The larger of the two numbers counts, so the row can raise the starting point but not pull
    // it below the stored number: SNO 100 with 135 stored gives 135, SNO 200 gives 200.
    options.lastNumber = std::max(conditions->FieldByName(QStringLiteral("SNO"))->AsFloat(),
                                  double(lastDocumentNumber(QStringLiteral("請求書No."))));
    // An empty DTE becomes a null QDate instead of being converted like a real date.
    const db::TField *issued = conditions->FieldByName(QStringLiteral("DTE"));
    options.invoiceDate = issued->IsNull() ? QDate() : dateTimeToDate(issued->AsDateTime());
    options.keepZero = CheckBox7->Checked();
    // Visibility is tested too, so a tick left in a hidden box has no effect.
    options.normaliseSites = CheckBox5->Visible() && CheckBox5->Checked();
    return options;
}

// Fills TSGoukei for the range and stores the footer sums in the condition row TSSL. Request and
// options are taken before any table is touched, and the warning about unknown codes comes last,
// when the sums are already posted.
void TSeiFrm::SGoukei(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to,
                      const QString &staffFrom, const QString &staffTo, int closingDay)
{
    TTable *conditions = DatSei->TSSL;
    const closing::TotalsRequest req = invoiceRequest(codeFrom, codeTo, from, to, staffFrom, staffTo, closingDay);
    const closing::InvoiceRunOptions options = invoiceOptions();

    const closing::TotalsSide side = closing::invoiceSide();
    // The run gets this session name beside the tables, so all three are put on the same session
    // before it starts.
    const QString session = sessionOf(conditions);
    for (TTable *t : {Table1, Table1a, TSGoukei})
        t->SetSessionName(session);
    const closing::FooterTotals foot =
        closing::runInvoiceTotals(side, req, options, session, *Table1, Table1a, *TSGoukei);
    // This works on Table1 as the run left it, so it has to stand before the Close calls.
    const QStringList missing = closing::codesWithoutHead(side, req, session, *Table1);
    Table1->Close();
    Table1a->Close();

    // All seven sums go in under one Edit and Post, so the row is not stored with a mix of old and
    // new figures.
    conditions->Edit();
    conditions->FieldByName(QStringLiteral("SZSK"))->SetAsFloat(foot.previous);
    conditions->FieldByName(QStringLiteral("SNKG"))->SetAsFloat(foot.receipts);
    conditions->FieldByName(QStringLiteral("SKKZ"))->SetAsFloat(foot.carried);
    conditions->FieldByName(QStringLiteral("SDUG"))->SetAsFloat(foot.sales);
    conditions->FieldByName(QStringLiteral("SSZG"))->SetAsFloat(foot.tax);
    conditions->FieldByName(QStringLiteral("SSKG"))->SetAsFloat(foot.periodTotal);
    conditions->FieldByName(QStringLiteral("SKSK"))->SetAsFloat(foot.invoiced);
    conditions->Post();
    TTOK->SetSessionName(session);
    if (!TTOK->Active())
        TTOK->Open();
    warnCodesWithoutHead(missing);
}

// Leaves the decision to previousDocumentsSettled, which gets two callbacks: one asks the clerk,
// the other issues the changed documents again. False means that the read must not go on, as
// BitBtn4Click shows. The flag site picks the side, the session and the wording together.
bool TSeiFrm::previousInvoicesSettled(const closing::TotalsRequest &request, bool site)
{
    // Tells a refusal by the clerk from a reissue that failed. Both can stop the read, but only
    // the refusal gets the message below; a failure has already shown its own error in
    // reissueInvoices.
    bool declined = false;
    const QString document = site ? QStringLiteral("工事請求書") : QStringLiteral("請求書");
    const bool settled = closing::previousDocumentsSettled(
        site ? closing::siteSide() : closing::invoiceSide(), request, sessionOf(site ? DatSei->TKSSL : DatSei->TSSL),
        {document, QStringLiteral("入金")},
        [&](const QString &question) {
            ui::Beep();
            // Any answer other than Yes counts as a refusal.
            declined = ui::AskYesNo(question) != mrYes;
            return !declined;
        },
        [&](const closing::TotalsRequest &period, const std::vector<closing::ChangedDocument> &changed) {
            // The flag goes along because the clerk can still refuse inside, at the question about
            // later invoices.
            return reissueInvoices(period, changed, declined, site);
        });
    if (declined)
        ui::ShowMessage(QStringLiteral("前回の%1を発行し直さないと、前回請求額が伝票・入金と合いません。\r"
                                       "読込みませんでした。")
                            .arg(document));
    return settled;
}

// Computes the old period again into the totals work table and has reissueDocuments write the
// documents from it. True only if that call reports success; declined is set only when the clerk
// says no. The list of changed documents must not be empty, because its first entry supplies the
// invoice date.
bool TSeiFrm::reissueInvoices(const closing::TotalsRequest &period, const std::vector<closing::ChangedDocument> &changed,
                              bool &declined, bool site)
{
    // The tables, the wording and the issue side all follow the same flag. A new choice must do so
    // too, or site rows would be paired with the invoice history.
    TTable *conditions = site ? DatSei->TKSSL : DatSei->TSSL;
    TTable *totals = site ? TKGoukei : TSGoukei;
    const QString document = site ? QStringLiteral("工事請求書") : QStringLiteral("請求書");
    const closing::IssueSide issueSide = site ? closing::siteIssueSide() : closing::invoiceIssueSide();
    TTable *history = site ? DatSei->TKSEI : DatSei->TSEI;
    QStringList codes;
    for (const closing::ChangedDocument &d : changed)
        codes << d.code;
    // Issued again, the period deletes its customers' later invoices: asked first.
    const QString later = closing::laterDocumentsQuestion(closing::laterDocuments(issueSide, *history, codes, period.from),
                                                          document);
    // An empty question means there is nothing to ask. A refusal leaves here before any work table
    // is filled.
    if (!later.isEmpty() && ui::AskYesNo(later, QString(), true) != mrYes) {
        declined = true;
        return false;
    }
    // Every customer (site) of the range gets its row, also one whose period now holds nothing.
    closing::TotalsRequest read = period;
    // Replaces the SKRead setting for this run only; the caller's period stays as it is and is
    // used again below.
    read.listWithoutSlips = 2;
    closing::InvoiceRunOptions options = site ? siteOptions() : invoiceOptions();
    // invoiceOptions takes this from a check box. Here it is forced, so that a customer whose
    // amount has become zero keeps a row to be written.
    options.keepZero = true;
    // The reissue carries the issue date of the first changed document, not the DTE now standing
    // in the condition row.
    options.invoiceDate = changed.front().issuedOn;
    const QString session = sessionOf(conditions);
    TTable *headers = site ? KTable1 : Table1;
    TTable *lines = site ? nullptr : Table1a; // the site read copies no lines
    for (TTable *t : {headers, lines, totals})
        if (t)
            t->SetSessionName(session);
    // The returned footer sums are not used; what counts are the rows in totals, which
    // reissueDocuments receives next.
    closing::runInvoiceTotals(site ? closing::siteSide() : closing::invoiceSide(), read, options, session, *headers, lines,
                              *totals);
    headers->Close();
    if (lines)
        lines->Close();
    // Said before the read goes on, or why it does not. Written again, an invoice is printed
    // again as 印刷する says, so that the customer's paper holds what the history holds.
    USeiFrm::PrintCount = 1;
    // Cleared before the reissue and again after it, so that neither an earlier print result nor
    // the one of this reissue is taken for another print.
    if (MenFrm)
        MenFrm->PrintResult = 0;
    // Printing is handed over as a callback, so reissueDocuments decides whether and when it
    // happens.
    const closing::ReissueOutcome outcome =
        closing::reissueDocuments(issueSide, {totals, history, issuePartners(site), conditions}, changed, period.from,
                                  period.to, document, [&] { return printReissued(site, period.from, period.to); });
    if (MenFrm)
        MenFrm->PrintResult = 0;
    // The same text is an error when the reissue failed and a notice when it succeeded; a success
    // without text shows nothing.
    if (!outcome.done)
        ui::ShowError(outcome.word);
    else if (!outcome.word.isEmpty())
        ui::ShowMessage(outcome.word);
    return outcome.done;
}

// Staff range, closing day and the cash flag are not set here and keep the defaults of the request
// type.
closing::TotalsRequest TSeiFrm::siteRequest(const QString &codeFrom, const QString &codeTo, const QDate &from,
                                            const QDate &to) const
{
    closing::TotalsRequest req;
    req.codeFrom = codeFrom;
    req.codeTo = codeTo;
    req.from = from;
    req.to = to;
    req.listWithoutSlips = settingInt(QStringLiteral("SKRead"), 0);
    req.deliveryContract = deliveryContract();
    return req;
}

// Follows invoiceOptions, but reads TKSSL and the number series of the site invoices. Rows with
// zero are kept whatever the check boxes say, and customer names follow the delivery contract
// flag.
closing::InvoiceRunOptions TSeiFrm::siteOptions() const
{
    TTable *conditions = DatSei->TKSSL;
    closing::InvoiceRunOptions options;
    options.lastNumber = std::max(conditions->FieldByName(QStringLiteral("SNO"))->AsFloat(),
                                  double(lastDocumentNumber(QStringLiteral("工事請求書No."))));
    const db::TField *issued = conditions->FieldByName(QStringLiteral("DTE"));
    options.invoiceDate = issued->IsNull() ? QDate() : dateTimeToDate(issued->AsDateTime());
    options.keepZero = true;
    options.customerNames = deliveryContract();
    return options;
}

// The site counterpart of SGoukei. It passes no line table, and its sums go to four labels instead
// of the condition row.
void TSeiFrm::KGoukei(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    TTable *conditions = DatSei->TKSSL;
    const closing::TotalsRequest req = siteRequest(codeFrom, codeTo, from, to);
    const closing::InvoiceRunOptions options = siteOptions();

    const closing::TotalsSide side = closing::siteSide();
    const QString session = sessionOf(conditions);
    for (TTable *t : {KTable1, TKGoukei})
        t->SetSessionName(session);
    const closing::FooterTotals foot = closing::runInvoiceTotals(side, req, options, session, *KTable1, nullptr, *TKGoukei);
    const QStringList missing = closing::codesWithoutHead(side, req, session, *KTable1);
    KTable1->Close();

    Label71->SetCaption(amountText(foot.sales));
    Label72->SetCaption(amountText(foot.tax));
    Label73->SetCaption(amountText(foot.periodTotal));
    Label74->SetCaption(amountText(foot.invoiced));
    // repaint draws at once, so the new sums are visible before a warning box can hold up the
    // window.
    for (TLabel *l : {Label71, Label72, Label73, Label74})
        l->repaint();
    warnCodesWithoutHead(missing);
}

// Reads the site invoices: checks the previous ones, runs KGoukei behind the wait panel, then
// binds the grids to the result. Leaving at the check keeps the old read cleared.
void TSeiFrm::BitBtn4Click()
{
    TTable *h = DatSei->TKSSL;
    // Taken before the run, so that bindRead gets the inputs as they stood when the read began.
    const closing::BoundRun::Inputs inputs = readInputs(true);
    siteRead_.clear();
    clearReadShown(true);
    const auto date = [h](const char *f) {
        const db::TField *d = h->FieldByName(QLatin1String(f));
        return d->IsNull() ? QDate() : dateTimeToDate(d->AsDateTime());
    };
    const QString codeFrom = h->FieldByName(QStringLiteral("TCDF"))->AsString();
    const QString codeTo = h->FieldByName(QStringLiteral("TCDT"))->AsString();
    // Never a previous amount in silence that its site invoice's period no longer gives.
    if (!previousInvoicesSettled(siteRequest(codeFrom, codeTo, date("SDTF"), date("SDTT")), true))
        return;
    SpeedButton10->SetEnabled(false);
    USeiFrm::CalcDone = 1;
    USeiFrm::LedgerMode = 0;
    // Each DisableControls needs its EnableControls, so the catch block repeats the call before
    // passing the exception on.
    TKGoukei->DisableControls();
    KTable1->Close();
    TKGoukei->Close();
    try {
        runWithWaitPanel(Panel24, [&] { KGoukei(codeFrom, codeTo, date("SDTF"), date("SDTT")); });
    } catch (...) {
        // The flag was set before the run, so a failure has to take it back.
        USeiFrm::CalcDone = 0;
        TKGoukei->EnableControls();
        throw;
    }
    DBGrid8->SetDataSource(SKGoukei);
    DBGrid7->SetDataSource(SKGoukei);
    SpeedButton18->Hide();
    GridSet();
    TKGoukei->First();
    // A run without rows, or with no NCD in its first row, counts as not done, and bindRead is
    // told so.
    if (TKGoukei->IsEmpty() || TKGoukei->FieldByName(QStringLiteral("NCD"))->IsNull())
        USeiFrm::CalcDone = 0;
    bindRead(true, inputs, USeiFrm::CalcDone == 1);
    if (DBGrid8->CanFocus())
        DBGrid8->SetFocus();
    TKGoukei->EnableControls();
}

// Lets the clerk pick a code from TNHN and writes it to the end of the range whose field has the
// focus, or to TCDF when neither has it.
void TSeiFrm::SpeedButton30Click()
{
    TTable *h = USeiFrm::HTable;
    if (!SelSei || !h)
        return;
    // The tag is 2 only during the modal run; it is reset before the result is looked at, so a
    // cancel resets it too.
    SelSei->SetTag(2);
    TTable *t = SelSei->TNHN;
    t->SetIndexName(QStringLiteral("STCD"));
    SelSei->Configure(SelSei->SNHN, {{QStringLiteral("ｺｰﾄﾞ"), 70, QStringLiteral("STCD")},
                                     {QStringLiteral("名称"), 300, QStringLiteral("NAM")}});
    QString target = QStringLiteral("TCDF");
    QString search;
    if (DBEdit38->Focused()) {
        search = DBEdit38->Text();
    } else if (DBEdit39->Focused()) {
        search = DBEdit39->Text();
        target = QStringLiteral("TCDT");
    }
    if (!DBEdit38->Text().isEmpty())
        t->Locate(QStringLiteral("STCD"), search);
    else
        t->First();
    const bool ok = SelSei->ShowModal() == mrOk;
    SelSei->SetTag(0);
    if (!ok)
        return;
    h->Edit();
    // After OK the table still stands on the chosen record, so the code is read from there.
    h->FieldByName(target)->SetAsString(t->FieldByName(QStringLiteral("STCD"))->AsString());
    h->Post();
}
