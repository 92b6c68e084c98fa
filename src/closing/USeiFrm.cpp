/*
 * Runs the billing window with its seven pages for invoices, receipts and lists. A set of shared
 * pointers in the USeiFrm namespace stands for the active page's header table, date pickers and
 * labels, so the same methods serve several pages. After a page change SectionInit names the
 * settings section and TableInit repoints the shared variables; DispH and GridSet then work on
 * what these point to. A header being edited is posted before the pointers move on, since
 * afterwards the table it was typed into can no longer be reached through them.
 */
#include "closing/USeiFrm.h"

#include "closing/ClosingPeriod.h"
#include "closing/USelSei.h"
#include "core/UMenFrm.h"
#include "core/data/UDatSei.h"
#include "core/data/WorkTables.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/sys/DateTime.h"
#include "slips/SlipFormHelpers.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

// Set as the constructor begins and cleared by the destructor if it still names that window.
TSeiFrm *SeiFrm = nullptr;

namespace USeiFrm {
QString FormSection = QStringLiteral("請求ﾌｫｰﾑ");
// Follows the active page through SectionInit; GridSet narrows it to the view shown, and GridSet2
// reads its columns from it.
QString GridSection = QStringLiteral("合計請求");
// Header table of the active page, set by TableInit from DatSei and not owned here. It is null
// without DatSei, so check it before use.
db::TTable *HTable = nullptr;
db::TDataSource *HSource = nullptr;
// The grid GridSet2 works on. TableInit clears it and GridSet sets it for each grid in turn.
ui::TDBGrid *CurGrid = nullptr;
ui::TDateTimePicker *PeriodFromDtp = nullptr, *PeriodToDtp = nullptr, *IssueDateDtp = nullptr;
ui::TDBEdit *CodeEdit = nullptr;
ui::TDateTimePicker *SlipDateDtp = nullptr;
ui::TMaskEdit *SlipDateEdit = nullptr;
// Lookup tables of the receipt pages; TableInit leaves them null on the other pages.
db::TTable *PartnerTable = nullptr, *KindTable1 = nullptr, *KindTable2 = nullptr, *KindTable3 = nullptr,
           *KindTable4 = nullptr, *BankTable = nullptr;
ui::TLabel *CountLabel = nullptr, *CloseDayLabel = nullptr, *TaxUnitLabel = nullptr;
ui::TEdit *PartnerNameEdit = nullptr;
QString OldText;
int CalcDone = 0;
// 1 gives the invoice pages their ledger title, and any value but 0 picks the ledger columns for
// the detail grid.
int LedgerMode = 0;
int PrintCount = 0, PrintPages = 0, TensouSkipDlg = 0, TensouCancel = 0;
int ScreenState = 0;
double MinDID = 0;
} // namespace USeiFrm

namespace {

const QString kSettingsFile = QStringLiteral("Q7SeiFrm.ini");

// Page table: the settings keys of each page.
struct PageKeys {
    const char *caption;
    const char *captionDefault;
    const char *visible;
    const char *help;
};
// The order has to match the `pages` array in FormShow, which pairs the two by index; entries 5
// and 6 are also read there by number for the site pages.
const PageKeys kPageKeys[7] = {
    {"請求_Caption", "請求書", "請求ﾍﾟｰｼﾞ", "請求_HelpContext"},
    {"入金_Caption", "入 金", "入金ﾍﾟｰｼﾞ", "入金_HelpContext"},
    {"売掛_Caption", "売掛一覧", "売掛ﾍﾟｰｼﾞ", "売掛_HelpContext"},
    {"入金明細_Caption", "入金明細", "入金明細ﾍﾟｰｼﾞ", "入金明細_HelpContext"},
    {"売上粗利_Caption", "売上粗利", "売上粗利ﾍﾟｰｼﾞ", "売上粗利_HelpContext"},
    {"工事請求_Caption", "工事別請求", "工事請求ﾍﾟｰｼﾞ", "工事請求_HelpContext"},
    {"工事入金_Caption", "工事別入金", "工事入金ﾍﾟｰｼﾞ", "工事入金_HelpContext"},
};

constexpr int kConstructionVariant = 4;

} // namespace

// The tab sheets exist before the pages are built on them, the wiring follows the building, and
// the window's own handlers come last, so a page change during construction does not run
// PageControl1Change on half-made pages.
TSeiFrm::TSeiFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("SeiFrm"), kSettingsFile)
{
    SeiFrm = this;
    setWindowTitle(QStringLiteral("請 求"));
    resize(1000, 700);
    buildComponents();
    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(TAlign::alClient);
    SeiSei = new TTabSheet(PageControl1, QStringLiteral("SeiSei"), QStringLiteral("請求書･元帳"));
    SeiNkn = new TTabSheet(PageControl1, QStringLiteral("SeiNkn"), QStringLiteral("入  金"));
    SeiUkk = new TTabSheet(PageControl1, QStringLiteral("SeiUkk"), QStringLiteral("売掛一覧"));
    SeiNic = new TTabSheet(PageControl1, QStringLiteral("SeiNic"), QStringLiteral("入金明細"));
    SeiUar = new TTabSheet(PageControl1, QStringLiteral("SeiUar"), QStringLiteral("売上粗利"));
    SeiKoj = new TTabSheet(PageControl1, QStringLiteral("SeiKoj"), QStringLiteral("工事別請求"));
    SeiKnk = new TTabSheet(PageControl1, QStringLiteral("SeiKnk"), QStringLiteral("工事別入金"));
    buildInvoicePage();
    buildReceiptPage(false);
    buildReceivablesPage();
    buildReceiptListPage();
    buildGrossProfitPage();
    buildSiteInvoicePage();
    buildReceiptPage(true);
    wireInvoicePage();
    wireReceiptPage(false);
    wireReceiptPage(true);
    wireReceiptListPage();
    watchRunInputs();

    PageControl1->OnChanging = [this](QObject *, bool &allow) { PageControl1Changing(allow); };
    PageControl1->OnChange = [this](QObject *) { PageControl1Change(); };
    // The receipt shown is stored (or asked about) before the window is left.
    OnCloseQuery = [this](QObject *, bool &canClose) { canClose = receiptSettled(); };
    OnShow = [this](QObject *) { FormShow(); };
    OnClose = [this](QObject *, TCloseAction &) { FormClose(); };
    OnKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

TSeiFrm::~TSeiFrm()
{
    // Takes back what FormShow switched on; FormClose does not do this, so it stays on between
    // closing and destruction.
    checkReceiptsAtPost(false);
    unwatchRunInputs();
    // A window made later may have put itself here, and its pointer has to survive this one.
    if (SeiFrm == this)
        SeiFrm = nullptr;
    // The controls are destroyed with the window, so the shared pointers are set to null and do
    // not outlast them.
    USeiFrm::HTable = nullptr;
    USeiFrm::HSource = nullptr;
    USeiFrm::CurGrid = nullptr;
    USeiFrm::PeriodFromDtp = USeiFrm::PeriodToDtp = USeiFrm::IssueDateDtp = nullptr;
    USeiFrm::CodeEdit = nullptr;
    USeiFrm::SlipDateDtp = nullptr;
    USeiFrm::SlipDateEdit = nullptr;
    USeiFrm::PartnerTable = USeiFrm::KindTable1 = USeiFrm::KindTable2 = USeiFrm::KindTable3 = USeiFrm::KindTable4 =
        USeiFrm::BankTable = nullptr;
    USeiFrm::CountLabel = USeiFrm::CloseDayLabel = USeiFrm::TaxUnitLabel = nullptr;
    USeiFrm::PartnerNameEdit = nullptr;
}

int TSeiFrm::settingInt(const QString &key, int fallback) const
{
    return ini::IniFile(kSettingsFile).ReadInteger(USeiFrm::FormSection, key, fallback);
}

QString TSeiFrm::settingText(const QString &key, const QString &fallback) const
{
    return ini::IniFile(kSettingsFile).ReadString(USeiFrm::FormSection, key, fallback);
}

QString TSeiFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + USeiFrm::GridSection + QLatin1Char(']');
}

bool TSeiFrm::OnReceiptPage() const
{
    const TTabSheet *p = PageControl1->ActivePage();
    return p == SeiNkn || p == SeiKnk;
}

// The site receipt page answers true here and in OnReceiptPage.
bool TSeiFrm::OnSitePage() const
{
    const TTabSheet *p = PageControl1->ActivePage();
    return p == SeiKoj || p == SeiKnk;
}

// ---------------------------------------------------------------- show and close

void TSeiFrm::FormShow()
{
    // FormShow starts afresh each time the window is shown: earlier runs are forgotten and the
    // window's own tables closed, the settings then shape the pages and choose the first one, and
    // after that the shared pointers are set for it and its record shown.
    checkReceiptsAtPost(true);
    USeiFrm::CalcDone = 0;
    for (closing::BoundRun *run : {&invoiceRead_, &siteRead_, &receivablesList_, &profitList_})
        run->clear();
    // The condition row keeps the sums of the last run of any window: none stands here yet.
    showRunFooter(invoiceRead_);
    showRunFooter(profitList_);
    USeiFrm::TensouSkipDlg = 0;
    USeiFrm::PrintPages = 0;
    // Sets FormSection before the settings below are read with it. The call is repeated once the
    // start page is known, because GridSection depends on the page.
    SectionInit();
    const QString session = MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
    if (SelSei) {
        for (TTable *t : SelSei->Tables()) {
            // Lists already open keep their session; the name is set on closed tables only.
            if (!t->Active()) {
                t->SetSessionName(session);
                t->Open();
            }
        }
    }
    // The window's own tables and queries are closed before they get the session name, and this
    // loop does not reopen them.
    for (TTable *t : findChildren<TTable *>()) {
        if (t->Active())
            t->Close();
        t->SetSessionName(session);
    }
    for (db::TQuery *q : findChildren<db::TQuery *>()) {
        if (q->Active())
            q->Close();
        q->SetSessionName(session);
    }

    const ini::IniFile settings(kSettingsFile);
    TTabSheet *pages[7] = {SeiSei, SeiNkn, SeiUkk, SeiNic, SeiUar, SeiKoj, SeiKnk};
    if (settings.exists()) {
        const QString s = USeiFrm::FormSection;
        for (int i = 0; i < 7; ++i) {
            const PageKeys &k = kPageKeys[i];
            pages[i]->setProperty("HelpContext",
                                  settings.ReadInteger(QStringLiteral("HELP"), QString::fromUtf8(k.help), 0));
            pages[i]->SetCaption(settings.ReadString(s, QString::fromUtf8(k.caption), QString::fromUtf8(k.captionDefault)));
            // The first five pages follow their own key alone; the two site pages need the
            // construction variant as well and are decided below.
            if (i < 5)
                pages[i]->SetTabVisible(settings.ReadBool(s, QString::fromUtf8(k.visible), true));
        }
        const bool productStatements = settings.ReadInteger(s, QStringLiteral("請求Type"), 0) == 1;
        for (QWidget *w : std::initializer_list<QWidget *>{GroupBox2, SpeedButton14, SpeedButton15, SpeedButton10, CheckBox1})
            w->setVisible(!productStatements);
        Panel18->SetVisible(settings.ReadBool(s, QStringLiteral("請求Footer_Visible"), true));
        Label27->SetCaption(settings.ReadString(s, QStringLiteral("摘要1_Caption"), QStringLiteral("摘要①")));
        Label28->SetCaption(settings.ReadString(s, QStringLiteral("摘要2_Caption"), QStringLiteral("摘要②")));
        const char *footKeys[7] = {"前回請求計", "入金額計", "繰越額計", "今回売上計", "今回消費税", "今回総売上", "今回請求計"};
        TLabel *footLabels[7] = {Label101, Label102, Label103, Label104, Label105, Label106, Label107};
        for (int i = 0; i < 7; ++i) {
            const QString name = QString::fromUtf8(footKeys[i]);
            footLabels[i]->SetCaption(settings.ReadString(s, name + QStringLiteral("_Caption"), name));
        }
        // The site pages only under the construction variant, then as their keys say.
        const bool construction =
            MenFrm && (MenFrm->TypeNo1 == kConstructionVariant || MenFrm->TypeNo2 == kConstructionVariant);
        SeiKoj->SetTabVisible(construction && settings.ReadBool(s, QString::fromUtf8(kPageKeys[5].visible), true));
        SeiKnk->SetTabVisible(construction && settings.ReadBool(s, QString::fromUtf8(kPageKeys[6].visible), true));

        // StartPageNo counts from 1 among the visible pages, so 2 asks for index 1, and 0 means no
        // choice. Visibility therefore has to be settled, and the visible pages moved to the
        // front, before it is used.
        const int start = MenFrm ? MenFrm->StartPageNo : 0;
        PageControl1->MoveVisiblePagesToFront();
        // A start page beyond the visible pages leaves the choice to "FirstPage".
        if (start <= 0 || !PageControl1->ActivateVisiblePage(start - 1)) {
            const QString first = settings.ReadString(s, QStringLiteral("FirstPage"), QStringLiteral("請求"));
            TTabSheet *firstPage = SeiSei;
            if (first == QStringLiteral("入金"))
                firstPage = SeiNkn;
            else if (first == QStringLiteral("工事請求"))
                firstPage = SeiKoj;
            else if (first == QStringLiteral("工事入金"))
                firstPage = SeiKnk;
            // A first page the settings hide gives way to the invoice page.
            if (!firstPage->TabVisible())
                firstPage = SeiSei;
            PageControl1->SetActivePage(firstPage);
        }
    } else {
        PageControl1->SetActivePage(SeiSei);
    }

    // In this order: the section and the shared pointers of the page just chosen, then the window
    // size from the settings.
    SectionInit();
    TableInit();
    FrmSet();
    // The page opens on the table's last record.
    if (TTable *h = USeiFrm::HTable; h && h->Active() && !h->IsEmpty()) {
        h->First();
        h->Last();
    }
    // The receipt page starts on a new receipt of its own (a last receipt without customer is
    // another workstation's new one, or one left behind); the last receipt, maybe being typed
    // elsewhere, is not shown (and written) first.
    if (OnReceiptPage() && settingInt(QStringLiteral("入金伝票MakeNew"), 1) == 1 && USeiFrm::HTable
        && !USeiFrm::HTable->IsEmpty()) {
        SpeedButton2Click();
        TTable *h = USeiFrm::HTable;
        h->Edit();
        h->FieldByName(QStringLiteral("SNA"))->Clear();
        h->Post();
    } else {
        DispH();
    }
    if (USeiFrm::CodeEdit && USeiFrm::CodeEdit->CanFocus())
        USeiFrm::CodeEdit->SetFocus();
    // What is typed into a receipt another workstation removed meanwhile goes to a new one.
    for (TTable *receipts : {DatSei->TNKN, DatSei->TKNKN})
        data::keepTypingInNewSlip(*receipts, {QStringLiteral("DID"), QStringLiteral("NNO")}, QStringLiteral("NNO"),
                                  [this, receipts] { return OnReceiptPage() && USeiFrm::HTable == receipts; },
                                  [this] { HTableNewRecord(); });
    // The same two steps PageControl1Change takes for this page: the whole list without a filter,
    // then its columns.
    if (PageControl1->ActivePage() == SeiNic) {
        DatSei->TNKN->SetFiltered(false);
        GridSet();
    }
    placeCloseButton();
    // The setting both shows and ticks the box, so a tick the user took away is back at the next
    // show.
    const bool siteSubtotals = settingInt(QStringLiteral("工事小計"), 0) == 1;
    CheckBox5->SetVisible(siteSubtotals);
    CheckBox5->SetChecked(siteSubtotals);
    SpeedButton37->SetVisible(siteSubtotals);
    // The view buttons keep the row of their neighbours, below the title panel.
    const int row = SpeedButton12->Top();
    // With site subtotals the button gives up the upper half of its 38 pixels: at row 40 it covers
    // 59 to 78 instead of 40 to 78.
    if (siteSubtotals)
        SpeedButton11->SetBounds(SpeedButton11->Left(), row + 19, SpeedButton11->Width(), 19);
    else
        SpeedButton11->SetBounds(SpeedButton11->Left(), row, SpeedButton11->Width(), 38);
}

void TSeiFrm::FormClose()
{
    // These tables belong to DatSei, and the functions given to them in FormShow hold this window,
    // so they are taken off before the window goes.
    if (DatSei)
        for (TTable *receipts : {DatSei->TNKN, DatSei->TKNKN})
            data::stopKeepingTyping(*receipts);
    // The filters are cleared along with the close, so that the next show of these lists does not
    // start narrowed.
    if (SelSei) {
        for (TTable *t : SelSei->Tables()) {
            t->SetFiltered(false);
            t->SetFilter(QString());
            t->Close();
        }
    }
    for (TTable *t : findChildren<TTable *>())
        t->Close();
    for (db::TQuery *q : findChildren<db::TQuery *>())
        q->Close();
}

void TSeiFrm::SpeedButton1Click()
{
    // The answer is carried out of the lambda so that a refused receipt keeps the window open.
    // DenDelete runs once the receipt is settled, and on the receipt pages alone.
    bool settled = true;
    ui::storeBeforeLeaving([&] {
        settled = receiptSettled();
        if (settled && OnReceiptPage())
            DenDelete();
    });
    if (!settled)
        return;
    for (TTable *t : {TSGoukei, TSMeisai, TKGoukei, TKMeisai})
        t->Close();
    Close();
}

// ---------------------------------------------------------------- pages

// What was typed into the page's header is stored; a header only looked at is left alone, so
// that a clerk who only looks holds no record another workstation may want.
void TSeiFrm::postHeader()
{
    // Does nothing without a table, on a closed one or on a record merely shown, so it can be
    // called at any point.
    TTable *h = USeiFrm::HTable;
    if (h && h->Active() && (h->State() == db::dsEdit || h->State() == db::dsInsert))
        h->Post();
}

// The page being left stores what was typed on it before the page changes: a record held by
// another workstation meanwhile keeps the page as it is, whole, with what was typed.
void TSeiFrm::PageControl1Changing(bool &allow)
{
    try {
        // The receipt shown is stored (or asked about) before its page is left.
        if (!receiptSettled()) {
            // Asked before postHeader, which stores an open edit without a question; on a no, the
            // receipt stays as typed and the page stays open.
            allow = false;
            return;
        }
        // A record lock is turned into a message here; other errors pass on to the caller.
        postHeader();
    } catch (const db::ERecordLocked &) {
        allow = false;
        ShowMessage(QStringLiteral("このﾍﾟｰｼﾞで入力した内容を保存できませんでした。他の端末が同じﾃﾞｰﾀを保存しています。\r"
                                   "入力した内容はそのままです。少し待ってから、もう一度ﾀﾌﾞを押してください。"));
    }
}

// One close button serves all the pages and moves to the active one. Its designed place is
// remembered at the first call, so each position is worked out from there and not from the page
// before.
void TSeiFrm::placeCloseButton()
{
    if (closeButtonHome_.isNull())
        closeButtonHome_ = SpeedButton1->geometry();
    TTabSheet *p = PageControl1->ActivePage();
    if (!p || SpeedButton1->parentWidget() == p)
        return;
    // Qt hides a widget when its parent changes, so its state is read before and restored after.
    // isHidden tells whether the button itself was hidden, also while its page is not on screen.
    const bool shown = !SpeedButton1->isHidden();
    SpeedButton1->setParent(p);
    if (p == SeiNkn || p == SeiKnk) // beside the customer's figures, above the list
        SpeedButton1->SetBounds(closeButtonHome_.x() + 5, 165, closeButtonHome_.width(), closeButtonHome_.height());
    else if (p == SeiUkk) // above the list
        SpeedButton1->SetBounds(closeButtonHome_.x(), 3, closeButtonHome_.width(), 32);
    else
        SpeedButton1->SetBounds(closeButtonHome_.x(), closeButtonHome_.y(), closeButtonHome_.width(), closeButtonHome_.height());
    SpeedButton1->setVisible(shown);
}

void TSeiFrm::PageControl1Change()
{
    placeCloseButton();
    // What was typed on the page being left is kept (stored as the page was left).
    postHeader();
    SectionInit();
    TTabSheet *p = PageControl1->ActivePage();
    if (p == SeiSei || p == SeiUkk || p == SeiUar || p == SeiKoj) {
        TableInit();
        DispH();
        TDBEdit *first = p == SeiSei ? DBEdit13 : p == SeiUkk ? DBEdit19 : p == SeiUar ? DBEdit25 : DBEdit38;
        if (first->CanFocus())
            first->SetFocus();
    } else if (p == SeiNkn || p == SeiKnk) {
        TableInit();
        // Read after TableInit, which has just set it to this page's receipts. DispH comes last,
        // so the page shows the record these steps leave the table on.
        TTable *h = USeiFrm::HTable;
        if (!h->IsEmpty()) {
            h->First();
            h->Last();
        }
        DenDelete();
        DispH();
        TDBEdit *code = p == SeiNkn ? DBEdit2 : DBEdit44;
        if (code->CanFocus())
            code->SetFocus();
    } else if (p == SeiNic) {
        DatSei->TNKN->SetFiltered(false);
        TableInit();
        // Has to follow TableInit, which clears CurGrid.
        GridSet();
        DispH();
        if (DBEdit21->CanFocus())
            DBEdit21->SetFocus();
    }
}

void TSeiFrm::SectionInit()
{
    USeiFrm::FormSection = QStringLiteral("請求ﾌｫｰﾑ");
    // Works before the page control exists too; then, as with an unknown page, GridSection keeps
    // its value.
    const TTabSheet *p = PageControl1 ? PageControl1->ActivePage() : nullptr;
    if (p == SeiSei)
        USeiFrm::GridSection = QStringLiteral("合計請求");
    else if (p == SeiUkk)
        USeiFrm::GridSection = QStringLiteral("売掛一覧");
    else if (p == SeiNic)
        USeiFrm::GridSection = QStringLiteral("入金明細");
    else if (p == SeiUar)
        USeiFrm::GridSection = QStringLiteral("売上粗利");
    else if (p == SeiKoj)
        USeiFrm::GridSection = QStringLiteral("工事合計請求");
    else if (p == SeiKnk)
        USeiFrm::GridSection = QStringLiteral("工事入金明細");
}

// A new condition row closes at the month end of this month, so that the first read needs
// nothing typed.
void TSeiFrm::ensureConditionRow(TTable *table)
{
    // Makes sure the condition table has a row, since the pages read and edit their period and
    // code range there. An existing row is left as it is.
    if (!table->Active())
        table->Open();
    else
        table->Refresh(); // another workstation may have made the row since the table opened
    formatConditionAmounts(table);
    if (!table->IsEmpty())
        return;
    const closing::ClosingPeriod month = closing::periodOfClosingDay(closing::kMonthEnd, Today());
    table->Append();
    // The code range starts wide: in plain character order, five-place codes of digits and capital
    // letters all lie between these two.
    table->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("00000"));
    table->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
    table->FieldByName(QStringLiteral("SME"))->SetAsInteger(closing::kMonthEnd);
    table->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(month.from));
    table->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(month.to));
    table->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(month.to));
    table->Post();
}

void TSeiFrm::TableInit()
{
    using namespace USeiFrm;
    // Everything is cleared first, so that a page without a certain control leaves null there and
    // not the control of the page before.
    HTable = nullptr;
    HSource = nullptr;
    CurGrid = nullptr;
    PeriodFromDtp = PeriodToDtp = IssueDateDtp = nullptr;
    CodeEdit = nullptr;
    SlipDateDtp = nullptr;
    SlipDateEdit = nullptr;
    PartnerTable = KindTable1 = KindTable2 = KindTable3 = KindTable4 = BankTable = nullptr;
    CountLabel = CloseDayLabel = TaxUnitLabel = nullptr;
    PartnerNameEdit = nullptr;
    // Without DatSei all the pointers stay null, which DispH and postHeader take as nothing to do.
    if (!DatSei)
        return;
    const TTabSheet *p = PageControl1->ActivePage();
    // Four pages share one condition record, so a period set on one of them shows on the others.
    // The site invoice page has a table of its own.
    if (p == SeiSei || p == SeiUkk || p == SeiUar || p == SeiNic) {
        HTable = DatSei->TSSL;
        HSource = DatSei->SSSL;
        ensureConditionRow(HTable);
        if (p == SeiSei) {
            PeriodFromDtp = DateTimePicker2;
            PeriodToDtp = DateTimePicker3;
            IssueDateDtp = DateTimePicker4;
            CodeEdit = DBEdit13;
        }
        if (p == SeiNic) {
            // The list runs by date on the same table the receipt page uses; that page sets the
            // index back when it is opened.
            DatSei->TNKN->SetIndexName(QStringLiteral("DTE"));
            if (!DatSei->TNKN->Active())
                DatSei->TNKN->Open();
        }
    } else if (p == SeiKoj) {
        HTable = DatSei->TKSSL;
        HSource = DatSei->SKSSL;
        ensureConditionRow(HTable);
        PeriodFromDtp = DateTimePicker11;
        PeriodToDtp = DateTimePicker12;
        IssueDateDtp = DateTimePicker13;
        CodeEdit = DBEdit38;
    } else if (p == SeiNkn || p == SeiKnk) {
        // Both receipt pages run through the same code; `site` picks the matching table, lookups
        // and controls.
        const bool site = p == SeiKnk;
        HTable = site ? DatSei->TKNKN : DatSei->TNKN;
        HSource = site ? DatSei->SKNKN : DatSei->SNKN;
        // The receipt detail list narrows the same table: none of its range may hide a new
        // receipt here and leave another one current under what the clerk types.
        HTable->SetFiltered(false);
        HTable->SetFilter(QString());
        // Drops the list page's date index, so that "last record" means the last in the table's
        // default order.
        HTable->SetIndexName(QString());
        if (!HTable->Active())
            HTable->Open();
        for (const char *n : {"GNK", "TNK", "SNK", "NNK", "NKK"}) {
            // A format already present is kept, so calling this at each page change does no harm.
            if (db::TField *f = HTable->FindField(QLatin1String(n)); f && f->DisplayFormat().isEmpty())
                f->SetDisplayFormat(QStringLiteral("##,###,###.###"));
        }
        PartnerTable = site ? DatSei->TNHNL1 : DatSei->TTOKL1;
        KindTable1 = site ? DatSei->TKNSL5 : DatSei->TKNSL1;
        KindTable2 = site ? DatSei->TKNSL6 : DatSei->TKNSL2;
        KindTable3 = site ? DatSei->TKNSL7 : DatSei->TKNSL3;
        KindTable4 = site ? DatSei->TKNSL8 : DatSei->TKNSL4;
        BankTable = site ? DatSei->TBNKL2 : DatSei->TBNKL;
        for (TTable *t : {PartnerTable, KindTable1, KindTable2, KindTable3, KindTable4, BankTable}) {
            if (!t->Active())
                t->Open();
        }
        // The previous invoice's amount with thousands separators, shown at once.
        if (db::TField *f = PartnerTable->FindField(QStringLiteral("ZSK")); f && f->DisplayFormat().isEmpty()) {
            f->SetDisplayFormat(QStringLiteral("###,###,###,###"));
            PartnerTable->Refresh();
        }
        SlipDateDtp = site ? DateTimePicker14 : DateTimePicker1;
        SlipDateEdit = site ? MaskEdit2 : MaskEdit1;
        CountLabel = site ? Label77 : Label4;
        // The site page has no closing-day label, so code using this pointer has to allow for
        // null.
        CloseDayLabel = site ? nullptr : Label13;
        TaxUnitLabel = site ? Label84 : Label14;
        PartnerNameEdit = site ? Edit4 : Edit1;
        CodeEdit = site ? DBEdit44 : DBEdit2;
    }
}

void TSeiFrm::FrmSet()
{
    const ini::IniFile settings(kSettingsFile);
    if (!settings.exists() || settings.ReadInteger(USeiFrm::FormSection, QStringLiteral("Custom"), 0) != 1)
        return;
    // A size key left out (or not a size) keeps the designed one; the size given holds, also
    // where it leaves a button outside.
    const int w = settings.ReadInteger(USeiFrm::FormSection, QStringLiteral("Width"), 0);
    const int h = settings.ReadInteger(USeiFrm::FormSection, QStringLiteral("Height"), 0);
    // Each size is judged alone: Width 1200 without a Height gives 1200 at the present height.
    SetHeldSize(QSize(w > 0 ? w : width(), h > 0 ? h : height()));
}

void TSeiFrm::DispH()
{
    // Shows the active page from its stored record. Posting comes before the refresh, so that what
    // was typed is in the record read back.
    TTable *h = USeiFrm::HTable;
    if (!h || !h->Active())
        return;
    // What was typed is stored, and the header shows what is stored now (another workstation
    // may have changed the record), without holding it.
    postHeader();
    if (!h->IsEmpty())
        h->Refresh();
    const TTabSheet *p = PageControl1->ActivePage();
    if (p == SeiSei || p == SeiKoj)
        dispInvoicePage(p == SeiKoj);
    else if (p == SeiUkk) {
        CheckBox6->SetVisible(settingInt(QStringLiteral("売掛年度替り"), 0) == 1);
        // The month whose period holds the period's start; the labels show that month, the
        // list's (a period another page set is no list month).
        if (!h->FieldByName(QStringLiteral("SDTF"))->IsNull())
            shownDates_.show(DateTimePicker5,
                             receivablesMonthHolding(dateTimeToDate(h->FieldByName(QStringLiteral("SDTF"))->AsDateTime())));
        const auto [from, to] = receivablesMonth();
        Label82->SetCaption(from.toString(QStringLiteral("yyyy/MM/dd")));
        Label100->SetCaption(to.toString(QStringLiteral("yyyy/MM/dd")));
    } else if (p == SeiUar) {
        const auto show = [&](TDateTimePicker *dtp, const char *field) {
            const db::TField *f = h->FieldByName(QLatin1String(field));
            // A blank date leaves the picker on the date it shows.
            if (!f->IsNull())
                shownDates_.show(dtp, dateTimeToDate(f->AsDateTime()));
        };
        show(DateTimePicker8, "SDTF");
        show(DateTimePicker9, "SDTT");
        show(DateTimePicker10, "DTE");
    } else if (p == SeiNkn || p == SeiKnk) {
        dispReceiptPage();
    } else if (p == SeiNic) {
        dispReceiptListPage();
    }
}

void TSeiFrm::dispInvoicePage(bool site)
{
    showPeriod();
    TPanel *title = site ? Panel21 : Panel12;
    if (USeiFrm::LedgerMode == 1) {
        title->SetCaption(site ? QStringLiteral("工事元帳") : QStringLiteral("元 帳"));
        title->SetColor(clGreen);
    } else {
        title->SetCaption(site ? QStringLiteral("工事請求書") : QStringLiteral("請求書"));
        title->SetColor(clNavy);
    }
    if (site)
        return;
    CheckBox5Click();
}

void TSeiFrm::GridSet()
{
    // Gives the grids of the active page their columns from the settings. On the invoice pages it
    // ends with DispH, because the title depends on the ledger mode.
    const TTabSheet *p = PageControl1->ActivePage();
    const ini::IniFile settings(kSettingsFile);
    // GridSet2 takes its grid and section from the shared variables, so both are set before each
    // call and keep the last pair afterwards.
    auto apply = [&](TDBGrid *grid, const QString &section) {
        USeiFrm::CurGrid = grid;
        USeiFrm::GridSection = section;
        GridSet2();
    };
    if (p == SeiUkk) {
        apply(DBGrid4, QStringLiteral("売掛一覧"));
    } else if (p == SeiNic) {
        apply(DBGrid5, QStringLiteral("入金明細"));
    } else if (p == SeiUar) {
        apply(DBGrid6, QStringLiteral("売上粗利"));
    } else if (p == SeiSei || p == SeiKoj) {
        const bool site = p == SeiKoj;
        TDBGrid *main = site ? DBGrid8 : DBGrid2;
        TDBGrid *shortGrid = site ? DBGrid7 : DBGrid3;
        // The main grid's data source tells which view is on: on the totals, both grids take the
        // same section; otherwise the detail columns go to the main grid alone, by ledger mode.
        if (main->DataSource() == (site ? SKGoukei : SSGoukei)) {
            const QString section = site ? QStringLiteral("工事合計請求") : QStringLiteral("合計請求");
            apply(main, section);
            apply(shortGrid, section);
        } else if (USeiFrm::LedgerMode != 0) {
            apply(main, site ? QStringLiteral("工事元帳明細") : QStringLiteral("元帳明細"));
        } else {
            apply(main, site ? QStringLiteral("工事明細請求") : QStringLiteral("明細請求"));
        }
        DispH();
    }
}

void TSeiFrm::GridSet2()
{
    const ini::IniFile settings(kSettingsFile);
    TDBGrid *grid = USeiFrm::CurGrid;
    const QString &section = USeiFrm::GridSection;
    // Without a settings file, or with Custom other than 1, the grid keeps the columns it has.
    if (!grid || !settings.exists() || settings.ReadInteger(section, QStringLiteral("Custom"), 0) != 1)
        return;
    masters::buildGridColumns(*grid, settings, section);
}

void TSeiFrm::FormKeyPress(QObject *, QChar &Key)
{
    if (Key == QChar(u'\x1b')) {
        dropUnstoredTyping();
        // The key is emptied so that Esc is used up here and does nothing further in the control
        // that has the focus.
        Key = QChar();
        return;
    }
    slips::enterMovesOn(*this, Key);
}

// Esc: what was typed into the page's header and not stored (a store refused, the server's
// connection lost under it) is dropped, and the page shows the record as it is stored.
void TSeiFrm::dropUnstoredTyping()
{
    TTable *h = USeiFrm::HTable;
    if (!h || !h->Active())
        return;
    // Cancel has to come before DispH, which posts an open edit first and would store the very
    // typing that is to be dropped.
    if (h->State() == db::dsEdit || h->State() == db::dsInsert)
        h->Cancel();
    DispH();
}

void TSeiFrm::runWithWaitPanel(TPanel *panel, const std::function<void()> &work)
{
    // `repaint` draws the panel at once; an ordinary update would wait for the event loop, which
    // `work` keeps busy. The panel is hidden on success and on an error alike, and the error goes
    // on to the caller.
    panel->Show();
    panel->raise();
    panel->repaint();
    try {
        work();
    } catch (...) {
        panel->Hide();
        throw;
    }
    panel->Hide();
}
