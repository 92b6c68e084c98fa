/*
 * Builds and runs a two-page ledger window: a summary grid over a range of projects, and a detail
 * page with the sales and purchase lines of one project in two panes. One condition table, HTable,
 * holds a row for each page, SLN 1 and 2, and the bound edits show conditions and totals from
 * whichever row is current. Showing the window or changing the page runs TableInit, which picks
 * the row and must come before DispH, and GridSet, which picks sections and columns. Handlers that
 * change the row finish with post().
 */
#include "masters/UDaiFrm.h"

#include "core/UMenFrm.h"
#include "core/data/UDatDai.h"
#include "masters/GridColumnsFromSettings.h"
#include "masters/USelDai.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/EditVisits.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/UProgressBar.h"
#include "platform/ui/USpeedButton.h"

#include <QResizeEvent>
#include <QSplitter>

#include <cmath>

using namespace zev;
using namespace zev::ui;
using db::TTable;

TDaiFrm *DaiFrm = nullptr;

namespace UDaiFrm {
// These describe the page on show and are rewritten when it changes: SectionInit sets the section
// names, TableInit the table and, like GridSet, the grids. GridSection2 and CurGrid2 are empty on
// the summary page, which has a single grid.
QString FormSection = QStringLiteral("大福帳ﾌｫｰﾑ");
QString GridSection = QStringLiteral("物件別");
QString GridSection2;
db::TTable *HTable = nullptr;
db::TDataSource *HSource = nullptr;
ui::TDBGrid *CurGrid = nullptr;
ui::TDBGrid *CurGrid2 = nullptr;
} // namespace UDaiFrm

namespace {

const QString kSettingsFile = QStringLiteral("DaiFrm.ini");

// These columns stand until the grid's settings section has Custom 1; GridSet2 then replaces them.
void summaryColumns(TDBGrid *grid)
{
    masters::setDesignColumns(*grid, {{"NCD", "ｺｰﾄﾞ", 80}, {"NAM", "物件名", 180}, {"TNA", "得意先", 150},
                         {"UDG", "売上", 90}, {"UZG", "売上消費税", 80}, {"SDG", "仕入", 90},
                         {"SZG", "仕入消費税", 80}, {"AGK", "利益額", 90}, {"AGR", "利益率％", 60}});
}

void lineColumns(TDBGrid *grid)
{
    masters::setDesignColumns(*grid, {{"DTE", "日付", 80}, {"TNA", "相手先", 120}, {"HCD", "ｺｰﾄﾞ", 70}, {"NAM", "品名", 150},
                         {"KIK", "規格", 80}, {"QTY", "数量", 60}, {"UTK", "単価", 70}, {"KIN", "金額", 80}});
}

TSpeedButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width = 80)
{
    auto *b = new TSpeedButton(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, width, 25);
    return b;
}

// Binds to SSSL, the source that goes with the condition table, so the box shows the row TableInit
// has located. Without DatDai the edit is made but stays unbound.
TDBEdit *boundEdit(QWidget *parent, const char *name, const char *field, int left, int top, int width = 110)
{
    auto *e = new TDBEdit(parent, QString::fromLatin1(name));
    e->SetBounds(left, top, width, 24);
    e->SetDataField(QString::fromLatin1(field));
    if (DatDai)
        e->SetDataSource(DatDai->SSSL);
    return e;
}

void caption(QWidget *parent, const QString &text, int left, int top)
{
    auto *l = new TLabel(parent, QString(), text);
    // As wide as its text (80 at most), so it ends before the box beside it.
    l->SetBounds(left, top + 4, std::min(80, l->fontMetrics().horizontalAdvance(text) + 4), 20);
}

// A size as the form computes it: the nearest whole number, a half to the even neighbour.
int evenRounded(double v) { return int(std::nearbyint(v)); }

} // namespace

TDaiFrm::TDaiFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("DaiFrm"), kSettingsFile)
{
    DaiFrm = this;
    setWindowTitle(QStringLiteral("大福帳"));
    resize(900, 640);

    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(TAlign::alClient);
    TabSheet1 = new TTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("物件別大福帳"));
    TabSheet2 = new TTabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("物件ごと大福帳"));
    Query1 = new db::TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("ZEV"));
    PBatchMove1 = new db::TBatchMove(this);
    PBatchMove1->setObjectName(QStringLiteral("PBatchMove1"));
    buildSummaryPage();
    buildDetailPage();

    // TableInit goes first so that the later steps post and show the row of the page just opened,
    // not that of the page left.
    PageControl1->OnChange = [this](QObject *) {
        TableInit();
        GridSet();
        DispH();
    };
    OnShow = [this](QObject *) { FormShow(); };
}

TDaiFrm::~TDaiFrm()
{
    if (DaiFrm == this)
        DaiFrm = nullptr;
    // The grids go with the window, while these pointers live on in the namespace; left set, they
    // would point to destroyed widgets.
    UDaiFrm::CurGrid = UDaiFrm::CurGrid2 = nullptr;
}

void TDaiFrm::buildSummaryPage()
{
    QWidget *p = TabSheet1;
    SpeedButton12 = button(p, "SpeedButton12", QStringLiteral("物件ｺｰﾄﾞ"), 10, 8);
    DBEdit1 = boundEdit(p, "DBEdit1", "NCDF", 95, 8);
    caption(p, QStringLiteral("～"), 208, 8);
    DBEdit2 = boundEdit(p, "DBEdit2", "NCDT", 225, 8);
    caption(p, QStringLiteral("日付"), 350, 8);
    DateTimePicker1 = new TDateTimePicker(p, QStringLiteral("DateTimePicker1"));
    DateTimePicker1->SetBounds(390, 8, 110, 24);
    DateTimePicker2 = new TDateTimePicker(p, QStringLiteral("DateTimePicker2"));
    DateTimePicker2->SetBounds(520, 8, 110, 24);
    SpeedButton3 = button(p, "SpeedButton3", QStringLiteral("読込み"), 645, 8);
    SpeedButton31 = button(p, "SpeedButton31", QStringLiteral("印刷"), 730, 8);
    SpeedButton1 = button(p, "SpeedButton1", QStringLiteral("終了(&Q)"), 815, 8, 70);
    ProgressBar1 = new TProgressBar(p, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetBounds(10, 38, 870, 12);

    DBGrid1 = new TDBGrid(p, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(10, 55, 870, 440);
    DBGrid1->SetEditing(false);
    DBGrid1->SetReadOnly(true);
    summaryColumns(DBGrid1);

    caption(p, QStringLiteral("売上合計"), 10, 505);
    DBEdit3 = boundEdit(p, "DBEdit3", "UDGG", 90, 505, 130);
    caption(p, QStringLiteral("仕入合計"), 230, 505);
    DBEdit4 = boundEdit(p, "DBEdit4", "SDGG", 310, 505, 130);
    caption(p, QStringLiteral("利益合計"), 450, 505);
    DBEdit5 = boundEdit(p, "DBEdit5", "AGKG", 530, 505, 130);
    caption(p, QStringLiteral("利益率％"), 670, 505);
    DBEdit6 = boundEdit(p, "DBEdit6", "AGRG", 750, 505, 80);
    caption(p, QStringLiteral("消費税"), 10, 535);
    DBEdit13 = boundEdit(p, "DBEdit13", "USZG", 90, 535, 130);
    caption(p, QStringLiteral("消費税"), 230, 535);
    DBEdit14 = boundEdit(p, "DBEdit14", "SSZG", 310, 535, 130);
    for (TDBEdit *e : {DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit13, DBEdit14})
        e->SetReadOnly(true);
    // DatDai may be absent while the window is being built, and the grid then stays without data.
    // TableInit, which runs on show, does need it.
    if (DatDai)
        DBGrid1->SetDataSource(DatDai->SSYK);

    SpeedButton1->OnClick = [this](QObject *) { Close(); };
    SpeedButton12->OnClick = [this](QObject *) { PickRange(); };
    SpeedButton3->OnClick = [this](QObject *) { BuildSummary(); };
    SpeedButton31->OnClick = [this](QObject *) { PrintSummary(); };
    DBGrid1->OnDblClick = [this](QObject *) { OpenDetailOfSummaryRow(); };
    // Leaving the from-code sets both ends of the range to it, when it was changed in that visit.
    bindRangeFromExit(DBEdit1, [this] { setConditions({{"NCDF", DBEdit1->Text()}, {"NCDT", DBEdit1->Text()}}); });
    // Stored on closing the calendar and again on leaving the box, so a date typed without opening
    // the calendar is kept too.
    const auto storeDate = [this](TDateTimePicker *picker, const char *field) {
        setConditions({{field, picker->Date()}});
    };
    DateTimePicker1->OnCloseUp = [this, storeDate](QObject *) { storeDate(DateTimePicker1, "NDTF"); };
    DateTimePicker1->OnExit = [this, storeDate](QObject *) { storeDate(DateTimePicker1, "NDTF"); };
    DateTimePicker2->OnCloseUp = [this, storeDate](QObject *) { storeDate(DateTimePicker2, "NDTT"); };
    DateTimePicker2->OnExit = [this, storeDate](QObject *) { storeDate(DateTimePicker2, "NDTT"); };
}

void TDaiFrm::buildDetailPage()
{
    QWidget *p = TabSheet2;
    SpeedButton6 = button(p, "SpeedButton6", QStringLiteral("物　件"), 10, 8);
    DBEdit7 = boundEdit(p, "DBEdit7", "NCDF", 95, 8);
    DBEdit8 = boundEdit(p, "DBEdit8", "NNAF", 210, 8, 200);
    DBEdit8->SetImeMode(TImeMode::imHira);
    caption(p, QStringLiteral("得意先"), 420, 8);
    DBEdit9 = boundEdit(p, "DBEdit9", "TNAF", 470, 8, 180);
    SpeedButton7 = button(p, "SpeedButton7", QStringLiteral("読込み"), 660, 8, 70);
    SpeedButton8 = button(p, "SpeedButton8", QStringLiteral("印刷"), 735, 8, 70);
    SpeedButton2 = button(p, "SpeedButton2", QStringLiteral("終了(&Q)"), 810, 8, 70);
    caption(p, QStringLiteral("利益額"), 10, 38);
    DBEdit10 = boundEdit(p, "DBEdit10", "AGK", 90, 38, 130);
    caption(p, QStringLiteral("利益率％"), 230, 38);
    DBEdit11 = boundEdit(p, "DBEdit11", "AGR", 310, 38, 80);
    SpeedButton4 = button(p, "SpeedButton4", QStringLiteral("横並び"), 660, 38, 70);
    SpeedButton5 = button(p, "SpeedButton5", QStringLiteral("縦並び"), 735, 38, 70);
    // Sharing group 1 makes the two buttons exclude each other, and SpeedButton5 starts down
    // because the splitter below starts vertical.
    SpeedButton4->SetGroupIndex(1);
    SpeedButton5->SetGroupIndex(1);
    SpeedButton5->SetDown(true);
    ProgressBar2 = new TProgressBar(p, QStringLiteral("ProgressBar2"));
    ProgressBar2->SetBounds(10, 68, 870, 12);

    Splitter1 = new QSplitter(Qt::Vertical, p);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setGeometry(10, 85, 870, 500);
    Panel9 = new TPanel(Splitter1, QStringLiteral("Panel9"));
    Panel10 = new TPanel(Splitter1, QStringLiteral("Panel10"));
    // Both filters go on once the splitter exists, because eventFilter uses Splitter1 without a
    // null check.
    TabSheet2->installEventFilter(this);
    Splitter1->installEventFilter(this);
    // Fills one pane with a grid above a footer and hands the two footer edits back through the
    // pointer references, which here are the form's members DBEdit15 to DBEdit18.
    const auto fillPanel = [](TPanel *panel, const char *gridName, const char *total, const char *tax,
                              const QString &totalCaption, TDBEdit *&totalEdit, TDBEdit *&taxEdit,
                              const char *totalName, const char *taxName) {
        auto *grid = new TDBGrid(panel, QString::fromLatin1(gridName));
        grid->SetAlign(TAlign::alClient);
        grid->SetEditing(false);
        grid->SetReadOnly(true);
        auto *foot = new TPanel(panel, QString());
        foot->SetHeight(30);
        foot->SetAlign(TAlign::alBottom);
        caption(foot, totalCaption, 5, 3);
        totalEdit = boundEdit(foot, totalName, total, 80, 3, 130);
        caption(foot, QStringLiteral("消費税"), 220, 3);
        taxEdit = boundEdit(foot, taxName, tax, 280, 3, 110);
        totalEdit->SetReadOnly(true);
        taxEdit->SetReadOnly(true);
        lineColumns(grid);
        return grid;
    };
    DBGrid2 = fillPanel(Panel9, "DBGrid2", "UDG", "USZG", QStringLiteral("売上合計"), DBEdit15, DBEdit16,
                        "DBEdit15", "DBEdit16");
    DBGrid3 = fillPanel(Panel10, "DBGrid3", "SDG", "SSZG", QStringLiteral("仕入合計"), DBEdit17, DBEdit18,
                        "DBEdit17", "DBEdit18");
    if (DatDai) {
        DBGrid2->SetDataSource(DatDai->SURI);
        DBGrid3->SetDataSource(DatDai->SSIR);
    }

    SpeedButton2->OnClick = [this](QObject *) { Close(); };
    SpeedButton6->OnClick = [this](QObject *) { PickProject(); };
    SpeedButton7->OnClick = [this](QObject *) { BuildDetail(); };
    SpeedButton8->OnClick = [this](QObject *) { PrintDetail(); };
    SpeedButton4->OnClick = [this](QObject *) { ArrangeGrids(true); };
    SpeedButton5->OnClick = [this](QObject *) { ArrangeGrids(false); };
    DBEdit7->OnExit = [this](QObject *) { ProjectCodeTyped(); };
}

// The one test that decides the condition row, the grids and their settings sections; these agree
// as long as they are set again after a page change.
bool TDaiFrm::onDetailPage() const { return PageControl1->ActivePage() == TabSheet2; }

// Applies page visibility and captions first, then chooses the page, and runs the page-dependent
// steps last, since they read the active page. Without a settings file the captions and the page
// stay as they are.
void TDaiFrm::FormShow()
{
    // Called here for FormSection, which the reads below use, and again once the page is chosen,
    // because the grid sections depend on it.
    SectionInit();
    const ini::IniFile settings(kSettingsFile);
    if (settings.exists()) {
        const QString s = UDaiFrm::FormSection;
        SetHelpContext(settings.ReadInteger(QStringLiteral("HELP"), QStringLiteral("大福帳_HelpContext"), 0));
        TabSheet1->SetTabVisible(settings.ReadBool(s, QStringLiteral("物件別_ﾍﾟｰｼﾞ"), true));
        TabSheet2->SetTabVisible(settings.ReadBool(s, QStringLiteral("物件ごと_ﾍﾟｰｼﾞ"), true));
        SpeedButton12->SetCaption(settings.ReadString(s, QStringLiteral("物件別Button_Caption"), QStringLiteral("物件ｺｰﾄﾞ")));
        SpeedButton6->SetCaption(settings.ReadString(s, QStringLiteral("物件ごとButton_Caption"), QStringLiteral("物 件")));
        TabSheet1->SetCaption(settings.ReadString(s, QStringLiteral("物件別_Caption"), QStringLiteral("物件別大福帳")));
        TabSheet2->SetCaption(settings.ReadString(s, QStringLiteral("物件ごと_Caption"), QStringLiteral("物件ごと大福帳")));
        PageControl1->MoveVisiblePagesToFront();
        // StartPageNo counts the visible pages from 1, so 2 asks for index 1 once the visible
        // pages have been moved to the front.
        const int start = MenFrm ? MenFrm->StartPageNo : 0;
        // A start page that names no visible page leaves the choice to "FirstPage".
        if (start <= 0 || !PageControl1->ActivateVisiblePage(start - 1)) {
            // A name other than the two below leaves the active page unchanged.
            const QString first = settings.ReadString(s, QStringLiteral("FirstPage"), QStringLiteral("物件別"));
            if (first == QStringLiteral("物件別"))
                PageControl1->SetActivePage(TabSheet1);
            else if (first == QStringLiteral("物件ごと"))
                PageControl1->SetActivePage(TabSheet2);
        }
    }
    SectionInit();
    TableInit();
    FrmSet();
    GridSet();
    DispH();
}

void TDaiFrm::SectionInit()
{
    UDaiFrm::FormSection = QStringLiteral("大福帳ﾌｫｰﾑ");
    if (onDetailPage()) {
        UDaiFrm::GridSection = QStringLiteral("物件ごと売上");
        UDaiFrm::GridSection2 = QStringLiteral("物件ごと仕入");
    } else {
        UDaiFrm::GridSection = QStringLiteral("物件別");
        UDaiFrm::GridSection2.clear();
    }
}

void TDaiFrm::TableInit()
{
    const int page = onDetailPage() ? 2 : 1;
    UDaiFrm::HTable = DatDai->TSSL;
    UDaiFrm::HSource = DatDai->SSSL;
    TTable *h = UDaiFrm::HTable;
    TTable *places = DatDai->TNHN;
    QString firstCode, lastCode;
    // With no project to read, both codes stay empty, and so does the range of a row added below.
    if (places->Active() && !places->IsEmpty()) {
        places->First();
        firstCode = places->FieldByName(QStringLiteral("NCD"))->AsString();
        places->Last();
        lastCode = places->FieldByName(QStringLiteral("NCD"))->AsString();
        places->First();
    }
    const auto appendRow = [&](int sln) {
        h->Append();
        h->FieldByName(QStringLiteral("SLN"))->SetAsInteger(sln);
        h->FieldByName(QStringLiteral("NCDF"))->SetAsString(firstCode);
        h->FieldByName(QStringLiteral("NCDT"))->SetAsString(lastCode);
        h->Post();
    };
    // An empty table gets both rows at once; if just the active page's row is missing, the search
    // below adds that one and locates it.
    if (h->IsEmpty()) {
        appendRow(1);
        appendRow(2);
    }
    if (!h->Locate(QStringLiteral("SLN"), page)) {
        appendRow(page);
        h->Locate(QStringLiteral("SLN"), page);
    }
    UDaiFrm::CurGrid = page == 1 ? DBGrid1 : DBGrid2;
    UDaiFrm::CurGrid2 = page == 1 ? nullptr : DBGrid3;
}

void TDaiFrm::FrmSet()
{
    const ini::IniFile settings(kSettingsFile);
    // Custom has to be 1 before the size is touched. Width and Height default to 0, so such a
    // section must give both.
    if (!settings.exists() || settings.ReadInteger(UDaiFrm::FormSection, QStringLiteral("Custom"), 0) != 1)
        return;
    resize(settings.ReadInteger(UDaiFrm::FormSection, QStringLiteral("Width"), 0),
           settings.ReadInteger(UDaiFrm::FormSection, QStringLiteral("Height"), 0));
    setWindowTitle(settings.ReadString(UDaiFrm::FormSection, QStringLiteral("Caption"), QStringLiteral("大福帳")));
}

void TDaiFrm::GridSet()
{
    SectionInit();
    UDaiFrm::CurGrid = onDetailPage() ? DBGrid2 : DBGrid1;
    UDaiFrm::CurGrid2 = onDetailPage() ? DBGrid3 : nullptr;
    GridSet2();
    DispH();
}

void TDaiFrm::GridSet2()
{
    const ini::IniFile settings(kSettingsFile);
    const auto build = [&](TDBGrid *grid, const QString &section) {
        // A grid whose section lacks Custom 1 keeps the columns it already has. The null test
        // drops the second grid on the summary page.
        if (grid && !section.isEmpty() && settings.ReadInteger(section, QStringLiteral("Custom"), 0) == 1)
            masters::buildGridColumns(*grid, settings, section);
    };
    build(UDaiFrm::CurGrid, UDaiFrm::GridSection);
    build(UDaiFrm::CurGrid2, UDaiFrm::GridSection2);
}

// Posts the current condition row and, on the summary page, copies its dates into the pickers,
// which are not bound to the table. A null date leaves its picker on the day it already shows.
void TDaiFrm::DispH()
{
    TTable *h = UDaiFrm::HTable;
    if (!h || !h->Active() || h->IsEmpty())
        return;
    h->Edit();
    post();
    if (onDetailPage())
        return;
    db::TField *from = h->FieldByName(QStringLiteral("NDTF"));
    db::TField *to = h->FieldByName(QStringLiteral("NDTT"));
    if (!from->IsNull())
        DateTimePicker1->SetDate(from->AsDateTime());
    if (!to->IsNull())
        DateTimePicker2->SetDate(to->AsDateTime());
}

// Writes the given fields in one edit and one post, so both ends of a range reach the table
// together. Does nothing when there is no open condition row.
void TDaiFrm::setConditions(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    TTable *h = UDaiFrm::HTable;
    if (!h || !h->Active() || h->IsEmpty())
        return;
    h->Edit();
    for (const auto &[field, value] : values)
        h->FieldByName(QString::fromLatin1(field))->SetValue(value);
    post();
}

void TDaiFrm::post()
{
    TTable *h = UDaiFrm::HTable;
    // Post is called just for a pending edit or insert, which lets handlers end with post()
    // whether or not they changed something.
    if (h && (h->State() == db::dsEdit || h->State() == db::dsInsert))
        h->Post();
}

QString TDaiFrm::MaintenanceSection() const
{
    // On the detail page this names the section of the sales grid, giving [物件ごと売上]; GridSection2
    // is not part of it.
    return QLatin1Char('[') + UDaiFrm::GridSection + QLatin1Char(']');
}

void TDaiFrm::SettingsEdited()
{
    GridSet();
    FrmSet();
}

// Leaves the row in edit state, so the caller has to follow with post().
void TDaiFrm::setProject(const QString &code, const QString &name, const QString &customer)
{
    TTable *h = UDaiFrm::HTable;
    h->Edit();
    h->FieldByName(QStringLiteral("NCDF"))->SetAsString(code);
    h->FieldByName(QStringLiteral("NNAF"))->SetAsString(name);
    h->FieldByName(QStringLiteral("TNAF"))->SetAsString(customer);
}

void TDaiFrm::PickRange()
{
    TTable *places = DatDai->TNHN;
    // The search below goes by code, and PickProject may have left the table ordered by name.
    places->SetIndexFieldNames(QStringLiteral("NCD"));
    // The focused box decides which end is filled: DBEdit1 means the from-code, and anything else
    // the to-code.
    const bool from = ActiveControl() == DBEdit1;
    const QString text = (from ? DBEdit1 : DBEdit2)->Text();
    if (text.isEmpty())
        places->First();
    else
        places->FindNearest({text});
    if (SelDai->ShowModal() == mrOk && !places->IsEmpty()) {
        const QString code = places->FieldByName(QStringLiteral("NCD"))->AsString();
        TTable *h = UDaiFrm::HTable;
        h->Edit();
        h->FieldByName(from ? QStringLiteral("NCDF") : QStringLiteral("NCDT"))->SetAsString(code);
        // Choosing a from-code of 0012 makes the range 0012 to 0012; the to-code can then be
        // changed on its own.
        if (from)
            h->FieldByName(QStringLiteral("NCDT"))->SetAsString(code);
    }
    // Runs after a cancelled dialog as well, so an edit still pending on the condition row is
    // stored.
    post();
}

void TDaiFrm::PickProject()
{
    TTable *places = DatDai->TNHN;
    // With the focus in the code box the list is ordered and searched by code, otherwise by name
    // with the text of DBEdit8.
    const bool byCode = ActiveControl() == DBEdit7;
    places->SetIndexFieldNames(byCode ? QStringLiteral("NCD") : QStringLiteral("NAM"));
    const QString text = (byCode ? DBEdit7 : DBEdit8)->Text();
    if (text.isEmpty())
        places->First();
    else
        places->FindNearest({text});
    if (SelDai->ShowModal() == mrOk && !places->IsEmpty())
        setProject(places->FieldByName(QStringLiteral("NCD"))->AsString(),
                   places->FieldByName(QStringLiteral("NAM"))->AsString(),
                   places->FieldByName(QStringLiteral("KTNA"))->AsString());
    post();
}

// Completes a typed project code with the name and customer found for it. An empty code returns
// early and leaves the row alone.
void TDaiFrm::ProjectCodeTyped()
{
    TTable *h = UDaiFrm::HTable;
    const QString code = DBEdit7->Text();
    if (!h || code.isEmpty())
        return;
    TTable *places = DatDai->TNHN;
    // Two result fields are asked for, so a hit comes back as a list: NAM first, then KTNA.
    // Reading it with value() below gives an empty text for an entry the list lacks.
    const QVariant name = places->Lookup(QStringLiteral("NCD"), {code}, QStringLiteral("NAM;KTNA"));
    if (!name.isValid()) {
        // An unknown code changes nothing: the project shown stays.
        if (h->State() == db::dsEdit)
            h->Cancel();
        return;
    }
    const QVariantList values = name.toList();
    setProject(code, values.value(0).toString(), values.value(1).toString());
    post();
}

void TDaiFrm::ArrangeGrids(bool sideBySide)
{
    sideBySide_ = sideBySide;
    Splitter1->setOrientation(sideBySide ? Qt::Horizontal : Qt::Vertical);
    // The first pane gets half of the window less a fixed margin. A width of 900 gives 435; a
    // height of 640 gives 220.
    paneSize_ = sideBySide ? evenRounded((width() - 30) / 2.0) : evenRounded((height() - 200) / 2.0);
    applyPaneSize();
}

void TDaiFrm::applyPaneSize()
{
    // The second pane takes what the first and the handle leave: a splitter 500 high with a pane
    // of 220 and a handle of 5 leaves 275. The result stops at 0 when the first pane is larger
    // than the splitter.
    const int extent = sideBySide_ ? Splitter1->width() : Splitter1->height();
    Splitter1->setSizes({paneSize_, std::max(0, extent - paneSize_ - Splitter1->handleWidth())});
}

void TDaiFrm::resizeEvent(QResizeEvent *e)
{
    ModuleWindow::resizeEvent(e);
    // Splitter1 is made in buildDetailPage, so a resize coming earlier has no panes to divide.
    if (!Splitter1)
        return;
    // The margins are larger here than in ArrangeGrids: a height of 640 gives 212, as 212.5 goes
    // to the even neighbour, against 220 there.
    paneSize_ = sideBySide_ ? evenRounded((width() - 35) / 2.0) : evenRounded((height() - 215) / 2.0);
    applyPaneSize();
}

// Resizing the page resizes the splitter, and that arrives here in turn as the splitter's own
// resize, where the panes are divided again. Left to itself, QSplitter would share out the new
// space without regard to paneSize_.
bool TDaiFrm::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize) {
        // A page of 890 by 610 gives a splitter of 870 by 515; neither side goes below 100.
        if (watched == TabSheet2) // the splitter fills the page below its buttons
            Splitter1->setGeometry(10, 85, std::max(100, TabSheet2->width() - 20),
                                   std::max(100, TabSheet2->height() - 95));
        else if (watched == Splitter1)
            applyPaneSize();
    }
    return ModuleWindow::eventFilter(watched, e);
}
