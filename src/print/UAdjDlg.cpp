/*
 * Lets the user change printer, paper, source, orientation and offsets for one print and, when the
 * print dialog's CheckBox2 is ticked, the back-side registrations in the settings file. Run fills
 * the controls from the print dialog's printer values, shows the form modally and copies the
 * controls back only after mrOk. The buttons that end in mrOk pass numbersValid first, so Run
 * converts the boxes without testing them again. The flag store_ carries which button closed the
 * form into Run's result. List entries read number:name, and EntryNumber takes the number back
 * out.
 */
#include "print/UAdjDlg.h"

#include "platform/ini/IniFile.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "print/PrintSettings.h"
#include "print/UPrtDlg.h"

#include <QFileInfo>
#include <QHeaderView>

TAdjDlg *AdjDlg = nullptr;

namespace {

// Places a caption with its edit 92 pixels to the right. The label is handed out on request, for
// boxes whose caption is enabled and disabled together with the edit.
QLineEdit *numberBox(QWidget *parent, const char *name, const QString &caption, int x, int y, QLabel **label = nullptr)
{
    auto *l = new QLabel(caption, parent);
    l->setGeometry(x, y, 90, 22);
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(x + 92, y, 70, 22);
    if (label)
        *label = l;
    return e;
}

// Up to 15 significant digits without trailing zeros: 210.0 shows as 210 and 2.5 as 2.5.
QString formatMm(double v) { return QString::number(v, 'g', 15); }

} // namespace

TAdjDlg::TAdjDlg(QWidget *owner) : zev::ui::TForm(owner, QStringLiteral("AdjDlg"))
{
    // The first instance becomes the global one; a further instance leaves the pointer alone.
    if (!AdjDlg)
        AdjDlg = this;
    setWindowTitle(QStringLiteral("印刷設定"));
    resize(390, 240);
    const auto combo = [this](const char *name, const QString &caption, int y) {
        auto *l = new QLabel(caption, this);
        l->setGeometry(8, y, 80, 22);
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(90, y, 290, 22);
        return c;
    };
    ComboBox1 = combo("ComboBox1", QStringLiteral("ﾌﾟﾘﾝﾀ名"), 8);
    ComboBox2 = combo("ComboBox2", QStringLiteral("用紙名"), 34);
    ComboBox3 = combo("ComboBox3", QStringLiteral("給紙方法"), 60);
    RadioGroup1 = new QGroupBox(QStringLiteral("用紙向き"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 86, 120, 44);
    Portrait = new QRadioButton(QStringLiteral("縦"), RadioGroup1);
    Portrait->setGeometry(8, 18, 50, 20);
    Landscape = new QRadioButton(QStringLiteral("横"), RadioGroup1);
    Landscape->setGeometry(60, 18, 50, 20);
    AdEdit1 = numberBox(this, "AdEdit1", QStringLiteral("X 原点ｵﾌｾｯﾄ"), 136, 86);
    AdEdit2 = numberBox(this, "AdEdit2", QStringLiteral("Y 原点ｵﾌｾｯﾄ"), 136, 110);
    AdEdit3 = numberBox(this, "AdEdit3", QStringLiteral("用紙長"), 8, 136, &LengthLabel);
    AdEdit4 = numberBox(this, "AdEdit4", QStringLiteral("用紙幅"), 200, 136, &WidthLabel);
    AdEdit5 = numberBox(this, "AdEdit5", QStringLiteral("印刷部数"), 8, 162);
    // Length and width start disabled together with their captions; ComboBox2Change enables them
    // for paper 256.
    for (QWidget *w : {static_cast<QWidget *>(AdEdit3), static_cast<QWidget *>(AdEdit4),
                       static_cast<QWidget *>(LengthLabel), static_cast<QWidget *>(WidthLabel)})
        w->setEnabled(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(8, 196, 80, 28);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(96, 196, 80, 28);
    BitBtn1 = new QPushButton(QStringLiteral("印刷設定登録"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(260, 196, 120, 28);
    auto *back = new QGroupBox(QStringLiteral("裏面設定"), this);
    back->setGeometry(8, 232, 374, 240);
    BackGroup = back;
    SpeedButton1 = new QPushButton(QStringLiteral("ﾎﾙﾀﾞ選択"), back);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(8, 20, 80, 24);
    Edit1 = new QLineEdit(back);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(92, 20, 274, 24);
    StringGrid1 = new QTableWidget(21, 4, back);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(8, 48, 358, 150);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    BitBtn2 = new QPushButton(QStringLiteral("裏面設定登録"), back);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(246, 204, 120, 28);
    // numbersValid checks the boxes in this order and names the caption in its message. The last
    // column marks the copy count, which has to be a whole number.
    numberBoxes_ = {{AdEdit1, QStringLiteral("X 原点ｵﾌｾｯﾄ"), false},
                    {AdEdit2, QStringLiteral("Y 原点ｵﾌｾｯﾄ"), false},
                    {AdEdit3, QStringLiteral("用紙長"), false},
                    {AdEdit4, QStringLiteral("用紙幅"), false},
                    {AdEdit5, QStringLiteral("印刷部数"), true}};
    connect(OKBtn, &QPushButton::clicked, this, [this] { closeWithValues(false); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { SetModalResult(zev::ui::mrCancel); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { closeWithValues(true); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { BitBtn2Click(); }); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { SpeedButton1Click(); }); });
    // The activated signal comes from a user's choice only, not from setCurrentIndex. Run can
    // therefore fill the lists without setting off these handlers, and has to call ComboBox2Change
    // itself.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { zev::ui::guarded([this] { ComboBox1Change(); }); });
    connect(ComboBox2, qOverload<int>(&QComboBox::activated), this, [this] { zev::ui::guarded([this] { ComboBox2Change(); }); });
}

TAdjDlg::~TAdjDlg()
{
    // Another instance going away must not clear the pointer to the registered one.
    if (AdjDlg == this)
        AdjDlg = nullptr;
}

// Stops at the first bad box, which gets the focus with its text selected for retyping.
bool TAdjDlg::numbersValid()
{
    for (const NumberBox &box : numberBoxes_) {
        bool ok = false;
        const QString text = box.edit->text().trimmed();
        // A text of 2.5 passes in a millimetre box but is refused as a copy count, and an empty
        // box fails in both cases.
        if (box.whole)
            text.toInt(&ok);
        else
            text.toDouble(&ok);
        if (ok)
            continue;
        zev::ui::Beep();
        zev::ui::ShowMessage(QStringLiteral("「%1」には数値を入力して下さい。").arg(box.caption));
        box.edit->setFocus();
        box.edit->selectAll();
        return false;
    }
    return true;
}

void TAdjDlg::closeWithValues(bool store)
{
    // A box that is not a number is refused here, so nothing is printed or stored with a 0.
    if (!numbersValid())
        return;
    // Run reads this after the modal loop has ended, so it is set before the form closes.
    store_ = store;
    SetModalResult(zev::ui::mrOk);
}

// For example 9:A4 gives 9. The entry Error, which stands in an empty list, has no colon and gives
// the caller's fallback.
int TAdjDlg::EntryNumber(const QString &entry, int empty)
{
    const int colon = entry.lastIndexOf(QLatin1Char(':'));
    const QString number = colon < 0 ? QString() : entry.left(colon).trimmed();
    bool ok = false;
    const int v = number.toInt(&ok);
    return ok ? v : empty;
}

// Without a match the selection stays on the first entry, where filling an empty box puts it.
void TAdjDlg::selectByPrefix(QComboBox *box, const QString &prefix)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(prefix)) {
            box->setCurrentIndex(i);
            return;
        }
}

// The papers are those of the printer selected at this moment, so the printer index has to be set
// before this call. The same holds for fillBins.
void TAdjDlg::fillPapers(int paperNo)
{
    ComboBox2->clear();
    const auto papers = zev::printer::Printer().Papers();
    if (papers.isEmpty()) {
        // This entry carries no number, so reading it back gives the fallback paper 9.
        ComboBox2->addItem(QStringLiteral("Error"));
        return;
    }
    for (const auto &p : papers)
        ComboBox2->addItem(QStringLiteral("%1:%2").arg(p.number).arg(p.name));
    // A layout code (7 or less) is not a paper number: A4 is preselected.
    selectByPrefix(ComboBox2, paperNo <= 7 ? QStringLiteral("9") : QString::number(paperNo));
}

void TAdjDlg::fillBins(int binNo)
{
    ComboBox3->clear();
    const auto bins = zev::printer::Printer().Bins();
    if (bins.isEmpty()) {
        ComboBox3->addItem(QStringLiteral("Error"));
        return;
    }
    for (const auto &b : bins)
        ComboBox3->addItem(QStringLiteral("%1:%2").arg(b.number).arg(b.name));
    selectByPrefix(ComboBox3, QString::number(binNo));
}

// Shows the form for the current layout and reports how it was closed. The printer values are
// written only after mrOk, so a cancel leaves them as they came in.
TAdjDlg::Choice TAdjDlg::Run(TPrtDlg &dlg)
{
    auto &printer = zev::printer::Printer();
    TPrtDlg::PrinterValues &v = dlg.Printer();
    const zev::ini::IniFile ini = zev::print::printSettingsFile();
    // The copy count comes from the settings file, 1 when the entry is missing, whereas the other
    // number boxes are filled from the printer values.
    const int copies = ini.ReadInteger(QStringLiteral("PSET"), QStringLiteral("Copies"), 1);
    if (dlg.CheckBox2->isChecked()) {
        Edit1->setText(ini.ReadString(QStringLiteral("RPR"), QStringLiteral("PGFDir"), zev::sys::programFolder()));
        BackGroup->show();
        resize(390, 480);
        const QString section = QStringLiteral("App-Pform");
        // Row 0 serves as the heading, since the grid's own headers are hidden; the data rows are
        // 1 to 20. The grid owns its items and deletes an old one when a new one takes its cell.
        StringGrid1->setItem(0, 1, new QTableWidgetItem(QStringLiteral("  ｱﾌﾟﾘｹｰｼｮﾝ")));
        StringGrid1->setItem(0, 2, new QTableWidgetItem(QStringLiteral("  表面FNo.")));
        StringGrid1->setItem(0, 3, new QTableWidgetItem(QStringLiteral("  裏面FNo.")));
        for (int r = 1; r <= 20; ++r) {
            StringGrid1->setItem(r, 0, new QTableWidgetItem(QStringLiteral("      %1").arg(r)));
            StringGrid1->setItem(r, 1, new QTableWidgetItem(zev::print::kApplicationTitle));
        }
        const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
        // Entries in the file count from 0 and grid rows from 1, so 0_FNo and 0_PGF go to row 1. A
        // Count above 20 is cut off at the grid's last row.
        for (int i = 0; i < count && i < 20; ++i) {
            StringGrid1->setItem(i + 1, 2, new QTableWidgetItem(ini.ReadString(section, QStringLiteral("%1_FNo").arg(i), QString())));
            StringGrid1->setItem(i + 1, 3, new QTableWidgetItem(ini.ReadString(section, QStringLiteral("%1_PGF").arg(i), QString())));
        }
    } else {
        // Below the window's designed height: hidden, so no cut-off edge of it shows.
        BackGroup->hide();
        resize(390, 240);
    }
    setWindowTitle(QStringLiteral("印刷設定[ %1 ]").arg(dlg.FormNo()));
    ComboBox1->clear();
    const QStringList names = printer.Printers();
    // The number before the colon is the list position, which EntryNumber later turns back into
    // the printer index.
    for (int i = 0; i < names.size(); ++i)
        ComboBox1->addItem(QStringLiteral("%1:%2").arg(i).arg(names[i]));
    // The printer is selected before the paper and source lists are filled, because both come from
    // it. Its index is read back for the box, so the box shows what is really selected.
    printer.SetPrinterIndex(v.PrinterNo);
    ComboBox1->setCurrentIndex(printer.PrinterIndex());
    fillPapers(v.PaperNo);
    (v.Orientation == 1 ? Landscape : Portrait)->setChecked(true);
    fillBins(v.BinNo);
    AdEdit1->setText(formatMm(v.OriginXmm));
    AdEdit2->setText(formatMm(v.OriginYmm));
    AdEdit3->setText(formatMm(v.PaperLengthMm));
    AdEdit4->setText(formatMm(v.PaperWidthMm));
    AdEdit5->setText(QString::number(copies));
    // Selecting the paper in code does not emit activated, so the length and width boxes are
    // enabled here when the layout already uses paper 256.
    ComboBox2Change();
    // Cleared before each showing, or a store from an earlier run would be reported again.
    store_ = false;
    if (ShowModal() != zev::ui::mrOk)
        return Choice::Cancel;
    // An entry without a number falls back to printer -1, paper 9 or source 15.
    v.PrinterNo = EntryNumber(ComboBox1->currentText(), -1);
    v.PaperNo = EntryNumber(ComboBox2->currentText(), 9);
    v.BinNo = EntryNumber(ComboBox3->currentText(), 15);
    v.Orientation = Landscape->isChecked() ? 1 : 0;
    // These conversions cannot fail here, since each way to mrOk has gone through numbersValid
    // with the same trimmed texts.
    v.PaperLengthMm = AdEdit3->text().trimmed().toDouble();
    v.PaperWidthMm = AdEdit4->text().trimmed().toDouble();
    v.OriginXmm = AdEdit1->text().trimmed().toDouble();
    v.OriginYmm = AdEdit2->text().trimmed().toDouble();
    return store_ ? Choice::Store : Choice::Ok;
}

void TAdjDlg::ComboBox1Change()
{
    // The new printer comes first, as the two fills below ask it for its lists. The old paper and
    // source numbers are read before each box is cleared, so the same number is looked for in the
    // new list.
    zev::printer::Printer().SetPrinterIndex(EntryNumber(ComboBox1->currentText(), -1));
    fillPapers(EntryNumber(ComboBox2->currentText(), 9));
    fillBins(EntryNumber(ComboBox3->currentText(), 15));
}

void TAdjDlg::ComboBox2Change()
{
    // Other papers return at once, and an entry without a number counts as 9.
    if (EntryNumber(ComboBox2->currentText(), 9) != 256)
        return;
    for (QWidget *w : {static_cast<QWidget *>(AdEdit3), static_cast<QWidget *>(AdEdit4),
                       static_cast<QWidget *>(LengthLabel), static_cast<QWidget *>(WidthLabel)})
        w->setEnabled(true);
}

void TAdjDlg::SpeedButton1Click()
{
    // The user picks the file PGFrm.DB, but only the folder holding it goes into the box. Nothing
    // is stored until BitBtn2Click writes it.
    zev::ui::FileDialogRequest r;
    r.kind = zev::ui::FileDialogKind::Open;
    r.initialDir = Edit1->text();
    r.fileName = QStringLiteral("PGFrm.DB");
    r.filter = QStringLiteral("PGFrm|PGFrm.DB");
    QStringList files;
    if (zev::ui::messageBackend().chooseFiles(r, files) && !files.isEmpty())
        Edit1->setText(QFileInfo(files.first()).absolutePath());
}

void TAdjDlg::BitBtn2Click()
{
    // This button closes the form with mrOk as well, and Run then reads the number boxes, so they
    // are checked before anything is written.
    if (!numbersValid())
        return;
    zev::ini::IniFile ini = zev::print::printSettingsFile();
    ini.WriteString(QStringLiteral("RPR"), QStringLiteral("PGFDir"), Edit1->text());
    const QString section = QStringLiteral("App-Pform");
    const auto cell = [this](int r, int c) {
        // A cell that was never filled has no item at all and counts as empty.
        const QTableWidgetItem *item = StringGrid1->item(r, c);
        return item ? item->text().trimmed() : QString();
    };
    int count = 0;
    for (int r = 1; r < StringGrid1->rowCount(); ++r) {
        // A row lacking one of its three texts is skipped, and the rest are numbered without gaps:
        // with rows 1 and 3 complete, they become entries 0 and 1.
        if (cell(r, 1).isEmpty() || cell(r, 2).isEmpty() || cell(r, 3).isEmpty())
            continue;
        ini.WriteString(section, QStringLiteral("%1_App").arg(count), cell(r, 1));
        ini.WriteString(section, QStringLiteral("%1_FNo").arg(count), cell(r, 2));
        ini.WriteString(section, QStringLiteral("%1_PGF").arg(count), cell(r, 3));
        ++count;
    }
    // Count limits what Run reads back, so higher-numbered entries left from a longer list are not
    // loaded.
    ini.WriteInteger(section, QStringLiteral("Count"), count);
    // Run returns Choice::Store, just as after BitBtn1.
    store_ = true;
    SetModalResult(zev::ui::mrOk);
}
