/*
 * Runs the payments window: payment notice and ledger, payment slips, payables list, payment list
 * and transfer requests, one tab page each. The pages share one set of handlers, which work
 * through the pointers in namespace USihFrm instead of naming controls. On a page change TableInit
 * binds these pointers first, TableChange then picks outsourcers or suppliers, and DispH shows the
 * data. Page 2 works on the payment table TSKN, the other pages on the condition row TSHL. Pending
 * input is posted or settled before a page or the window is left.
 */
#include "closing/USihFrm.h"

#include "closing/USelSih.h"
#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/DataModuleSupport.h"
#include "core/data/UDatSih.h"
#include "core/util/Func.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/EditVisits.h"
#include "platform/ui/Events.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipCorrection.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

TSihFrm *SihFrm = nullptr;

namespace USihFrm {
// These variables describe the active page. TableInit clears and refills most of them, so a
// pointer is null on a page that has no such control and must be tested before use.
QString FormSection = QStringLiteral("支払ﾌｫｰﾑ");
QString GridSection;
zev::db::TTable *HTable = nullptr;
zev::db::TDataSource *HSource = nullptr;
zev::ui::TDBGrid *CurGrid = nullptr;
zev::db::TTable *PayeeTable = nullptr;
zev::db::TDataSource *PayeeSource = nullptr;
zev::db::TTable *PartnerTable = nullptr;
zev::db::TDataSource *PartnerSource = nullptr;
zev::ui::TDBEdit *CodeEdit = nullptr;
zev::ui::TDateTimePicker *PeriodFromDtp = nullptr, *PeriodToDtp = nullptr, *IssueDateDtp = nullptr;
zev::ui::TDateTimePicker *SlipDateDtp = nullptr;
zev::ui::TMaskEdit *SlipDateEdit = nullptr;
zev::ui::TLabel *CountLabel = nullptr, *CloseDayLabel = nullptr, *TaxUnitLabel = nullptr;
zev::ui::TEdit *PartnerNameEdit = nullptr;
QString OldText;
int CalcDone = 0;
// The value 1 means the ledger, anything else the payment notice. DispH takes caption and colour
// from it, GridSet the settings section.
int LedgerMode = 0;
int PrintCount = 0;
int ScreenState = 0;
int TensouSkipDlg = 0, TensouCancel = 0;
} // namespace USihFrm

namespace {

const QString kSettingsFile = QStringLiteral("Q7SihFrm.ini");

// Every binding of the unit to the window's controls and tables, set to none.
void unbindPage()
{
    using namespace USihFrm;
    // PayeeTable and PayeeSource are left out: they point into the pick dialog SelSih, and
    // TableChange sets them.
    HTable = nullptr;
    HSource = nullptr;
    PartnerTable = nullptr;
    PartnerSource = nullptr;
    CodeEdit = nullptr;
    PeriodFromDtp = PeriodToDtp = IssueDateDtp = nullptr;
    SlipDateDtp = nullptr;
    SlipDateEdit = nullptr;
    CountLabel = CloseDayLabel = TaxUnitLabel = nullptr;
    PartnerNameEdit = nullptr;
    CurGrid = nullptr;
}

// The money columns of a work table show with thousands separators whenever it is opened.
void sihFormatMoneyOnOpen(TTable *t)
{
    static const QStringList money = {"ZSK", "KZK", "NKG", "KKZ", "DUG", "SZG", "SKG", "KSK", "GNG", "TNG",
                                      "SNG", "NNG", "KIN", "DU2", "DG2", "UTK", "SHZ", "GNK", "TNK", "SNK",
                                      "NNK", "NKK", "FTR", "ZAN", "ZZSK"};
    // A handler already present is kept and called first, so formatting adds to it instead of
    // replacing it.
    auto before = t->AfterOpen;
    t->AfterOpen = [t, before](db::TDataSet *ds) {
        if (before)
            before(ds);
        for (const QString &name : money) {
            // A table without the column gives null here, so one list of names serves all the work
            // tables.
            db::TField *f = t->FindField(name);
            // A display format that is already set is kept, and text or date columns that happen
            // to have a listed name are skipped.
            if (f && f->DisplayFormat().isEmpty()
                && (f->DataType() == db::TFieldType::ftFloat || f->DataType() == db::TFieldType::ftCurrency
                    || f->DataType() == db::TFieldType::ftInteger))
                f->SetDisplayFormat(QStringLiteral("##,###,###.###"));
        }
    };
}

} // namespace

// Creates pages, tables and controls in code. The tables are only set up here; FormShow gives them
// their session.
TSihFrm::TSihFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("SihFrm"), kSettingsFile)
{
    // The newest window takes the global pointer, which the destructor clears only if it still
    // points to that window.
    SihFrm = this;
    setWindowTitle(QStringLiteral("支 払"));
    resize(990, 660);

    buildBottomBar();
    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(TAlign::alClient);
    SihSih = new TTabSheet(PageControl1, QStringLiteral("SihSih"), QStringLiteral("支払書･元 帳"));
    SihSkn = new TTabSheet(PageControl1, QStringLiteral("SihSkn"), QStringLiteral("出  金"));
    SihKkk = new TTabSheet(PageControl1, QStringLiteral("SihKkk"), QStringLiteral("買掛一覧"));
    SihSic = new TTabSheet(PageControl1, QStringLiteral("SihSic"), QStringLiteral("出金明細"));
    SihIri = new TTabSheet(PageControl1, QStringLiteral("SihIri"), QStringLiteral("振込依頼票"));
    TKaikake = data::addTable(this, QStringLiteral("TKaikake"), QStringLiteral("q73tmp14.DB"));
    SKaikake = data::addSource(this, QStringLiteral("SKaikake"), TKaikake);
    THurikomi = data::addTable(this, QStringLiteral("THurikomi"), QStringLiteral("q73tmp15.DB"));
    SHurikomi = data::addSource(this, QStringLiteral("SHurikomi"), THurikomi);
    SortQuery = new db::TQuery(this);
    SortQuery->setObjectName(QStringLiteral("SortQuery"));
    SortQuery->SetDatabaseName(QStringLiteral("ZEV"));
    buildNoticePage();
    buildPaymentPage();
    buildListPages();
    Table1 = data::addTable(this, QStringLiteral("Table1"), QStringLiteral("q73tmp01.DB"));
    TSGoukei = data::addTable(this, QStringLiteral("TSGoukei"), QStringLiteral("q73tmp02.DB"));
    TSMeisai = data::addTable(this, QStringLiteral("TSMeisai"), QStringLiteral("q73tmp03.DB"));
    SSGoukei = data::addSource(this, QStringLiteral("SSGoukei"), TSGoukei);
    SSMeisai = data::addSource(this, QStringLiteral("SSMeisai"), TSMeisai);
    TGAI = data::addTableByIndex(this, QStringLiteral("TGAI"), QStringLiteral("q71gaidt.DB"), QStringLiteral("STCD"));
    TSIS = data::addTableByIndex(this, QStringLiteral("TSIS"), QStringLiteral("q71sisdt.DB"), QStringLiteral("STCD"));
    SGAI = data::addSource(this, QStringLiteral("SGAI"), TGAI);
    SSIS = data::addSource(this, QStringLiteral("SSIS"), TSIS);
    for (TTable *t : {TSGoukei, TSMeisai, TKaikake, THurikomi})
        sihFormatMoneyOnOpen(t);
    // Both payee masters follow the STCD of the current totals row, which is why they were created
    // with the STCD index.
    data::linkTo(TGAI, SSGoukei, QStringLiteral("STCD"));
    data::linkTo(TSIS, SSGoukei, QStringLiteral("STCD"));
    // Comes last, because the handlers are attached to controls that the build calls above create.
    bindEvents();
}

TSihFrm::~TSihFrm()
{
    if (SihFrm == this)
        SihFrm = nullptr;
    // Takes back the switch that FormShow turned on.
    checkSlipsAtPost(false);
    // The namespace variables outlive the window, so they must not keep pointing to its controls.
    unbindPage();
}

void TSihFrm::bindEvents()
{
    // A payment stored on the payment page: the run and the list count payments.
    connect(DatSih->TSKN, &db::TDataSet::recordWritten, this, [this] {
        // While quietWrites_ is set, a stored payment leaves the run and the list standing.
        if (!quietWrites_)
            dropRunsForData();
    });
    OnShow = [this](QObject *) { FormShow(); };
    OnClose = [this](QObject *, TCloseAction &) { FormClose(); };
    // A slip typed without a payee is never left without a word.
    OnCloseQuery = [this](QObject *, bool &canClose) { canClose = shownPage_ != 2 || UnpaidSlipSettled(); };
    // The page stays where it is until UnpaidSlipSettled agrees. Closing the window asks the same,
    // but by shownPage_.
    PageControl1->OnChanging = [this](QObject *, bool &allow) { allow = !onPaymentPage() || UnpaidSlipSettled(); };
    PageControl1->OnChange = [this](QObject *) { PageControl1Change(); };
    SpeedButton1->OnClick = [this](QObject *) { SpeedButton1Click(); };
    SpeedButton22->OnClick = [this](QObject *) { SpeedButton22Click(); };

    // Notice page and the list pages: the kind buttons only switch the payee master.
    for (TSpeedButton *b : {SpeedButton17, SpeedButton18, SpeedButton30, SpeedButton31, SpeedButton32, SpeedButton33,
                            SpeedButton38, SpeedButton39})
        b->OnClick = [this](QObject *) { TableChange(); };
    // Four search buttons share one handler, which finds the pair of code fields by the sender.
    for (TSpeedButton *b : {SpeedButton28, SpeedButton23, SpeedButton25, SpeedButton37})
        b->OnClick = [this](QObject *sender) { SpeedButton28Click(sender); };
    DBEdit13->OnExit = [this](QObject *) { DBEdit13Exit(); };
    // The closing day is kept as stored in the condition row at the moment the field is entered.
    DBEdit15->OnEnter = [this](QObject *) { closingDayOnEntry_ = DatSih->TSHL->FieldByName(QStringLiteral("SME"))->AsString(); };
    DBEdit15->OnExit = [this](QObject *) { DBEdit15Exit(); };
    BitBtn1->OnClick = [this](QObject *) { BitBtn1Click(); };
    // A date chosen in the calendar is taken at once, a typed one when the field is left. Both
    // events can follow a single change, so the handler has to stand being run twice.
    DateTimePicker2->OnCloseUp = [this](QObject *) { DateTimePicker2Exit(); };
    DateTimePicker2->OnExit = [this](QObject *) { DateTimePicker2Exit(); };
    DateTimePicker3->OnCloseUp = [this](QObject *) { DateTimePicker3Exit(); };
    DateTimePicker3->OnExit = [this](QObject *) { DateTimePicker3Exit(); };
    DateTimePicker4->OnCloseUp = [this](QObject *) { DateTimePicker4Exit(); };
    DateTimePicker4->OnExit = [this](QObject *) { DateTimePicker4Exit(); };
    SpeedButton11->OnClick = [this](QObject *sender) { SpeedButton11Click(sender); };
    SpeedButton15->OnClick = [this](QObject *sender) { SpeedButton11Click(sender); };
    SpeedButton12->OnClick = [this](QObject *) { SpeedButton12Click(); };
    SpeedButton13->OnClick = [this](QObject *) { SpeedButton13Click(); };
    SpeedButton14->OnClick = [this](QObject *) { SpeedButton14Click(); };
    SpeedButton16->OnClick = [this](QObject *) { SpeedButton16Click(); };
    SpeedButton21->OnClick = [this](QObject *) { SpeedButton21Click(); };
    DBEdit14->OnExit = [this](QObject *) { DBEdit14Exit(); };
    // The remark lines only post what was typed.
    for (TDBEdit *e : {DBEdit17, DBEdit18})
        e->OnExit = [this](QObject *) { postHeader(); };
    for (TDBCheckBox *box : {DBCheckBox1, DBCheckBox2, DBCheckBox3, DBCheckBox4, DBCheckBox5, DBCheckBox6, DBCheckBox7,
                             DBCheckBox8, DBCheckBox9})
        box->OnExit = [this](QObject *) { DBCheckBox1Exit(); };

    // Payment page.
    SpeedButton2->OnClick = [this](QObject *) { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this](QObject *) { SpeedButton3Click(); };
    for (TSpeedButton *b : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8, SpeedButton9})
        b->OnClick = [this](QObject *sender) { SpeedButton4Click(sender); };
    DBEdit2->OnEnter = [this](QObject *) { DBEdit2Enter(); };
    DBEdit2->OnExit = [this](QObject *) { DBEdit2Exit(); };
    for (TDBEdit *e : {DBEdit7, DBEdit8, DBEdit9, DBEdit10, DBEdit23})
        e->OnExit = [this](QObject *sender) { AmountExit(sender); };
    DBGrid1->OnColExit = [this](QObject *) { DBGrid1ColExit(); };
    DBGrid1->OnKeyDown = [this](QObject *, int &key, TShiftState) { DBGrid1KeyDown(key); };
    DBGrid1->OnKeyUp = [this](QObject *, int &key, TShiftState) { DBGrid1KeyUp(key); };
    DBGrid1->OnCellClick = [this](QObject *, TColumn *) { DBGrid1CellClick(); };
    if (DatSih)
        connect(DatSih->SSKN, &db::TDataSource::scrolled, this, [this] { followGridSlip(); });
    DBNavigator1->OnClick = [this](QObject *, TNavigateBtn) { DBNavigator1Click(); };
    DBNavigator2->OnClick = [this](QObject *, TNavigateBtn) { DBNavigator1Click(); };
    Edit2->OnExit = [this](QObject *) { Edit2Exit(); };
    watchEditVisits(Edit2);
    // The edit is captured by value, so each handler keeps its own field after the loop has moved
    // on.
    for (TDBEdit *e : {DBEdit3, DBEdit4, DBEdit5, DBEdit6}) {
        e->OnExit = [this, e](QObject *) { KindCodeExit(e); };
    }
    MaskEdit1->OnExit = [this](QObject *) { MaskEdit1Exit(); };
    DateTimePicker1->OnCloseUp = [this](QObject *) { DateTimePicker1CloseUp(); };
    DateTimePicker1->OnExit = [this](QObject *) { DateTimePicker1CloseUp(); };
    SpeedButton19->OnClick = [this](QObject *) { SpeedButton19Click(); };
    SpeedButton20->OnClick = [this](QObject *) { SpeedButton20Click(); };
    // The kind buttons take the payee as its field shows it, left or not (changeSlipKind).
    for (TSpeedButton *kind : {SpeedButton19, SpeedButton20})
        kind->SetOwnField(DBEdit2);
    bindListEvents();
    bindPayablesEvents();
    bindJournalEvents();
}

bool TSihFrm::onPaymentPage() const { return PageControl1->ActivePage() == SihSkn; }

// Gives pages 1 to 5 in the order of the array, or 0 if none of them is active. Pages are compared
// by pointer, not by tab position, so hidden or moved tabs keep their number: SihSic stays 4
// wherever its tab stands. The switches in this unit rely on these numbers.
int TSihFrm::activePageNumber() const
{
    const TTabSheet *page = PageControl1->ActivePage();
    const TTabSheet *pages[] = {SihSih, SihSkn, SihKkk, SihSic, SihIri};
    for (int i = 0; i < 5; ++i)
        if (pages[i] == page)
            return i + 1;
    return 0;
}

// Outsourcers come first and suppliers second in each pair; TableChange and OutsourcersChosen
// depend on that order. Page 1 is served by the default branch.
std::pair<TSpeedButton *, TSpeedButton *> TSihFrm::KindButtons() const
{
    switch (activePageNumber()) {
    case 2:
        return {SpeedButton19, SpeedButton20};
    case 3:
        return {SpeedButton30, SpeedButton31};
    case 4:
        return {SpeedButton32, SpeedButton33};
    case 5:
        return {SpeedButton38, SpeedButton39};
    default:
        return {SpeedButton17, SpeedButton18};
    }
}

bool TSihFrm::OutsourcersChosen() const { return KindButtons().first->Down(); }

// ---------------------------------------------------------------- show and pages

void TSihFrm::FormShow()
{
    // State left from an earlier showing is cleared before any page is set up.
    USihFrm::TensouSkipDlg = 0;
    USihFrm::CalcDone = 0;
    checkSlipsAtPost(true);
    SectionInit();
    // These tables feed the payee search, and a table that cannot be opened raises an error here
    // instead of failing later in the dialog. FormClose closes them again.
    if (SelSih)
        OpenDataModuleTables(SelSih, TableOpenFailure::Raise);
    // The window's own tables take the menu's session; they open when a run needs them.
    data::closeComponentTables(this);
    const QString session = MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
    // The tables were closed just above, so they can change session. The search covers those that
    // have this window as an ancestor.
    for (TTable *t : findChildren<TTable *>())
        t->SetSessionName(session);
    // A TQuery is not a TTable, so the loop above did not reach it.
    SortQuery->SetSessionName(session);

    const ini::IniFile settings(kSettingsFile);
    // Without the settings file, captions, tab visibility and the current page stay as they are.
    if (settings.exists()) {
        const QString s = USihFrm::FormSection;
        const QString help = QStringLiteral("HELP");
        struct PageKeys {
            TTabSheet *page;
            const char *caption, *defaultCaption, *help, *shown;
        };
        // A null entry for the last key means that the page has no setting of its own for
        // visibility and is left visible as it is.
        const PageKeys pages[] = {
            {SihSih, "支払_Caption", "支払書", "支払_HelpContext", nullptr},
            {SihSkn, "出金_Caption", "出  金", "出金_HelpContext", nullptr},
            {SihKkk, "買掛_Caption", "買掛一覧", "買掛_HelpContext", "買掛ﾍﾟｰｼﾞ"},
            {SihSic, "出金明細_Caption", "出金明細", "出金明細_HelpContext", "出金明細ﾍﾟｰｼﾞ"},
            {SihIri, "振込依頼_Caption", "振込依頼票", "振込依頼_HelpContext", "振込依頼ﾍﾟｰｼﾞ"},
        };
        for (const PageKeys &k : pages) {
            k.page->setProperty("HelpContext", settings.ReadInteger(help, QString::fromUtf8(k.help), 0));
            k.page->SetCaption(settings.ReadString(s, QString::fromUtf8(k.caption), QString::fromUtf8(k.defaultCaption)));
            if (k.shown)
                k.page->SetTabVisible(settings.ReadBool(s, QString::fromUtf8(k.shown), true));
        }
        const int start = MenFrm ? MenFrm->StartPageNo : 0;
        // StartPageNo counts from 1 among the visible pages. With the third page hidden, 3
        // therefore opens the fourth, at index 2 once the visible pages are moved to the front.
        if (start > 0) {
            PageControl1->MoveVisiblePagesToFront();
            PageControl1->ActivateVisiblePage(start - 1);
        } else {
            // Read twice, with two defaults: a missing key opens the payment page.
            if (settings.ReadString(s, QStringLiteral("FirstPage"), QStringLiteral("支払")) == QStringLiteral("支払"))
                PageControl1->SetActivePage(SihSih);
            if (settings.ReadString(s, QStringLiteral("FirstPage"), QStringLiteral("出金")) == QStringLiteral("出金"))
                PageControl1->SetActivePage(SihSkn);
        }
    }
    // Called a second time because the active page may have changed since the first call.
    SectionInit();
    // The order matters: TableInit binds the page, FrmSet may press one kind button, and
    // TableChange reads which one is down.
    TableInit();
    FrmSet();
    TableChange();
    if (USihFrm::HTable) {
        USihFrm::HTable->First();
        USihFrm::HTable->Last();
    }
    // The payment page starts on a new slip of its own; the last slip, maybe another
    // workstation's being typed, is not shown (and written) first.
    shownPage_ = activePageNumber();
    // On the payment page DispH runs only if startPaymentPage returns false; on the other pages it
    // runs in any case.
    if (!onPaymentPage() || !startPaymentPage())
        DispH();
    if (USihFrm::CodeEdit)
        USihFrm::CodeEdit->SetFocus();
    // What is typed into a payment slip another workstation removed meanwhile goes to a new one.
    data::keepTypingInNewSlip(*DatSih->TSKN, {QStringLiteral("DID"), QStringLiteral("NNO")}, QStringLiteral("NNO"),
                              [this] { return onPaymentPage(); }, [this] { HTableNewRecord(); });
    if (PageControl1->ActivePage() == SihSic || PageControl1->ActivePage() == SihIri) {
        // A filter left on the payment table would hide rows of the two list pages.
        DatSih->TSKN->SetFiltered(false);
        GridSet();
    }
    // The area list of the transfer-request page.
    ComboBox1->ClearItems();
    // The blank first entry lets the clerk choose no area.
    ComboBox1->AddItem(QString());
    // Entries join code and name with a colon: code 12 and name X give 12:X. A closed area table
    // leaves just the blank entry.
    if (TTable *areas = DatSih->TCBU; areas->Active()) {
        for (areas->First(); !areas->Eof(); areas->Next())
            ComboBox1->AddItem(areas->FieldByName(QStringLiteral("CBC"))->AsString() + QLatin1Char(':')
                               + areas->FieldByName(QStringLiteral("CBN"))->AsString());
    }
}

void TSihFrm::SectionInit()
{
    // Chooses the settings section for the grid of the active page. GridSet refines it later, for
    // example when the notice page shows the ledger.
    USihFrm::FormSection = QStringLiteral("支払ﾌｫｰﾑ");
    switch (activePageNumber()) {
    case 1:
        USihFrm::GridSection = QStringLiteral("合計支払");
        break;
    case 3:
        USihFrm::GridSection = QStringLiteral("買掛一覧");
        break;
    case 4:
        USihFrm::GridSection = QStringLiteral("出金明細");
        break;
    case 5:
        USihFrm::GridSection = QStringLiteral("振込依頼");
        break;
    default:
        break; // the payment page keeps the section it had
    }
}

void TSihFrm::FrmSet()
{
    // Applies the customised size and payee kinds from the settings, and only when Custom is 1.
    const ini::IniFile settings(kSettingsFile);
    if (!settings.exists() || settings.ReadInteger(USihFrm::FormSection, QStringLiteral("Custom"), 0) != 1)
        return;
    const QString s = USihFrm::FormSection;
    const int w = settings.ReadInteger(s, QStringLiteral("Width"), 0);
    const int h = settings.ReadInteger(s, QStringLiteral("Height"), 0);
    // The size changes only when both values are given; a single one is ignored.
    if (w > 0 && h > 0)
        resize(w, h);
    // 1 leaves only the outsourcers and 2 only the suppliers; with any other value both buttons
    // stay.
    const int only = settings.ReadInteger(s, QStringLiteral("外注仕入_Button"), 0);
    if (only != 1 && only != 2)
        return;
    const std::pair<TSpeedButton *, TSpeedButton *> pairs[] = {{SpeedButton17, SpeedButton18},
                                                               {SpeedButton19, SpeedButton20},
                                                               {SpeedButton30, SpeedButton31},
                                                               {SpeedButton32, SpeedButton33},
                                                               {SpeedButton38, SpeedButton39}};
    // Applied to all five pages, so the choice holds after a page change too. With the value 2,
    // SpeedButton18 is pressed and blue and SpeedButton17 is hidden.
    for (const auto &[outsourcers, suppliers] : pairs) {
        TSpeedButton *kept = only == 1 ? outsourcers : suppliers;
        TSpeedButton *hidden = only == 1 ? suppliers : outsourcers;
        kept->SetDown(true);
        kept->SetFontColor(clBlue);
        kept->SetVisible(true);
        hidden->SetVisible(false);
    }
}

void TSihFrm::TableInit()
{
    // Cleared first, so that no pointer of the page just left survives on a page that does not set
    // it.
    unbindPage();
    TTable *conditions = DatSih->TSHL;
    switch (activePageNumber()) {
    case 2:
        // The detail list narrows the same table: none of its range may hide a new slip here
        // and leave another one current under what the clerk types.
        clearPaymentListRange();
        USihFrm::HTable = DatSih->TSKN;
        USihFrm::HSource = DatSih->SSKN;
        // Outsourcers are only the starting value; TableChange, called after this, sets the
        // partner by the button that is down.
        USihFrm::PartnerTable = DatSih->TGAIL1;
        USihFrm::PartnerSource = DatSih->SGAIL1;
        USihFrm::SlipDateDtp = DateTimePicker1;
        USihFrm::SlipDateEdit = MaskEdit1;
        USihFrm::CountLabel = Label4;
        USihFrm::CloseDayLabel = Label13;
        USihFrm::TaxUnitLabel = Label14;
        USihFrm::PartnerNameEdit = Edit1;
        USihFrm::CodeEdit = DBEdit2;
        // Returns early because this page works on payment slips and must not get the condition
        // row as its header.
        return;
    case 1:
        USihFrm::PeriodFromDtp = DateTimePicker2;
        USihFrm::PeriodToDtp = DateTimePicker3;
        USihFrm::IssueDateDtp = DateTimePicker4;
        USihFrm::CodeEdit = DBEdit13;
        break;
    case 4:
    case 5:
        // Closed around the index change and opened again, so that both list pages run in DTE
        // order.
        DatSih->TSKN->Close();
        DatSih->TSKN->SetIndexName(QStringLiteral("DTE"));
        DatSih->TSKN->Open();
        break;
    default:
        break;
    }
    USihFrm::HTable = conditions;
    USihFrm::HSource = DatSih->SSHL;
    // The other pages need one condition row to edit. An empty table gets a row from 00000 to
    // ZZZZZ, wide enough for numeric and capital-letter codes of five characters.
    if (conditions->IsEmpty()) {
        conditions->Append();
        conditions->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("00000"));
        conditions->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
        conditions->Post();
    }
}

// Applies the kind chosen by the buttons: their colours, the payee master for the search and, on
// the payment page, the partner shown.
void TSihFrm::TableChange()
{
    const auto [outsourcers, suppliers] = KindButtons();
    const bool outsourcing = outsourcers->Down();
    outsourcers->SetFontColor(outsourcing ? clBlue : clBlack);
    suppliers->SetFontColor(outsourcing ? clBlack : clBlue);
    // Without the dialog the earlier payee binding stays, and the search button tests for it.
    if (SelSih) {
        USihFrm::PayeeTable = outsourcing ? SelSih->TGAI : SelSih->TSIS;
        USihFrm::PayeeSource = outsourcing ? SelSih->SGAI : SelSih->SSIS;
    }
    if (onPaymentPage()) {
        USihFrm::PartnerTable = outsourcing ? DatSih->TGAIL1 : DatSih->TSISL1;
        USihFrm::PartnerSource = outsourcing ? DatSih->SGAIL1 : DatSih->SSISL1;
        DBVCLSourceChange();
    }
    // An existing run may belong to the other kind, so it is checked after each switch.
    ClearRunIfChanged();
}

void TSihFrm::DBVCLSourceChange()
{
    // These texts show partner fields, so they have to move to the other master together.
    for (TDBText *t : {DBText1, DBText2, DBText3, DBText4, DBText5, DBText6})
        t->SetDataSource(USihFrm::PartnerSource);
}

void TSihFrm::PageControl1Change()
{
    // ActivePage already names the new page here, so shownPage_ is what still tells which page was
    // left. It must be updated only after this test.
    if (shownPage_ == 2 && !onPaymentPage())
        LeavePaymentSlips();
    shownPage_ = activePageNumber();
    // Slip correction opens the slip of a statement line: only while the notice page shows one.
    SpeedButton22->SetVisible(activePageNumber() == 1 && DBGrid2->DataSource() == SSMeisai);
    switch (activePageNumber()) {
    case 1:
        TableInit();
        TableChange();
        DispH();
        break;
    case 2:
        TableInit();
        TableChange();
        // Ends on the last payment slip, which DispH then shows.
        DatSih->TSKN->First();
        DatSih->TSKN->Last();
        DenDelete();
        DispH();
        break;
    case 3:
        TableInit();
        TableChange();
        DispH();
        // Focus is set directly and the function returns, because TableInit leaves CodeEdit null
        // on this page.
        DBEdit19->SetFocus();
        return;
    case 4:
    case 5:
        // The range of the list pages is removed before TableInit reopens the same table.
        clearPaymentListRange();
        TableInit();
        TableChange();
        GridSet();
        DispH();
        (activePageNumber() == 4 ? DBEdit21 : DBEdit24)->SetFocus();
        return;
    default:
        return;
    }
    if (USihFrm::CodeEdit)
        USihFrm::CodeEdit->SetFocus();
}

void TSihFrm::postHeader()
{
    // What was typed is stored; a header only looked at is left alone, so that a clerk who
    // only looks holds no record another workstation may want.
    TTable *h = USihFrm::HTable;
    // On the payment page HTable is TSKN, so this same call stores the slip being typed.
    if (h && h->Active() && (h->State() == db::dsEdit || h->State() == db::dsInsert))
        h->Post();
}

void TSihFrm::DispH()
{
    // Pending edits of the page's header reach the table first.
    postHeader();
    // Each page has its own display routine, and the notice page is filled right here. Page 0
    // shows nothing.
    switch (activePageNumber()) {
    case 1: {
        TTable *c = DatSih->TSHL;
        const std::pair<TDateTimePicker *, const char *> pickers[] = {
            {USihFrm::PeriodFromDtp, "SDTF"}, {USihFrm::PeriodToDtp, "SDTT"}, {USihFrm::IssueDateDtp, "DTE"}};
        for (const auto &[picker, field] : pickers) {
            db::TField *f = c->FieldByName(QString::fromLatin1(field));
            // An empty date field leaves the picker as it stands, since there is no date to show.
            if (picker && !f->IsNull())
                shownDates_.show(picker, dateTimeToDate(f->AsDateTime()));
        }
        const bool ledger = USihFrm::LedgerMode == 1;
        Panel12->SetCaption(ledger ? QStringLiteral("元 帳") : QStringLiteral("支払書"));
        Panel12->SetColor(ledger ? clGreen : clNavy);
        break;
    }
    case 2:
        showPaymentSlip();
        break;
    case 3:
        dispPayables();
        break;
    case 4:
        dispPaymentList();
        break;
    case 5:
        dispTransferRequests();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- grids

void TSihFrm::GridSet()
{
    // Binds CurGrid and GridSection for the active page and has GridSet2 build the columns. The
    // list pages have one grid and return at once, so their callers run DispH themselves.
    switch (activePageNumber()) {
    case 3:
        USihFrm::CurGrid = DBGrid4;
        USihFrm::GridSection = QStringLiteral("買掛一覧");
        GridSet2();
        return;
    case 4:
        USihFrm::CurGrid = DBGrid5;
        USihFrm::GridSection = QStringLiteral("出金明細");
        GridSet2();
        return;
    case 5:
        USihFrm::CurGrid = DBGrid6;
        USihFrm::GridSection = QStringLiteral("振込依頼");
        GridSet2();
        return;
    default:
        break;
    }
    USihFrm::CurGrid = DBGrid2;
    // The data source tells what the notice page shows. With the totals, both DBGrid2 and DBGrid3
    // are built from the same section; otherwise only DBGrid2 is, with the ledger or the notice
    // lines.
    if (DBGrid2->DataSource() && DBGrid2->DataSource()->objectName() == QStringLiteral("SSGoukei")) {
        USihFrm::GridSection = QStringLiteral("合計支払");
        GridSet2();
        USihFrm::CurGrid = DBGrid3;
        GridSet2();
    } else {
        USihFrm::GridSection = USihFrm::LedgerMode == 1 ? QStringLiteral("元帳明細") : QStringLiteral("明細支払");
        GridSet2();
    }
    const int page = activePageNumber();
    if (page == 1 || page == 2)
        DispH();
}

void TSihFrm::GridSet2()
{
    const ini::IniFile settings(kSettingsFile);
    const QString section = USihFrm::GridSection;
    TDBGrid *grid = USihFrm::CurGrid;
    // Without Custom set to 1 in the section, the grid keeps the columns it has.
    if (!grid || !settings.exists() || settings.ReadInteger(section, QStringLiteral("Custom"), 0) != 1)
        return;
    // entries holds the settings number of each column built. If it is 1 and 3, the second column
    // reads its keys under 3, not under 2.
    const QList<int> entries = masters::buildGridColumns(*grid, settings, section);
    if (grid != DBGrid6)
        return;
    // Only the transfer requests are typed into: a column without tab stop is aqua and
    // read-only unless "_ReadOnly" is 0.
    for (int i = 0; i < entries.size(); ++i) {
        const QString n = QString::number(entries[i]);
        TColumn *col = grid->Column(i);
        // A missing key counts as 0, so a column can be typed into only if its settings say so.
        if (settings.ReadInteger(section, n + QStringLiteral("_TabStop"), 0) == 1)
            continue;
        col->SetColor(clAqua);
        col->SetReadOnly(settings.ReadInteger(section, n + QStringLiteral("_ReadOnly"), 1) != 0);
    }
}

// ---------------------------------------------------------------- condition row

QString TSihFrm::paddedCode(const QString &typed) const
{
    const QString t = typed.trimmed();
    // Only a code that starts with a digit from 1 to 9 is meant to be filled up; letters sort
    // above 9, and a leading zero means it already is. Such input comes back exactly as typed.
    if (t.isEmpty() || t[0] > QLatin1Char('9') || t[0] == QLatin1Char('0'))
        return typed;
    const ini::IniFile masters(QStringLiteral("Q7TorFrm.ini"));
    const QString model = masters.ReadString(QStringLiteral("登録ﾌｫｰﾑ"), QStringLiteral("仕入先ｺｰﾄﾞ_Default"), QString());
    // The length of the default supplier code sets the width: with 00000 as the model, 12 becomes
    // 00012. A missing model or one of a single character turns padding off.
    return model.size() > 1 ? Func::ZeroPad(int(model.size()), t) : typed;
}

void TSihFrm::DBEdit13Exit()
{
    // Padded first, so that the check for a changed run sees the final code.
    padConditionCode("TCDF");
    ClearRunIfChanged();
}

void TSihFrm::DBEdit14Exit()
{
    padConditionCode("TCDT");
    ClearRunIfChanged();
}

void TSihFrm::padConditionCode(const char *field)
{
    TTable *c = DatSih->TSHL;
    db::TField *f = c->FieldByName(QLatin1String(field));
    const QString padded = paddedCode(f->AsString());
    // Without a change the row is not put into edit, so merely leaving the field locks nothing.
    if (padded == f->AsString())
        return;
    c->Edit();
    f->SetAsString(padded);
    c->Post();
}

// Picks a payee for the range fields of the page whose button was pressed. The fields differ from
// page to page, but the result goes to the one condition row they share.
void TSihFrm::SpeedButton28Click(QObject *Sender)
{
    TDBEdit *from = DBEdit13, *to = DBEdit14;
    if (Sender == SpeedButton23) {
        from = DBEdit19;
        to = DBEdit20;
    } else if (Sender == SpeedButton25) {
        from = DBEdit21;
        to = DBEdit22;
    } else if (Sender == SpeedButton37) {
        from = DBEdit24;
        to = DBEdit25;
    }
    TTable *payees = USihFrm::PayeeTable;
    if (!payees || !SelSih)
        return;
    // Which end the pick writes, and what it looks for, follow the focus.
    const bool toEnd = to->Focused();
    const QString search = toEnd ? to->Text() : from->Focused() ? from->Text() : QString();
    // The list and the search both go by STCD, so the index is set before either is used.
    payees->SetIndexName(QStringLiteral("STCD"));
    if (!from->Text().isEmpty())
        payees->Locate(QStringLiteral("STCD"), QVariant(search));
    else
        payees->First();
    if (!SelSih->Pick(USihFrm::PayeeSource, {{"STCD", "ｺｰﾄﾞ", 70}, {"NAM", "名称", 300}}))
        return;
    TTable *c = DatSih->TSHL;
    c->Edit();
    c->FieldByName(toEnd ? QStringLiteral("TCDT") : QStringLiteral("TCDF"))
        ->SetAsString(payees->FieldByName(QStringLiteral("STCD"))->AsString());
    // Posted at once, so the picked code is stored without waiting for the field to be left.
    c->Post();
}

// ---------------------------------------------------------------- gate, bar, close

QString TSihFrm::MaintenanceSection() const
{
    // Puts the section name into the form of an ini heading: 買掛一覧 becomes [買掛一覧].
    return QLatin1Char('[') + USihFrm::GridSection + QLatin1Char(']');
}

// Builds the columns again, so that edited settings show without reopening the window.
void TSihFrm::SettingsEdited() { GridSet(); }

void TSihFrm::SpeedButton1Click()
{
    // The close leaves the payment slips (FormClose).
    Close();
}

void TSihFrm::SpeedButton22Click()
{
    // The purchase slip behind the current statement line opens in slip entry.
    if (!TSMeisai->Active())
        return;
    // A slip stored or corrected there: the run and the list are made again.
    if (SlipCorrection(SlipEntryTab::Purchases, TSMeisai->FieldByName(QStringLiteral("DID"))->AsFloat()))
        dropRunsForData();
}

void TSihFrm::FormClose()
{
    // Closed from any page, by any way: the payment slips are left as by a page change (a
    // connection lost meanwhile leaves them as stored, and the window closes all the same).
    ui::storeBeforeLeaving([this] { LeavePaymentSlips(); });
    data::stopKeepingTyping(*DatSih->TSKN);
    // Closed only after the slips have been left, since storing them may still need open tables.
    if (SelSih)
        CloseDataModuleTables(SelSih);
    data::closeComponentTables(this);
}
