// Entry aids of slip entry: the second sales date, the caret in date boxes, the product
// picture, the change (F12), the issue mark, the blank order-line number, the delivery-form
// buttons, the replacement rules, the master registration jump and the memory readout.
#include "slips/UInpFrm.h"

#include "core/UMenFrm.h"
#include "core/util/Func.h"
#include "core/util/FuncFormula.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPanel.h"
#include "slips/MasterRegistration.h"
#include "slips/MemoryReadout.h"
#include "slips/SlipFormHelpers.h"
#include "slips/UChgDlg.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace zev;
using namespace UInpFrm;

namespace {

// HTable is dereferenced without a test, so each caller here checks hasHeader() first; that also
// keeps an empty header table from being edited.
db::TField *header(const char *name) { return HTable->FieldByName(QString::fromLatin1(name)); }
bool hasHeader() { return HTable && HTable->Active() && !HTable->IsEmpty(); }

// Gives the front part of the ini keys used for the product picture. The null for other tabs makes
// the title click return early, so the production tab (3) opens no picture.
const char *pagePrefix(int tab)
{
    switch (tab) {
    case 0: return "受注";
    case 1: return "売上";
    case 2: return "仕入";
    default: return nullptr;
    }
}

} // namespace

// Returns the full path of an existing file in the folder, or an empty string for any refusal, so
// the caller needs just one test for failure.
QString pictureFileIn(const QString &folder, const QString &name)
{
    // A name that could reach outside the picture folder opens nothing.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")) || name.contains(QLatin1Char(':')))
        return QString();
    // Control characters are refused as well: a tab (0x09) or DEL (0x7f) anywhere in the name ends
    // the search.
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QString();
    // Both paths go through cleanPath so that the prefix test below compares like with like. An
    // empty folder resolves to the current directory.
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
    // The slash belongs to the prefix: with base /pics, a path under /pics2 must not match.
    // isFile() also turns down a directory that carries the wanted name.
    if (!path.startsWith(base + QLatin1Char('/')) || !QFileInfo(path).isFile())
        return QString();
    return path;
}

// ---- second date and caret ---------------------------------------------------------------------

void TInpFrm::DateTimePicker11CloseUp(QObject *)
{
    if (!hasHeader() || !DateTimePicker11 || !MaskEdit7)
        return;
    const TDateTime date = DateTimePicker11->Date();
    HTable->Edit();
    header("DT2")->SetAsDateTime(date);
    MaskEdit7->SetText(DateTimePicker11->AsQDate().toString(QStringLiteral("yyyy/MM/dd")));
    // Picking the second date moves the slip date too. The sales tab's own picker and box are then
    // set by hand to the same day.
    header("DTE")->SetAsDateTime(date);
    if (Tabs[1].SlipDateDtp)
        Tabs[1].SlipDateDtp->SetDate(date);
    if (Tabs[1].SlipDateEdit)
        Tabs[1].SlipDateEdit->SetText(MaskEdit7->Text());
    HTable->Post();
}

// A typed date goes only into DT2 and the picker beside the box; DTE keeps its value, unlike after
// a choice in the picker.
void TInpFrm::MaskEdit7Exit(QObject *)
{
    if (!hasHeader() || !MaskEdit7)
        return;
    const TDateTime date = TypedDate(MaskEdit7);
    HTable->Edit();
    header("DT2")->SetAsDateTime(date);
    if (DateTimePicker11)
        DateTimePicker11->SetDate(date);
    HTable->Post();
}

void TInpFrm::MaskEdit1Enter(QObject *) { DateME1Focus(); }

// ---- product picture -------------------------------------------------------------------------------

void TInpFrm::DBGrid1TitleClick(QObject *Sender, ui::TColumn *column)
{
    const char *page = pagePrefix(ActiveTab());
    auto *grid = qobject_cast<ui::TDBGrid *>(Sender);
    if (!page || !grid || !MTable || !MTable->Active() || MTable->IsEmpty())
        return;
    const QString p = QString::fromUtf8(page);
    // The setting must be exactly 1. A missing key reads as 0, which leaves the picture switched
    // off.
    if (IniGT1->ReadInteger(QStringLiteral("Type"), p + QStringLiteral("_商品画像_Visible"), 0) != 1)
        return;
    if (!column || column->FieldName() != QStringLiteral("HCD"))
        return;
    const QString code = MTable->FieldByName(QStringLiteral("HCD"))->AsString();
    const QString part = IniGT1->ReadString(QStringLiteral("Type"), p + QStringLiteral("_商品画像ｺｰﾄﾞ"), QString());
    // Without a cutting rule the whole product code is the file name: code A100 and extension jpg
    // give A100.jpg. With a rule, MidByParam first takes its part of the code. The dot is added
    // here.
    const QString name = (part.isEmpty() ? code : Func::MidByParam(part, code)) + QLatin1Char('.')
                         + (MenFrm ? MenFrm->GraphicExt : QString());
    const QString path = pictureFileIn(MenFrm ? MenFrm->GraphicPath : QString(), name);
    if (path.isEmpty()) {
        ui::Beep();
        ui::ShowWarning(name + QStringLiteral("が、ありません！"));
        return;
    }
    // A handler set in OpenPicture takes precedence; otherwise the desktop opens the file with its
    // default program.
    if (OpenPicture)
        OpenPicture(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// ---- change, issue mark, order-line number, delivery form -----------------------------------------

void TInpFrm::Action3Execute(QObject *)
{
    // Change belongs to sales slips only.
    if (ActiveTab() != 1 || !hasHeader() || !ChgDlg)
        return;
    // The dialog object outlives one call, so the boxes are emptied first. Otherwise an amount
    // that is 0 on this slip would still show the figure of the slip before.
    ChgDlg->SaNumEdit1->SetText(QString());
    ChgDlg->SaNumEdit2->SetText(QString());
    ChgDlg->SaNumEdit3->SetText(QString());
    // Fifteen significant digits keep amounts in plain notation: 1234567 stays 1234567, where the
    // default six digits would give 1.23457e+06.
    const auto plain = [](double v) { return QString::number(v, 'g', 15); };
    ChgDlg->SaNumEdit1->SetText(plain(header("DGK")->AsFloat()));
    if (header("AZK")->AsFloat() != 0)
        ChgDlg->SaNumEdit2->SetText(plain(header("AZK")->AsFloat()));
    if (header("CHG")->AsFloat() != 0)
        ChgDlg->SaNumEdit3->SetText(plain(header("CHG")->AsFloat()));
    if (ChgDlg->ShowModal() != ui::mrOk)
        return;
    const QString tendered = ChgDlg->SaNumEdit2->Text().trimmed();
    const QString shownChange = ChgDlg->SaNumEdit3->Text().trimmed();
    double azk = 0, chg = 0;
    // An empty tendered box stores 0 in both fields, whatever the change box shows. Both texts are
    // converted before PostHeader runs, so a bad number throws while the slip is still untouched.
    if (!tendered.isEmpty()) {
        bool okTendered = false, okChange = false;
        azk = tendered.toDouble(&okTendered);
        chg = shownChange.isEmpty() ? 0 : shownChange.toDouble(&okChange);
        if (!okTendered)
            throw Func::EConvertError(QStringLiteral("'%1' は正しい浮動小数点数ではありません").arg(tendered));
        if (!shownChange.isEmpty() && !okChange)
            throw Func::EConvertError(QStringLiteral("'%1' は正しい浮動小数点数ではありません").arg(shownChange));
    }
    // Stored when OK is pressed, not left for a later post.
    PostHeader([&] {
        header("AZK")->SetAsFloat(azk);
        header("CHG")->SetAsFloat(chg);
    });
}

void TInpFrm::DBGrid2DrawColumnCell(QObject *, const ui::TDBGridRow &Row, ui::TColumn *Column, ui::TCellStyle &Style,
                                    bool)
{
    slips::negativeProfitInRed(Row, Column, Style);
}

void TInpFrm::Panel51DblClick(QObject *)
{
    if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("伝票発行確認_Visible"), 0) != 1 || !hasHeader()
        || !Panel51)
        return;
    if (HTable->State() == db::dsBrowse)
        HTable->Edit();
    // This is the state after the double click, not before it: any text other than 済, including
    // none, becomes 済, and 済 is cleared. Colour and caption follow the same flag.
    const bool issued = header("FS5")->AsString() != QStringLiteral("済");
    header("FS5")->SetAsString(issued ? QStringLiteral("済") : QString());
    Panel51->SetColor(issued ? ui::clBlue : ui::clRed);
    Panel51->SetCaption(issued ? QStringLiteral("伝票発行済") : QStringLiteral("伝票未発行"));
}

// Entering an empty MJN cell stores one space, then reopens the row for typing. The space makes
// the field non-empty, so entering the cell again changes nothing.
void TInpFrm::DBGrid1ColEnter(QObject *Sender)
{
    auto *grid = qobject_cast<ui::TDBGrid *>(Sender);
    if (!grid || !MTable || !MTable->Active() || MTable->IsEmpty())
        return;
    if (grid->SelectedFieldName() != QStringLiteral("MJN") || !MTable->FieldByName(QStringLiteral("MJN"))->AsString().isEmpty())
        return;
    if (MTable->State() == db::dsBrowse)
        MTable->Edit();
    MTable->FieldByName(QStringLiteral("MJN"))->SetAsString(QStringLiteral(" "));
    MTable->Post();
    MTable->Edit();
}

void TInpFrm::SpeedButton71Click(QObject *) { ON1DP5(); }
void TInpFrm::SpeedButton72Click(QObject *) { ON2DP5(); }

// ---- replacement rules ---------------------------------------------------------------------------

namespace {
void applyRules(TIniGT *ini, const QString &section, db::TDataSet *record)
{
    if (!record || !record->Active() || record->IsEmpty())
        return;
    // Rules are numbered from 1 and run in that order. An empty one is skipped without ending the
    // loop: with RepQT 3 and no Rep2, Rep1 and Rep3 still run. A missing RepQT means no rules.
    const int count = ini->ReadInteger(section, QStringLiteral("RepQT"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString rule = ini->ReadString(section, QStringLiteral("Rep%1").arg(i), QString());
        if (rule.isEmpty())
            continue;
        QString text;
        Func::ApplyRepRule(QStringLiteral("DatUri"), record, rule, text);
    }
}
} // namespace

void TInpFrm::HRep() { applyRules(IniGT1, HeaderSection, HTable); }
void TInpFrm::MRep() { applyRules(IniGT1, GridSection, MTable); }

// ---- master registration and memory readout ----------------------------------------------------

void TInpFrm::SpeedButton45Click(QObject *) { openMasterRegistration(); }

// MemorySource, when set, replaces the real reading. The three heap figures are shown in units of
// 1024 bytes, rounded: 1536 bytes give 1.5 and show as 2.
void TInpFrm::HeapDisp()
{
    const MemoryFigures m = MemorySource ? MemorySource() : readMemoryFigures();
    Edit27->SetText(memoryReadoutText(m));
    Edit24->SetText(QString::number(qRound64(double(m.heapAllocatedBytes) / 1024)));
    Edit25->SetText(QString::number(qRound64(double(m.heapFreeBytes) / 1024)));
    Edit26->SetText(QString::number(qRound64(double(m.heapReservedBytes) / 1024)));
}
