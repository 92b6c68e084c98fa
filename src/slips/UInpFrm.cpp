/*
 * Runs the slip entry window, whose tabs for orders, sales, purchases and production share their
 * handlers and one set of unit-level pointers. On show and after a tab change the settings
 * sections are named, the pointers move to the active tab's controls and tables, the layout is
 * set, a slip is chosen and the partner and product tables are bound to the screen state. Handlers
 * reach the current slip through those pointers, so they must match the active tab. Before a slip
 * is left, its pending grid line is taken first, and only then is the slip stored or dropped.
 */
#include "slips/UInpFrm.h"

#include "core/AccessCodes.h"
#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/NewSlips.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatUri.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Events.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipDetailEvents.h"
#include "slips/SlipFormHelpers.h"
#include "slips/SlipTabTables.h"
#include "slips/USelInp.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>

TInpFrm *InpFrm = nullptr;

using namespace zev;
using namespace zev::ui;

namespace UInpFrm {
// Settings sections of the active tab, renamed by SectionInit; code that reads a setting through
// them relies on that having run since the last tab change.
QString HeaderSection = QStringLiteral("売上_ﾍｯﾀﾞｰ"), FreeSection, ProductSection, FooterSection,
        GridSection = QStringLiteral("売上_明細");
// TableInit sets the header and line tables, TableChange the other five. They belong to the data
// modules, so this window only points at them.
db::TTable *HTable = nullptr, *MTable = nullptr, *PartnerTable = nullptr, *SubPartnerTable = nullptr,
           *StaffTable = nullptr, *CompanyTable = nullptr, *ProductTable = nullptr;
// PrevTabCode holds 10 to 13 while a tab change is under way and 0 otherwise.
int ScreenState = 0, CalcState = 0, PrevTabCode = 0;
// Numbers and dates of the slip on the tab being left, noted in PageControl1Changing and used in
// positionEnteredTab to find the matching slip.
QString PrevJNO, PrevHNO;
TDateTime PrevJND = 0, PrevHND = 0;
QString ShownTCD, NaviDirection;
int StockCalcOn = 0, SpecialProductionOn = 0;
std::vector<int> GridColNo;

// From here on the pointers are aliases of the active tab's controls, replaced together by
// pointUnitStateAt. A tab may lack some of them, so test for null before use.
ui::TDBGrid *CurGrid = nullptr;
ui::TDBEdit *PartnerCodeEdit = nullptr;
ui::TEdit *PartnerNameEdit = nullptr;
ui::TSpeedButton *PartnerButton = nullptr;
ui::TPanel *PartnerPanel = nullptr;
std::array<ui::TDBText *, 5> PartnerText{};
ui::TDBEdit *SubPartnerCodeEdit = nullptr;
ui::TEdit *SubPartnerNameEdit = nullptr;
ui::TPanel *SubPartnerPanel = nullptr;
ui::TDBEdit *StaffCodeEdit = nullptr, *StaffCodeEdit2 = nullptr;
ui::TEdit *StaffNameEdit = nullptr, *StaffNameEdit2 = nullptr;
ui::TSpeedButton *StaffButton = nullptr;
ui::TDBEdit *BikEdit = nullptr, *TekEdit = nullptr;
ui::TSpeedButton *BikButton = nullptr, *TekButton = nullptr;
ui::TEdit *OrderLoadEdit = nullptr;
ui::TPanel *OrderLoadPanel = nullptr;
ui::TEdit *SearchDnoEdit = nullptr;
ui::TMaskEdit *SearchDateEdit = nullptr;
ui::TDateTimePicker *SearchDateDtp = nullptr;
ui::TLabel *SearchDateLabel = nullptr;
ui::TEdit *SearchJnoEdit = nullptr, *SearchHnoEdit = nullptr;
ui::TLabel *SearchJnoLabel = nullptr, *SearchHnoLabel = nullptr;
ui::TLabel *SlipDateLabel = nullptr;
ui::TDateTimePicker *SlipDateDtp = nullptr, *JndDtp = nullptr, *HndDtp = nullptr;
ui::TMaskEdit *SlipDateEdit = nullptr, *JndEdit = nullptr, *HndEdit = nullptr;
ui::TEdit *FormNoEdit = nullptr, *OkrFormNoEdit = nullptr, *LblFormNoEdit = nullptr;
ui::TSpeedButton *Dp2Button1 = nullptr, *Dp2Button2 = nullptr, *Dp2Button3 = nullptr;
ui::TSpeedButton *Dp3Button1 = nullptr, *Dp3Button2 = nullptr, *Dp3Button3 = nullptr;
ui::TDBRadioGroup *Dp4RadioGroup = nullptr, *TknRadioGroup = nullptr;
ui::TLabel *CountLabel = nullptr, *CloseDayLabel = nullptr, *TaxUnitLabel = nullptr;
ui::TPanel *HeaderPanel = nullptr, *FreePanel = nullptr, *ProductPanel = nullptr, *FooterPanel = nullptr;
std::array<ui::TDBEdit *, 6> FsEdit{}, FfEdit{};
std::array<ui::TLabel *, 6> FsLabel{}, FfLabel{};
std::array<ui::TLabel *, 11> ProductLabel{};
std::array<ui::TDBText *, 11> ProductText{};
ui::TSpeedButton *ProductButton = nullptr;
std::array<ui::TLabel *, 7> FooterLabel{};
std::array<ui::TDBText *, 7> FooterText{};
ui::TEdit *PriceSearchEdit = nullptr;
} // namespace UInpFrm

using namespace UInpFrm;

namespace {

// Section prefixes and tab codes, in tab order.
const char *const kTabPrefix[4] = {"受注", "売上", "仕入", "生産"};
// Indexed by tab number: tab 2, purchases, is code 12. Starting at 10 leaves 0 free to mean that
// no tab is being left.
const int kTabCode[4] = {10, 11, 12, 13};

QString prefix(int tab) { return QString::fromUtf8(kTabPrefix[tab]); }

// The data source of a table in its data module.
db::TDataSource *sourceOf(db::TTable *table)
{
    if (!table || !table->parent())
        return nullptr;
    // Only direct children of the data module are searched, and the first source showing the table
    // wins. A table without one yields null, which callers pass on as "no source".
    for (db::TDataSource *s : table->parent()->findChildren<db::TDataSource *>(QString(), Qt::FindDirectChildrenOnly))
        if (s->DataSet() == table)
            return s;
    return nullptr;
}

// Follows the master's current record by the field; reopened only when the link changes.
void relink(db::TTable *table, db::TDataSource *master, const QString &field)
{
    if (!table)
        return;
    // An inactive table goes on to be opened even when its link is already right; an active one
    // with the same link keeps its position and avoids a reopen.
    if (table->Active() && table->MasterSource() == master && table->MasterFields() == field)
        return;
    // The link and the session are changed while the table is closed, so it opens already
    // following the master. A session name set earlier is kept.
    table->Close();
    table->SetMasterSource(master);
    table->SetMasterFields(field);
    if (table->SessionName().isEmpty())
        table->SetSessionName(TInpFrm::MenuSessionName());
    table->Open();
}

} // namespace

TInpFrm::TInpFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("InpFrm"), QStringLiteral("Q7InpFrm.ini"))
{
    InpFrm = this;
    FormSection = QStringLiteral("入力ﾌｫｰﾑ");
    // The controls have to exist before wireHandlers, which dereferences buttons, edits, grids and
    // navigators without testing them.
    buildForm();
    buildPrintControls();
    buildSearchControls();
    buildPriceControls();
    wireHandlers();
    installSlipDetailEvents();
    PageControl1->SetActivePageIndex(0);
}

TInpFrm::~TInpFrm()
{
    // FormClose switches this check off as well; doing it here again covers a window destroyed
    // without being closed.
    checkHeadersAtPost(false);
    removeSlipDetailEvents();
    // The unit state points at this window's controls and the data modules' tables.
    pointUnitStateAt(SlipTabControls{});
    // With these null, code that tests HTable or MTable finds no slip once the window is gone.
    HTable = MTable = PartnerTable = SubPartnerTable = StaffTable = CompanyTable = ProductTable = nullptr;
    if (InpFrm == this)
        InpFrm = nullptr;
}

void TInpFrm::wireHandlers()
{
    OnShow = [this](QObject *s) { FormShow(s); };
    // Closed by its title bar or Alt+F4, the window takes its pending line as 終了 does: a line
    // refused keeps it open, the clerk told once.
    OnCloseQuery = [this](QObject *, bool &) { leaveLineGrid(); };
    OnClose = [this](QObject *s, TCloseAction &a) { FormClose(s, a); };
    OnKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
    // Only the bare function keys act, so Shift+F5 is passed over. The key is zeroed before its
    // action runs, which marks it as used even if the action throws.
    OnKeyDown = [this](QObject *s, int &key, TShiftState shift) {
        if (shift != Qt::NoModifier)
            return;
        if (key == Qt::Key_F5) {
            key = 0;
            SpeedButton3Click(s);
        } else if (key == Qt::Key_F8) {
            key = 0;
            Action1Execute(s);
        } else if (key == Qt::Key_F12) {
            key = 0;
            Action3Execute(s);
        }
    };
    PageControl1->OnChanging = [this](QObject *s, bool &allow) { PageControl1Changing(s, allow); };
    PageControl1->OnChange = [this](QObject *s) { PageControl1Change(s); };
    SpeedButton13->OnClick = [this](QObject *s) { SpeedButton13Click(s); };
    SpeedButton45->OnClick = [this](QObject *s) { SpeedButton45Click(s); };
    SpeedButton73->OnClick = [this](QObject *s) { Action3Execute(s); };
    Button1->OnClick = [this](QObject *) { HeapDisp(); };
    SpeedButton6->OnClick = [this](QObject *s) { SpeedButton6Click(s); };
    SpeedButton23->OnClick = [this](QObject *s) { SpeedButton6Click(s); };
    SpeedButton61->OnClick = [this](QObject *s) {
        SpeedButton61->SetTag(1);
        SpeedButton6Click(s);
    };
    DBEdit4->OnExit = [this](QObject *s) { DBEdit4Exit(s); };
    DBEdit30->OnExit = [this](QObject *s) { DBEdit30Exit(s); };
    // The same handlers serve the controls of each tab. SpeedButton3Click, for one, does not look
    // at its sender but works on the tables and grid the unit pointers name, so these must belong
    // to the active tab.
    for (SlipTabControls &c : Tabs) {
        c.NewSlipButton->OnClick = [this](QObject *s) { SpeedButton3Click(s); };
        c.PartnerButton->OnClick = [this](QObject *s) { SpeedButton5Click(s); };
        c.StaffButton->OnClick = [this](QObject *s) { SpeedButton7Click(s); };
        c.TekButton->OnClick = [this](QObject *s) { SpeedButton8Click(s); };
        c.BikButton->OnClick = [this](QObject *s) { SpeedButton9Click(s); };
        c.PartnerCodeEdit->OnExit = [this](QObject *s) { DBEdit3Exit(s); };
        c.StaffCodeEdit->OnExit = [this](QObject *s) { DBEdit5Exit(s); };
        c.Navigator->BeforeAction = [this](QObject *s, TNavigateBtn b) { DBNavigator1BeforeAction(s, b); };
        c.Navigator->OnClick = [this](QObject *s, TNavigateBtn b) { DBNavigator1Click(s, b); };
        c.CurGrid->OnColExit = [this](QObject *s) { DBGrid1ColExit(s); };
        c.CurGrid->SetTabsInRows(true); // Tab goes on in the line as Enter does
        // A tab may lack this group. The first button stands for all three, so they have to be
        // created together; the same holds for the Dp3 group below.
        if (c.Dp2Button1) {
            c.Dp2Button1->OnClick = [this](QObject *) { ON1DP2(); };
            c.Dp2Button2->OnClick = [this](QObject *) { ON2DP2(); };
            c.Dp2Button3->OnClick = [this](QObject *) { ON3DP2(); };
        }
        if (c.Dp3Button1) {
            c.Dp3Button1->OnClick = [this](QObject *) { ON1DP3(); };
            c.Dp3Button2->OnClick = [this](QObject *) { ON2DP3(); };
            c.Dp3Button3->OnClick = [this](QObject *) { ON3DP3(); };
        }
        if (c.Dp4RadioGroup)
            c.Dp4RadioGroup->OnExit = [this](QObject *s) { DBRadioGroup1Exit(s); };
    }
    wireLineHandlers();
    wireEntryAids();
}

// The sheets are compared by address, so reordering or hiding tabs does not change the numbers. A
// page that is none of the four, or no page, counts as sales (1), which keeps the result a valid
// index into Tabs, kTabPrefix and kTabCode.
int TInpFrm::ActiveTab() const
{
    const TTabSheet *page = PageControl1->ActivePage();
    const TTabSheet *sheets[4] = {InpJty, InpUri, InpSir, InpSsn};
    for (int i = 0; i < 4; ++i)
        if (sheets[i] == page)
            return i;
    return 1;
}

// Empty while the menu window or its session does not exist; relink asks for it only when a table
// has no session name yet.
QString TInpFrm::MenuSessionName()
{
    return MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
}

// Either of the menu's two type numbers can switch variant k on, and without the menu window none
// is on. TableChange uses variant 1 to give orders TNHN instead of TGAI as the second partner
// table.
bool TInpFrm::VariantOn(int k)
{
    return MenFrm && (MenFrm->TypeNo1 == k || MenFrm->TypeNo2 == k);
}

// An unset or closed line table counts as having no lines, so this can be asked at any time.
bool TInpFrm::SlipHasLines() const
{
    return MTable && MTable->Active() && !MTable->IsEmpty();
}

// Posting ends edit state, so the header is put back into it for further typing, but only after a
// post took place. Without a change function this just stores what is pending; a closed or empty
// header is passed over.
void TInpFrm::PostHeader(const std::function<void()> &change)
{
    if (slips::postRecord(HTable, change))
        HTable->Edit();
}

bool TInpFrm::settingsFileExists() const { return IniGT1->exists(); }

// Tab 2, for example, gives 仕入_ﾍｯﾀﾞｰ for the header and 仕入_明細 for the grid. It has to run again
// whenever the active tab changes, before settings are read through these names.
void TInpFrm::SectionInit()
{
    IniGT1->setFileName(QStringLiteral("Q7InpFrm.ini"));
    FormSection = QStringLiteral("入力ﾌｫｰﾑ");
    const QString p = prefix(ActiveTab());
    HeaderSection = p + QStringLiteral("_ﾍｯﾀﾞｰ");
    FreeSection = p + QStringLiteral("_ﾍｯﾀﾞｰ_ﾌﾘｰ項目");
    ProductSection = p + QStringLiteral("_商品");
    FooterSection = p + QStringLiteral("_ﾌｯﾀｰ");
    GridSection = p + QStringLiteral("_明細");
}

// ShownTCD and NaviDirection start empty on each tab, so nothing noted on the tab left carries
// over.
void TInpFrm::VCLInit()
{
    ShownTCD.clear();
    pointUnitStateAt(Tabs[size_t(ActiveTab())]);
    NaviDirection.clear();
}

// Each alias is assigned, also with null, so none keeps pointing at the former tab's control. A
// control newly added to the aliases needs its line here too, or it would stay on the tab shown
// first.
void TInpFrm::pointUnitStateAt(const SlipTabControls &c)
{
    CurGrid = c.CurGrid;
    PartnerCodeEdit = c.PartnerCodeEdit;
    PartnerNameEdit = c.PartnerNameEdit;
    PartnerButton = c.PartnerButton;
    PartnerPanel = c.PartnerPanel;
    PartnerText = c.PartnerText;
    SubPartnerCodeEdit = c.SubPartnerCodeEdit;
    SubPartnerNameEdit = c.SubPartnerNameEdit;
    SubPartnerPanel = c.SubPartnerPanel;
    // A tab has one staff code edit and one staff name edit, so both pointers of each pair name
    // the same control.
    StaffCodeEdit = StaffCodeEdit2 = c.StaffCodeEdit;
    StaffNameEdit = StaffNameEdit2 = c.StaffNameEdit;
    StaffButton = c.StaffButton;
    BikEdit = c.BikEdit;
    BikButton = c.BikButton;
    TekEdit = c.TekEdit;
    TekButton = c.TekButton;
    OrderLoadEdit = c.OrderLoadEdit;
    OrderLoadPanel = c.OrderLoadPanel;
    SearchDnoEdit = c.SearchDnoEdit;
    SearchDateEdit = c.SearchDateEdit;
    SearchDateDtp = c.SearchDateDtp;
    SearchDateLabel = c.SearchDateLabel;
    SearchJnoEdit = c.SearchJnoEdit;
    SearchJnoLabel = c.SearchJnoLabel;
    SearchHnoEdit = c.SearchHnoEdit;
    SearchHnoLabel = c.SearchHnoLabel;
    SlipDateLabel = c.SlipDateLabel;
    SlipDateDtp = c.SlipDateDtp;
    SlipDateEdit = c.SlipDateEdit;
    JndDtp = c.JndDtp;
    JndEdit = c.JndEdit;
    HndDtp = c.HndDtp;
    HndEdit = c.HndEdit;
    FormNoEdit = c.FormNoEdit;
    OkrFormNoEdit = c.OkrFormNoEdit;
    LblFormNoEdit = c.LblFormNoEdit;
    Dp2Button1 = c.Dp2Button1;
    Dp2Button2 = c.Dp2Button2;
    Dp2Button3 = c.Dp2Button3;
    Dp3Button1 = c.Dp3Button1;
    Dp3Button2 = c.Dp3Button2;
    Dp3Button3 = c.Dp3Button3;
    Dp4RadioGroup = c.Dp4RadioGroup;
    TknRadioGroup = c.TknRadioGroup;
    CountLabel = c.CountLabel;
    CloseDayLabel = c.CloseDayLabel;
    TaxUnitLabel = c.TaxUnitLabel;
    HeaderPanel = c.HeaderPanel;
    FreePanel = c.FreePanel;
    ProductPanel = c.ProductPanel;
    FooterPanel = c.FooterPanel;
    FsEdit = c.FsEdit;
    FfEdit = c.FfEdit;
    FsLabel = c.FsLabel;
    FfLabel = c.FfLabel;
    ProductLabel = c.ProductLabel;
    ProductText = c.ProductText;
    ProductButton = c.ProductButton;
    FooterLabel = c.FooterLabel;
    FooterText = c.FooterText;
    PriceSearchEdit = c.PriceSearchEdit;
}

void TInpFrm::TableInit()
{
    // ProductTable is still the one of the tab before, as TableChange replaces it only later. Its
    // filter is removed here so that it does not stay behind on a table no longer in use; on the
    // first show the pointer is null.
    if (ProductTable && ProductTable->Active()) {
        ProductTable->SetFiltered(false);
        ProductTable->Refresh();
    }
    HTable = slipTabTables(ActiveTab()).header;
    MTable = slipTabTables(ActiveTab()).lines;
}

// Picks the partner, staff, company and product tables by ScreenState: 0 uses the orders module, 1
// to 3 sales, 4 to 10 purchases, 11 to 13 production. It depends on SectionInit for the captions
// and on pointUnitStateAt for the controls, and both callers run ScrStaConf just before it.
void TInpFrm::TableChange()
{
    // One row of the choice below; a null sub means the state has no second partner table, and
    // LinkRefresh then links none.
    struct Binding {
        db::TTable *partner, *sub, *staff, *company, *product;
        QString caption, codeField, productCaption;
    };
    const auto headerCaption = [this](const char *key, const char *def) {
        return IniGT1->ReadString(HeaderSection, QString::fromUtf8(key), QString::fromUtf8(def));
    };
    Binding b{};
    const int s = ScreenState;
    if (s == 0) {
        b = {DatJty->TTOK, VariantOn(1) ? DatJty->TNHN : DatJty->TGAI, DatJty->TJTN, DatJty->TJSA, DatJty->TSHN,
             QStringLiteral("得 意 先"), QStringLiteral("TCD"), QStringLiteral("商品")};
    } else if (s >= 1 && s <= 3) {
        b = {DatUri->TTOK, DatUri->TNHN, DatUri->TJTN, DatUri->TJSA, DatUri->TSHN,
             headerCaption("得意先_Caption", "得意先"), QStringLiteral("TCD"), QStringLiteral("商品")};
    } else if (s >= 4 && s <= 6) {
        b = {DatSir->TGAI, nullptr, DatSir->TJTN, DatSir->TJSA, DatSir->TSHN,
             headerCaption("発注先_Caption", "発注先"), QStringLiteral("GCD"), QStringLiteral("商品")};
    } else if (s >= 7 && s <= 10) {
        b = {DatSir->TSIS, nullptr, DatSir->TJTN, DatSir->TJSA, s == 10 ? DatSir->TZIR : DatSir->TSHN,
             QStringLiteral("仕 入 先"), QStringLiteral("SCD"), s == 10 ? QStringLiteral("材料") : QStringLiteral("商品")};
    } else if (s >= 11 && s <= 13) {
        b = {DatSsn->TTOK, nullptr, DatSsn->TJTN, DatSsn->TJSA, s == 13 ? DatSsn->TZIR : DatSsn->TSHN,
             QStringLiteral("得 意 先"), QStringLiteral("TCD"), s == 13 ? QStringLiteral("材料") : QStringLiteral("商品")};
        if (s == 13 && SpeedButton49)
            SpeedButton49->SetCaption(QStringLiteral("材料日報 印刷"));
    } else {
        return; // no state: the tables of the previous state stay
    }
    PartnerTable = b.partner;
    SubPartnerTable = b.sub;
    StaffTable = b.staff;
    CompanyTable = b.company;
    ProductTable = b.product;
    if (PartnerButton)
        PartnerButton->SetCaption(b.caption);
    // Purchases use one code edit for two kinds of partner: going from state 5 to state 8 moves it
    // from GCD to SCD.
    if (PartnerCodeEdit && PartnerCodeEdit->DataField() != b.codeField)
        PartnerCodeEdit->SetDataField(b.codeField);
    db::TDataSource *partnerSource = sourceOf(PartnerTable);
    // Entry 0 is a filler so that the numbers match PartnerText 1 to 4. Production shows FAX where
    // the other tabs show BUS.
    const char *const partnerFields[5] = {"", "STCD", "TAN", "TEL", ActiveTab() == 3 ? "FAX" : "BUS"};
    for (int i = 1; i <= 4; ++i) {
        // Source and field are set together and only when the source differs, so a repeated call
        // for the same state leaves the texts alone.
        if (TDBText *t = PartnerText[size_t(i)]; t && t->DataSource() != partnerSource) {
            t->SetDataSource(partnerSource);
            t->SetDataField(QString::fromLatin1(partnerFields[i]));
        }
    }
    if (ProductButton)
        ProductButton->SetCaption(b.productCaption);
    db::TDataSource *productSource = sourceOf(ProductTable);
    const char *const productFields[11] = {"", "TTK", "STK", "ZKQ", "SRQ", "URQ", "UT1", "UT2", "UT3", "UT4", "UT5"};
    for (int i = 1; i <= 10; ++i)
        if (TDBText *t = ProductText[size_t(i)]; t && t->DataSource() != productSource) {
            t->SetDataSource(productSource);
            // Unlike the partner texts, a product text keeps a field it already has; the list only
            // fills in empty ones.
            if (t->DataField().isEmpty())
                t->SetDataField(QString::fromLatin1(productFields[i]));
        }
    if (s >= 4 && s <= 10 && DBEdit56)
        DBEdit56->SetDataSource(partnerSource);
    if (ProductTable && ProductTable->Active())
        ProductTable->Refresh();

    // An empty sales or purchases table starts its first slip here unless the show does.
    const int tab = ActiveTab();
    // The setting defaults to 1, which means that FormShow starts a new slip by itself. With
    // 売上MakeNew at 0 and no sales slip yet, nothing else would do so on show, so the first slip is
    // made here.
    if (HTable && HTable->Active() && HTable->IsEmpty()
        && ((tab == 1 && IniGT1->ReadInteger(FormSection, QStringLiteral("売上MakeNew"), 1) != 1)
            || (tab == 2 && IniGT1->ReadInteger(FormSection, QStringLiteral("仕入MakeNew"), 1) != 1))) {
        UDMGYODelete();
        if (SlipHasLines())
            SerialLastWrite();
        HTableNewRecord();
    }
}

// Makes the tables chosen by TableChange follow the header's current record, so that must have run
// for the same ScreenState. The partner fields match the code edit's: GCD in states 4 to 6, SCD in
// 7 to 10, TCD elsewhere.
void TInpFrm::LinkRefresh()
{
    db::TDataSource *header = nullptr;
    QString partnerField;
    const int s = ScreenState;
    if (s == 0) {
        // The second partner table of orders depends on the variant and so does its link field:
        // TNHN follows NCD, TGAI follows GCD.
        if (SubPartnerTable)
            relink(SubPartnerTable, DatJty->SJDH, SubPartnerTable == DatJty->TNHN ? QStringLiteral("NCD") : QStringLiteral("GCD"));
        header = DatJty->SJDH;
        partnerField = QStringLiteral("TCD");
    } else if (s >= 1 && s <= 3) {
        if (SubPartnerTable)
            relink(SubPartnerTable, DatUri->SUDH, QStringLiteral("NCD"));
        // When SubPartnerTable is this same table, the call returns at once because the link is
        // already in place. TNHN2 follows the same header through MCD, independently of NCD.
        relink(DatUri->TNHN, DatUri->SUDH, QStringLiteral("NCD"));
        relink(DatUri->TNHN2, DatUri->SUDH, QStringLiteral("MCD"));
        header = DatUri->SUDH;
        partnerField = QStringLiteral("TCD");
    } else if (s >= 4 && s <= 6) {
        header = DatSir->SSDH;
        partnerField = QStringLiteral("GCD");
    } else if (s >= 7 && s <= 10) {
        header = DatSir->SSDH;
        partnerField = QStringLiteral("SCD");
    } else if (s >= 11 && s <= 13) {
        header = DatSsn->SSSH;
        partnerField = QStringLiteral("TCD");
    } else {
        return;
    }
    relink(StaffTable, header, QStringLiteral("JTC"));
    relink(PartnerTable, header, partnerField);
}

// FormShow calls this only when the settings file exists; otherwise the tabs stay as they were
// built. It may change the active page, so sections named before it can be out of date afterwards.
void TInpFrm::applyTabVisibility()
{
    // Help contexts of the tabs (kept on the sheets for the help key).
    const char *const helpKeys[4] = {"受注_HelpContext", "売上_HelpContext", "仕入_HelpContext", "生産_HelpContext"};
    const TTabSheet *sheets[4] = {InpJty, InpUri, InpSir, InpSsn};
    for (int i = 0; i < 4; ++i)
        const_cast<TTabSheet *>(sheets[i])->setProperty(
            "HelpContext", IniGT1->ReadInteger(QStringLiteral("HELP"), QString::fromUtf8(helpKeys[i]), 0));
    InpJty->SetTabVisible(IniGT1->ReadBool(FormSection, QStringLiteral("受注ﾍﾟｰｼﾞ"), true));
    // Sales cannot be hidden, which is why the choice of the first page below needs no visibility
    // test for it.
    InpUri->SetTabVisible(true);
    InpSir->SetTabVisible(IniGT1->ReadBool(FormSection, QStringLiteral("仕入ﾍﾟｰｼﾞ"), true));
    InpSsn->SetTabVisible(IniGT1->ReadBool(FormSection, QStringLiteral("生産ﾍﾟｰｼﾞ"), true));
    // Visible tabs first, in the order orders, sales, purchases, production.
    int index = 0;
    // With orders hidden, sales gets index 0, purchases 1, production 2 and orders 3.
    for (TTabSheet *sheet : {InpJty, InpUri, InpSir, InpSsn})
        if (sheet->TabVisible())
            sheet->SetPageIndex(index++);
    for (TTabSheet *sheet : {InpJty, InpUri, InpSir, InpSsn})
        if (!sheet->TabVisible())
            sheet->SetPageIndex(index++);
    InpJty->SetCaption(IniGT1->ReadString(FormSection, QStringLiteral("受注_Caption"), QStringLiteral("受 注")));
    InpUri->SetCaption(IniGT1->ReadString(FormSection, QStringLiteral("売上_Caption"), QStringLiteral("売 上")));
    InpSir->SetCaption(IniGT1->ReadString(FormSection, QStringLiteral("仕入_Caption"), QStringLiteral("仕 入")));
    InpSsn->SetCaption(IniGT1->ReadString(FormSection, QStringLiteral("生産_Caption"), QStringLiteral("生 産")));

    // The menu's page number counts from 1 and takes precedence over the settings file; 0 leaves
    // the choice to FirstPage.
    const int start = MenFrm ? MenFrm->StartPageNo : 0;
    if (start != 0) {
        PageControl1->ActivateVisiblePage(start - 1);
        return;
    }
    // A name that is unknown, or that belongs to a hidden tab, changes nothing and the current
    // page stays.
    const QString first = IniGT1->ReadString(FormSection, QStringLiteral("FirstPage"), QStringLiteral("売上"));
    if (first == QStringLiteral("売上"))
        PageControl1->SetActivePage(InpUri);
    else if (first == QStringLiteral("受注") && InpJty->TabVisible())
        PageControl1->SetActivePage(InpJty);
    else if (first == QStringLiteral("仕入") && InpSir->TabVisible())
        PageControl1->SetActivePage(InpSir);
    else if (first == QStringLiteral("生産") && InpSsn->TabVisible())
        PageControl1->SetActivePage(InpSsn);
}

// Order matters here: the tables are opened before TableInit and Last use them, and the screen
// state is settled before TableChange binds by it.
void TInpFrm::FormShow(QObject *)
{
    forgetSlipCounts();
    SectionInit();
    if (SelInp)
        OpenDataModuleTables(SelInp);
    if (settingsFileExists())
        applyTabVisibility();
    // Named a second time because applyTabVisibility may have moved to another tab; the first call
    // was needed for the file name and FormSection it reads.
    SectionInit();
    VCLInit();
    TableInit();
    FrmSet();
    GridSet();
    keepTypingInNewSlips(true);
    checkHeadersAtPost(true);
    if (HTable->Active())
        HTable->Last();
    ScrStaConf();
    TableChange();
    DispH();
    // The menu can ask for one slip by its DID. The request is cleared before the search, so the
    // next show starts normally, and the early return keeps a new slip from being started over the
    // one asked for.
    if (MenFrm && MenFrm->CorrectionDID != 0) {
        const double did = MenFrm->CorrectionDID;
        MenFrm->CorrectionDID = 0;
        if (HTable->Locate(QStringLiteral("DID"), did))
            DispH();
        FirstFocus();
        return;
    }
    // Only sales and purchases start with a new slip, and they do so by default; orders and
    // production stay on the last slip.
    const int tab = ActiveTab();
    if ((tab == 1 && IniGT1->ReadInteger(FormSection, QStringLiteral("売上MakeNew"), 1) == 1)
        || (tab == 2 && IniGT1->ReadInteger(FormSection, QStringLiteral("仕入MakeNew"), 1) == 1))
        SpeedButton3Click(this);
}

void TInpFrm::keepTypingInNewSlips(bool on)
{
    // What is typed into a slip another workstation removed meanwhile (its lock lost with the
    // server) goes to a new slip; its lines' sums are the lines'.
    static const QStringList numbers{QStringLiteral("DID"), QStringLiteral("DNO"), QStringLiteral("JNO"),
                                     QStringLiteral("HNO"), QStringLiteral("DUK"), QStringLiteral("DSZ"),
                                     QStringLiteral("DGK"), QStringLiteral("DU2"), QStringLiteral("DZ2"),
                                     QStringLiteral("DG2")};
    for (int tab = 0; tab < 4; ++tab) {
        db::TTable *header = slipTabTables(tab).header;
        if (!header)
            continue;
        // HTable is read when the test is called, not now, so only the header of the tab then on
        // screen passes. The last function holds this window, which is why FormClose switches the
        // keeping off.
        if (on)
            data::keepTypingInNewSlip(*header, numbers, QStringLiteral("DNO"), [header] { return HTable == header; },
                                      [this] { HTableNewRecord(); });
        else
            data::stopKeepingTyping(*header);
    }
}

// The hooks on the headers come off first, then each open header gives up the record it holds, and
// only then are the tables closed.
void TInpFrm::FormClose(QObject *, TCloseAction &)
{
    keepTypingInNewSlips(false);
    checkHeadersAtPost(false);
    for (int tab = 0; tab < 4; ++tab)
        if (db::TTable *header = slipTabTables(tab).header; header && header->Active())
            header->ReleaseHeldRecord();
    if (SelInp)
        CloseDataModuleTables(SelInp);
}

void TInpFrm::PageControl1Changing(QObject *, bool &AllowChange)
{
    // The tab left takes its pending line first, whatever has the focus: a line refused keeps
    // the clerk on the tab, each click told again.
    leaveLineGrid();
    AllowChange = true;
    const int tab = ActiveTab();
    PrevTabCode = kTabCode[tab];
    // The numbers are read before the post, the deletions and the move to the last slip below,
    // which can all leave the slip shown. Production notes none, and positionEnteredTab reads only
    // what the tab left has noted.
    if (HTable && HTable->Active() && !HTable->IsEmpty()) {
        const auto text = [](const char *f) { return HTable->FieldByName(QString::fromLatin1(f))->AsString(); };
        const auto date = [](const char *f) { return HTable->FieldByName(QString::fromLatin1(f))->AsDateTime(); };
        if (tab == 0) {
            PrevJNO = text("JNO");
            PrevHNO = text("HNO");
            PrevJND = date("JND");
            PrevHND = date("HND");
        } else if (tab == 1) {
            PrevJNO = text("JNO");
        } else if (tab == 2) {
            PrevHNO = text("HNO");
        }
    }
    // The placeholder keeps an empty number from matching a slip whose own number is blank; the
    // search then fails and the last slip is shown.
    if (PrevJNO.isEmpty())
        PrevJNO = QStringLiteral("NotSeek");
    if (PrevHNO.isEmpty())
        PrevHNO = QStringLiteral("NotSeek");
    PostHeader();
    PageControl1->setFocus();
    // UDMGDelete runs for the slip shown and, after the move, for the last slip of the table, both
    // before the held record is released.
    UDMGDelete();
    if (HTable && HTable->Active()) {
        HTable->Last();
        UDMGDelete();
        HTable->ReleaseHeldRecord(); // the tab left holds no slip
    }
}

// Shows the slip that belongs to the one just left. From orders, sales is searched by JNO and
// purchases by HNO; production goes to its last slip whatever tab was left. It needs PrevTabCode
// and the noted numbers from PageControl1Changing, and HTable already on the new tab.
void TInpFrm::positionEnteredTab()
{
    const int tab = ActiveTab();
    // With this setting purchase orders carry the order's own number, so a sales slip's JNO can be
    // looked up as HNO in purchases and the reverse. Otherwise the two are unrelated and the last
    // slip is shown.
    const bool sameOrderNumbers = IniGT1->ReadString(FormSection, QStringLiteral("発注No"), QStringLiteral("H0001"))
                                  == QStringLiteral("受注No");
    // The result tells a real match from the fallback, because only a match may have the order's
    // dates written into it.
    const auto locateOrLast = [](const QString &field, const QString &value) {
        if (HTable->Locate(field, value))
            return true;
        HTable->Last();
        return false;
    };
    switch (tab) {
    case 0:
        if (PrevTabCode == 11)
            locateOrLast(QStringLiteral("JNO"), PrevJNO);
        else if (PrevTabCode == 12)
            locateOrLast(QStringLiteral("HNO"), PrevHNO);
        else
            HTable->Last();
        break;
    case 1:
        if (PrevTabCode == 10) {
            // Copying the date without a match would overwrite the JND of the last slip, which has
            // nothing to do with the order left.
            if (locateOrLast(QStringLiteral("JNO"), PrevJNO))
                PostHeader([] { HTable->FieldByName(QStringLiteral("JND"))->SetAsDateTime(PrevJND); });
        } else if (PrevTabCode == 12 && sameOrderNumbers) {
            locateOrLast(QStringLiteral("JNO"), PrevHNO);
        } else {
            HTable->Last();
        }
        break;
    case 2:
        if (PrevTabCode == 10) {
            if (locateOrLast(QStringLiteral("HNO"), PrevHNO))
                PostHeader([] {
                    HTable->FieldByName(QStringLiteral("HND"))->SetAsDateTime(PrevHND);
                    HTable->FieldByName(QStringLiteral("JND"))->SetAsDateTime(PrevJND);
                });
        } else if (PrevTabCode == 11 && sameOrderNumbers) {
            locateOrLast(QStringLiteral("HNO"), PrevJNO);
        } else {
            HTable->Last();
        }
        break;
    default:
        HTable->Last();
        break;
    }
}

// Second half of a tab change: the active page is already the new one, while HTable and the
// control pointers still name the old tab until VCLInit and TableInit have run.
void TInpFrm::PageControl1Change(QObject *)
{
    forgetSlipCounts();
    SectionInit();
    VCLInit();
    TableInit();
    FrmSet();
    GridSet();
    // An empty table has no slip to look for, so its first one is made instead.
    if (HTable->IsEmpty())
        HTableNewRecord();
    else
        positionEnteredTab();
    if (ActiveTab() == 0)
        SaiKeisan();
    ScrStaConf();
    TableChange();
    DispH();
    FirstFocus();
    // Reset only now because positionEnteredTab needed it; 0 matches none of the tab codes.
    PrevTabCode = 0;
}

// Reads a setting per tab, such as 売上FirstFocus: 0 the slip date, 1 DnoEdit, 2 the partner code, 3
// the grid. Any other value leaves the focus where it is.
void TInpFrm::FirstFocus()
{
    const int tab = ActiveTab();
    const int value = IniGT1->ReadInteger(FormSection, prefix(tab) + QStringLiteral("FirstFocus"), 0);
    QWidget *target = nullptr;
    switch (value) {
    case 0:
        target = SlipDateEdit;
        // Sales with a caption set for a second date starts in MaskEdit7 instead of the slip date.
        if (tab == 1 && !IniGT1->ReadString(HeaderSection, QStringLiteral("日付2_Caption"), QString()).isEmpty())
            target = MaskEdit7;
        break;
    case 1: target = Tabs[size_t(tab)].DnoEdit; break;
    case 2: target = PartnerCodeEdit; break;
    case 3:
        if (CurGrid && CurGrid->isEnabled()) {
            CurGrid->setFocus(Qt::OtherFocusReason);
            // One step right and one back, sent as if typed. sendEvent delivers directly, so the
            // grid has handled both before this method returns.
            for (int key : {Qt::Key_Right, Qt::Key_Left}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(CurGrid, &press);
            }
        }
        return;
    default: return;
    }
    // A target that is hidden, also through a hidden panel around it, or disabled is passed over
    // and the focus does not move.
    if (target && target->isVisible() && target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
}

void TInpFrm::DateME1Focus()
{
    QWidget *target = focusWidget();
    if (!target)
        return;
    // Eight steps left, then six right: a cursor at most eight steps into the text reaches the
    // start first and so ends six steps from it, wherever it stood.
    for (int i = 0; i < 14; ++i) {
        QKeyEvent press(QEvent::KeyPress, i < 8 ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
}

// Callers run this first, so a refused line stops them before the slip is stored, counted or left.
void TInpFrm::leaveLineGrid() { slips::leaveGrid(CurGrid, PageControl1, [this] { retakeRefusedLine(); }); }

void TInpFrm::SpeedButton3Click(QObject *)
{
    leaveLineGrid();
    WriteSeriesCounter();
    UDMGYODelete();
    if (SlipHasLines())
        SerialLastWrite();
    else if (showingNewSlip())
        UDMGDelete(); // a new slip left without lines is not left behind by the next one
    HTableNewRecord();
    HeapDisp();
    FirstFocus();
}

// newSlips_ keeps the DID of a newly made slip under its header table, and the slip shown is new
// only if its DID equals that. The lookup does not dereference HTable, so the null test may follow
// it.
bool TInpFrm::showingNewSlip() const
{
    const auto made = newSlips_.find(HTable);
    return HTable && HTable->Active() && !HTable->IsEmpty() && made != newSlips_.end()
           && HTable->FieldByName(QStringLiteral("DID"))->AsFloat() == made->second;
}

void TInpFrm::SpeedButton13Click(QObject *)
{
    // The closing steps go in as one function, and Close is reached only if the call returns
    // normally; an exception that comes out of it keeps the window open.
    ui::storeBeforeLeaving([this] {
        leaveLineGrid();
        if (SlipHasLines())
            SerialLastWrite();
        UDMGDelete();
        if (HTable && HTable->Active())
            HTable->Last();
        UDMGDelete();
    });
    Close();
}

QString TInpFrm::MaintenanceSection() const
{
    // The grid's section when a grid has the focus, else the header's.
    const QWidget *focused = focusWidget();
    // The grid is recognised by its object name, so a line grid has to keep the DBGrid prefix. On
    // the sales tab the result is [売上_明細] in the grid and [売上_ﾍｯﾀﾞｰ] elsewhere.
    const bool inGrid = focused && focused->objectName().startsWith(QLatin1String("DBGrid"));
    return QLatin1Char('[') + (inGrid ? GridSection : HeaderSection) + QLatin1Char(']');
}

// The same two steps, in the same order, as on show and on a tab change, so edited settings apply
// without leaving the tab.
void TInpFrm::SettingsEdited()
{
    FrmSet();
    GridSet();
}

// Each matching entry switches the button over, so typing the code a second time hides it again;
// other text does nothing.
void TInpFrm::FurtherCode(const QString &typed)
{
    if (accessCodeMatches(AccessCode::Readout, typed))
        Button1->SetVisible(!Button1->Visible());
}
