/*
 * Drives the management window: ten report pages over one condition table and one footer table,
 * each holding a record per page found by its SLN number. A page switch runs SectionInit, which
 * picks the settings sections, then TableInit, which puts both tables on the page's record and
 * points the variables of namespace UKanFrm at that page's controls. GridSet then builds the grid
 * columns for the chosen kind, and DispH copies conditions into the date pickers and enables the
 * inputs that apply. The handlers reach controls and conditions through those shared variables, so
 * they depend on TableInit having run for the current page. FormShow performs the whole sequence
 * when the window opens, and FormClose closes the tables again.
 */
#include "reports/UKanFrm.h"

#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/UDatKan.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/sys/DateTime.h"
#include "reports/ListTable.h"
#include "reports/MovementLedger.h"
#include "reports/USelKan.h"
#include "slips/SlipCorrection.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

// The window built last; its destructor sets this back to null.
TKanFrm *KanFrm = nullptr;

namespace UKanFrm {
// Names of the settings sections in use. SectionInit resets all three to the page's base values,
// and GridSet may then replace GridSection with a more specific one.
QString FormSection = QStringLiteral("管理ﾌｫｰﾑ");
QString GridSection = QStringLiteral("売上集計");
QString FooterSection;
db::TTable *HTable = nullptr;
db::TDataSource *HSource = nullptr;
db::TTable *FooterTable = nullptr;
db::TTable *SumTable = nullptr;
db::TTable *DetailTable = nullptr;
// From here to FooterEdit the pointers belong to the current page. They are null where a page has
// no such control, so test them before use.
ui::TDBGrid *CurGrid = nullptr;
ui::TDateTimePicker *PeriodFromDtp = nullptr, *PeriodToDtp = nullptr, *JndFromDtp = nullptr, *JndToDtp = nullptr;
ui::TDateTimePicker *KndFromDtp = nullptr, *KndToDtp = nullptr;
ui::TSpeedButton *JdpButton1 = nullptr, *JdpButton2 = nullptr, *JdpButton3 = nullptr;
ui::TPanel *SumPanel = nullptr;
ui::TPanel *FooterPanel = nullptr;
std::array<ui::TLabel *, 11> FooterLabel{};
std::array<ui::TDBEdit *, 11> FooterEdit{};
// The column numbers buildGridColumns returned for the current grid, by position; unused places
// hold 0.
std::array<int, 51> GridColNo{};
int CodeWidth = 0;
// DispH filters the ledger rows of page 5 only while this is 1; FormShow sets it to 0.
int DataLoaded = 0;
// Slip correction on pages 1 to 3 goes ahead only when this is 1.
int MeisaiMode = 0;
int PrintCount = 0;
int ScreenState = 0;
} // namespace UKanFrm

namespace {

// Per page: settings prefix, designed caption, caption default, base grid section, footer section.
struct PageInfo {
    // The prefix also forms settings keys: page 2 reads "売上_Caption" and "売上_ﾍﾟｰｼﾞ". An empty
    // footerSection makes FrmSet skip the footer settings.
    const char *prefix, *caption, *captionDefault, *gridSection, *footerSection;
};
// Entry 0 is a blank filler so that page numbers 1 to 10 index the table directly.
const PageInfo kPages[11] = {
    {},
    {"受注", "受注一覧", "受注一覧", "受注集計", "受注_ﾌｯﾀｰ"},
    {"売上", "売上一覧", "売上一覧", "売上集計", "売上_ﾌｯﾀｰ"},
    {"仕入", "仕入一覧", "仕入一覧", "仕入集計", "仕入_ﾌｯﾀｰ"},
    {"在庫", "在庫一覧", "在庫一覧", "在庫明細", ""},
    {"入出庫", "入 出 庫", "入 出 庫", "入出庫明細", ""},
    {"分類", "売上分類別集計", "売上分類別集計", "分類集計", ""},
    {"売月次", "売上月次推移表", "売上月次", "売上月次", ""},
    {"生産", "生産一覧", "生産一覧", "生産一覧", "生産_ﾌｯﾀｰ"},
    {"仕入分類", "仕入分類別集計", "仕入分類別集計", "仕入分類集計", ""},
    {"担当実績", "担当者別実績", "担当実績", "担当実績", ""},
};

QString u(const char *s) { return QString::fromUtf8(s); }

const char *const kRangeStarts[] = {"JNOF", "TCDF", "GCDF", "HCDF", "JTCF"};
const char *const kRangeEnds[] = {"JNOT", "TCDT", "GCDT", "HCDT", "JTCT"};

// Sets fields only: the caller must have put the table into insert state with Append and must Post
// afterwards. The ranges start at "00000" and end at "ZZZZZ", which in plain character order takes
// in five-character codes of digits and capitals.
void fillNewCondition(TTable *t, int page)
{
    t->FieldByName(QStringLiteral("SLN"))->SetAsInteger(page);
    for (const char *f : kRangeStarts)
        t->FieldByName(QString::fromLatin1(f))->SetAsString(QStringLiteral("00000"));
    for (const char *f : kRangeEnds)
        t->FieldByName(QString::fromLatin1(f))->SetAsString(QStringLiteral("ZZZZZ"));
}

// Works between the caller's Append and Post, like fillNewCondition, and zeroes the ten fields GF1
// to GF10.
void fillNewFooter(TTable *t, int page)
{
    t->FieldByName(QStringLiteral("SLN"))->SetAsInteger(page);
    for (int n = 1; n <= 10; ++n)
        t->FieldByName(QStringLiteral("GF%1").arg(n))->SetAsFloat(0);
}

// The named control of the form, when the page that holds it is built.
template <class T>
T *control(const TKanFrm *f, const char *name)
{
    return f->Find<T>(QString::fromLatin1(name));
}

} // namespace

TKanFrm::TKanFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("KanFrm"), QStringLiteral("Q7KanFrm.ini"))
{
    // Set before the pages are built, so code run during building already finds the window through
    // the global pointer.
    KanFrm = this;
    setWindowTitle(QStringLiteral("管 理"));
    resize(800, 600);
    SetPosition(TPosition::poScreenCenter);
    SetKeyPreview(true);
    // IniGT1 holds this window's own settings; FormShow takes the captions and visibility of the
    // outsourcing and material buttons from IniGT2. The destructor deletes all three objects.
    IniGT1 = new ini::IniFile(QStringLiteral("Q7KanFrm.ini"));
    IniGT2 = new ini::IniFile(QStringLiteral("Q7TorFrm.ini"));
    IniGT3 = new ini::IniFile(QStringLiteral("Q7InpFrm.ini"));
    buildFrame();
    buildOrderPage();
    buildSalesPage();
    buildPurchasePage();
    buildStockPage();
    buildClassPages();
    buildTrendPage();
    buildChartPanel();
    buildLedgerPage();
    buildProductionPage();
    buildStaffPage();
    // The page watching and the three handlers come after all pages are built, so no tab change
    // during building can reach PageControl1Change with half the controls missing.
    watchPageSwitches();
    OnShow = [this](QObject *) { FormShow(); };
    OnClose = [this](QObject *, TCloseAction &) { FormClose(); };
    PageControl1->OnChange = [this](QObject *) { PageControl1Change(); };
}

TKanFrm::~TKanFrm()
{
    // Another window may have replaced the pointer since; in that case it must stay.
    if (KanFrm == this)
        KanFrm = nullptr;
    // FormClose does this too, but a window can be destroyed without having been closed first.
    unwatchRunInputs();
    // The unit's state outlives the form; nothing of it may point into it.
    UKanFrm::HTable = nullptr;
    UKanFrm::HSource = nullptr;
    UKanFrm::FooterTable = UKanFrm::SumTable = UKanFrm::DetailTable = nullptr;
    UKanFrm::CurGrid = nullptr;
    UKanFrm::PeriodFromDtp = UKanFrm::PeriodToDtp = UKanFrm::JndFromDtp = UKanFrm::JndToDtp = nullptr;
    UKanFrm::KndFromDtp = UKanFrm::KndToDtp = nullptr;
    UKanFrm::JdpButton1 = UKanFrm::JdpButton2 = UKanFrm::JdpButton3 = nullptr;
    UKanFrm::SumPanel = UKanFrm::FooterPanel = nullptr;
    UKanFrm::FooterLabel.fill(nullptr);
    UKanFrm::FooterEdit.fill(nullptr);
    delete IniGT1;
    delete IniGT2;
    delete IniGT3;
}

QString TKanFrm::MaintenanceSection() const
{
    // Returns the section as a settings file writes it, such as "[売上集計]". It follows GridSection,
    // so the answer changes with the page and the chosen kind.
    return QLatin1Char('[') + UKanFrm::GridSection + QLatin1Char(']');
}

void TKanFrm::SettingsEdited()
{
    // Columns first, then window size and footer, both read again from the settings.
    GridSet();
    FrmSet();
}

// The start page is chosen by the show handler, which knows the settings' "FirstPage".
QTabWidget *TKanFrm::Pages() const { return nullptr; }

int TKanFrm::PageNo() const
{
    // Compares sheets rather than tab positions, because FormShow moves the visible tabs to the
    // front and a position then no longer equals the page number. With no match the answer is 2,
    // the sales page, so callers can index the per-page arrays without a check.
    for (int n = 1; n <= 10; ++n)
        if (PageControl1->ActivePage() == PageSheets[size_t(n)])
            return n;
    return 2;
}

// ---- showing the screen -----------------------------------------------------------------

void TKanFrm::FormShow()
{
    // Cleared before anything else, so the DispH calls below do not filter rows of an earlier
    // load.
    UKanFrm::DataLoaded = 0;
    watchRunInputs();
    // Needed before the settings are read, since FormSection names the section used below. It runs
    // again further down, once the start page is known.
    SectionInit();
    if (SelKan)
        OpenDataModuleTables(SelKan);
    // Stays empty when there is no main window or it has no session.
    const QString session = MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
    for (db::TDataSet *d : findChildren<db::TDataSet *>()) {
        if (d->ClassName() != QLatin1String("TTable") && d->ClassName() != QLatin1String("TQuery"))
            continue;
        // Each table and query is closed before it gets its session name, so the name is never
        // changed on an open data set. Other data set classes are skipped by the class name test.
        d->Close();
        if (auto *t = qobject_cast<TTable *>(d))
            t->SetSessionName(session);
        else if (auto *q = qobject_cast<db::TQuery *>(d))
            q->SetSessionName(session);
    }
    // Without a settings file, tabs, captions and the active page stay as they were built.
    if (IniGT1->exists()) {
        const QString s = UKanFrm::FormSection;
        for (int n = 1; n <= 10; ++n) {
            TTabSheet *sheet = PageSheets[size_t(n)];
            sheet->setProperty("HelpContext",
                               IniGT1->ReadInteger(QStringLiteral("HELP"), u(kPages[n].prefix) + QStringLiteral("_HelpContext"), 0));
            // A page whose key is missing stays visible.
            sheet->SetTabVisible(IniGT1->ReadBool(s, u(kPages[n].prefix) + QStringLiteral("_ﾍﾟｰｼﾞ"), true));
        }
        // After this the visible tabs occupy the first positions. PageSheets keeps its order, so
        // page numbers are unaffected.
        PageControl1->MoveVisiblePagesToFront();
        for (int n = 1; n <= 10; ++n)
            PageSheets[size_t(n)]->SetCaption(
                IniGT1->ReadString(s, u(kPages[n].prefix) + QStringLiteral("_Caption"), u(kPages[n].captionDefault)));
        const QString outsourced = IniGT2->ReadString(QStringLiteral("ButtonVisible"), QStringLiteral("外注Btn_Caption"), QStringLiteral("外注"));
        const QString material = IniGT2->ReadString(QStringLiteral("ButtonVisible"), QStringLiteral("材料Btn_Caption"), QStringLiteral("材料"));
        const bool outsourcedShown = IniGT2->ReadBool(QStringLiteral("ButtonVisible"), QStringLiteral("外注Button"), true);
        const bool materialShown = IniGT2->ReadBool(QStringLiteral("ButtonVisible"), QStringLiteral("材料Button"), true);
        for (TSpeedButton *b : {SpeedButton29, SpeedButton47})
            if (b) {
                b->SetVisible(outsourcedShown);
                b->SetCaption(outsourced);
            }
        for (TSpeedButton *b : {SpeedButton34, SpeedButton49})
            if (b) {
                b->SetVisible(materialShown);
                b->SetCaption(material);
            }
        // With this setting on, the staff code stands for a branch. Only captions change here; the
        // item positions still give kinds 0 to 5, and DispH and GridSet adjust their choices by
        // the same setting.
        const bool branch = IniGT1->ReadBool(s, QStringLiteral("担当者->支店"), false);
        for (TSpeedButton *b : {SpeedButton14, SpeedButton58})
            if (b)
                b->SetCaption(branch ? QStringLiteral("支店ｺｰﾄﾞ") : QStringLiteral("担当者ｺｰﾄﾞ"));
        DBRadioGroup2->SetItems(branch ? QStringList{"得意先別", "商 品 別", "支 店 別", "得意先－商品別", "商品－得意先別", "支店－得意先別"}
                                       : QStringList{"得意先別", "商 品 別", "担当者別", "得意先－商品別", "商品－得意先別", "担当者－商品別"});
        // A start position past the visible pages, or a hidden first page, gives way to the
        // first page that is shown.
        const int start = MenFrm ? MenFrm->StartPageNo : 0;
        // StartPageNo counts from 1 and visible positions from 0, so 3 asks for the third visible
        // tab. Zero or less means no wish and goes straight to the "FirstPage" setting.
        if (start <= 0 || !PageControl1->ActivateVisiblePage(start - 1)) {
            // The value is matched against the page prefixes, for example "在庫" for page 4. An
            // unknown word leaves the active page alone.
            const QString first = IniGT1->ReadString(s, QStringLiteral("FirstPage"), QStringLiteral("売上"));
            for (int n = 1; n <= 10; ++n)
                if (first == u(kPages[n].prefix))
                    PageControl1->SetActivePage(PageSheets[size_t(n)]);
            // Covers a "FirstPage" that names a hidden page.
            if (!PageControl1->ActivePage() || !PageControl1->ActivePage()->TabVisible())
                PageControl1->ActivateVisiblePage(0);
        }
    }
    // The start page may have changed since the first call, so sections and tables are set up for
    // the page now active.
    SectionInit();
    TableInit();
    PageControl1Change();
    // Must follow TableInit and SectionInit, because the footer settings depend on FooterSection
    // and the page's footer controls.
    FrmSet();
    GridSet();
    DispH();
}

void TKanFrm::SectionInit()
{
    IniGT1->setFileName(QStringLiteral("Q7KanFrm.ini"));
    const int n = PageNo();
    // GridSection goes back to the page's base section here; a section chosen by an earlier
    // GridSet is lost until GridSet runs again.
    UKanFrm::FormSection = QStringLiteral("管理ﾌｫｰﾑ");
    UKanFrm::GridSection = u(kPages[n].gridSection);
    UKanFrm::FooterSection = u(kPages[n].footerSection);
}

void TKanFrm::TableInit()
{
    using namespace UKanFrm;
    // Everything page-bound is cleared first. A page that lacks a control would otherwise keep the
    // previous page's, and a date handler would then read the wrong picker.
    SumTable = DetailTable = nullptr;
    CurGrid = nullptr;
    PeriodFromDtp = PeriodToDtp = JndFromDtp = JndToDtp = KndFromDtp = KndToDtp = nullptr;
    JdpButton1 = JdpButton2 = JdpButton3 = nullptr;
    SumPanel = FooterPanel = nullptr;
    FooterLabel.fill(nullptr);
    FooterEdit.fill(nullptr);
    const int n = PageNo();
    // These three are the same for all pages; what differs is the record the tables stand on.
    HTable = DatKan->TJSL;
    HSource = DatKan->SJSL;
    FooterTable = DatKan->TFOT;
    // An empty table gets its ten records at once, with SLN 1 to 10.
    if (HTable->IsEmpty()) {
        for (int page = 1; page <= 10; ++page) {
            HTable->Append();
            fillNewCondition(HTable, page);
            HTable->Post();
        }
    }
    if (FooterTable->IsEmpty()) {
        for (int page = 1; page <= 10; ++page) {
            FooterTable->Append();
            fillNewFooter(FooterTable, page);
            FooterTable->Post();
        }
    }
    // Locate leaves the table on the page's record. If there is none, the record appended here
    // takes its place, so the footer always has one to show.
    if (!FooterTable->Locate(QStringLiteral("SLN"), n)) {
        FooterTable->Append();
        fillNewFooter(FooterTable, n);
        FooterTable->Post();
    }
    // conditionInt and setConditions work on the current record without searching, so this
    // positioning decides whose conditions they read and write.
    if (!HTable->Locate(QStringLiteral("SLN"), n)) {
        HTable->Append();
        fillNewCondition(HTable, n);
        HTable->Post();
    }
    // The page's controls and tables.
    static const int pickerPairs[11][2] = {{0, 0}, {1, 2}, {7, 8}, {9, 10}, {0, 0}, {11, 12}, {13, 14}, {15, 16}, {19, 20}, {21, 22}, {23, 24}};
    // A 0 marks a page without period pickers, which is page 4. Page 7, for instance, gets Pickers
    // 15 and 16.
    if (pickerPairs[n][0]) {
        PeriodFromDtp = Pickers[size_t(pickerPairs[n][0])];
        PeriodToDtp = Pickers[size_t(pickerPairs[n][1])];
    }
    const Footer *footer = nullptr;
    switch (n) {
    // The order page has three date ranges, and separate tables for totals and details; pages 2, 3
    // and 8 use one table for both.
    case 1:
        JndFromDtp = Pickers[3];
        JndToDtp = Pickers[4];
        KndFromDtp = Pickers[5];
        KndToDtp = Pickers[6];
        SumTable = TJGoukei;
        DetailTable = TJMeisai;
        JdpButton1 = SpeedButton2;
        JdpButton2 = SpeedButton3;
        JdpButton3 = SpeedButton4;
        SumPanel = Panel10;
        footer = &Footer1;
        break;
    case 2:
        SumTable = DetailTable = TUIchiran;
        footer = &Footer2;
        break;
    case 3:
        SumTable = DetailTable = TSIchiran;
        footer = &Footer3;
        break;
    case 7:
        // The trend page reuses the JNDF and JNDT fields for its second period, so the handlers
        // and DispH need no case of their own for storing it.
        JndFromDtp = Pickers[17];
        JndToDtp = Pickers[18];
        break;
    case 8:
        SumTable = DetailTable = TSeisan;
        footer = &Footer8;
        break;
    default:
        break;
    }
    if (footer) {
        // Copies the page's label and edit pointers; pages without a footer keep the nulls set
        // above.
        FooterPanel = footer->panel;
        FooterLabel = footer->labels;
        FooterEdit = footer->edits;
    }
    // The stock page closes its query on each set-up and picks the grid's source from
    // SpeedButton33: SZIR when the button exists and is up, SSHN otherwise.
    if (n == 4) {
        QZaiko->Close();
        if (TDBGrid *g = DBGrids[5])
            g->SetDataSource(SpeedButton33 && !SpeedButton33->Down() ? DatKan->SZIR : DatKan->SSHN);
    }
    // Grid numbers run one ahead of page numbers because the order page has two grids: page 2 uses
    // DBGrids[3]. For page 1 CurGrid stays null until GridSet chooses.
    if (n >= 2)
        CurGrid = DBGrids[size_t(n + 1)];
}

void TKanFrm::PageControl1Change()
{
    SectionInit();
    TableInit();
    static const char *const firstControls[11] = {"",           "DBCheckBox14",     "DBRadioGroup2", "DBRadioGroup5",
                                                  "DBRadioGroup7", "DBRadioGroup9",  "DBRadioGroup8", "DBRadioGroup11",
                                                  "DateTimePicker19", "DBRadioGroup10", "DateTimePicker23"};
    const int n = PageNo();
    // Focus moves only while the window is visible, and a name that finds no widget is passed
    // over.
    if (auto *w = qobject_cast<QWidget *>(FindComponent(QString::fromLatin1(firstControls[n]))); w && isVisible())
        w->setFocus();
    // Entering the stock page discards its earlier run: details off, run cleared, and the panel
    // says that no range is set.
    if (n == 4) {
        GridSet();
        UKanFrm::MeisaiMode = 0;
        runs_[4].clear();
        if (auto *p = control<TPanel>(this, "Panel13")) {
            p->SetColor(clBtnFace);
            p->SetCaption(QStringLiteral("範囲未設定"));
        }
    }
    DispH();
}

void TKanFrm::FrmSet()
{
    if (!IniGT1->exists())
        return;
    const QString s = UKanFrm::FormSection;
    // The size is applied only when "Custom" is 1; the footer step below does not depend on it.
    if (IniGT1->ReadInteger(s, QStringLiteral("Custom"), 0) == 1) {
        // A size of 0 keeps the designed one.
        const int w = IniGT1->ReadInteger(s, QStringLiteral("Width"), 0);
        const int h = IniGT1->ReadInteger(s, QStringLiteral("Height"), 0);
        resize(w > 0 ? w : width(), h > 0 ? h : height());
    }
    if (!UKanFrm::FooterSection.isEmpty())
        FooterSet();
}

// ---- grid columns -------------------------------------------------------------------------

void TKanFrm::GridSet()
{
    using namespace UKanFrm;
    // Chooses the grid and its settings section from page, kind and mode, then lets GridSet2 build
    // the columns. CurGrid and GridSection keep the choice afterwards, which MaintenanceSection
    // relies on.
    const int n = PageNo();
    const int kind = conditionInt("JDP");
    const bool branch = IniGT1->ReadBool(FormSection, QStringLiteral("担当者->支店"), false);
    switch (n) {
    case 1:
        CurGrid = DBGrid1;
        // While DBGrid1 shows totals, GridSet2 runs twice with the same section: here for DBGrid1
        // and at the end for DBGrid2, so both grids get the same columns.
        if (DBGrid1->DataSource() == SJGoukei) {
            GridSection = QStringLiteral("受注集計");
            GridSet2();
            CurGrid = DBGrid2;
        } else {
            GridSection = QStringLiteral("受注明細");
        }
        break;
    case 2:
        CurGrid = DBGrid3;
        // Kinds 1 and 4, or any kind in branch mode, take the product layout. Otherwise kind 0 has
        // a layout of its own, and kinds 2, 3 and 5 share the customer one.
        if (kind == 1 || kind == 4 || branch)
            GridSection = QStringLiteral("売上明細_商品");
        else
            GridSection = kind == 0 ? QStringLiteral("売上明細_得意先(担当)") : QStringLiteral("売上明細_得意先");
        break;
    case 3: {
        CurGrid = DBGrid4;
        const bool product = kind == 1 || kind == 4;
        // Outsourcing and purchasing have separate sections, and each splits into a product layout
        // for kinds 1 and 4 and a partner layout for the rest.
        if (!purchaseMode())
            GridSection = product ? QStringLiteral("外注明細_商品") : QStringLiteral("外注明細_外注先");
        else
            GridSection = product ? QStringLiteral("仕入明細_商品") : QStringLiteral("仕入明細_仕入先");
        break;
    }
    default:
        CurGrid = DBGrids[size_t(n + 1)];
        GridSection = u(kPages[n].gridSection);
        break;
    }
    GridSet2();
    // An extra step of the trend page; it has to follow GridSet2, which has just built the
    // columns.
    if (n == 7)
        GridSet3();
    DispH();
}

void TKanFrm::GridSet2()
{
    using namespace UKanFrm;
    if (!IniGT1->exists() || !CurGrid)
        return;
    int sum = 0;
    // Unless "Custom" is 1 the grid keeps its present columns, and sum stays 0.
    if (IniGT1->ReadInteger(GridSection, QStringLiteral("Custom"), 0) == 1) {
        const QList<int> numbers = masters::buildGridColumns(*CurGrid, *IniGT1, GridSection);
        // Old numbers are wiped first, so a shorter column list leaves none behind; numbers past
        // the array's 51 places are dropped.
        GridColNo.fill(0);
        for (int i = 0; i < numbers.size() && i < int(GridColNo.size()); ++i)
            GridColNo[size_t(i)] = numbers[i];
        for (int i = 0; i < CurGrid->ColumnCount(); ++i)
            sum += CurGrid->Column(i)->Width();
    }
    // The totals panel is 38 high when the columns fit and 57 when they don't. With a panel 800
    // wide the limit is 764: columns totalling 763 give 38, 764 gives 57.
    if (GridSection == QStringLiteral("受注集計"))
        Panel10->SetHeight(sum < Panel10->Width() - 36 ? 38 : 57);
}

// ---- condition display ------------------------------------------------------------------

void TKanFrm::enableRange(std::initializer_list<IControl *> controls, bool on)
{
    // Null entries are allowed, so callers can list controls that may not have been built.
    for (IControl *c : controls)
        if (c)
            c->SetEnabled(on);
}

void TKanFrm::DispH()
{
    using namespace UKanFrm;
    const int n = PageNo();
    SpeedButton43->SetVisible(n == 1 || n == 2 || n == 3 || n == 8);
    SpeedButton56->SetVisible(n == 1 || n == 2 || n == 3 || n == 5 || n == 8);
    if (n != 4 && HTable && HTable->Active()) {
        // Posts what is still being edited before the fields are read, then leaves the record in
        // edit state again.
        postConditions();
        // A null field leaves the picker's date as it is, and a null picker is skipped;
        // storePickerDates covers the opposite direction for null fields.
        const auto toPicker = [](TDateTimePicker *p, const db::TField *f) {
            if (p && !f->IsNull())
                p->SetDate(f->AsDateTime());
        };
        toPicker(PeriodFromDtp, HTable->FieldByName(QStringLiteral("DTEF")));
        toPicker(PeriodToDtp, HTable->FieldByName(QStringLiteral("DTET")));
        if (n == 1 || n == 7) {
            toPicker(JndFromDtp, HTable->FieldByName(QStringLiteral("JNDF")));
            toPicker(JndToDtp, HTable->FieldByName(QStringLiteral("JNDT")));
        }
        if (n == 1) {
            toPicker(KndFromDtp, HTable->FieldByName(QStringLiteral("KNDF")));
            toPicker(KndToDtp, HTable->FieldByName(QStringLiteral("KNDT")));
        }
    }
    const bool branch = IniGT1->ReadBool(FormSection, QStringLiteral("担当者->支店"), false);
    const int kind = conditionInt("JDP");
    switch (n) {
    case 1:
        // Each condition of the order page has a flag field, and its inputs are enabled only when
        // that flag is 1.
        enableRange({DBEdit15}, conditionFlag("SMES"));
        enableRange({DBEdit38, DBEdit39, Label43}, conditionFlag("JNOS"));
        enableRange({DBEdit1, DBEdit2, Label1, SpeedButton5}, conditionFlag("TCDS"));
        enableRange({DBEdit3, DBEdit4, Label2, SpeedButton6}, conditionFlag("GCDS"));
        enableRange({DBEdit78, DBEdit79, Label85, SpeedButton60}, conditionFlag("HCDS"));
        enableRange({Pickers[1], Pickers[2]}, conditionFlag("DTES"));
        enableRange({Pickers[3], Pickers[4]}, conditionFlag("JNDS"));
        enableRange({Pickers[5], Pickers[6]}, conditionFlag("KNDS"));
        ONJDPDisp();
        break;
    case 2:
    case 3: {
        // Groups enabled per kind: customer (partner), product, staff.
        static const bool sales[6][3] = {{true, false, true}, {false, true, false}, {false, false, true},
                                         {true, true, false}, {true, true, false},  {false, true, true}};
        static const bool purchases[6][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                                             {true, true, false},  {true, true, false},  {false, true, true}};
        // Starts all false, so a kind outside 0 to 5 disables all three groups and never indexes
        // the tables.
        bool on[3] = {false, false, false};
        if (kind >= 0 && kind <= 5)
            for (int g = 0; g < 3; ++g)
                on[g] = (n == 2 ? sales : purchases)[kind][g];
        // In branch mode kind 5 is branch by customer instead of staff by product, so the row
        // {false, true, true} becomes {true, false, true}.
        if (n == 2 && kind == 5 && branch) {
            on[0] = true;
            on[1] = false;
        }
        if (n == 2) {
            enableRange({SpeedButton12, DBEdit7, DBEdit8, Label3}, on[0]);
            enableRange({SpeedButton13, DBEdit9, DBEdit10, Label7}, on[1]);
            enableRange({SpeedButton14, DBEdit11, DBEdit12, Label12}, on[2]);
        } else {
            enableRange({SpeedButton20, DBEdit16, DBEdit17, Label15}, on[0]);
            enableRange({SpeedButton21, DBEdit18, DBEdit19, Label17}, on[1]);
            enableRange({SpeedButton22, DBEdit20, DBEdit21, Label19}, on[2]);
        }
        break;
    }
    case 5:
        // The view's kinds over the rows the last load left, within this workstation's rows.
        if (TNyusyk && TNyusyk->Active() && DataLoaded == 1 && kind >= 0 && kind <= 3)
            reports::setListFilter(TNyusyk, reports::ledgerViewFilter(kind));
        break;
    case 7: {
        // On this page DTES switches the second period on.
        const bool compare = conditionFlag("DTES");
        enableRange({Pickers[17], Pickers[18]}, compare);
        SpeedButton51->SetVisible(true);
        // With the "Chart" setting on, SpeedButton51 is disabled while the second period is in
        // use; without it the button's enabled state is left alone.
        if (IniGT1->ReadBool(QStringLiteral("売上月次"), QStringLiteral("Chart"), false))
            SpeedButton51->SetEnabled(!compare);
        // Groups enabled per kind: customer, product, classification, area.
        static const bool groups[6][4] = {{true, false, false, false}, {true, true, true, false}, {true, true, true, false},
                                          {true, true, true, false},  {true, true, true, false}, {false, false, false, true}};
        // Tested before each groups[kind] access, since && then skips the lookup for an unknown
        // kind.
        const bool known = kind >= 0 && kind <= 5;
        enableRange({SpeedButton23, DBEdit30, DBEdit31, Label33}, known && groups[kind][0]);
        enableRange({SpeedButton35, DBEdit32, DBEdit33, Label35}, known && groups[kind][1]);
        enableRange({SpeedButton36, DBEdit34, DBEdit35, Label37}, known && groups[kind][2]);
        enableRange({SpeedButton50, DBEdit72, DBEdit73, Label79}, known && groups[kind][3]);
        // Kinds 3 and 4 select by the second and third classification, and the code button's
        // caption follows.
        SpeedButton36->SetCaption(kind == 3 ? QStringLiteral("分類②ｺｰﾄﾞ") : kind == 4 ? QStringLiteral("分類③ｺｰﾄﾞ") : QStringLiteral("分類①ｺｰﾄﾞ"));
        break;
    }
    case 8: {
        // Here JDP comes from a button rather than from the record: 0 when SpeedButton42 is down,
        // 1 otherwise. The record is left posted, not in edit state.
        if (HTable && HTable->Active())
            setConditions({{QStringLiteral("JDP"), SpeedButton42->Down() ? 0 : 1}}, false);
        // DTES has another meaning here than on the trend page: it turns the code range off and
        // shows DBCheckBox17.
        const bool unclassified = conditionFlag("DTES");
        enableRange({DBEdit36, DBEdit37, SpeedButton39}, !unclassified);
        DBCheckBox17->SetVisible(unclassified);
        break;
    }
    default:
        break;
    }
}

// ---- condition record ---------------------------------------------------------------------

void TKanFrm::setConditions(const std::vector<std::pair<QString, QVariant>> &values, bool keepEditing)
{
    // Writes several condition fields of the current page's record in one post. With no table open
    // it does nothing.
    TTable *h = UKanFrm::HTable;
    if (!h || !h->Active())
        return;
    // An edit or insert already under way is continued, so values entered but not yet posted go
    // out with the same Post.
    if (h->State() != db::dsEdit && h->State() != db::dsInsert)
        h->Edit();
    for (const auto &[field, value] : values)
        h->FieldByName(field)->SetValue(value);
    h->Post();
    // Reopens the record for callers that want it ready for further input.
    if (keepEditing)
        h->Edit();
}

// An empty list makes setConditions post pending input and nothing else.
void TKanFrm::postConditions() { setConditions({}, true); }

int TKanFrm::conditionInt(const char *field) const
{
    // A closed table reads as 0, which callers take as kind 0 and as a flag that is off.
    TTable *h = UKanFrm::HTable;
    return h && h->Active() ? h->FieldByName(QString::fromLatin1(field))->AsInteger() : 0;
}

bool TKanFrm::conditionFlag(const char *field) const { return conditionInt(field) == 1; }

// ---- date pickers and code edits --------------------------------------------------------

namespace {
// Stores one picker's date in the current record and posts it, leaving the record out of edit
// state. A page without this picker is a quiet no-op.
void pickerInto(TKanFrm *f, TDateTimePicker *picker, const char *field)
{
    if (!picker || !UKanFrm::HTable || !UKanFrm::HTable->Active())
        return;
    TTable *h = UKanFrm::HTable;
    if (h->State() != db::dsEdit && h->State() != db::dsInsert)
        h->Edit();
    h->FieldByName(QString::fromLatin1(field))->SetAsDateTime(picker->Date());
    h->Post();
    Q_UNUSED(f);
}
} // namespace

// Fills only the date fields that are still null with the date their picker shows, so a period the
// user never touched is stored too. Dates already stored are not overwritten.
void TKanFrm::storePickerDates()
{
    TTable *h = UKanFrm::HTable;
    if (!h || !h->Active())
        return;
    const std::pair<TDateTimePicker *, const char *> pickers[] = {
        {UKanFrm::PeriodFromDtp, "DTEF"}, {UKanFrm::PeriodToDtp, "DTET"}, {UKanFrm::JndFromDtp, "JNDF"},
        {UKanFrm::JndToDtp, "JNDT"},       {UKanFrm::KndFromDtp, "KNDF"},  {UKanFrm::KndToDtp, "KNDT"}};
    for (const auto &[picker, field] : pickers)
        if (picker && h->FieldByName(QString::fromLatin1(field))->IsNull())
            pickerInto(this, picker, field);
}

// These six act on the pointers TableInit set, not on fixed controls. On page 2,
// DateTimePicker1Exit stores Pickers[7]; on page 3, Pickers[9].
void TKanFrm::DateTimePicker1Exit() { pickerInto(this, UKanFrm::PeriodFromDtp, "DTEF"); }
void TKanFrm::DateTimePicker2Exit() { pickerInto(this, UKanFrm::PeriodToDtp, "DTET"); }
void TKanFrm::DateTimePicker3Exit() { pickerInto(this, UKanFrm::JndFromDtp, "JNDF"); }
void TKanFrm::DateTimePicker4Exit() { pickerInto(this, UKanFrm::JndToDtp, "JNDT"); }
void TKanFrm::DateTimePicker5Exit() { pickerInto(this, UKanFrm::KndFromDtp, "KNDF"); }
void TKanFrm::DateTimePicker6Exit() { pickerInto(this, UKanFrm::KndToDtp, "KNDT"); }

// One saved width serves all controls, so each CodeWide needs its CodeShort before the next. Two
// calls in a row on one control would save 217 as its normal width.
void TKanFrm::CodeWide(IControl *c)
{
    UKanFrm::CodeWidth = c->Width();
    c->SetWidth(217);
}

void TKanFrm::CodeShort(IControl *c) { c->SetWidth(UKanFrm::CodeWidth); }

// ---- closing ----------------------------------------------------------------------------

void TKanFrm::FormClose()
{
    // The watching started in FormShow ends before the data sets close.
    unwatchRunInputs();
    if (SelKan)
        CloseDataModuleTables(SelKan);
    for (db::TDataSet *d : findChildren<db::TDataSet *>())
        if (d->ClassName() == QLatin1String("TTable") || d->ClassName() == QLatin1String("TQuery"))
            d->Close();
}

void TKanFrm::SpeedButton1Click() { Close(); }

// ---- slip correction --------------------------------------------------------------------

void TKanFrm::SpeedButton56Click()
{
    // Opens the slip behind the current row in the entry tab that fits it. The pages let through
    // are the ones where DispH shows this button.
    const int n = PageNo();
    if ((n == 1 || n == 2 || n == 3 || n == 5 || n == 8) && !runUsable())
        return;
    // The slip-id column and the tab of each page that opens slips.
    const auto slipId = [](TTable *t, const char *column) { return t->FieldByName(QString::fromLatin1(column))->AsFloat(); };
    double did = 0;
    SlipEntryTab tab = SlipEntryTab::Sales;
    switch (n) {
    // Pages 1 to 3 have a slip to open only in detail mode; otherwise the click does nothing.
    case 1:
        if (UKanFrm::MeisaiMode != 1)
            return;
        did = slipId(TJMeisai, "DID");
        tab = SlipEntryTab::Orders;
        break;
    case 2:
        if (UKanFrm::MeisaiMode != 1)
            return;
        did = slipId(TUIchiran, "DID_1");
        break;
    case 3:
        if (UKanFrm::MeisaiMode != 1)
            return;
        did = slipId(TSIchiran, "DID_1");
        tab = SlipEntryTab::Purchases;
        break;
    case 5:
        did = slipId(TNyusyk, "DID");
        // The ledger mixes both sides, and SST decides: 3 or less stays with the sales tab, 4 and
        // up goes to purchases.
        if (TNyusyk->FieldByName(QStringLiteral("SST"))->AsInteger() > 3)
            tab = SlipEntryTab::Purchases;
        break;
    case 8:
        did = slipId(TSeisan, "DID");
        tab = SlipEntryTab::Production;
        break;
    default:
        return;
    }
    // An id of 0 means the row has no slip to open.
    if (did == 0)
        return;
    // The runs are dropped only when SlipCorrection returns true; after false they stay as they
    // are.
    if (SlipCorrection(tab, did))
        dropRunsForData();
}
