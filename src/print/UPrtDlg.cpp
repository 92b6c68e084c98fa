// The print dialog: construction, the print call, the job of a page, the back-side hand-over
// and the abort key.
#include "print/UPrtDlg.h"
#include "print/UPrtDlgR.h"
#include "print/UPrtDlgRun.h"

#include "core/UMenFrm.h"
#include "core/data/UMain.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/UIniGT.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WindowsPath.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "print/CsvExportForm.h"
#include "print/PrintSettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <cmath>

// Runs one print call from layout lookup to finished job. LoopPrint guards against abort and
// re-entry, then runCall binds the two layout tables, copies the chosen record and its items into
// memory, sets up the printer or the CSV grid, and hands over to the page loop, with or without
// the dialog. PBeginDoc and PEndDoc frame the job of a page. On the front engine PEndDoc may pass
// the open job to a second engine, PrtDlgR, which prints the back and ends the job. Both engines
// share one abort flag, while running_, layout and page state belong to each engine.
TPrtDlg *PrtDlg = nullptr;

using namespace zev::print;

namespace {

// One abort flag for both engines.
bool g_printAbort = false;

// Alt+P anywhere in the program reaches the print dialog's abort handler.
class AbortKeyFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the application, so it sees key presses for every widget before the
        // widget does. PrtDlg is tested on each event because the filter belongs to qApp and can
        // outlive the dialog.
        if (event->type() == QEvent::KeyPress && PrtDlg) {
            auto *k = static_cast<QKeyEvent *>(event);
            // Auto-repeat is skipped so that holding the keys down counts as one press; otherwise
            // repeats could set the flag and then clear it again through HookHotKey1HotKey.
            if (k->key() == Qt::Key_P && (k->modifiers() & Qt::AltModifier) && !k->isAutoRepeat()) {
                zev::ui::guarded([] { PrtDlg->HookHotKey1HotKey(); });
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The parent owns the label. Labels whose pointer is not kept by the caller can still be found by
// object name.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, int x, int y, int w)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, 20);
    return l;
}

QLineEdit *makeEdit(QWidget *parent, const char *name, const QString &text, int x, int y)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x, y, 60, 24);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// ---- layout records ---------------------------------------------------------------------

int LayoutItem::kind() const
{
    // DSY is text, so an empty or non-digit value is rejected here, before any caller can branch
    // on a meaningless kind. Only the first character counts: "3A" gives 3.
    if (DSY.isEmpty() || !DSY[0].isDigit())
        throw std::runtime_error(QStringLiteral("'%1' は整数ではありません").arg(DSY.left(1)).toStdString());
    return DSY[0].digitValue();
}

// Splits on the first dot, the first slash and the last dot. "AddStr3.1/2.X" has them at 7, 9 and
// 11, which gives itemNo 3, copyNo 1, copies 2 and mark "X". Without a dot after the slash the
// result stays at its defaults. If a number fails to convert, valid is false although other fields
// may be filled, so callers must test valid first.
CopyDirective CopyDirective::parse(const QString &bk4)
{
    CopyDirective d;
    if (!bk4.startsWith(QLatin1String("AddStr")))
        return d;
    const int firstDot = bk4.indexOf(QLatin1Char('.'));
    const int slash = bk4.indexOf(QLatin1Char('/'));
    const int lastDot = bk4.lastIndexOf(QLatin1Char('.'));
    if (firstDot < 0 || slash < 0 || lastDot < slash)
        return d;
    bool ok1 = false, ok2 = false, ok3 = false;
    d.itemNo = bk4.mid(6, firstDot - 6).toInt(&ok1);
    d.copyNo = bk4.mid(firstDot + 1, slash - firstDot - 1).toInt(&ok2);
    d.copies = bk4.mid(slash + 1, lastDot - slash - 1).toInt(&ok3);
    d.mark = bk4.mid(lastDot + 1);
    d.valid = ok1 && ok2 && ok3;
    return d;
}

// The first letter of the spec picks the cut and the brackets hold its argument. For "12-345",
// "L(-)" gives "12" and "R(-)" gives "345". A spec without "(" returns the value unchanged, and a
// missing ")" takes the rest of the spec as the argument.
QString zev::print::SubDlm(const QString &value, const QString &spec)
{
    const int open = spec.indexOf(QLatin1Char('('));
    const int close = spec.indexOf(QLatin1Char(')'), open + 1);
    if (spec.isEmpty() || open < 0)
        return value;
    const QString inner = spec.mid(open + 1, close < 0 ? -1 : close - open - 1);
    QString text = value;
    // A T directly before the bracket, as in "RT(-)", trims the text before it is cut. An unknown
    // first letter returns the original value, not the trimmed one.
    if (open > 0 && (spec[open - 1] == QLatin1Char('T') || spec[open - 1] == QLatin1Char('t')))
        text = text.trimmed();
    switch (spec[0].toUpper().toLatin1()) {
    case 'L': {
        const int at = inner.isEmpty() ? -1 : text.indexOf(inner);
        // The two cuts differ when the delimiter is absent: L yields an empty text, R yields the
        // whole text.
        return at < 0 ? QString() : text.left(at);
    }
    case 'R': {
        const int at = inner.isEmpty() ? -1 : text.indexOf(inner);
        return at < 0 ? text : text.mid(at + 1);
    }
    case 'S': {
        const QStringList parts = inner.split(QLatin1Char(','));
        bool ok1 = false, ok2 = parts.size() == 2;
        const int from = parts.value(0).trimmed().toInt(&ok1);
        const int len = parts.value(1).trimmed().toInt(&ok2);
        if (!ok1 || !ok2)
            throw std::runtime_error(QStringLiteral("'%1' は整数ではありません").arg(inner).toStdString());
        // The start position in the spec counts from 1 and midBytes from 0, so "S(2,3)" asks for
        // three bytes from offset 1.
        return zev::sjis::midBytes(text, from - 1, len);
    }
    default:
        return value;
    }
}

// ---- construction -----------------------------------------------------------------------

TPrtDlg::TPrtDlg(QWidget *owner) : TPrtDlg(owner, QStringLiteral("PrtDlg"))
{
    // Only this public constructor sets the global. The back-side engine is built through the
    // private one and so cannot replace the front dialog here.
    PrtDlg = this;
    // Static, so a dialog built again in the same process does not install a second filter, which
    // would handle one key press twice.
    static AbortKeyFilter *filter = nullptr;
    if (!filter && qApp) {
        filter = new AbortKeyFilter(qApp);
        qApp->installEventFilter(filter);
    }
    const zev::ini::IniFile ini = printSettingsFile();
    // Lock files of the old table engine in the configured back-side folder.
    zev::ui::guarded([] {
        if (MenFrm && MenFrm->IniGT3)
            zev::removeBackSideLockFiles(*MenFrm->IniGT3);
    });
    // The check box appears as soon as the RevPrt entry exists, even with value 0; the back-side
    // engine is created only when the value is 1.
    const bool hasRevPrt = ini.ValueExists(QStringLiteral("RPR"), QStringLiteral("RevPrt"));
    CheckBox2->setVisible(hasRevPrt);
    if (ini.ReadInteger(QStringLiteral("RPR"), QStringLiteral("RevPrt"), 0) == 1) {
        // Back sides on: the holder keeps "PGFrm.DB" open and the back-side engine exists.
        if (!zev::FMain)
            new zev::TFMain(owner ? static_cast<QObject *>(owner) : this);
        if (!PrtDlgR)
            new TPrtDlgR(owner ? owner : this);
        zev::ui::guarded([&ini] {
            auto *t = zev::FMain->TPGF;
            // The table is closed before its database name changes and reopened afterwards, so a
            // table left open by an earlier dialog moves to the configured folder.
            t->Close();
            t->SetDatabaseName(ini.ReadString(QStringLiteral("RPR"), QStringLiteral("PGFDir"), QStringLiteral("PGFrm")));
            t->Open();
        });
    }
}

TPrtDlg::TPrtDlg(QWidget *owner, const QString &name) : zev::ui::TForm(owner, name)
{
    setWindowTitle(QStringLiteral("印 刷"));
    SetPosition(zev::ui::TPosition::poScreenCenter);
    setFixedSize(380, 230);
    buildControls();
}

TPrtDlg::TPrtDlg(QWidget *owner, BackSide) : TPrtDlg(owner, QStringLiteral("PrtDlgR"))
{
    // Set only after the delegated constructor has built the controls, so code in buildControls
    // cannot rely on back_.
    back_ = true;
    CheckBox2->hide();
}

TPrtDlg::~TPrtDlg()
{
    // The back-side engine runs this destructor too; the comparison keeps its end from clearing
    // the pointer to a front dialog that is still alive.
    if (PrtDlg == this)
        PrtDlg = nullptr;
}

void TPrtDlg::buildControls()
{
    // The tables get only their file names here. Session and database come from the caller's
    // fields and are bound afresh by bindLayoutTables at each call.
    Table1 = new zev::db::TTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    Table1->SetTableName(QStringLiteral("PFRMM1.DB"));
    DataSource1 = new zev::db::TDataSource(this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DataSource1->SetDataSet(Table1);
    Table2 = new zev::db::TTable(this);
    Table2->setObjectName(QStringLiteral("Table2"));
    Table2->SetTableName(QStringLiteral("PFRML1.DB"));
    Label1 = makeLabel(this, "Label1", QStringLiteral("FNO:"), 16, 10, 340);
    Label2 = makeLabel(this, "Label2", QString(), 16, 32, 340);
    Label3 = makeLabel(this, "Label3", QString(), 16, 54, 340);
    Label4 = makeLabel(this, "Label4", QString(), 16, 76, 340);
    makeLabel(this, "Label5", QStringLiteral("ﾍﾟｰｼﾞ"), 16, 110, 40);
    EditHex1 = makeEdit(this, "EditHex1", QStringLiteral("1"), 60, 108);
    makeLabel(this, "Label6", QStringLiteral("～"), 126, 110, 20);
    EditHex2 = makeEdit(this, "EditHex2", QStringLiteral("9999"), 148, 108);
    makeLabel(this, "Label7", QStringLiteral("部数"), 220, 110, 40);
    EditHex3 = makeEdit(this, "EditHex3", QStringLiteral("1"), 260, 108);
    CheckBox1 = new QCheckBox(QStringLiteral("CSV"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(16, 144, 70, 24);
    CheckBox2 = new QCheckBox(QStringLiteral("裏面"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setGeometry(90, 144, 70, 24);
    SpeedButton1 = new QPushButton(QStringLiteral("設定"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(260, 144, 100, 26);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(150, 188, 100, 28);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(260, 188, 100, 28);
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { zev::ui::guarded([this] { CheckBox1Click(); }); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { zev::ui::guarded([this] { CheckBox2Click(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { SpeedButton1Click(); }); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        // While the dialog is up running_ is already true, so Alt+P sets the abort flag. OK clears
        // it so that the confirmed run does not start as aborted.
        SetPrintAbort(false);
        SetModalResult(zev::ui::mrOk);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(zev::ui::mrCancel); });
}

// ---- abort flag -------------------------------------------------------------------------

bool TPrtDlg::PrintAbort() { return g_printAbort; }
void TPrtDlg::SetPrintAbort(bool on) { g_printAbort = on; }

void TPrtDlg::HookHotKey1HotKey()
{
    zev::ui::Beep();
    // Between the pages of a run no job is open (each page is its own), yet the key must stop it.
    if (zev::printer::Printer().Printing() || running_ || (PrtDlgR && static_cast<TPrtDlg *>(PrtDlgR)->running_)) {
        // Only the flag is set here; the job is not ended. LoopPrint reads the flag again after
        // runCall and turns the result into 1.
        g_printAbort = true;
        zev::ui::ShowInformation(QStringLiteral("印刷を中止します！"));
    } else {
        // This is the way out of the aborted state: while the flag is set LoopPrint returns at
        // once, before its dialog and the OK button that would clear it can appear.
        g_printAbort = false;
        zev::ui::ShowInformation(QStringLiteral("印刷出来ます！"));
    }
}

// ---- layout tables ----------------------------------------------------------------------

void TPrtDlg::bindLayoutTables()
{
    const QString session = FormSession.isEmpty() ? QStringLiteral("Default") : FormSession;
    // Both tables are closed first because session and database are changed on closed tables. An
    // empty FormSession falls back to "Default".
    for (zev::db::TTable *t : {Table1, Table2}) {
        t->Close();
        t->SetSessionName(session);
        t->SetDatabaseName(FormDatabase);
    }
    Table1->Open();
    // The link on FNO limits Table2 to the items of the record Table1 stands on. Hence
    // locateLayout must succeed before readItems runs.
    Table2->SetMasterSource(DataSource1);
    Table2->SetMasterFields(QStringLiteral("FNO"));
    Table2->Open();
}

bool TPrtDlg::locateLayout(int FNO) { return Table1->FindKey({FNO}); }

void TPrtDlg::readHead()
{
    const auto s = [this](const char *n) { return Table1->FieldByName(QString::fromLatin1(n))->AsString(); };
    const auto i = [this](const char *n) { return Table1->FieldByName(QString::fromLatin1(n))->AsInteger(); };
    const auto f = [this](const char *n) { return Table1->FieldByName(QString::fromLatin1(n))->AsFloat(); };
    // The record is collected in a local and assigned at the end, so a field that throws while
    // being read leaves the previous head_ whole.
    LayoutHead h;
    h.FNO = i("FNO");
    h.NAM = s("NAM");
    h.GYO = i("GYO");
    h.PIX = i("PIX");
    h.PAP = i("PAP");
    h.ORT = i("ORT");
    h.PPW = f("PPW");
    h.PPL = f("PPL");
    h.BIN = i("BIN");
    h.OGX = f("OGX");
    h.OGY = f("OGY");
    h.CSV = i("CSV");
    h.CFL = s("CFL");
    h.CPH = s("CPH");
    h.MES = s("MES");
    h.LTB = s("LTB");
    // The array counts from 0 and the fields from 1: SF[0] comes from SF1 and SF[14] from SF15.
    for (int k = 0; k < 15; ++k)
        h.SF[k] = Table1->FieldByName(QStringLiteral("SF%1").arg(k + 1))->AsString().trimmed();
    h.RUK = i("RUK");
    h.BK4 = s("BK4");
    h.NRG = s("NRG");
    head_ = h;
    copyDirective_ = CopyDirective::parse(h.BK4);
}

void TPrtDlg::readItems()
{
    items_.clear();
    // Fields are looked up once, before the loop, and then consumed by position through k. The
    // name list and the reads below must keep the same order; inserting a name in only one of them
    // shifts every later value into the wrong member.
    std::vector<zev::db::TField *> f;
    for (const char *n : {"FNO", "DNO", "ATR", "DSY", "TYP", "FLD", "TBL", "FMT", "ZRO", "TOP", "SPT", "FNT", "FTS",
                          "FTB", "FTU", "COL", "PLS", "ZHN", "XP1", "YP1", "XP2", "YP2", "XPC", "YPC", "RPP", "RPQ",
                          "RPT", "RCT"})
        f.push_back(Table2->FieldByName(QString::fromLatin1(n)));
    for (Table2->First(); !Table2->Eof(); Table2->Next()) {
        LayoutItem it;
        int k = 0;
        it.FNO = f[k++]->AsInteger();
        it.DNO = f[k++]->AsInteger();
        for (QString *t : {&it.ATR, &it.DSY, &it.TYP, &it.FLD, &it.TBL, &it.FMT, &it.ZRO, &it.TOP})
            *t = f[k++]->AsString();
        it.SPT = f[k++]->AsFloat();
        it.FNT = f[k++]->AsString();
        it.FTS = f[k++]->AsInteger();
        for (QString *t : {&it.FTB, &it.FTU, &it.COL, &it.PLS, &it.ZHN})
            *t = f[k++]->AsString();
        for (double *d : {&it.XP1, &it.YP1, &it.XP2, &it.YP2, &it.XPC, &it.YPC, &it.RPP})
            *d = f[k++]->AsFloat();
        it.RPQ = f[k++]->AsInteger();
        it.RPT = f[k++]->AsString();
        it.RCT = f[k++]->AsInteger();
        items_.push_back(std::move(it));
    }
    Table2->First();
}

void TPrtDlg::writeHeadFields(const QStringList &fields)
{
    // Values come from head_, so the caller changes head_ first, and Table1 must still stand on
    // the layout's record. Only CFL and CPH are written; another name is looked up but its value
    // stays as it is.
    Table1->Edit();
    for (const QString &name : fields) {
        zev::db::TField *fld = Table1->FieldByName(name);
        if (name == QLatin1String("CFL"))
            fld->SetAsString(head_.CFL);
        else if (name == QLatin1String("CPH"))
            fld->SetAsString(head_.CPH);
    }
    Table1->Post();
}

// ---- the call ---------------------------------------------------------------------------

void TPrtDlg::LoopPrint(int FNO, int Mode)
{
    breakHit_ = false;
    // PrintResult is 1 when the call was refused, cancelled or aborted and 2 when runCall went
    // through its page loop.
    if (g_printAbort) {
        PrintResult = 1; // callers then mark their slips unprinted
        return;
    }
    // The modal dialog and processEvents let user actions in while a run is active. A second call
    // would overwrite the layout and page state of the first, so it is turned away.
    if (running_) {
        PrintResult = 1; // one run at a time
        return;
    }
    running_ = true;
    breakField_.clear();
    dataSets_.clear();
    zev::printer::PrintRunScope scope;
    // The destructor runs on each way out below, exceptions included. It also empties CopyField
    // and CopyLeft, so a caller has to set them again before each call.
    struct Done {
        TPrtDlg *d;
        ~Done()
        {
            d->running_ = false;
            d->CopyField.clear();
            d->CopyLeft = 0;
            d->csvDlg_.reset();
            d->dataSets_.clear();
            d->printDataSet_ = nullptr;
            d->headerDataSet_ = nullptr;
        }
    } done{this};
    try {
        runCall(FNO, Mode);
        // runCall reports 2 once its page loop returns, even if the user aborted on the way; the
        // flag therefore has the last word.
        if (g_printAbort)
            PrintResult = 1;
        if (back_ && zev::printer::Printer().Printing())
            zev::printer::Printer().EndDoc(); // the back side always ends the sheet's job
    } catch (const RunEnded &) {
        PrintResult = 1;
        // The back side shares its job with the front page already drawn, so it ends the job and
        // keeps that page, whereas the front engine discards its own.
        if (back_)
            zev::printer::Printer().EndDoc();
        else
            zev::printer::Printer().Abort();
    } catch (...) {
        zev::printer::Printer().Abort(); // an error discards the open job
        throw;
    }
}

void TPrtDlg::runCall(int FNO, int Mode)
{
    bindLayoutTables();
    if (!locateLayout(FNO)) {
        zev::ui::Beep();
        PrintResult = 1;
        zev::ui::ShowMessage(QStringLiteral("フォームデータが、ありません！"));
        return;
    }
    readHead();
    readItems();
    const zev::ini::IniFile ini = printSettingsFile();
    // A call that continues an open job, or prints a back side, leaves the PDF folder as the job's
    // opener set it.
    if (!back_ && ContinueJob != 1)
        usePdfFolderSetting();
    // The back side takes the printer number straight from its layout. rememberLayout fills the
    // other printer values and leaves PrinterNo alone.
    printerValues_.PrinterNo = back_ ? head_.PIX : printerIndexFor(FNO, Mode);
    rememberLayout();
    const int driverCopies = back_ ? 0 : ini.ReadInteger(QStringLiteral("PSET"), QStringLiteral("Copies"), 1);
    if (!back_ && head_.CSV == 1) {
        const bool wasTicked = CheckBox1->isChecked();
        CheckBox1->setChecked(true);
        // setChecked does not emit clicked, so the handler has to be called by hand. When the box
        // was already ticked, the export dialog and a fresh grid are made here instead.
        if (!wasTicked) {
            CheckBox1Click();
        } else {
            csvDlg_ = makeExportDialog();
            csvGrid_ = CsvGrid();
            csvGrid_.resize(10, 10);
        }
        // Replaces the GYO value that rememberLayout has just stored, so that the page length of
        // the paper layout does not apply to CSV rows.
        rowsPerPage_ = 99999;
        updateLabels();
    } else {
        if (CheckBox1->isChecked()) {
            CheckBox1->setChecked(false);
            CheckBox1Click();
        }
        csvMode_ = 0;
        const PrinterValues &p = printerValues_;
        // Paper sizes go over in tenths of a millimetre, rounded rather than cut: 210 mm becomes
        // 2100. The caller's offsets are added to the layout's origin, in millimetres.
        PrinterSET(p.PrinterNo, p.PaperNo, p.Orientation, int(std::nearbyint(p.PaperWidthMm * 10)),
                   int(std::nearbyint(p.PaperLengthMm * 10)), p.BinNo, driverCopies, p.OriginXmm + OffsetX,
                   p.OriginYmm + OffsetY);
        updateLabels();
        if (copyDirective_.valid && !back_)
            EditHex3->setText(QString::number(copyDirective_.copies));
    }
    carryTotals_ = head_.RUK == 1;
    sumValues_.fill(0);
    // Modes 999 and 888 show the layout's own message, or the CSV notice; other modes ask the user
    // to get the fax ready. Of these, only 888 skips the dialog.
    if (Mode == 999 || Mode == 888) {
        Label4->setText(head_.MES);
        if (csvMode_ != 0)
            Label4->setText(QStringLiteral("CSV形式でFileに出力します"));
    } else {
        Label4->setText(QStringLiteral("FAXの準備をして下さい!"));
    }
    bool cancelled = false;
    if (Mode == 888 || back_) {
        // Without the dialog FormActivate does not run, so the page count is taken here. The back
        // side keeps the pageLast_ it has.
        if (!back_)
            pageLast_ = silentPageCount();
        LoopPrint2();
        QCoreApplication::processEvents();
        PrintResult = 2;
    } else {
        // The range shown and typed in the dialog belongs to this document only: the documents
        // a run prints after it without the dialog print all their pages. Its copies start from
        // the layout's own (its copy directive's, else one) and hold for the rest of the run.
        if (!(copyDirective_.valid && csvMode_ == 0))
            EditHex3->setText(QStringLiteral("1"));
        struct WholeRangeAfter {
            TPrtDlg *d;
            ~WholeRangeAfter()
            {
                d->EditHex1->setText(QStringLiteral("1"));
                d->EditHex2->setText(QStringLiteral("9999"));
            }
        } wholeRangeAfter{this};
        if (ShowModal() == zev::ui::mrOk) {
            // 9999 stands for "to the end" and leaves pageLast_ as it is; a typed 3 makes it 3.
            if (EditHex2->text().trimmed() != QLatin1String("9999"))
                pageLast_ = EditHex2->text().trimmed().toInt();
            LoopPrint2();
            QCoreApplication::processEvents();
            PrintResult = 2;
        } else {
            PrintResult = 1;
            cancelled = true;
        }
    }
    // Comes after the page loop because the export works on the finished grid. csvMode_ is read
    // again here since the check box in the dialog may have been clicked meanwhile.
    if (csvMode_ != 0 && !cancelled && !back_)
        showExportDialog();
}

void TPrtDlg::rememberLayout()
{
    rowsPerPage_ = head_.GYO;
    formNo_ = head_.FNO;
    PrinterValues &p = printerValues_;
    p.PaperNo = head_.PAP;
    p.Orientation = head_.ORT;
    p.PaperWidthMm = head_.PPW;
    p.PaperLengthMm = head_.PPL;
    p.BinNo = head_.BIN;
    p.OriginXmm = head_.OGX;
    p.OriginYmm = head_.OGY;
    // The back side is kept out of CSV mode even if its layout asks for it.
    csvMode_ = !back_ && head_.CSV == 1 ? 1 : 0;
}

void TPrtDlg::updateLabels()
{
    Label1->setText(QStringLiteral("FNO:%1").arg(formNo_));
    Label3->setText(head_.NAM);
    if (csvMode_ != 0) {
        Label2->setText(QStringLiteral("出力ﾌｧｲﾙ：") + head_.CFL);
        SpeedButton1->setText(QStringLiteral("ﾌｧｲﾙ"));
    } else {
        // runCall calls this after PrinterSET, so the name is read once the printer has been set
        // up.
        Label2->setText(zev::printer::Printer().PrinterName());
        SpeedButton1->setText(QStringLiteral("設定"));
    }
}

// ---- the dialog's own handlers ------------------------------------------------------------

void TPrtDlg::showEvent(QShowEvent *e)
{
    zev::ui::TForm::showEvent(e);
    zev::ui::guarded([this] {
        // RunEnded is caught inside the handler because Qt does not support exceptions passing
        // through its event delivery.
        try {
            FormShow();
            FormActivate();
        } catch (const RunEnded &) {
            // the lookup has shown its message; OK then ends the run as cancelled
        }
    });
}

void TPrtDlg::FormShow()
{
    CheckBox1Click();
    CheckBox2->setChecked(printSettingsFile().ReadInteger(QStringLiteral("RPR"), QStringLiteral("RevPrt"), 0) == 1);
}

void TPrtDlg::FormActivate()
{
    // Defaults fill in only what the caller left empty, and they then stay for later calls. The
    // back-side engine is not shown, so RevPrint copies both values to it.
    if (GraphicPath.isEmpty())
        GraphicPath = zev::sys::programFolder() + QLatin1Char('/');
    if (GraphicExt.isEmpty())
        GraphicExt = QStringLiteral("BMP");
    EditHex1->setText(QStringLiteral("1"));
    CountPages();
}

void TPrtDlg::CheckBox2Click()
{
    zev::ini::IniFile ini = printSettingsFile();
    // Stored at once rather than on OK. PEndDoc reads the setting again for each page, so a change
    // also outlasts a cancelled dialog.
    ini.WriteInteger(QStringLiteral("RPR"), QStringLiteral("RevPrt"), CheckBox2->isChecked() ? 1 : 0);
}

// ---- the job of a page ------------------------------------------------------------------

void TPrtDlg::PBeginDoc()
{
    auto &printer = zev::printer::Printer();
    // The back side draws into the job the front page opened; beginning a new one would separate
    // the two sides.
    if (back_) {
        printer.NewPage();
        return;
    }
    // For form 12, page 1 of 3, the title ends in ":12-1/3".
    printer.SetTitle(QStringLiteral("%1:%2-%3/%4").arg(kApplicationTitle).arg(formNo_).arg(pageNo_).arg(pageLast_));
    printer.BeginDoc();
}

void TPrtDlg::PEndDoc()
{
    // The back_ test keeps the back engine from looking for a back side of its own; it ends the
    // job directly.
    if (!back_ && printSettingsFile().ReadInteger(QStringLiteral("RPR"), QStringLiteral("RevPrt"), 0) == 1)
        RevPrint();
    else
        zev::printer::Printer().EndDoc();
}

namespace {

// The back layout registered for the front layout, or -1 when none matches.
int registeredBackLayout(const zev::ini::IniFile &ini, int formNo)
{
    // Program name and form number are joined and compared in lower case. The number is compared
    // as text, so a stored "012" does not match form 12. The first match wins, and a match without
    // a PGF entry returns 0, which callers still accept as registered.
    const QString key = QStringLiteral("%1:%2").arg(kApplicationTitle).arg(formNo).toLower();
    const QString section = QStringLiteral("App-Pform");
    const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i) {
        const QString entry = ini.ReadString(section, QStringLiteral("%1_App").arg(i), QString()) + QLatin1Char(':')
                              + ini.ReadString(section, QStringLiteral("%1_FNo").arg(i), QString());
        if (entry.toLower() == key)
            return ini.ReadInteger(section, QStringLiteral("%1_PGF").arg(i), 0);
    }
    return -1;
}

} // namespace

bool TPrtDlg::BackSideRegistered(int formNo) const
{
    const zev::ini::IniFile ini = printSettingsFile();
    return ini.ReadInteger(QStringLiteral("RPR"), QStringLiteral("RevPrt"), 0) == 1 && registeredBackLayout(ini, formNo) >= 0;
}

void TPrtDlg::RevPrint()
{
    const zev::ini::IniFile ini = printSettingsFile();
    const int backNo = registeredBackLayout(ini, formNo_);
    auto &printer = zev::printer::Printer();
    // With no registered layout or no back engine the sheet stays single-sided, and its job must
    // be ended here because nobody else will.
    if (backNo < 0 || !PrtDlgR) {
        printer.EndDoc();
        return;
    }
    printer.NewPage();
    TPrtDlgR *r = PrtDlgR;
    r->ContinueJob = 1;
    r->KeepJobOpen = 0;
    // The result goes to the back engine but is not read back. An abort during the back side
    // reaches the front through the shared flag.
    r->PrintResult = PrintResult;
    r->OffsetX = OffsetX;
    r->OffsetY = OffsetY;
    r->FormSession = FormSession;
    r->GraphicPath = GraphicPath;
    r->GraphicExt = GraphicExt;
    // Back layouts live in their own database, so the caller's FormDatabase is not passed on.
    r->FormDatabase = zev::sys::localPath(ini.ReadString(QStringLiteral("RPR"), QStringLiteral("PGFDir"), QStringLiteral("PGFrm")));
    // Mode 888 runs without the dialog. The front engine is still inside its own LoopPrint, which
    // works because each engine has its own running_; the back engine's LoopPrint then ends the
    // shared job.
    r->LoopPrint(backNo, 888);
}
