/*
 * Runs the estimate window: a page for one estimate with its header and line grid, and a list
 * page, both over the TMDH and TMDM tables of DatMit. SectionInit points the shared HTable,
 * MTable, CurGrid and section names at the page now active, the form and grid set-up follows it,
 * and DispH then shows the current header. Before the estimate page is left, a navigator acts or
 * the window closes, leaveLineGrid takes the line still being typed. While the window is shown,
 * handlers on the two tables tell refused posts and put back a customer code that may not change.
 */
#include "slips/UMitFrm.h"

#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/SlipPartnerRule.h"
#include "core/data/UDatMit.h"
#include "masters/MasterCodes.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipFormHelpers.h"
#include "slips/UInpFrm.h"
#include "slips/USelInp.h"

#include <QApplication>
#include <QKeyEvent>

TMitFrm *MitFrm = nullptr;

using namespace zev;
using namespace zev::ui;

namespace UMitFrm {
// Borrowed from DatMit and shared by the window's methods; SectionInit must have run before they
// are used, and the destructor clears them without deleting the tables.
db::TTable *HTable = nullptr, *MTable = nullptr;
ui::TDBGrid *CurGrid = nullptr;
std::vector<int> GridColNo;
QString FormSection = QStringLiteral("見積ﾌｫｰﾑ"), HeaderSection = QStringLiteral("見積_ﾍｯﾀﾞｰ"), FreeSection,
        ProductSection, FooterSection, GridSection = QStringLiteral("見積_明細");
QString ShownTCD, SerialField, OldText;
} // namespace UMitFrm

using namespace UMitFrm;

namespace {

// A missing table, record or field gives an empty string, which toInt in DispH turns into 0.
QString fieldText(db::TDataSet *t, const char *name)
{
    if (!t || !t->Active() || t->IsEmpty())
        return {};
    db::TField *f = t->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

} // namespace

TMitFrm::TMitFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("MitFrm"), QStringLiteral("Q7MitFrm.ini"))
{
    MitFrm = this;
    buildForm();
    wireHandlers();
    PageControl1->SetActivePage(MitMit);
}

TMitFrm::~TMitFrm()
{
    // The handlers on the DatMit tables hold this window's pointer and the tables live on, so they
    // must go before the window does.
    tellRefusalsAtPost(false);
    HTable = MTable = nullptr;
    CurGrid = nullptr;
    // A newer window may already have taken over the pointer, and then it is kept.
    if (MitFrm == this)
        MitFrm = nullptr;
}

void TMitFrm::wireHandlers()
{
    OnShow = [this](QObject *s) { FormShow(s); };
    // Closed by its title bar or Alt+F4, the window takes its pending line as 終了 does.
    OnCloseQuery = [this](QObject *, bool &) { leaveLineGrid(); };
    OnClose = [this](QObject *s, TCloseAction &a) { FormClose(s, a); };
    OnKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
    // The estimate page left for the list takes its pending line first: a line refused keeps
    // the clerk on the estimate, each click told again.
    PageControl1->OnChanging = [this](QObject *, bool &) {
        if (!listPageActive())
            leaveLineGrid();
    };
    PageControl1->OnChange = [this](QObject *s) { PageControl1Change(s); };
    SpeedButton1->OnClick = [this](QObject *s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](QObject *s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](QObject *s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](QObject *s) { SpeedButton4Click(s); };
    SpeedButton5->OnClick = [this](QObject *s) { SpeedButton5Click(s); };
    SpeedButton6->OnClick = [this](QObject *s) { SpeedButton6Click(s); };
    SpeedButton7->OnClick = [this](QObject *s) { SpeedButton7Click(s); };
    SpeedButton8->OnClick = [this](QObject *s) { SpeedButton8Click(s); };
    SpeedButton9->OnClick = [this](QObject *s) { SpeedButton9Click(s); };
    SpeedButton10->OnClick = [this](QObject *s) { SpeedButton10Click(s); };
    SpeedButton11->OnClick = [this](QObject *s) { SpeedButton11Click(s); };
    SpeedButton12->OnClick = [this](QObject *s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](QObject *s) { SpeedButton13Click(s); };
    SpeedButton14->OnClick = [this](QObject *s) { SpeedButton14Click(s); };
    SpeedButton15->OnClick = [this](QObject *s) { SpeedButton15Click(s); };
    // Runs before the navigator acts, so the pending line is dealt with while its own estimate is
    // still current.
    for (TDBNavigator *n : {DBNavigator1, DBNavigator2})
        n->BeforeAction = [this](QObject *, TNavigateBtn) { leaveLineGrid(); };
    DBNavigator1->OnClick = [this](QObject *, TNavigateBtn) { DispH(); };
    // Leaving the line grid for another control takes the cell being typed as leaving the
    // cell does: its amounts and the price remembered.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *from, QWidget *to) {
        const auto inGrid = [this](const QWidget *w) { return w == DBGrid1 || DBGrid1->isAncestorOf(w); };
        // Both widgets must lie in this window: a switch to another window or a focus that goes
        // nowhere does not count as leaving the cell, nor does a move between the grid and an
        // editor inside it.
        if (from && to && from->window() == this && to->window() == this && inGrid(from) && !inGrid(to))
            guarded([this] { DBGrid1ColExit(DBGrid1); });
    });
    DBEdit2->OnEnter = [this](QObject *s) { DBEdit2Enter(s); };
    DBEdit2->OnExit = [this](QObject *s) { DBEdit2Exit(s); };
    Edit3->OnExit = [this](QObject *s) { Edit3Exit(s); };
    DBEdit3->OnExit = [this](QObject *s) { DBEdit3Exit(s); };
    MaskEdit1->OnExit = [this](QObject *s) { MaskEdit1Exit(s); };
    DateTimePicker2->OnCloseUp = [this](QObject *s) { DateTimePicker2CloseUp(s); };
    DateTimePicker2->OnExit = [this](QObject *s) { DateTimePicker2CloseUp(s); };
    Edit1->OnExit = [this](QObject *s) { Edit1Exit(s); };
    Edit2->OnExit = [this](QObject *s) { Edit2Exit(s); };
    DateTimePicker1->OnExit = [this](QObject *s) { DateTimePicker1Exit(s); };
    DateTimePicker1->OnCloseUp = [this](QObject *s) { DateTimePicker1CloseUp(s); };
    DBGrid1->OnColExit = [this](QObject *s) { DBGrid1ColExit(s); };
    for (size_t i = 1; i < ProductText.size(); ++i)
        ProductText[i]->OnDblClick = [this](QObject *s) { DBText8DblClick(s); };
    for (TDBGrid *grid : {DBGrid1, DBGrid2})
        grid->OnDrawColumnCell = [this](QObject *s, const TDBGridRow &row, TColumn *c, TCellStyle &style, bool sel) {
            DBGrid1DrawColumnCell(s, row, c, style, sel);
        };
}

bool TMitFrm::settingsFileExists() const { return IniGT1->exists(); }

bool TMitFrm::listPageActive() const { return PageControl1->ActivePage() == MitIch; }

bool TMitFrm::EstimateHasLines() const { return MTable && MTable->Active() && !MTable->IsEmpty(); }

// Judged by the stored code and not the typed one: in dsEdit the field already holds the new text,
// so OldValue is asked. An estimate without lines, or one whose stored code partnerExists does not
// find, may still change its customer.
bool TMitFrm::customerFrozen() const
{
    if (!HTable || !HTable->Active() || HTable->IsEmpty() || !EstimateHasLines())
        return false;
    const db::TField *code = HTable->FieldByName(QStringLiteral("TCD"));
    const QString stored = HTable->State() == db::dsEdit ? code->OldValue().toString() : code->AsString();
    return data::partnerExists(*HTable, data::slipPartner(data::SlipKind::Estimates, 0, 0), stored);
}

// Called with true at showing, with false at closing and again in the destructor, so turning off
// twice must stay harmless. Without DatMit there is nothing to wire.
void TMitFrm::tellRefusalsAtPost(bool on)
{
    if (!DatMit)
        return;
    DatMit->TMDH->BeforePost = on ? [this](db::TDataSet *) { keepCustomerAtPost(); } : db::TDataSet::TDataSetNotifyEvent();
    for (db::TTable *t : {DatMit->TMDH, DatMit->TMDM}) {
        if (!on) {
            t->OnPostRefused = nullptr;
            continue;
        }
        // Both tables share this handler, but it looks at the header: a refused line on an
        // estimate with an empty TCD is also told as the customer still to be chosen.
        t->OnPostRefused = [this](db::TDataSet *, const db::EPostRefused &refused) {
            db::TTable *header = DatMit->TMDH;
            if (db::InTransaction(*header))
                return; // told once the step's transaction is undone
            QString text = refused.Message();
            if (header->FieldByName(QStringLiteral("TCD"))->AsString().isEmpty())
                text = SpeedButton8->Caption() + QStringLiteral("を選んで下さい！");
            postRefusal_.refuse(header->FieldByName(QStringLiteral("DID"))->AsFloat(), [&text] { ShowWarning(text); }, DBEdit2);
        };
    }
}

void TMitFrm::keepCustomerAtPost()
{
    // Only a code the clerk typed over the customer of an estimate with lines: whatever way
    // the code is left (Enter posts it, so do the navigator and the buttons) it goes back.
    if (HTable != DatMit->TMDH || HTable->State() != db::dsEdit || !DBEdit2->isModified() || !customerFrozen())
        return;
    db::TField *code = HTable->FieldByName(QStringLiteral("TCD"));
    const QString stored = code->OldValue().toString();
    if (code->AsString() == stored)
        return;
    // Field, edit box and OldText go back together, so none of them still holds the typed code.
    // Nothing is thrown here: the post goes on with the stored code, and other header changes are
    // kept.
    code->SetAsString(stored);
    DBEdit2->SetText(stored);
    OldText = stored;
    postRefusal_.tell(HTable->FieldByName(QStringLiteral("DID"))->AsFloat(), [] { ShowWarning(kSlipHasLinesMessage); }, DBEdit2);
}

void TMitFrm::postHeader(const std::function<void()> &change) { slips::postRecord(HTable, change); }

void TMitFrm::postLine(const std::function<void()> &change) { slips::postRecord(MTable, change); }

// Depends on the page active at the call: the list takes 一覧_明細 and DBGrid2, the estimate page
// 見積_明細 and DBGrid1. So it has to run again after each page change.
void TMitFrm::SectionInit()
{
    IniGT1->setFileName(QStringLiteral("Q7MitFrm.ini"));
    FormSection = QStringLiteral("見積ﾌｫｰﾑ");
    HeaderSection = QStringLiteral("見積_ﾍｯﾀﾞｰ");
    FreeSection = QStringLiteral("見積_ﾍｯﾀﾞｰ_ﾌﾘｰ項目");
    ProductSection = QStringLiteral("見積_商品");
    FooterSection = QStringLiteral("見積_ﾌｯﾀｰ");
    HTable = DatMit->TMDH;
    MTable = DatMit->TMDM;
    GridSection = listPageActive() ? QStringLiteral("一覧_明細") : QStringLiteral("見積_明細");
    CurGrid = listPageActive() ? DBGrid2 : DBGrid1;
    ShownTCD.clear();
}

void TMitFrm::applyPages()
{
    TIniGT *ini = IniGT1;
    MitMit->setProperty("HelpContext", ini->ReadInteger(QStringLiteral("HELP"), QStringLiteral("見積_HelpContext"), 0));
    MitIch->setProperty("HelpContext", ini->ReadInteger(QStringLiteral("HELP"), QStringLiteral("一覧_HelpContext"), 0));
    MitMit->SetTabVisible(ini->ReadBool(FormSection, QStringLiteral("見積ﾍﾟｰｼﾞ"), true));
    MitIch->SetTabVisible(ini->ReadBool(FormSection, QStringLiteral("一覧ﾍﾟｰｼﾞ"), true));
    MitMit->SetPageIndex(0);
    if (MitIch->TabVisible())
        MitIch->SetPageIndex(1);
    MitMit->SetCaption(ini->ReadString(FormSection, QStringLiteral("見積_Caption"), QStringLiteral("見積り")));
    MitIch->SetCaption(ini->ReadString(FormSection, QStringLiteral("一覧_Caption"), QStringLiteral("見積一覧")));

    // A start page beyond the visible pages falls back on the first-page rule.
    const int start = MenFrm ? MenFrm->StartPageNo : 0;
    // StartPageNo counts from 1, and 0 means none was given: 2 asks for visible page 1. When that
    // page cannot be shown, FirstPage decides.
    if (start != 0 && PageControl1->ActivateVisiblePage(start - 1))
        return;
    const QString first = ini->ReadString(FormSection, QStringLiteral("FirstPage"), QStringLiteral("見積"));
    PageControl1->SetActivePage(first == QStringLiteral("一覧") && MitIch->TabVisible() ? MitIch : MitMit);
}

void TMitFrm::setMonthRange()
{
    const QDate today = QDate::currentDate();
    DateTimePicker3->SetDate(dateToDateTime(QDate(today.year(), today.month(), 1)));
    DateTimePicker4->SetDate(dateToDateTime(QDate(today.year(), today.month(), today.daysInMonth())));
}

// Counted once and kept until forgetEstimateCount, so DispH does not count the records at each
// navigator step. Code that adds or removes an estimate has to have the number forgotten.
int TMitFrm::estimateCount()
{
    if (!estimateCount_)
        estimateCount_ = HTable->RecordCount();
    return *estimateCount_;
}

void TMitFrm::FormShow(QObject *)
{
    // Wired before the header can be posted, as DispH below posts it.
    tellRefusalsAtPost(true);
    forgetEstimateCount();
    SectionInit();
    if (SelInp)
        OpenDataModuleTables(SelInp);
    if (settingsFileExists())
        applyPages();
    // Run a second time because applyPages may have changed the active page, and with it the grid
    // and its section.
    SectionInit();
    FrmSet();
    GridSet();
    if (HTable->Active())
        HTable->Last();
    if (listPageActive()) {
        setMonthRange();
        return;
    }
    DispH();
    DateME1Focus();
}

void TMitFrm::PageControl1Change(QObject *)
{
    SectionInit();
    if (listPageActive()) {
        setMonthRange();
        GridSet();
        return;
    }
    FrmSet();
    GridSet();
    DispH();
    DateME1Focus();
}

void TMitFrm::FormClose(QObject *, TCloseAction &)
{
    // The header table outlives the window: a range left on it would hide estimates from
    // the next one.
    if (rangeFilter_ && HTable && HTable->Active()) {
        HTable->SetFiltered(false);
        HTable->SetFilter(QString());
    }
    rangeFilter_.reset();
    tellRefusalsAtPost(false);
    if (SelInp)
        CloseDataModuleTables(SelInp);
}

void TMitFrm::leaveLineGrid() { slips::leaveGrid(DBGrid1, PageControl1); }

void TMitFrm::SpeedButton1Click(QObject *)
{
    leaveLineGrid();
    Close();
}

void TMitFrm::DateME1Focus()
{
    MaskEdit1->SetFocus();
    // Eight presses to the left bring the cursor back, then six to the right move it on. sendEvent
    // handles each at once, so the cursor is in place when the method returns.
    for (int i = 0; i < 14; ++i) {
        QKeyEvent press(QEvent::KeyPress, i < 8 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(MaskEdit1, &press);
    }
}

void TMitFrm::DispH()
{
    if (!HTable || !HTable->Active())
        return;
    if (!HTable->IsEmpty()) {
        // Showing a header also posts it, so DispH is more than a reading: the BeforePost and
        // refusal handlers can run here.
        HTable->Edit();
        HTable->Post();
    }
    DateTimePicker1->SetDate(Date());
    Edit1->Clear();
    Edit2->Clear();
    Edit5->SetText(fieldText(DatMit->TJSA, "MitDenFN"));
    if (!HTable->IsEmpty()) {
        db::TField *dte = HTable->FieldByName(QStringLiteral("DTE"));
        DateTimePicker2->SetDate(dte->AsDateTime());
        if (!dte->IsNull() && dte->AsDateTime() != 0)
            MaskEdit1->SetText(dateTimeToDate(dte->AsDateTime()).toString(QStringLiteral("yyyy/MM/dd")));
    }
    Label5->SetCaption(QString::number(estimateCount()));
    Label13->SetCaption(masters::closingDayShown(fieldText(DatMit->TTOK, "SME").toInt()));
    static const char *const taxUnits[4] = {"商品単位", "伝票単位", "請求単位", "非 課 税"};
    const int zkb = fieldText(DatMit->TTOK, "ZKB").toInt();
    if (zkb >= 0 && zkb <= 3)
        Label15->SetCaption(QString::fromUtf8(taxUnits[zkb]));
    // An empty ZKB reads as 0 and would leave 商品単位 on the label, so an estimate without a customer
    // code gets a blank instead.
    if (DBEdit2->Text().isEmpty())
        Label15->SetCaption(QString());
    Edit3->SetText(fieldText(HTable, "TNA"));
    ShownTCD = DBEdit2->Text();
    // Without a code the name is blank, whatever record TJTN stands on.
    Edit4->SetText(DBEdit3->Text().isEmpty() ? QString() : fieldText(DatMit->TJTN, "JTN"));
}

void TMitFrm::FormKeyPress(QObject *, QChar &Key) { slips::enterMovesOn(*this, Key); }

void TMitFrm::DBGrid1DrawColumnCell(QObject *, const TDBGridRow &Row, TColumn *Column, TCellStyle &Style, bool)
{
    slips::negativeProfitInRed(Row, Column, Style);
}

// The focus may sit on an editor inside a grid, so the parents are climbed until a name starting
// with DBGrid is met. In the line grid of the estimate page the answer is [見積_明細], outside the
// grids [見積_ﾍｯﾀﾞｰ].
QString TMitFrm::MaintenanceSection() const
{
    const QWidget *focused = focusWidget();
    bool inGrid = false;
    for (const QWidget *w = focused; w && !inGrid; w = w->parentWidget())
        inGrid = w->objectName().startsWith(QLatin1String("DBGrid"));
    return QLatin1Char('[') + (inGrid ? GridSection : HeaderSection) + QLatin1Char(']');
}

// The page and the tables are unchanged here, so SectionInit is not run again.
void TMitFrm::SettingsEdited()
{
    FrmSet();
    GridSet();
}
