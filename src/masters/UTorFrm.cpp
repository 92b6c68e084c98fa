/*
 * Runs the frame of a tabbed master registration window: it picks the page, points one shared set
 * of controls at the table that the page and its kind toggles select, and stores the record shown
 * before moving away. The shared state sits in the UTorFrm namespace, where HTable and HSource
 * name the current table and its source. Showing the form or changing page runs SectionInit,
 * VCLInit, TableInit and TableChange in that order, then FrmSet and DispH, because TableInit sets
 * a default table by page and TableChange may replace it by toggle. A kind toggle saves first and
 * then goes straight to TableChange. Saves rely on HTable still naming the table being left, so it
 * is reassigned after the save.
 */
#include "masters/UTorFrm.h"

#include "core/AccessCodes.h"
#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/UDatTor.h"
#include "masters/RecordEditing.h"
#include "masters/USelTor.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Color.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDBLookupComboBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/db/UField.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

// The current instance: set in the constructor and cleared in the destructor if it still points to
// that instance.
TTorFrm *TorFrm = nullptr;

using namespace zev;

namespace UTorFrm {
// Replaced by masters::RegistrationSection as soon as SectionInit runs; kept without brackets,
// which MaintenanceSection adds.
QString FormSection = QStringLiteral("登録ﾌｫｰﾑ");
// Follows the active page and is empty on pages other than partners, products and projects.
QString FreeSection;
// Null on the phrases, units, classifications and areas pages, so test it before use.
db::TTable *HTable = nullptr;
db::TDataSource *HSource = nullptr;
// TJTNL on the partner page and TBNKL1 on the company page; null elsewhere.
db::TTable *LookTable1 = nullptr;
db::TTable *LookTable2 = nullptr;
// Receives the focus once a page is set up; null when the page set up by VCLInit has no code
// field.
ui::TDBEdit *CodeEdit = nullptr;
ui::TEdit *SearchEdit1 = nullptr, *SearchEdit2 = nullptr, *SearchEdit3 = nullptr;
ui::TDBEdit *LinkCodeEdit = nullptr;
ui::TEdit *LinkNameEdit = nullptr;
ui::TSpeedButton *KindButton1 = nullptr, *KindButton2 = nullptr, *KindButton3 = nullptr, *KindButton4 = nullptr;
ui::TPanel *FreePanel = nullptr;
ui::TLabel *CountLabel = nullptr;
// The Fs slots are filled on the partner, product and project pages, the Ff slots on the product
// page alone; elsewhere VCLInit leaves them null.
std::array<ui::TDBEdit *, 5> FsEdit{}, FfEdit{};
std::array<ui::TLabel *, 5> FsLabel{}, FfLabel{};
QList<int> GridColNo;
int CodeWidth = 0;
} // namespace UTorFrm

namespace {

const QString SettingsFileName = QStringLiteral("Q7TorFrm.ini");

// Settings keys of one tab. The strings are UTF-8 and must be read through QString::fromUtf8. Row
// i belongs to pages[i] in applyPageSettings, so a new row needs a matching page there and a new
// loop count.
struct PageKeys {
    const char *caption; // caption key
    const char *defaultCaption;
    const char *visible; // visibility key; nullptr: always shown
    const char *help;
};
// In page order: partners, products, company, phrases, units, classifications, areas, projects.
const PageKeys pageKeys[] = {
    {"相手先_Caption", "相手先", nullptr, "相手先_HelpContext"},
    {"商品_Caption", "商品･材料", nullptr, "商品_HelpContext"},
    {"自社_Caption", "自社", "自社ﾍﾟｰｼﾞ", "自社_HelpContext"},
    {"備考_Caption", "備考･摘要･自社担当", "備考ﾍﾟｰｼﾞ", "備考_HelpContext"},
    {"単位_Caption", "単位･金種･単価", "単位ﾍﾟｰｼﾞ", "単位_HelpContext"},
    {"分類_Caption", "分類", "分類ﾍﾟｰｼﾞ", "分類_HelpContext"},
    {"地区_Caption", "地区", "地区ﾍﾟｰｼﾞ", "地区_HelpContext"},
    {"工事_Caption", "工事", nullptr, "工事_HelpContext"},
};

} // namespace

// Builds the window in dependency order: settings readers and queries first, then the tabs, then
// their controls. The page control's handlers are attached after the first SetActivePage, so
// choosing the designed page here runs neither a save nor PageControl1Change.
TTorFrm::TTorFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("TorFrm"), SettingsFileName)
{
    TorFrm = this;
    setWindowTitle(QStringLiteral("登 録"));
    setMinimumSize(400, 300);
    resize(980, 720);
    IniGT1 = new TIniGT(this, QStringLiteral("IniGT1"), SettingsFileName);
    IniGT2 = new TIniGT(this, QStringLiteral("IniGT2"), QStringLiteral("Q7InpFrm.ini"));
    Query1 = new db::TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("ZEV"));
    QATE = new db::TQuery(this);
    QATE->setObjectName(QStringLiteral("QATE"));
    QATE->SetDatabaseName(QStringLiteral("ZEV"));
    BatchMove1 = new db::TBatchMove(this);
    BatchMove1->setObjectName(QStringLiteral("BatchMove1"));

    SpeedButton1 = new ui::TSpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("終了(&Q)"));
    SpeedButton1->SetBounds(880, 4, 90, 26);
    SpeedButton1->OnClick = [this](QObject *) { SpeedButton1Click(); };
    PageControl1 = new ui::TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetBounds(0, 32, 980, 688);
    TorTok = new ui::TTabSheet(PageControl1, QStringLiteral("TorTok"), QStringLiteral("相手先"));
    TorShn = new ui::TTabSheet(PageControl1, QStringLiteral("TorShn"), QStringLiteral("商品･材料"));
    TorJsa = new ui::TTabSheet(PageControl1, QStringLiteral("TorJsa"), QStringLiteral("自社情報･銀行"));
    TorBik = new ui::TTabSheet(PageControl1, QStringLiteral("TorBik"), QStringLiteral("備考･摘要･自社担当"));
    TorTni = new ui::TTabSheet(PageControl1, QStringLiteral("TorTni"), QStringLiteral("単位･金種･単価"));
    TorBun = new ui::TTabSheet(PageControl1, QStringLiteral("TorBun"), QStringLiteral("分 類"));
    TorCbu = new ui::TTabSheet(PageControl1, QStringLiteral("TorCbu"), QStringLiteral("地区分類"));
    TorKoj = new ui::TTabSheet(PageControl1, QStringLiteral("TorKoj"), QStringLiteral("工　事"));
    buildPages();
    // The designed active page is the products page.
    PageControl1->SetActivePage(TorShn);

    PageControl1->OnChange = [this](QObject *) { PageControl1Change(); };
    // The page left, or the window closed by 終了, its title bar or Alt+F4, stores the record
    // shown first: a save refused keeps the page and the window with the record as typed, the
    // clerk told once (a connection lost lets the clerk leave all the same).
    PageControl1->OnChanging = [this](QObject *, bool &) {
        // Must run before the switch, while HTable still names the table of the page being left.
        // An exception from the save also skips the line that turns the range filter off, so the
        // product page stays as it was.
        masters::saveRecord(UTorFrm::HTable);
        if (PageControl1->ActivePage() == TorShn)
            RangeFilterOff();
    };
    // Exceptions are deliberately not caught here, unlike in saveShownRecord: a refused save has
    // to leave this handler as an exception to stop the close.
    OnCloseQuery = [](QObject *, bool &) { masters::saveRecord(UTorFrm::HTable); };
    OnShow = [this](QObject *) { FormShow(); };
}

TTorFrm::~TTorFrm()
{
    // If a newer instance has taken over TorFrm, the page state belongs to that one and must not
    // be cleared.
    if (TorFrm != this)
        return;
    TorFrm = nullptr;
    // The page state names this form's controls and the data module's tables.
    UTorFrm::HTable = nullptr;
    UTorFrm::HSource = nullptr;
    UTorFrm::LookTable1 = UTorFrm::LookTable2 = nullptr;
    UTorFrm::FreeSection.clear();
    UTorFrm::GridColNo.clear();
}

QString TTorFrm::MaintenanceSection() const
{
    // Adds the brackets of an INI header: 登録ﾌｫｰﾑ becomes [登録ﾌｫｰﾑ].
    return QLatin1Char('[') + UTorFrm::FormSection + QLatin1Char(']');
}

void TTorFrm::SettingsEdited()
{
    // Lays the current page out again from the edited settings. Tab captions and tab visibility
    // are read in applyPageSettings, which runs from FormShow.
    FrmSet();
}

void TTorFrm::FurtherCode(const QString &typed)
{
    // The layout-number code expands the panel of all layout numbers on the company page.
    if (accessCodeMatches(AccessCode::Panel, typed) && PageControl1->ActivePage() == TorJsa)
        Panel12->SetHeight(400);
}

bool TTorFrm::OnPartnerPage() const { return PageControl1->ActivePage() == TorTok; }
bool TTorFrm::OnProductPage() const { return PageControl1->ActivePage() == TorShn; }
bool TTorFrm::OnCompanyPage() const { return PageControl1->ActivePage() == TorJsa; }
bool TTorFrm::OnProjectPage() const { return PageControl1->ActivePage() == TorKoj; }

// Tells whether the tab is available, not whether it is the active one; applyPageSettings decides
// that from the menu's type numbers.
bool TTorFrm::ConstructionPageShown() const
{
    return TorKoj->TabVisible();
}

// The project page is tested first because the partner toggles keep their state while another page
// is shown. Customer is the fallback when none of the three other toggles is down.
masters::PartnerKind TTorFrm::CurrentPartnerKind() const
{
    if (OnProjectPage())
        return masters::PartnerKind::Project;
    if (SpeedButton7->Down())
        return masters::PartnerKind::Outsourcer;
    if (SpeedButton8->Down())
        return masters::PartnerKind::Supplier;
    if (SpeedButton9->Down())
        return masters::PartnerKind::DeliveryPlace;
    return masters::PartnerKind::Customer;
}

// Prepares the whole window each time it is shown. The setup steps are called directly, so the
// page is made ready without depending on a page change event.
void TTorFrm::FormShow()
{
    bindDesignedSources();
    // Needed before the settings are read: it gives IniGT1 its file name and sets FormSection,
    // which applyPageSettings and chooseFirstPage use.
    SectionInit();
    // The picker's tables; one that does not open leaves its lists empty.
    if (SelTor)
        OpenDataModuleTables(SelTor, TableOpenFailure::Ignore);
    // Query1 joins the menu's database session when there is one; otherwise its session is left as
    // it is.
    if (MenFrm && MenFrm->Session1)
        Query1->SetSessionName(MenFrm->Session1->SessionName());
    // Without the settings file the tabs keep their captions and visibility, and the page already
    // active stays.
    if (IniGT1->exists()) {
        applyPageSettings();
        chooseFirstPage();
    }
    // Repeated because chooseFirstPage may have changed the page, and FreeSection depends on the
    // page.
    SectionInit();
    VCLInit();
    TableInit();
    TableChange();
    // TableChange goes to the last record on the partner, product and project pages; this call
    // covers the company page as well.
    lastRecordOfCurrentTable();
    FrmSet();
    if (OnProjectPage())
        GridSet();
    if (UTorFrm::HTable)
        DispH();
    if (UTorFrm::CodeEdit && UTorFrm::CodeEdit->CanFocus())
        UTorFrm::CodeEdit->SetFocus();
}

// Applies caption, visibility and help number to each tab. It has to run before chooseFirstPage,
// which counts visible tabs and tests whether the project tab is shown.
void TTorFrm::applyPageSettings()
{
    const QString &s = UTorFrm::FormSection;
    // The designed order: the page control may have moved visible pages to the front.
    ui::TTabSheet *const pages[] = {TorTok, TorShn, TorJsa, TorBik, TorTni, TorBun, TorCbu, TorKoj};
    // The count must match both pages and pageKeys, which are walked in step.
    for (int i = 0; i < 8; ++i) {
        ui::TTabSheet *page = pages[i];
        const PageKeys &k = pageKeys[i];
        page->SetCaption(IniGT1->ReadString(s, QString::fromUtf8(k.caption), QString::fromUtf8(k.defaultCaption)));
        // A null key leaves the visibility alone here; the project tab has such a key and gets its
        // visibility after the loop.
        if (k.visible)
            page->SetTabVisible(IniGT1->ReadBool(s, QString::fromUtf8(k.visible), true));
        page->setProperty("HelpContext", IniGT1->ReadInteger(QStringLiteral("HELP"), QString::fromUtf8(k.help), 0));
    }
    // A 4 in either type number shows the project tab. Without a menu form the tab is hidden.
    const bool construction = MenFrm && (MenFrm->TypeNo1 == 4 || MenFrm->TypeNo2 == 4);
    TorKoj->SetTabVisible(construction);
}

// Chooses the opening page from the menu's start number, or from the FirstPage setting when that
// number is 0 or names no page. Number 3 is reserved for the project page; other numbers count
// visible tabs from 1. For example, 2 activates visible index 1, while 5 with four visible tabs
// falls through to FirstPage.
void TTorFrm::chooseFirstPage()
{
    const int start = MenFrm ? MenFrm->StartPageNo : 0;
    if (start != 0) {
        // This can change tab positions, so pages must be identified by pointer, as the On...Page
        // methods do, and not by a fixed index.
        PageControl1->MoveVisiblePagesToFront();
        if (start == 3 && TorKoj->TabVisible()) {
            PageControl1->SetActivePage(TorKoj);
            return;
        }
        // A number past the visible pages, or 3 without the construction page, names no page:
        // the "FirstPage" rule decides instead.
        if (start != 3 && start <= PageControl1->VisiblePageCount() && PageControl1->ActivateVisiblePage(start - 1))
            return;
    }
    // A missing entry opens the partner page. An unknown value, or 工事 while that tab is hidden,
    // leaves the active page unchanged.
    const QString first = IniGT1->ReadString(UTorFrm::FormSection, QStringLiteral("FirstPage"), QStringLiteral("相手先"));
    if (first == QStringLiteral("相手先"))
        PageControl1->SetActivePage(TorTok);
    else if (first == QStringLiteral("商品"))
        PageControl1->SetActivePage(TorShn);
    else if (first == QStringLiteral("工事") && TorKoj->TabVisible())
        PageControl1->SetActivePage(TorKoj);
}

// Sets up the page just entered. Partner, product and project pages go through the full sequence,
// the company page loads its table and date pickers, and the phrases page refreshes the staff
// caption. The record of the page left has already been handled by OnChanging.
void TTorFrm::PageControl1Change()
{
    // Cleared first because the phrases, units, classifications and areas pages do not call
    // TableInit; otherwise a later save would still go to the previous page's table.
    UTorFrm::HTable = nullptr;
    if (OnPartnerPage() || OnProductPage() || OnProjectPage()) {
        SectionInit();
        VCLInit();
        TableInit();
        TableChange();
        lastRecordOfCurrentTable();
        if (UTorFrm::HTable) {
            // Drops a filter left from earlier use. This has to come before the project filter
            // below is set, since on that page HTable is the same TNHN table.
            UTorFrm::HTable->SetFiltered(false);
            UTorFrm::HTable->SetFilter(QString());
        }
        FrmSet();
        if (OnProjectPage()) {
            projectCaptions();
            // While the box is checked, projects whose MM4 is '1' are left out of the list.
            if (CheckBox1->Checked()) {
                DatTor->TNHN->SetFilter(QStringLiteral("(MM4<>'1')"));
                DatTor->TNHN->SetFiltered(true);
            }
            GridSet();
        }
        DispH();
        if (UTorFrm::CodeEdit && UTorFrm::CodeEdit->CanFocus())
            UTorFrm::CodeEdit->SetFocus();
    } else if (OnCompanyPage()) {
        TableInit();
        db::TTable *company = DatTor->TJSA;
        if (company->Active() && !company->IsEmpty()) {
            const auto pickerDate = [company](ui::TDateTimePicker *picker, const char *field) {
                db::TField *f = company->FieldByName(QString::fromLatin1(field));
                // A null date leaves the picker showing the date it had.
                if (!f->IsNull())
                    picker->SetDate(f->AsDateTime());
            };
            // Showing the stored dates writes nothing back.
            syncingPickers_ = true;
            pickerDate(DateTimePicker1, "KKF");
            pickerDate(DateTimePicker2, "KKT");
            pickerDate(DateTimePicker3, "SZF");
            syncingPickers_ = false;
        }
        DispH();
    } else if (PageControl1->ActivePage() == TorBik) {
        // The caption comes from the customer staff setting, so the panel and the grid column here
        // use the same wording as the partner page does for customers.
        const QString caption =
            IniGT1->ReadString(QStringLiteral("相手先_項目"), QStringLiteral("得意先_自社担当者_Caption"), QStringLiteral("自社担当者"));
        Panel62->SetCaption(caption);
        DBGrid3->Column(1)->SetTitleCaption(caption);
    }
    // TableChange reads this setting only when customers are chosen; here it is applied for
    // whichever partner kind is shown.
    if (OnPartnerPage())
        SpeedButton39->SetVisible(IniGT1->ReadBool(UTorFrm::FormSection, QStringLiteral("顧客管理_Visible"), true));
}

// Resets the settings file and the section names for the active page, so later reads do not depend
// on what they were set to before. It must run again after each change of page.
void TTorFrm::SectionInit()
{
    IniGT1->setFileName(SettingsFileName);
    UTorFrm::FormSection = masters::RegistrationSection;
    if (OnPartnerPage())
        UTorFrm::FreeSection = masters::PartnerFreeSection;
    else if (OnProductPage())
        UTorFrm::FreeSection = masters::ProductFreeSection;
    else if (OnProjectPage())
        UTorFrm::FreeSection = masters::ProjectFreeSection;
    else
        UTorFrm::FreeSection.clear();
}

// Points the shared control names at the active page's controls, so the other operations can work
// without knowing the page. All of them are cleared first, so a control the page lacks reads as
// null: the project page, for instance, has no LinkNameEdit. Button visibility and captions from
// the settings are applied here too.
void TTorFrm::VCLInit()
{
    using namespace UTorFrm;
    CodeEdit = nullptr;
    SearchEdit1 = SearchEdit2 = SearchEdit3 = nullptr;
    LinkCodeEdit = nullptr;
    LinkNameEdit = nullptr;
    KindButton1 = KindButton2 = KindButton3 = KindButton4 = nullptr;
    FreePanel = nullptr;
    CountLabel = nullptr;
    FsEdit = {};
    FsLabel = {};
    FfEdit = {};
    FfLabel = {};
    if (OnPartnerPage()) {
        CodeEdit = ADBEdit6;
        SearchEdit1 = Edit1;
        SearchEdit2 = Edit2;
        SearchEdit3 = Edit3;
        LinkCodeEdit = ADBEdit19;
        LinkNameEdit = Edit4;
        KindButton1 = SpeedButton6;
        KindButton2 = SpeedButton7;
        KindButton3 = SpeedButton8;
        KindButton4 = SpeedButton9;
        FreePanel = Panel4;
        CountLabel = Label3;
        FsEdit = PartnerFs;
        FsLabel = PartnerFsLabel;
        const QString buttons = QStringLiteral("ButtonVisible");
        const bool construction = MenFrm && (MenFrm->TypeNo1 == 4 || MenFrm->TypeNo2 == 4);
        SpeedButton7->SetVisible(IniGT1->ReadBool(buttons, QStringLiteral("外注Button"), true));
        SpeedButton8->SetVisible(IniGT1->ReadBool(buttons, QStringLiteral("仕入先Button"), true));
        // Under the construction variant delivery places are kept as projects.
        SpeedButton9->SetVisible(!construction && IniGT1->ReadBool(buttons, QStringLiteral("出荷先Button"), true));
        SpeedButton7->SetCaption(IniGT1->ReadString(buttons, QStringLiteral("外注Btn_Caption"), QStringLiteral("外注")));
        SpeedButton8->SetCaption(IniGT1->ReadString(buttons, QStringLiteral("仕入先Btn_Caption"), QStringLiteral("仕入先")));
        SpeedButton9->SetCaption(IniGT1->ReadString(buttons, QStringLiteral("出荷先Btn_Caption"), QStringLiteral("出荷先")));
    } else if (OnProductPage()) {
        CodeEdit = BDBEdit50;
        SearchEdit1 = Edit5;
        SearchEdit2 = Edit6;
        SearchEdit3 = Edit7;
        KindButton1 = SpeedButton15;
        KindButton2 = SpeedButton16;
        FreePanel = Panel8;
        CountLabel = Label48;
        FsEdit = ProductFs;
        FsLabel = ProductFsLabel;
        FfEdit = ProductFf;
        FfLabel = ProductFfLabel;
        const QString buttons = QStringLiteral("ButtonVisible");
        const bool outsourcers = IniGT1->ReadBool(buttons, QStringLiteral("外注Button"), true);
        const bool suppliers = IniGT1->ReadBool(buttons, QStringLiteral("仕入先Button"), true);
        // Item numbers 0 to 3 always mean none, customer, outsourcer, supplier.
        const int chosen = RadioGroup1->ItemIndex();
        // A kind switched off keeps its place with an empty caption. With 外注Button off the items
        // are なし, 得意先, empty and 仕 入, so the supplier is still item 3.
        RadioGroup1->SetItems({QStringLiteral("なし"), QStringLiteral("得意先"),
                               outsourcers ? QStringLiteral("外 注") : QString(),
                               suppliers ? QStringLiteral("仕 入") : QString()});
        // The choice was read before the items were replaced and is put back here; a negative
        // index becomes 0, なし.
        RadioGroup1->SetItemIndex(chosen < 0 ? 0 : chosen);
        LabelGCD->SetVisible(outsourcers);
        BDBEdit52->SetVisible(outsourcers);
        LabelSCD->SetVisible(suppliers);
        BDBEdit53->SetVisible(suppliers);
        const bool materials = IniGT1->ReadBool(buttons, QStringLiteral("材料Button"), true);
        SpeedButton16->SetVisible(materials);
        // Provisional: while the materials button is visible, TableChange hides this group again
        // if materials are the chosen kind.
        GroupMaterials->SetVisible(materials);
    } else if (OnProjectPage()) {
        CodeEdit = DBEdit166;
        SearchEdit1 = Edit12;
        SearchEdit2 = Edit13;
        SearchEdit3 = Edit14;
        LinkCodeEdit = DBEdit185;
        FreePanel = Panel58;
        CountLabel = Label194;
        FsEdit = ProjectFs;
        FsLabel = ProjectFsLabel;
    }
}

// Sets the default table, source and lookup tables for the active page, leaving them null on pages
// without a current table. On the partner and product pages this is the first kind, customers or
// products; TableChange then applies the toggles.
void TTorFrm::TableInit()
{
    using namespace UTorFrm;
    HTable = nullptr;
    HSource = nullptr;
    LookTable1 = LookTable2 = nullptr;
    // Hidden first on all pages, because these three belong to customers.
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit8, LabelSWB, LabelPercent})
        w->hide();
    if (OnPartnerPage()) {
        HTable = DatTor->TTOK;
        HSource = DatTor->STOK;
        LookTable1 = DatTor->TJTNL;
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit8, LabelSWB, LabelPercent})
            w->show();
    } else if (OnProductPage()) {
        HTable = DatTor->TSHN;
        HSource = DatTor->SSHN;
    } else if (OnCompanyPage()) {
        HTable = DatTor->TJSA;
        HSource = DatTor->SJSA;
        LookTable1 = DatTor->TBNKL1;
        LookTable2 = DatTor->TBNKL2;
    } else if (OnProjectPage()) {
        HTable = DatTor->TNHN;
        HSource = DatTor->SNHN;
    }
}

// Changes the font colours alone, blue for the chosen button and black for the rest; the pressed
// state is left to the caller. The group must include the chosen button, or it is not coloured.
void TTorFrm::setKind(ui::TSpeedButton *down, const QList<ui::TSpeedButton *> &group)
{
    for (ui::TSpeedButton *b : group)
        b->SetFontColor(b == down ? ui::clBlue : ui::clBlack);
}

// Makes the kind chosen by the toggles current: it sets HTable and HSource, rebinds the page's
// controls, changes the captions and shows the last record. Any record being edited must be stored
// before the call, because HTable no longer names its table afterwards; KindToggled does this.
void TTorFrm::TableChange()
{
    using namespace UTorFrm;
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit8, LabelSWB, LabelPercent})
        w->hide();
    // A change of kind closes this panel, and the button gets its usual caption back.
    PanelKk->Hide();
    SpeedButton39->SetCaption(QStringLiteral("顧客管理"));
    if (OnPartnerPage()) {
        struct Kind {
            ui::TSpeedButton *button;
            db::TTable *table;
            db::TDataSource *source;
            const char *codeField;
            const char *prefix;
        };
        // One row per partner kind, with the code field and settings prefix that go with its
        // table. The first row, customers, is used when no toggle is down. Delivery places use
        // TNHN, the same table as the project page.
        const Kind kinds[] = {{SpeedButton6, DatTor->TTOK, DatTor->STOK, "TCD", "得意先_"},
                              {SpeedButton7, DatTor->TGAI, DatTor->SGAI, "GCD", "外注_"},
                              {SpeedButton8, DatTor->TSIS, DatTor->SSIS, "SCD", "仕入先_"},
                              {SpeedButton9, DatTor->TNHN, DatTor->SNHN, "NCD", "出荷先_"}};
        const Kind *chosen = &kinds[0];
        for (const Kind &k : kinds)
            if (k.button->Down())
                chosen = &k;
        const bool customers = chosen == &kinds[0];
        if (customers) {
            for (QWidget *w : std::initializer_list<QWidget *>{DBEdit8, LabelSWB, LabelPercent})
                w->show();
            // The customer-management table belongs to the customer issue's panel.
            if (QObject *krt = findChild<QObject *>(QStringLiteral("TKRT")))
                if (auto *t = qobject_cast<db::TTable *>(krt))
                    t->Close();
            SpeedButton39->SetVisible(IniGT1->ReadBool(FormSection, QStringLiteral("顧客管理_Visible"), true));
        }
        // The button works for customers alone; for the other kinds it is disabled.
        SpeedButton39->SetEnabled(customers);
        setKind(chosen->button, {SpeedButton6, SpeedButton7, SpeedButton8, SpeedButton9});
        // The code field has a different name in each table, so the edit is detached before its
        // source changes. Going from customers to outsourcers, the field goes from TCD to empty,
        // the source becomes SGAI, and then GCD is set. Without this the edit would briefly ask
        // the new table for the old field name.
        ADBEdit6->SetDataField(QString());
        HTable = chosen->table;
        HSource = chosen->source;
        // Reads HSource, so both assignments above have to come first.
        DBVCLSourceChange();
        ADBEdit6->SetDataField(QString::fromLatin1(chosen->codeField));
        const QString section = QStringLiteral("相手先_項目");
        const QString prefix = QString::fromUtf8(chosen->prefix);
        const std::pair<ui::TLabel *, const char *> captions[] = {
            {LabelDHY, "代表役職"}, {LabelDHS, "代表者名"}, {LabelBUS, "部署"}, {LabelTAN, "担当者"}};
        // Keys are built as prefix, item and _Caption: for outsourcers 部署 gives 外注_部署_Caption,
        // with 部署 itself as the default.
        for (const auto &[l, item] : captions)
            l->SetCaption(IniGT1->ReadString(section, prefix + QString::fromUtf8(item) + QStringLiteral("_Caption"),
                                             QString::fromUtf8(item)));
        SpeedButton10->SetCaption(
            IniGT1->ReadString(section, prefix + QStringLiteral("自社担当者_Caption"), QStringLiteral("自社担当者")));
    } else if (OnProductPage()) {
        // With the materials button hidden there is nothing to switch, and the products table set
        // by TableInit stays current.
        if (SpeedButton16->Visible()) {
            const bool materials = SpeedButton16->Down();
            HTable = materials ? DatTor->TZIR : DatTor->TSHN;
            HSource = materials ? DatTor->SZIR : DatTor->SSHN;
            GroupMaterials->SetVisible(!materials);
            DBGrid14->SetDataSource(HSource);
            setKind(materials ? SpeedButton16 : SpeedButton15, {SpeedButton15, SpeedButton16});
            DBVCLSourceChange();
        }
    } else if (OnProjectPage()) {
        // Detached and attached again around the table assignment, as for the partner code.
        DBEdit166->SetDataField(QString());
        HTable = DatTor->TNHN;
        HSource = DatTor->SNHN;
        DBEdit166->SetDataField(QStringLiteral("NCD"));
    }
    if (HTable && (OnPartnerPage() || OnProductPage() || OnProjectPage())) {
        lastRecordOfCurrentTable();
        DispH();
    }
}

// Moves the bound controls of the partner or product page to HSource, navigator included, so that
// they all show the same record. Other pages are left untouched. A new control that must follow
// the kind toggles has to be in one of these lists or be set here.
void TTorFrm::DBVCLSourceChange()
{
    using namespace UTorFrm;
    if (OnPartnerPage()) {
        // Makes the lookup table follow the partner kind now current, instead of the records of
        // the previous one.
        DatTor->TJTNL->SetMasterSource(HSource);
        DBNavigator1->SetDataSource(HSource);
        for (ui::TDBEdit *e : PartnerEdits)
            e->SetDataSource(HSource);
        for (ui::TDBRadioGroup *r : PartnerRadios)
            r->SetDataSource(HSource);
        ADBText1->SetDataSource(HSource);
        ADBText2->SetDataSource(HSource);
    } else if (OnProductPage()) {
        DBNavigator2->SetDataSource(HSource);
        BDBCheckBox1->SetDataSource(HSource);
        for (ui::TDBLookupComboBox *c : ProductLookups)
            c->SetDataSource(HSource);
        for (ui::TDBEdit *e : ProductEdits)
            e->SetDataSource(HSource);
    }
}

// Does nothing without a current table or when that table is closed, since moving in a closed
// dataset is an error.
void TTorFrm::lastRecordOfCurrentTable()
{
    if (UTorFrm::HTable && UTorFrm::HTable->Active())
        UTorFrm::HTable->Last();
}

// Ties the save and the closing of the picker's tables to the window being hidden, so they also
// happen when no close query came first.
void TTorFrm::hideEvent(QHideEvent *e)
{
    FormClose();
    ModuleWindow::hideEvent(e);
}

bool TTorFrm::saveShownRecord()
{
    // What was typed into the shown record without Enter is kept when its kind of master
    // changes or the window hides: a table left in edit state would drop it when it closes.
    try {
        // Database errors are reported here and turned into false; other exceptions pass through
        // to the caller.
        masters::saveRecord(UTorFrm::HTable);
        return true;
    } catch (const db::EDatabaseError &) {
        ui::reportException(std::current_exception());
        return false;
    }
}

// Runs after the clicked button has gone down but before HTable changes, so the save still goes to
// the old kind. If it is refused, TableChange is not called and the controls stay bound to the
// record as typed.
void TTorFrm::KindToggled()
{
    if (saveShownRecord()) {
        TableChange();
        return;
    }
    // A save refused keeps the kind shown with the record as typed: its toggle goes down again.
    const std::pair<ui::TSpeedButton *, db::TTable *> toggles[] = {
        {SpeedButton6, DatTor->TTOK},  {SpeedButton7, DatTor->TGAI},  {SpeedButton8, DatTor->TSIS},
        {SpeedButton9, DatTor->TNHN},  {SpeedButton15, DatTor->TSHN}, {SpeedButton16, DatTor->TZIR}};
    // HTable still names the old kind, which identifies the button to press again. If outsourcers
    // were clicked while a customer could not be saved, HTable is TTOK and SpeedButton6 goes down.
    for (const auto &[toggle, table] : toggles)
        if (table == UTorFrm::HTable)
            toggle->SetDown(true);
}

void TTorFrm::FormClose()
{
    // The result is ignored: at this point the window is being hidden and a refusal can no longer
    // hold it open. The check that can is in OnCloseQuery.
    saveShownRecord();
    if (SelTor)
        CloseDataModuleTables(SelTor);
}

void TTorFrm::SpeedButton1Click()
{
    // Saving is left to OnCloseQuery, so the button and the title bar follow the same path.
    Close();
}
