// Issuing invoices on the invoice page and the site page, and the pages' prints: the ledger
// (one customer or all in a run), the invoice list and the receipt list. Both pages run the
// same steps; `Page` says which tables, grid, history and layout numbers a page uses.
#include "closing/USeiFrm.h"

#include "closing/DocumentIssue.h"
#include "closing/KeptRow.h"
#include "closing/USelSei.h"
#include "core/UMenFrm.h"
#include "core/data/UDatSei.h"
#include "core/util/DatasetText.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintCall.h"
#include "print/UPrtDlg.h"

#include <exception>
#include <functional>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

QDate dateOf(const TTable &t, const char *field)
{
    const db::TField *f = t.FieldByName(QLatin1String(field));
    return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
}

int companyNumber(const char *field)
{
    TTable &company = *DatSei->TJSA;
    if (!company.Active())
        company.Open();
    company.First();
    return company.IsEmpty() ? 0 : company.FieldByName(QLatin1String(field))->AsInteger();
}

int flag(const TTable &conditions, const char *field)
{
    return conditions.FieldByName(QLatin1String(field))->AsInteger();
}

bool cancelled()
{
    return MenFrm && MenFrm->PrintResult == PrintResultCancelled;
}

// The first document of a run through the dialog on the page range `lastPage`, the others at
// once. Whether it was printed.
bool printInRun(int layout, const QString &lastPage)
{
    if (USeiFrm::PrintCount == 1) {
        if (PrtDlg) {
            PrtDlg->EditHex1->setText(QStringLiteral("1"));
            PrtDlg->EditHex2->setText(lastPage);
        }
        return printLayout(layout, PrintModeDialog) == PrintResultPrinted;
    }
    return printLayout(layout, PrintModeSilent) == PrintResultPrinted;
}

// The layout of an invoice issued: the totals row's own or the company's, the one without the
// balance carried over when the conditions say so.
int invoiceLayout(const TTable &conditions, const TTable &totals, bool summary, const char *companyField)
{
    int layout = totals.FieldByName(summary ? QStringLiteral("GokFN") : QStringLiteral("SeiFN"))->AsInteger();
    if (layout == 0)
        layout = companyNumber(companyField);
    if (flag(conditions, "KSA") == 1)
        ++layout;
    return layout;
}

// Stops the controls of the tables following it while a run rebuilds and prints.
class ControlsHeld {
public:
    explicit ControlsHeld(std::initializer_list<TTable *> tables) : tables_(tables)
    {
        for (TTable *t : tables_)
            t->DisableControls();
    }
    ~ControlsHeld()
    {
        for (TTable *t : tables_)
            t->EnableControls();
    }

private:
    std::vector<TTable *> tables_;
};

} // namespace

// What the invoice page and the site page each use.
struct TSeiFrm::InvoicePage {
    bool site = false;
    TTable *conditions = nullptr, *totals = nullptr, *statement = nullptr;
    db::TDataSource *totalsSource = nullptr, *statementSource = nullptr;
    TDBGrid *grid = nullptr;
    QString code;                   // "STCD", "NCD"
    const char *summaryNo, *detailNo, *ledgerNo, *listNo, *receiptListNo; // company layout fields
};

TSeiFrm::InvoicePage TSeiFrm::invoicePage() const
{
    return {false, DatSei->TSSL, TSGoukei, TSMeisai, SSGoukei, SSMeisai, DBGrid2, QStringLiteral("STCD"),
            "SeiGokFN", "SeiMeiFN", "SeiMotFN", "SeiIchFN", "SeiSnkFN"};
}

TSeiFrm::InvoicePage TSeiFrm::sitePage() const
{
    return {true, DatSei->TKSSL, TKGoukei, TKMeisai, SKGoukei, SKMeisai, DBGrid8, QStringLiteral("NCD"),
            "KSeiGokFN", "KSeiMeiFN", "KSeiMotFN", "KSeiIchFN", "KSeiSnkFN"};
}

void TSeiFrm::rebuildStatement(const InvoicePage &page, const QString &code)
{
    const TTable &c = *page.conditions;
    if (page.site)
        KMeisai(code, code, dateOf(c, "SDTF"), dateOf(c, "SDTT"));
    else
        SMeisai(code, code, dateOf(c, "SDTF"), dateOf(c, "SDTT"), c.FieldByName(QStringLiteral("SME"))->AsInteger());
}

TTable *TSeiFrm::issuePartners(bool site)
{
    TTable *partners = SelSei ? (site ? SelSei->TNHN : SelSei->TTOK) : nullptr;
    if (partners) {
        partners->SetFiltered(false);
        // Customers in the order of their billing code, sites in the order of their code.
        partners->SetIndexName(site ? QStringLiteral("COD") : QStringLiteral("STCD"));
        if (!partners->Active())
            partners->Open();
        partners->First();
    }
    return partners;
}

bool TSeiFrm::issueCurrent(const InvoicePage &page)
{
    TTable &c = *page.conditions;
    TTable *partners = issuePartners(page.site);
    closing::IssueRequest request;
    request.from = dateOf(c, "SDTF");
    request.to = dateOf(c, "SDTT");
    request.issuedOn = c.FieldByName(QStringLiteral("DTE"))->AsDateTime();
    const QString code = page.totals->FieldByName(page.code)->AsString();
    closing::IssueResult issued;
    try {
        issued = closing::issueDocument(page.site ? closing::siteIssueSide() : closing::invoiceIssueSide(),
                                        {page.totals, page.site ? DatSei->TKSEI : DatSei->TSEI, partners, &c}, request);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    if (flag(c, "SHC") != 1) {
        issueTally_.add(code, issued);
        return true;
    }
    // Printing follows the commit: a cancelled print leaves the invoice issued.
    const bool summary = page.grid->DataSource() == page.totalsSource;
    const bool pagesKnown = !page.site && USeiFrm::PrintPages >= 1;
    issueTally_.add(code, issued,
                    printInRun(invoiceLayout(c, *page.totals, summary, summary ? page.summaryNo : page.detailNo),
                               pagesKnown ? QString::number(USeiFrm::PrintPages) : QStringLiteral("9999")));
    return true;
}

std::optional<bool> TSeiFrm::printReissued(bool site, const QDate &from, const QDate &to)
{
    const InvoicePage page = site ? sitePage() : invoicePage();
    TTable &c = *page.conditions;
    if (flag(c, "SHC") != 1)
        return std::nullopt;
    if (cancelled()) // a print of this run cancelled: no more paper
        return false;
    TTable &totals = *page.totals;
    const QString code = totals.FieldByName(page.code)->AsString();
    bool printed = false;
    {
        ControlsHeld held{&totals};
        totals.SetFilter(page.code + QLatin1Char('=') + util::filterQuoted(code));
        totals.SetFiltered(true);
        bindLookups(page);
        // The invoice prints its period from the conditions: the period issued again, while it prints.
        c.Edit();
        c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(from));
        c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(to));
        guarded([&] { printed = printInRun(invoiceLayout(c, totals, true, page.summaryNo), QStringLiteral("9999")); });
        c.Cancel();
        totals.SetFiltered(false);
        totals.SetFilter(QString());
        totals.Locate(page.code, code);
    }
    ++USeiFrm::PrintCount;
    return printed;
}

bool TSeiFrm::SHakkou()
{
    return issueCurrent(invoicePage());
}

bool TSeiFrm::KHakkou()
{
    return issueCurrent(sitePage());
}

// The layouts name the customer (and on the site page the site) of the current totals row; the
// lookups are bound again because a table whose controls are held does not move its details.
void TSeiFrm::bindLookups(const InvoicePage &page)
{
    const auto bind = [](TTable *t, db::TDataSource *source, const char *field) {
        t->Close();
        t->SetMasterSource(source);
        t->SetMasterFields(QLatin1String(field));
        t->Open();
    };
    bind(TTOK, page.totalsSource, "STCD");
    if (page.site) {
        try {
            bind(TNHN, page.totalsSource, "NCD");
        } catch (const std::exception &) {
            // A site lookup that cannot open leaves the layouts without the site's fields.
        }
    }
}

void TSeiFrm::issueRun(const InvoicePage &page)
{
    TTable &totals = *page.totals;
    // Issued only as read: a read of other conditions than those shown asks for a new one.
    if (USeiFrm::LedgerMode == 1 || !readUsable(page.site, true))
        return;
    if (!totals.Active())
        totals.Open();
    if (totals.FieldByName(page.code)->AsString().isEmpty())
        return;
    const TTable &c = *page.conditions;
    // An earlier period issued again deletes the later invoices of its customers: asked first.
    const QString question = closing::laterDocumentsQuestion(
        closing::laterDocuments(page.site ? closing::siteIssueSide() : closing::invoiceIssueSide(),
                                *(page.site ? DatSei->TKSEI : DatSei->TSEI),
                                closing::codesOfRun(totals, page.code, flag(c, "MRA") == 1), dateOf(c, "SDTF")),
        page.site ? QStringLiteral("工事請求書") : QStringLiteral("請求書"));
    if (!question.isEmpty() && AskYesNo(question, QString(), true) != mrYes)
        return;
    USeiFrm::PrintCount = 1;
    if (MenFrm)
        MenFrm->PrintResult = 0;
    issueTally_ = {};
    const bool statementView = page.grid->DataSource() == page.statementSource;
    // The summary layouts print the totals table narrowed to the one row being issued, with
    // the lookup following it.
    const auto issueNarrowed = [&]() {
        const QString code = totals.FieldByName(page.code)->AsString();
        totals.SetFilter(page.code + QLatin1Char('=') + util::filterQuoted(code));
        totals.SetFiltered(true);
        const bool ok = issueCurrent(page);
        totals.SetFiltered(false);
        totals.SetFilter(QString());
        totals.Locate(page.code, code);
        return ok;
    };
    const auto rebindLookup = [&]() { bindLookups(page); };
    int issued = 0;
    QString stoppedAt; // the code and name of the row whose issue failed
    const auto issueOne = [&](const std::function<bool()> &issue) {
        const QString code = totals.FieldByName(page.code)->AsString();
        const QString name = totals.FieldByName(QStringLiteral("NAM"))->AsString();
        if (issue()) {
            ++issued;
            return true;
        }
        stoppedAt = name.isEmpty() ? code : code + QLatin1Char(' ') + name;
        return false;
    };
    {
        ControlsHeld held{page.statement, &totals};
        if (flag(c, "MRA") == 1) {
            for (totals.First(); !totals.Eof(); totals.Next()) {
                rebindLookup();
                if (statementView)
                    rebuildStatement(page, totals.FieldByName(page.code)->AsString());
                if (cancelled())
                    break;
                if (!issueOne([&] { return statementView ? issueCurrent(page) : issueNarrowed(); }))
                    break;
                ++USeiFrm::PrintCount;
            }
            totals.SetFiltered(false);
            totals.SetFilter(QString());
        } else if (statementView) {
            if (page.site)
                rebindLookup();
            issueOne([&] { return issueCurrent(page); });
        } else {
            rebindLookup();
            issueOne(issueNarrowed);
        }
    }
    if (!stoppedAt.isEmpty()) {
        // Never the end message alone: what was issued, and the invoice the run stopped at.
        ShowMessage(QStringLiteral("請求書発行処理を中断しました！\r発行済み：%1件\r中断した%2：%3")
                        .arg(issued)
                        .arg(page.site ? QStringLiteral("工事") : QStringLiteral("請求先"), stoppedAt));
    } else {
        // A printed run ends without the end text, but never without naming what it wrote again.
        const QString word = issueTally_.endMessage(flag(c, "SHC") == 1 ? QString() : QStringLiteral("請求書発行処理終了！"),
                                                    page.site ? QStringLiteral("工事請求書") : QStringLiteral("請求書"),
                                                    dateOf(c, "SDTF"), dateOf(c, "SDTT"));
        if (!word.isEmpty())
            ShowMessage(word);
    }
    if (MenFrm)
        MenFrm->PrintResult = 0;
}

void TSeiFrm::SpeedButton13Click()
{
    issueRun(invoicePage());
}

void TSeiFrm::SpeedButton32Click()
{
    issueRun(sitePage());
}

void TSeiFrm::backToTotals(const InvoicePage &page)
{
    // A read cleared since asks for a new one, as the other buttons of the page do.
    if (!readUsable(page.site, true))
        return;
    USeiFrm::LedgerMode = 0;
    page.grid->SetDataSource(page.totalsSource);
    SpeedButton18->Hide();
    GridSet();
    page.totals->First();
    if (page.grid->CanFocus())
        page.grid->SetFocus();
}

void TSeiFrm::SpeedButton12Click()
{
    SpeedButton10->SetEnabled(false);
    backToTotals(invoicePage());
}

void TSeiFrm::SpeedButton31Click()
{
    backToTotals(sitePage());
}

void TSeiFrm::DBCheckBox1Exit()
{
    TTable *c = OnSitePage() ? DatSei->TKSSL : DatSei->TSSL;
    c->Edit();
    c->Post();
    c->Edit();
}

void TSeiFrm::ledgerPrint(const InvoicePage &page)
{
    if (USeiFrm::LedgerMode != 1 || !readUsable(page.site, true))
        return;
    TTable &totals = *page.totals;
    // One layout for the whole run: the row current at the click.
    int layout = totals.FieldByName(QStringLiteral("MotFN"))->AsInteger();
    if (layout == 0)
        layout = companyNumber(page.ledgerNo);
    ControlsHeld held{page.statement, &totals};
    if (flag(*page.conditions, "MRA") == 1 && page.grid->DataSource() == page.statementSource) {
        // Every customer prints, whatever the result of a document before.
        USeiFrm::PrintCount = 1;
        for (totals.First(); !totals.Eof(); totals.Next()) {
            rebuildStatement(page, totals.FieldByName(page.code)->AsString());
            bindLookups(page);
            printInRun(layout, QStringLiteral("9999"));
            ++USeiFrm::PrintCount;
        }
    } else {
        printLayout(layout, PrintModeDialog);
    }
}

void TSeiFrm::SpeedButton14Click()
{
    ledgerPrint(invoicePage());
}

void TSeiFrm::SpeedButton34Click()
{
    ledgerPrint(sitePage());
}

void TSeiFrm::listPrint(const InvoicePage &page, bool receiptsOnly)
{
    if (!readUsable(page.site, true))
        return;
    TTable &totals = *page.totals;
    const closing::KeptRow kept(totals);
    if (!receiptsOnly) {
        printLayout(companyNumber(page.listNo), PrintModeDialog);
        return;
    }
    ControlsHeld held{&totals};
    totals.SetFiltered(false);
    totals.SetFilter(QStringLiteral("(NKG<>0) and (NKG<>Null)"));
    totals.SetFiltered(true);
    printLayout(companyNumber(page.receiptListNo), PrintModeDialog);
    totals.SetFiltered(false);
    totals.SetFilter(QString());
}

void TSeiFrm::SpeedButton16Click()
{
    listPrint(invoicePage(), false);
}

void TSeiFrm::SpeedButton17Click()
{
    listPrint(invoicePage(), true);
}

void TSeiFrm::SpeedButton36Click()
{
    listPrint(sitePage(), false);
}

void TSeiFrm::SpeedButton38Click()
{
    listPrint(sitePage(), true);
}

void TSeiFrm::CheckBox5Click()
{
    if (CheckBox5->Checked()) {
        SpeedButton37->SetBounds(SpeedButton37->Left(), SpeedButton12->Top(), SpeedButton37->Width(), 38);
        SpeedButton37->Show();
    } else {
        SpeedButton37->Hide();
        SpeedButton11->SetBounds(SpeedButton11->Left(), SpeedButton12->Top(), SpeedButton11->Width(), 38);
    }
}

void TSeiFrm::wireIssueButtons()
{
    SpeedButton12->OnClick = [this](QObject *) { SpeedButton12Click(); };
    SpeedButton13->OnClick = [this](QObject *) { SpeedButton13Click(); };
    SpeedButton14->OnClick = [this](QObject *) { SpeedButton14Click(); };
    SpeedButton16->OnClick = [this](QObject *) { SpeedButton16Click(); };
    SpeedButton17->OnClick = [this](QObject *) { SpeedButton17Click(); };
    CheckBox5->OnClick = [this](QObject *) { CheckBox5Click(); };
    CheckBox7->OnClick = [this](QObject *) { CheckBox5Click(); };
    for (TDBCheckBox *b : {DBCheckBox1, DBCheckBox2, DBCheckBox3, DBCheckBox4, DBCheckBox5, DBCheckBox6, DBCheckBox7,
                           DBCheckBox8, DBCheckBox17, DBCheckBox9, DBCheckBox10, DBCheckBox11, DBCheckBox12,
                           DBCheckBox13, DBCheckBox14, DBCheckBox15, DBCheckBox16})
        b->OnExit = [this](QObject *) { DBCheckBox1Exit(); };
}
