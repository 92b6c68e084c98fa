// Printing from slip entry: the slip of each tab, the second sales-slip layout, the
// production daily report, and the courier slip and label run of the sales slip, which fill
// the label data module's one-record job tables first. Every print goes through the one
// print call; the handlers neither filter nor move the slip tables (the special production
// mode aside, which writes its running totals first).
#include "slips/UInpFrm.h"

#include "core/UMenFrm.h"
#include "core/data/UDatAte.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatUri.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "print/JobRecord.h"
#include "print/LabelRowLoop.h"
#include "print/PrintCall.h"
#include "print/UPrtDlg.h"

#include <algorithm>
#include <cmath>

using namespace zev;
using namespace zev::ui;
using namespace UInpFrm;

namespace {

db::TField *headerField(const char *name) { return HTable->FieldByName(QString::fromLatin1(name)); }

// Blank or non-numeric text gives 0, since toInt does not throw. An unset company field therefore
// yields form number 0.
int companyNumber(db::TTable *company, const char *field)
{
    return job::text(company, QString::fromLatin1(field)).toInt();
}

// A print-form number box: a whole number, 0 for the default. The display step fills the box
// from a layout-number field, and a blank field leaves it empty: empty is the default too.
int formNumber(const TEdit *box)
{
    const QString text = box ? box->Text().trimmed() : QString();
    return text.isEmpty() ? 0 : Func::StrToInt(text);
}

// Sender and addressee of a job record, from the ship-from and ship-to places, the partner
// and the own company. The label job also takes FAX and the postcode and prefers a typed
// ship-from name over the company.
void fillParties(db::TTable *job, bool label)
{
    // The job column is the prefix plus the source field: "O" and "TEL" read TEL from the source
    // and fill OTEL.
    const auto copy = [&](const char *prefix, db::TTable *from, std::initializer_list<const char *> fields) {
        for (const char *f : fields)
            job::putWhenThere(job, QString::fromLatin1(prefix) + QString::fromLatin1(f),
                              job::text(from, QString::fromLatin1(f)));
    };
    // Courier slips carry the postal codes too, labels the fax numbers as well.
    const auto withFaxAndPostcode = [label](std::initializer_list<const char *> courier,
                                            std::initializer_list<const char *> labels) {
        // The returned list refers to a temporary array that lives until the end of the calling
        // expression. Pass the result straight to copy; storing it in a variable would leave it
        // dangling.
        return label ? labels : courier;
    };
    // A filled MCD takes the sender from TNHN2 and sets OKS to 1. Otherwise OKS is 0 and the
    // sender is the typed name or the own company.
    if (!headerField("MCD")->AsString().isEmpty()) {
        job::put(job, QStringLiteral("OKS"), 1);
        copy("O", DatUri->TNHN2,
             withFaxAndPostcode({"TEL", "JIP", "DR1", "DR2", "BUS", "NAM"}, {"TEL", "FAX", "JIP", "DR1", "DR2", "BUS", "NAM"}));
    } else {
        job::put(job, QStringLiteral("OKS"), 0);
        const QString shipFromName = headerField("MNA")->AsString();
        if (label && !shipFromName.isEmpty()) {
            // A typed name stands alone on the label: no company address or telephone is copied
            // beside it. The courier job ignores MNA and takes the company.
            job::put(job, QStringLiteral("ONAM"), shipFromName);
        } else {
            copy("O", CompanyTable,
                 withFaxAndPostcode({"TEL", "JIP", "DR1", "DR2", "NAM"}, {"TEL", "FAX", "JIP", "DR1", "DR2", "NAM"}));
        }
    }
    // The addressee follows the same pattern: a filled NCD takes TNHN and sets UKS to 1, otherwise
    // the slip's partner is used, which also supplies TAN.
    if (!headerField("NCD")->AsString().isEmpty()) {
        job::put(job, QStringLiteral("UKS"), 1);
        copy("U", DatUri->TNHN,
             withFaxAndPostcode({"TEL", "JIP", "DR1", "DR2", "BUS", "NAM"}, {"TEL", "FAX", "JIP", "DR1", "DR2", "BUS", "NAM"}));
    } else {
        job::put(job, QStringLiteral("UKS"), 0);
        copy("U", PartnerTable,
             withFaxAndPostcode({"TEL", "JIP", "DR1", "DR2", "BUS", "NAM", "TAN"},
                                {"TEL", "FAX", "JIP", "DR1", "DR2", "BUS", "NAM", "TAN"}));
    }
}

// The first five lines of the slip into the courier job's item columns; the line table comes
// back to the line it was on.
void fillCourierItems(db::TTable *job)
{
    // Without lines the item columns are not written at all.
    if (!MTable || !MTable->Active() || MTable->IsEmpty())
        return;
    // The walk moves the cursor of the table the user is editing, so its place is kept and
    // restored below.
    const db::TBookmark here = MTable->GetBookmark();
    int n = 1;
    // n is both the limit and the column suffix: a slip of three lines fills HN1 to HN3, and from
    // the sixth line on nothing is copied.
    for (MTable->First(); !MTable->Eof() && n <= 5; MTable->Next(), ++n) {
        const auto line = [](const char *f) { return MTable->FieldByName(QString::fromLatin1(f)); };
        job::put(job, QStringLiteral("HN%1").arg(n), line("NAM")->AsString());
        job::put(job, QStringLiteral("KK%1").arg(n), line("KIK")->AsString());
        job::put(job, QStringLiteral("IR%1").arg(n), line("IRI")->AsFloat());
        job::put(job, QStringLiteral("HK%1").arg(n), line("HKO")->AsFloat());
    }
    if (MTable->BookmarkValid(here))
        MTable->GotoBookmark(here);
}

} // namespace

// Needs the tab panels, the named buttons and CheckBox1 to exist already: some controls are looked
// up by name, the others are created on the tabs' footer and header panels, and the handlers are
// attached last.
void TInpFrm::buildPrintControls()
{
    // findChild returns null for an unknown name, and the results are dereferenced further down,
    // so these names must match those given where the buttons are built.
    const auto existing = [this](const char *name) { return findChild<TSpeedButton *>(QString::fromLatin1(name)); };
    const auto newButton = [](QWidget *parent, const char *name, const QString &caption, int x, int w) {
        auto *b = new TSpeedButton(parent, QString::fromLatin1(name));
        b->SetCaption(caption);
        b->SetBounds(x, 1, w, 24);
        return b;
    };
    SpeedButton1 = existing("SpeedButton1");
    SpeedButton46 = existing("SpeedButton46");
    SpeedButton62 = existing("SpeedButton62");
    CheckBox1 = findChild<TCheckBox *>(QStringLiteral("CheckBox1"));
    // Edit23 and Edit35 are second names for number boxes of the sales tab, not new controls. The
    // courier and label handlers read them.
    Edit23 = Tabs[1].OkrFormNoEdit;
    Edit35 = Tabs[1].LblFormNoEdit;
    SpeedButton64 = newButton(Tabs[0].FooterPanel, "SpeedButton64", QStringLiteral("伝票印刷  "), 4, 80);
    SpeedButton56 = newButton(Tabs[1].FooterPanel, "SpeedButton56", QStringLiteral("伝票印刷②"), 216, 80);
    SpeedButton2 = newButton(Tabs[2].FooterPanel, "SpeedButton2", QStringLiteral("伝票印刷"), 4, 80);
    Label136 = new TLabel(Tabs[3].FooterPanel, QStringLiteral("Label136"), QStringLiteral("枚数"));
    Label136->SetBounds(182, 5, 30, 18);
    Edit28 = new TEdit(Tabs[3].FooterPanel, QStringLiteral("Edit28"));
    Edit28->SetBounds(214, 2, 40, 22);
    // The count starts at 1 and stays hidden until CheckBox1 is ticked. SpeedButton49Click parses
    // the box even while it is hidden, so it must hold a number.
    Edit28->SetText(QStringLiteral("1"));
    Label136->Hide();
    Edit28->Hide();

    // The done marks beside the courier and label buttons, and the direct-delivery mark.
    QWidget *header = Tabs[1].HeaderPanel;
    // A mark shows a header field through the SUDH source, so a change posted to the header
    // appears without further code.
    const auto mark = [](QWidget *parent, const char *name, const char *field, int x, int y) {
        auto *t = new TDBText(parent, QString::fromLatin1(name));
        t->SetBounds(x, y, 12, 18);
        t->SetDataSource(DatUri->SUDH);
        t->SetDataField(QString::fromLatin1(field));
        return t;
    };
    DBText87 = mark(header, "DBText87", "TKS", 664, 71);
    DBText88 = mark(header, "DBText88", "LBS", 664, 99);
    DBText89 = mark(Tabs[1].SubPartnerPanel, "DBText89", "CKS", 450, 6);

    SpeedButton1->OnClick = [this](QObject *s) { SpeedButton1Click(s); };
    SpeedButton56->OnClick = [this](QObject *s) { SpeedButton56Click(s); };
    SpeedButton2->OnClick = [this](QObject *s) { SpeedButton2Click(s); };
    SpeedButton64->OnClick = [this](QObject *s) { SpeedButton64Click(s); };
    SpeedButton49->OnClick = [this](QObject *s) { SpeedButton49Click(s); };
    CheckBox1->OnClick = [this](QObject *s) { CheckBox1Click(s); };
    SpeedButton46->OnClick = [this](QObject *s) { SpeedButton46Click(s); };
    SpeedButton62->OnClick = [this](QObject *s) { SpeedButton62Click(s); };
    DBText87->OnDblClick = [this](QObject *s) { DBText87DblClick(s); };
    DBText88->OnDblClick = [this](QObject *s) { DBText88DblClick(s); };
    DBText89->OnDblClick = [this](QObject *s) { DBText89DblClick(s); };
}

// Drops the print result. Handlers that must know whether the user cancelled or printed call
// printLayout themselves.
void TInpFrm::printSlip(int layoutNo) { printLayout(layoutNo, PrintModeDialog); }

// Sends the common print command to the button handler of the active tab. Tab 1 has no case of its
// own and falls to the default.
void TInpFrm::Action1Execute(QObject *Sender)
{
    switch (ActiveTab()) {
    case 0: SpeedButton64Click(Sender); break;
    case 2: SpeedButton2Click(Sender); break;
    case 3: SpeedButton49Click(Sender); break;
    default: SpeedButton1Click(Sender); break;
    }
}

void TInpFrm::SpeedButton1Click(QObject *)
{
    // A number typed on the slip wins; 0 or an empty box falls back to the company record's
    // InpUriFN.
    int fno = formNumber(FormNoEdit);
    if (fno == 0)
        fno = companyNumber(DatUri->TJSA, "InpUriFN");
    printSlip(fno);
}

void TInpFrm::SpeedButton56Click(QObject *)
{
    const QString setting = Edit31->Text();
    // The setting is a form number, optionally followed by a slash and a field name. "12/ABC"
    // splits at index 2 into form 12 and field ABC; splitting at the last slash leaves everything
    // before it to the number.
    const int slash = int(setting.lastIndexOf(QLatin1Char('/')));
    QString field;
    int fno = 0;
    if (slash >= 0) {
        fno = Func::StrToInt(setting.left(slash));
        field = setting.mid(slash + 1);
    } else {
        fno = Func::StrToInt(setting);
    }
    // The fallback concerns the number alone: "0/ABC" prints the company's default form and still
    // passes ABC on.
    if (fno == 0)
        fno = companyNumber(DatUri->TJSA, "InpUriFN");
    // Without a field name CopyField is left as it was.
    if (!field.isEmpty())
        PrtDlg->CopyField = field;
    printSlip(fno);
}

void TInpFrm::SpeedButton2Click(QObject *)
{
    int fno = formNumber(FormNoEdit);
    if (fno == 0) {
        fno = companyNumber(DatSir->TJSA, "InpSirFN");
        // The company default stands for a pair of forms: with InpSirFN at 40, DP3 equal to 2
        // prints 40 and any other value 41. A typed number is used unshifted.
        if (headerField("DP3")->AsInteger() != 2)
            fno += 1;
    }
    printSlip(fno);
}

void TInpFrm::SpeedButton64Click(QObject *)
{
    int fno = formNumber(FormNoEdit);
    // Same rule as the other tabs, but the default of this tab comes from Yobi9FN.
    if (fno == 0)
        fno = companyNumber(DatUri->TJSA, "Yobi9FN");
    printSlip(fno);
}

void TInpFrm::CheckBox1Click(QObject *)
{
    // The sheet count matters in the checked mode alone, so its label and box appear and vanish
    // with the tick.
    Label136->SetVisible(CheckBox1->Checked());
    Edit28->SetVisible(CheckBox1->Checked());
}

// Works in two passes: the lines first, taking FF5 and FF6 from the product record and summing
// FF2, then the headers, for the running total up to this slip. The values are posted, so the
// printout that follows can read them.
void TInpFrm::specialProductionTotals()
{
    double sum = 0;
    if (MTable->Active() && !MTable->IsEmpty()) {
        for (MTable->First(); !MTable->Eof(); MTable->Next()) {
            MTable->Edit();
            db::TTable *product = DatSsn->TSHN;
            MTable->FieldByName(QStringLiteral("FF5"))->SetAsFloat(job::text(product, QStringLiteral("SRH")).toDouble());
            MTable->FieldByName(QStringLiteral("FF6"))->SetAsFloat(job::text(product, QStringLiteral("URH")).toDouble());
            sum += MTable->FieldByName(QStringLiteral("FF2"))->AsFloat();
            MTable->Post();
        }
        MTable->Edit();
        MTable->Post();
        // The walk ends on the last line, and the line table is left there in edit state.
        MTable->Edit();
    }
    // The header walk would drag the bound controls through the slips. Controls must be enabled
    // again on both ways out, or the screen stays frozen.
    HTable->DisableControls();
    try {
        // This slip's sum is posted before the walk because the walk reads FF2 back from the
        // table, this slip included. A slip without lines posts 0.
        PostHeader([&] { headerField("FF2")->SetAsFloat(sum); });
        // DID is remembered before First moves the header cursor; it is the way back to this slip.
        const double did = headerField("DID")->AsFloat();
        double total = 0;
        for (HTable->First(); !HTable->Eof(); HTable->Next()) {
            total += headerField("FF2")->AsFloat();
            // Stopping before Next leaves the cursor on the slip itself, so FF3 lands in the right
            // record. With earlier slips of 100 and 250 and this one at 80, FF3 becomes 430.
            if (headerField("DID")->AsFloat() == did)
                break;
        }
        PostHeader([&] { headerField("FF3")->SetAsFloat(total); });
    } catch (...) {
        HTable->EnableControls();
        throw;
    }
    HTable->EnableControls();
}

void TInpFrm::SpeedButton49Click(QObject *)
{
    // The sheet count is read first: a box that is no number changes nothing.
    const int sheets = Func::StrToInt(Edit28->Text().trimmed());
    // The totals come before any printing so that the sheet is printed from the new values.
    if (SpecialProductionOn == 1)
        specialProductionTotals();
    db::TTable *classes = DatSsn->TBU1;
    // The class table is closed while its master link is set, then opens already following the
    // product source on BU1.
    classes->Close();
    classes->SetMasterSource(DatSsn->SSHN);
    classes->SetMasterFields(QStringLiteral("BU1"));
    classes->Open();

    // Four consecutive forms hang on one company number. With InpSsnFN at 10: 10 normally, 12 when
    // DP2 is 2, and 11 or 13 when CheckBox1 is ticked.
    int fno = companyNumber(DatSsn->TJSA, "InpSsnFN");
    if (headerField("DP2")->AsInteger() == 2)
        fno += 2;
    if (!CheckBox1->Checked()) {
        printSlip(fno);
        return;
    }
    fno += 1;
    // The first sheet goes through the dialog, the rest are silent: a count of 3 gives one dialog
    // and two silent prints. A count of 0 or 1 still prints the first, and a cancel stops the
    // rest.
    int result = printLayout(fno, PrintModeDialog);
    for (int i = 1; i < sheets && result != PrintResultCancelled; ++i)
        result = printLayout(fno, PrintModeSilent);
}

void TInpFrm::SpeedButton46Click(QObject *)
{
    int fno = formNumber(Edit23);
    if (fno == 0)
        fno = companyNumber(DatUri->TJSA, "AteOkrFN");
    // TKN shifts a typed number as well as the default: base 20 with TKN 3 prints form 23.
    fno += headerField("TKN")->AsInteger();
    // The job record is filled completely before printing, since the form takes its data from
    // there. DTE goes in as a date value, past the text and number helper.
    job::rebuild(DatAte->TOKR, [&](db::TTable *job) {
        job::put(job, QStringLiteral("SAS"), 0);
        job::put(job, QStringLiteral("LYN"), QStringLiteral("一時フォーム"));
        job::put(job, QStringLiteral("BNS"), headerField("TKN")->AsInteger());
        job::put(job, QStringLiteral("FNO"), fno);
        job::put(job, QStringLiteral("PQT"), 1);
        job->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(headerField("DTE")->AsDateTime());
        job::put(job, QStringLiteral("QTY"), headerField("KGT")->AsFloat());
        fillCourierItems(job);
        fillParties(job, false);
    });
    resetPrintJobState();
    // TKS receives its star only when the print reports success, so a cancelled dialog leaves the
    // mark as it was.
    if (printLayout(fno, PrintModeDialog) == PrintResultPrinted)
        PostHeader([] { headerField("TKS")->SetAsString(QStringLiteral("*")); });
    MenFrm->PrintResult = 0;
}

void TInpFrm::SpeedButton62Click(QObject *)
{
    MenFrm->PrintResult = 0;
    int fno = formNumber(Edit35);
    if (fno == 0)
        fno = companyNumber(DatUri->TJSA, "AteLblFN");
    // The fraction is cut off, so 2.9 counts as 2 and 0.5 as 0. Zero or less is refused here,
    // before the label job table is touched.
    const int packages = int(headerField("KGT")->AsFloat());
    if (packages <= 0) {
        Beep();
        ShowWarning(QStringLiteral("個口数が 0 です。"));
        return;
    }
    // At least one column, because the row count below divides by this number.
    const int columns = std::max(1, IniGT1->ReadInteger(FormSection, QStringLiteral("ﾗﾍﾞﾙ列数"), 2));
    job::rebuild(DatAte->TATE, [&](db::TTable *job) {
        job::put(job, QStringLiteral("FNO"), fno);
        job::put(job, QStringLiteral("BNS"), 0);
        job::put(job, QStringLiteral("PQT"), packages);
        job::put(job, QStringLiteral("KGT"), packages);
        job::put(job, QStringLiteral("XQT"), columns);
        job::put(job, QStringLiteral("XPT"), IniGT1->ReadFloat(FormSection, QStringLiteral("ﾗﾍﾞﾙXﾋﾟｯﾁ"), 89));
        job::put(job, QStringLiteral("YPT"), IniGT1->ReadFloat(FormSection, QStringLiteral("ﾗﾍﾞﾙYﾋﾟｯﾁ"), 42.13));
        // The cast forces a true division before rounding: 5 packages over 2 columns reach
        // RoundByMode as 2.5, where integer division would already have made it 2.
        job::put(job, QStringLiteral("YQT"), int(Func::RoundByMode(2, static_cast<long double>(packages) / columns)));
        fillParties(job, true);
    });
    db::TTable *job = DatAte->TATE;
    // The layout is read back from the job record, so the row loop and the printed form work with
    // the same stored figures.
    const LabelRows rows{job::integer(job, QStringLiteral("PQT")), job::integer(job, QStringLiteral("XQT")),
                         job::integer(job, QStringLiteral("YQT")),
                         job->FieldByName(QStringLiteral("XPT"))->AsFloat()};
    resetPrintJobState();
    LabelSheetCursor cursor;
    bool printed = false;
    // The callback sets printed, which decides about the mark later. A false return leaves at
    // once, without LBS being set.
    if (!printLabelRows(fno, rows, cursor, [&] { printed = true; }))
        return; // cancelled: the row loop has ended the run and zeroed the state block
    endLabelRun();
    // The run can end uncancelled without the callback having been called; then no mark is set.
    if (printed)
        PostHeader([] { headerField("LBS")->SetAsString(QStringLiteral("*")); });
    MenFrm->PrintResult = 0;
}

void TInpFrm::toggleDoneMark(const QString &field)
{
    // The field is read and changed inside PostHeader, so both happen on the record being posted.
    // A star becomes empty; any other content becomes a star.
    PostHeader([&] {
        db::TField *f = HTable->FieldByName(field);
        f->SetAsString(f->AsString() == QStringLiteral("*") ? QString() : QStringLiteral("*"));
    });
}

// A double click lets the user correct a mark by hand, for instance clear TKS after a spoiled
// courier slip.
void TInpFrm::DBText87DblClick(QObject *) { toggleDoneMark(QStringLiteral("TKS")); }
void TInpFrm::DBText88DblClick(QObject *) { toggleDoneMark(QStringLiteral("LBS")); }
void TInpFrm::DBText89DblClick(QObject *) { toggleDoneMark(QStringLiteral("CKS")); }
