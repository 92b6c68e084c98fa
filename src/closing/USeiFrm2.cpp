// The reconciliation window's components: the four pages, the bottom panel and the tables.
#include "closing/USeiFrm2.h"
#include "closing/USeiFrm2Fields.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/UDatAte.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ui/EditVisits.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

// Builds a window for matching receipts against open sales lines: the constructor creates the
// tables and data sources, then the four pages, and last the bottom panel and the window events.
// The range edits of the four pages are bound to one condition record through SSSL, and the date
// pickers pass their values to StoreDate under field names that recur from page to page, so the
// pages share one set of criteria. The grids show their data through sources of their own. The
// lambdas set here hold little logic and mostly pass events on to member methods. Sources and tab
// sheets must exist before a page is built, because the page builders read those member pointers
// at once.
TSeiFrm2 *SeiFrm2 = nullptr;

namespace USeiFrm2 {
QString FormSection = QStringLiteral("入金請求ﾌｫｰﾑ");
QString GridSection = QStringLiteral("");
// Borrowed pointer, not owned. The window's destructor sets it back to null so that it doesn't
// outlive the grids it may point to.
ui::TDBGrid *CurGrid = nullptr;
// All 51 entries start at zero; valid indexes run from 0 to 50.
int GridColNo[51] = {};
} // namespace USeiFrm2

namespace {

// Shared by the fields named in the sei2FormatAmountsOnOpen calls, so a change here alters the
// amounts of five tables at once.
const char *const kSei2AmountFormat = "###,###,###,###";

TSpeedButton *sei2Button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width = 80)
{
    auto *b = new TSpeedButton(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, width, 25);
    return b;
}

TBitBtn *sei2BitButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width = 100)
{
    auto *b = new TBitBtn(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, width, 27);
    return b;
}

// The text starts 4 pixels below the given top, so a caller can pass the same top as for the
// control beside it. With top 33 the label covers 37 to 55, the middle of a 24-high edit covering
// 33 to 57.
TLabel *sei2Caption(QWidget *parent, const QString &text, int left, int top, int width = 70)
{
    auto *l = new TLabel(parent, QString(), text);
    l->SetBounds(left, top + 4, width, 18);
    return l;
}

// Unlike sei2Caption this uses the top as given, so callers add the 4 pixels themselves: Label6 is
// placed at 496 beside a caption asked for at 492. The label stays blank until a total is written
// to it.
TLabel *sei2ValueLabel(QWidget *parent, const char *name, int left, int top)
{
    auto *l = new TLabel(parent, QString::fromLatin1(name), QString());
    l->SetBounds(left, top, 100, 20);
    l->SetAlignment(Qt::AlignRight);
    return l;
}

// The picker is left out of the Tab order. It isn't bound to a data source either: the page that
// creates it must wire its events to StoreDate, or a chosen date never reaches the condition
// record.
TDateTimePicker *sei2Picker(QWidget *parent, const char *name, int left, int top)
{
    auto *p = new TDateTimePicker(parent, QString::fromLatin1(name));
    p->SetBounds(left, top, 120, 24);
    p->SetTabStop(false);
    return p;
}

// Created hidden, to be shown while a page is busy. It lies over the area of the page's grid, and
// Qt stacks later siblings on top, so call this after the grid has been created or the grid would
// cover the message.
TPanel *sei2WaitPanel(QWidget *parent, const char *name)
{
    auto *p = new TPanel(parent, QString::fromLatin1(name));
    p->SetCaption(QStringLiteral("しばらくお待ち下さい...."));
    p->SetBounds(250, 200, 280, 60);
    p->SetVisible(false);
    return p;
}

// A list of more rows than it shows: its scroll bar reaches every row.
TDBGrid *sei2ListGrid(QWidget *parent, const char *name, int left, int top, int width, int height)
{
    auto *g = new TDBGrid(parent, QString::fromLatin1(name));
    g->SetBounds(left, top, width, height);
    g->SetTabStop(false);
    g->SetRecordScrollBar(true);
    return g;
}

// For grids that are only looked at: no cell editing, and a click marks the whole row. DBGrid1
// doesn't go through here, because its NKK column is typed into.
void sei2RowSelect(TDBGrid *g)
{
    g->SetEditing(false);
    g->SetReadOnly(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
}

// Amount fields of a work table or the condition record show with thousands separators.
void sei2FormatAmountsOnOpen(TTable *t, std::initializer_list<const char *> fields)
{
    // The names are copied into a list of strings because the handler runs long after this call,
    // when the array behind the initializer list is gone.
    QStringList names;
    for (const char *f : fields)
        names << QString::fromLatin1(f);
    // A handler already set on the table is kept and run first, so calling this function doesn't
    // cut off earlier work on the same event.
    auto before = t->AfterOpen;
    // The format is set again at each opening, since the field objects may be created anew then. A
    // table that is already open keeps its formats until it is next opened.
    t->AfterOpen = [t, names, before](db::TDataSet *ds) {
        if (before)
            before(ds);
        for (const QString &n : names) {
            // A name the table has no field for is skipped, so a field missing from the file
            // doesn't stop the opening.
            if (db::TField *f = t->FindField(n))
                f->SetDisplayFormat(QString::fromLatin1(kSei2AmountFormat));
        }
    };
}

} // namespace

// The order of the steps matters: tables, sources, formats, tab sheets, page contents, bottom
// panel, then the window's events. Each step uses pointers set by the ones before it.
TSeiFrm2::TSeiFrm2(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("SeiFrm2"), QStringLiteral("SeiFrm2.ini"))
{
    // The latest window created takes over this global pointer; the destructor clears it only if
    // it still points to the window being destroyed.
    SeiFrm2 = this;
    setWindowTitle(QStringLiteral("消込入金/請求書"));
    resize(800, 600);

    // Tables first: the pages bind their controls to them.
    TSSL = data::addTable(this, QStringLiteral("TSSL"), QStringLiteral("Sei2ssl.DB"));
    TNkSk = data::addTable(this, QStringLiteral("TNkSk"), QStringLiteral("Sei2tmp1.DB"));
    TSTK = data::addTable(this, QStringLiteral("TSTK"), QStringLiteral("Sei2Stk.DB"));
    Table1 = data::addTable(this, QStringLiteral("Table1"), QStringLiteral("Sei2tmp2.DB"));
    TSAI = data::addTable(this, QStringLiteral("TSAI"), QStringLiteral("Sei2tmp3.DB"));
    TNich = data::addTable(this, QStringLiteral("TNich"), QStringLiteral("Sei2tmp4.DB"));
    TUDM = data::addTable(this, QStringLiteral("TUDM"), QStringLiteral("q72udmdt.DB"));
    TUDH = data::addTable(this, QStringLiteral("TUDH"), QStringLiteral("q72udhdt.DB"));
    // TTOK and TTOKL are two table objects on the same file, one ordered by the index STCD and the
    // other by the field TCD. Keeping them apart lets code search in one order without moving the
    // record position of the other.
    TTOK = data::addTableByIndex(this, QStringLiteral("TTOK"), QStringLiteral("q71tokdt.DB"), QStringLiteral("STCD"));
    TTOKL = data::addTableByField(this, QStringLiteral("TTOKL"), QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"));
    TJSA = data::addTable(this, QStringLiteral("TJSA"), QStringLiteral("q71jsadt.DB"));
    TKNS = data::addTableByIndex(this, QStringLiteral("TKNS"), QStringLiteral("q70knsdt.DB"), QStringLiteral("COD"));
    TNKN = data::addTable(this, QStringLiteral("TNKN"), QStringLiteral("q72nkndt.DB"));
    // Only tables meant for display get a source. Table1, TUDM, TUDH, TTOK, TJSA and TKNS have
    // none here and are reached by code alone.
    SSSL = data::addSource(this, QStringLiteral("SSSL"), TSSL);
    SNkSk = data::addSource(this, QStringLiteral("SNkSk"), TNkSk);
    SSTK = data::addSource(this, QStringLiteral("SSTK"), TSTK);
    SSAI = data::addSource(this, QStringLiteral("SSAI"), TSAI);
    SNich = data::addSource(this, QStringLiteral("SNich"), TNich);
    STOKL = data::addSource(this, QStringLiteral("STOKL"), TTOKL);
    SNKN = data::addSource(this, QStringLiteral("SNKN"), TNKN);
    // These are the six Sei2*.DB tables; the q70, q71 and q72 files are left out. A further work
    // table has to be added to this list by hand to be treated the same way.
    for (TTable *t : {TSSL, TNkSk, TSTK, Table1, TSAI, TNich})
        keepToWorkstation(t);
    // Names are matched against each table's own fields, so a new amount column shows without
    // separators until it is added to the list for its table.
    sei2FormatAmountsOnOpen(TSSL, {"KING", "NKKG", "NKGG", "SZKG", "ZNKG", "NKG", "NKZ", "TNKG"});
    sei2FormatAmountsOnOpen(TNkSk, {"QTY", "UTK", "KIN", "GKN", "ARK", "SGK", "STK", "TTK", "NKK", "NKG", "ZNK", "ZDK",
                                "SZK"});
    sei2FormatAmountsOnOpen(TSAI, {"KSZ", "MT1", "MT2", "MT3", "MT4", "MT5", "MT6"});
    sei2FormatAmountsOnOpen(TSTK, {"KSZ"});
    sei2FormatAmountsOnOpen(TNich, {"KIN", "NKK", "NKG", "ZNK", "ZDK", "SZK"});
    Query1 = new db::TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    Query1->SetDatabaseName(QStringLiteral("ZEV"));
    BatchMove1 = new db::TBatchMove(this);
    BatchMove1->setObjectName(QStringLiteral("BatchMove1"));

    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetBounds(0, 0, 800, 550);
    Sei2NkSk = new TTabSheet(PageControl1, QStringLiteral("Sei2NkSk"), QStringLiteral("入金・請求"));
    Sei2Saik = new TTabSheet(PageControl1, QStringLiteral("Sei2Saik"), QStringLiteral("債権管理"));
    Sei2Nich = new TTabSheet(PageControl1, QStringLiteral("Sei2Nich"), QStringLiteral("入金一覧"));
    Sei2Nkk = new TTabSheet(PageControl1, QStringLiteral("Sei2Nkk"), QStringLiteral("入金記録"));
    // Each builder reads its sheet pointer as the parent of its controls, so all four sheets are
    // created before the first builder runs.
    buildOpenItemsPage();
    buildAgingPage();
    buildReceiptsPage();
    buildRecordsPage();

    auto *bottom = new TPanel(this, QStringLiteral("Panel1"));
    // The page control ends at 550, and this panel takes the remaining 50 of the window's height
    // of 600. A change to one of the three heights needs the others changed too.
    bottom->SetBounds(0, 550, 800, 50);
    SpeedButton1 = sei2Button(bottom, "SpeedButton1", QStringLiteral("終了(&Q)"), 690, 12, 100);
    SpeedButton18 = sei2Button(bottom, "SpeedButton18", QStringLiteral("伝票修正(&D)"), 580, 12, 100);
    SpeedButton1->OnClick = [this](QObject *) { SpeedButton1Click(); };
    SpeedButton18->OnClick = [this](QObject *) { SpeedButton18Click(); };

    // PageControl1Changing gets the flag by reference and can refuse the change of page;
    // PageControl1Change is the handler for a change that has gone through.
    PageControl1->OnChanging = [this](QObject *, bool &allow) { PageControl1Changing(allow); };
    PageControl1->OnChange = [this](QObject *) { PageControl1Change(); };
    OnShow = [this](QObject *) { FormShow(); };
    // The key is passed by reference, so FormKeyPress can replace it or swallow it.
    OnKeyPress = [this](QObject *, QChar &key) { FormKeyPress(key); };
    // F12 reloads the open items, with or without shift keys, also after the hidden gate.
    auto gate = OnKeyUp;
    // The handler already in place is kept and called first; assigning OnKeyUp without it would
    // drop what it does.
    OnKeyUp = [this, gate](QObject *sender, int &key, TShiftState shift) {
        // The key is saved before the call because the earlier handler receives it by reference
        // and may clear it. The F12 test below uses the saved value and so still works.
        const int released = key;
        if (gate)
            gate(sender, key, shift);
        // Nothing is read until shown_ is set, so a key released too early doesn't start a load.
        // The shift state isn't tested.
        if (released == Qt::Key_F12 && shown_)
            BNkSkRead();
    };
}

TSeiFrm2::~TSeiFrm2()
{
    // If another window has since taken over the global pointer, it must stay set, hence the
    // comparison.
    if (SeiFrm2 == this)
        SeiFrm2 = nullptr;
    USeiFrm2::CurGrid = nullptr;
}

// Builds the page from top to bottom and wires its events at the end, when the controls the
// handlers use exist. What is typed into the edits goes to the condition record behind SSSL, not
// to variables of this window, so the other pages show the same range.
void TSeiFrm2::buildOpenItemsPage()
{
    QWidget *p = Sei2NkSk;
    const auto edit = [&](const char *name, const char *field, int left, int top, int width) {
        auto *e = new TDBEdit(p, QString::fromLatin1(name));
        e->SetBounds(left, top, width, 24);
        e->SetDataSource(SSSL);
        e->SetDataField(QString::fromLatin1(field));
        // Kana input is off by default, as suits codes and amounts; the two name edits are
        // switched to hiragana further down.
        e->SetImeMode(TImeMode::imClose);
        return e;
    };
    SpeedButton2 = sei2Button(p, "SpeedButton2", QStringLiteral("得意先"), 5, 5, 55);
    DBEdit1 = edit("DBEdit1", "TCDF", 62, 5, 80);
    DBEdit2 = edit("DBEdit2", "TNAF", 144, 5, 150);
    SpeedButton3 = sei2Button(p, "SpeedButton3", QStringLiteral("得意先"), 300, 5, 55);
    DBEdit3 = edit("DBEdit3", "TCDT", 357, 5, 80);
    DBEdit4 = edit("DBEdit4", "TNAT", 439, 5, 150);
    for (TDBEdit *e : {DBEdit2, DBEdit4}) {
        e->SetImeMode(TImeMode::imHira);
        e->SetTabStop(false);
    }
    sei2Caption(p, QStringLiteral("期間"), 5, 33, 40);
    DateTimePicker1 = sei2Picker(p, "DateTimePicker1", 45, 33);
    sei2Caption(p, QStringLiteral("～"), 168, 33, 20);
    DateTimePicker2 = sei2Picker(p, "DateTimePicker2", 188, 33);
    sei2Caption(p, QStringLiteral("入金日"), 315, 33, 50);
    DateTimePicker3 = sei2Picker(p, "DateTimePicker3", 365, 33);
    sei2Caption(p, QStringLiteral("請求日"), 495, 33, 50);
    DateTimePicker4 = sei2Picker(p, "DateTimePicker4", 545, 33);
    BitBtn1 = sei2BitButton(p, "BitBtn1", QStringLiteral("読込み(F12)"), 680, 5);

    sei2Caption(p, QStringLiteral("請求開始No."), 5, 61, 80);
    DBEdit5 = edit("DBEdit5", "SNO", 85, 61, 80);
    DBEdit5->SetTabStop(false);
    sei2Caption(p, QStringLiteral("入金額"), 175, 61, 50);
    DBEdit10 = edit("DBEdit10", "NKG", 225, 61, 100);
    sei2Caption(p, QStringLiteral("入金残"), 330, 61, 50);
    DBEdit11 = edit("DBEdit11", "NKZ", 380, 61, 100);
    // The remainder is for display only. Aqua marks it as not typable, as it does for the locked
    // columns of DBGrid1.
    DBEdit11->SetReadOnly(true);
    DBEdit11->SetColor(clAqua);
    DBEdit11->SetTabStop(false);
    sei2Caption(p, QStringLiteral("金種"), 485, 61, 35);
    ComboBox1 = new TComboBox(p, QStringLiteral("ComboBox1"));
    ComboBox1->SetBounds(520, 61, 150, 24);
    ComboBox1->SetTabStop(false);

    SpeedButton4 = sei2Button(p, "SpeedButton4", QStringLiteral("入金確定"), 5, 89, 90);
    SpeedButton5 = sei2Button(p, "SpeedButton5", QStringLiteral("入金取消"), 97, 89, 90);
    // Sharing a group index makes the two buttons exclusive: pressing one releases the other. The
    // page starts with the cancel button down.
    SpeedButton4->SetGroupIndex(1);
    SpeedButton5->SetGroupIndex(1);
    SpeedButton5->SetDown(true);
    CheckBox2 = new TCheckBox(p, QStringLiteral("CheckBox2"), QStringLiteral("ﾃﾞｰﾀ修正"));
    CheckBox2->SetBounds(195, 89, 90, 25);
    CheckBox2->SetFontColor(clRed);
    SpeedButton6 = sei2Button(p, "SpeedButton6", QStringLiteral("請求書印刷"), 560, 89, 100);
    CheckBox1 = new TCheckBox(p, QStringLiteral("CheckBox1"), QStringLiteral("連続印刷"));
    CheckBox1->SetBounds(670, 89, 100, 25);
    CheckBox1->SetChecked(true);

    // The customers by code and balance, the balance whole; the open lines take the rest of the
    // width, so that their dates, names and amounts show whole too.
    DBGrid2 = sei2ListGrid(p, "DBGrid2", 5, 118, 160, 370);
    sei2RowSelect(DBGrid2);
    masters::setDesignColumns(*DBGrid2, {{"STCD", "ｺｰﾄﾞ", 46}, {"KSZ", "残高", 82}});
    // Column numbers start at 0, so this is KSZ, the second column set just above. It must follow
    // setDesignColumns, and a change to the order of the columns would colour another title.
    DBGrid2->Column(1)->SetTitleColor(clGreen);
    DBGrid2->SetDataSource(SSTK);
    DBGrid1 = sei2ListGrid(p, "DBGrid1", 170, 118, 620, 370);
    DBGrid1->SetDataSource(SNkSk);
    // The shipped settings' columns: only the allocation is typed, the rest aqua.
    masters::setDesignColumns(*DBGrid1, {{"DTE", "日付", 72}, {"DNO", "伝票No.", 56}, {"NAM", "品名", 140},
                                         {"KIN", "金額", 76}, {"NKG", "入金済", 76}, {"ZDK", "残高", 76},
                                         {"NKK", "今回入金", 76}, {"SZK", "差引残高", 80}, {"NDT", "入金日", 72},
                                         {"CCL", "締", 20}});
    // Runs over the columns just defined and picks out NKK by field name, so their order can
    // change freely. The others also lose their tab stop, which lets Tab pass over them and go on
    // to the next allocation.
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i) {
        TColumn *c = DBGrid1->Column(i);
        if (c->FieldName() == QStringLiteral("NKK"))
            continue;
        c->SetColor(clAqua);
        c->SetTabStop(false);
        c->SetReadOnly(true);
    }

    sei2Caption(p, QStringLiteral("売上計"), 210, 492, 50);
    Label6 = sei2ValueLabel(p, "Label6", 260, 496);
    sei2Caption(p, QStringLiteral("今回入金"), 365, 492, 55);
    Label7 = sei2ValueLabel(p, "Label7", 420, 496);
    sei2Caption(p, QStringLiteral("入金合計"), 525, 492, 55);
    Label8 = sei2ValueLabel(p, "Label8", 580, 496);
    sei2Caption(p, QStringLiteral("差引残高"), 5, 492, 55);
    Label9 = sei2ValueLabel(p, "Label9", 60, 496);
    Panel6 = sei2WaitPanel(p, "Panel6");

    // Both lookup buttons share one handler, and the button passed in tells it which end of the
    // range to fill. The other pages use the same handler with their own buttons.
    SpeedButton2->OnClick = [this](QObject *) { SpeedButton2Click(SpeedButton2); };
    SpeedButton3->OnClick = [this](QObject *) { SpeedButton2Click(SpeedButton3); };
    // The range widens to the from-code only when it was changed in that visit.
    bindRangeFromExit(DBEdit1, [this] { DBEdit1Exit(); });
    DBEdit3->OnExit = [this](QObject *) { DBEdit3Exit(); };
    DBEdit10->OnExit = [this](QObject *) { DBEdit10Exit(); };
    BitBtn1->OnClick = [this](QObject *) { BNkSkRead(); };
    SpeedButton4->OnClick = [this](QObject *) { SpeedButton4Click(); };
    SpeedButton5->OnClick = [this](QObject *) { SpeedButton5Click(); };
    SpeedButton6->OnClick = [this](QObject *) { SpeedButton6Click(); };
    CheckBox2->OnClick = [this](QObject *) { CheckBox2Click(); };
    DBGrid2->OnCellClick = [this](QObject *, TColumn *) { DBGrid2CellClick(); };
    // This fires on leaving whichever column the cursor is in, not just NKK, so NknCalc also runs
    // when nothing has been typed.
    DBGrid1->OnColExit = [this](QObject *) { NknCalc(); };
    // Leaving the grid from the allocation column (Tab, a click elsewhere) recalculates as
    // leaving the column does: the allocation clamped, the unallocated receipt and the footer.
    DBGrid1->OnExit = [this](QObject *) { NknCalc(); };
    DBGrid1->OnDblClick = [this](QObject *) { DBGrid1DblClick(); };
    DBGrid1->OnDrawColumnCell = [](QObject *, const TDBGridRow &row, TColumn *, TCellStyle &style, bool) {
        // The test looks at the row's CCL value and not at the column being drawn, so each cell of
        // a marked row turns grey, including those with an aqua column colour. Trimming lets a
        // padded value such as "* " count as marked; rows with another value keep their colours.
        if (row.Value(QStringLiteral("CCL")).trimmed() == QStringLiteral("*")) {
            style.color = clGray;
            style.fontColor = clWhite;
        }
    };
    for (auto [pick, field] : {std::pair{DateTimePicker1, "SDTF"}, std::pair{DateTimePicker2, "SDTT"},
                               std::pair{DateTimePicker3, "NKD"}, std::pair{DateTimePicker4, "SKD"}}) {
        // The picker and field name are copied to plain locals because capturing structured
        // bindings in a lambda isn't allowed before C++20. The field pointer stays valid
        // afterwards, since it refers to a string literal.
        TDateTimePicker *pk = pick;
        const char *f = field;
        // Two events are needed: closing the calendar stores a picked date at once, while leaving
        // the control catches a date typed in by hand.
        pk->OnCloseUp = [this, pk, f](QObject *) { StoreDate(f, pk); };
        pk->OnExit = [this, pk, f](QObject *) { StoreDate(f, pk); };
    }
}

// Builds the ageing page on the same SSSL record as the first page, using the same four customer
// range fields. Its exit and lookup events go to the handlers the first page uses, so a change to
// one of those affects both pages.
void TSeiFrm2::buildAgingPage()
{
    QWidget *p = Sei2Saik;
    const auto edit = [&](const char *name, const char *field, int left, int width) {
        auto *e = new TDBEdit(p, QString::fromLatin1(name));
        e->SetBounds(left, 5, width, 24);
        e->SetDataSource(SSSL);
        e->SetDataField(QString::fromLatin1(field));
        // The input mode follows from the field name: TNAF and TNAT start with TNA and get
        // hiragana, while TCDF and TCDT get kana input turned off.
        e->SetImeMode(QByteArray(field).startsWith("TNA") ? TImeMode::imHira : TImeMode::imClose);
        return e;
    };
    SpeedButton7 = sei2Button(p, "SpeedButton7", QStringLiteral("得意先"), 5, 5, 55);
    DBEdit6 = edit("DBEdit6", "TCDF", 62, 80);
    DBEdit7 = edit("DBEdit7", "TNAF", 144, 150);
    SpeedButton8 = sei2Button(p, "SpeedButton8", QStringLiteral("得意先"), 300, 5, 55);
    DBEdit8 = edit("DBEdit8", "TCDT", 357, 80);
    DBEdit9 = edit("DBEdit9", "TNAT", 439, 150);
    sei2Caption(p, QStringLiteral("現在"), 5, 33, 40);
    DateTimePicker5 = sei2Picker(p, "DateTimePicker5", 45, 33);
    BitBtn2 = sei2BitButton(p, "BitBtn2", QStringLiteral("読込み"), 680, 5);
    SpeedButton9 = sei2Button(p, "SpeedButton9", QStringLiteral("債権一覧印刷"), 680, 35, 100);
    DBGrid3 = sei2ListGrid(p, "DBGrid3", 5, 65, 785, 400);
    sei2RowSelect(DBGrid3);
    DBGrid3->SetDataSource(SSAI);
    masters::setDesignColumns(*DBGrid3, {{"STCD", "ｺｰﾄﾞ", 70}, {"TNA", "得意先", 160}, {"KSZ", "債権合計", 84},
                                         {"MT1", "1ヶ月以内計", 76}, {"MT2", "2～3ヶ月計", 76},
                                         {"MT3", "4～6ヶ月計", 76}, {"MT4", "7～9ヶ月計", 76},
                                         {"MT5", "10～12ヶ月計", 80}, {"MT6", "1年以上", 76}});
    // The three arrays run in parallel, and the last holds the addresses of the member pointers so
    // that the loop can fill them. For i = 2 it creates Label23 under the caption 2～3ヶ月計 at left
    // 225. An entry added to one array must be added to the others, and the loop's 7 raised.
    const char *names[] = {"Label21", "Label22", "Label23", "Label24", "Label25", "Label26", "Label27"};
    const char *captions[] = {"債権合計", "1ヶ月以内計", "2～3ヶ月計", "4～6ヶ月計", "7～9ヶ月計", "10～12ヶ月計", "1年以上"};
    TLabel **labels[] = {&Label21, &Label22, &Label23, &Label24, &Label25, &Label26, &Label27};
    // Each value stands under its caption, both at the right of the same box.
    for (int i = 0; i < 7; ++i) {
        // The captions aren't ASCII and must be read as UTF-8, unlike the control names. Boxes 100
        // wide at steps of 110 put the last one at 665 to 765, inside the grid's width.
        sei2Caption(p, QString::fromUtf8(captions[i]), 5 + i * 110, 470, 100)->SetAlignment(Qt::AlignRight);
        *labels[i] = sei2ValueLabel(p, names[i], 5 + i * 110, 492);
    }
    Panel11 = sei2WaitPanel(p, "Panel11");

    SpeedButton7->OnClick = [this](QObject *) { SpeedButton2Click(SpeedButton7); };
    SpeedButton8->OnClick = [this](QObject *) { SpeedButton2Click(SpeedButton8); };
    bindRangeFromExit(DBEdit6, [this] { DBEdit1Exit(); });
    DBEdit8->OnExit = [this](QObject *) { DBEdit3Exit(); };
    // SKD is also the field stored by DateTimePicker4 on the first page, so the date set here and
    // the billing date there are one value.
    DateTimePicker5->OnCloseUp = [this](QObject *) { StoreDate("SKD", DateTimePicker5); };
    DateTimePicker5->OnExit = [this](QObject *) { StoreDate("SKD", DateTimePicker5); };
    BitBtn2->OnClick = [this](QObject *) { BitBtn2Click(); };
    SpeedButton9->OnClick = [this](QObject *) { SpeedButton9Click(); };
}

namespace {

// The billing-code and staff ranges of pages 3 and 4: eight edits, four lookup buttons.
struct Sei2RangeControls {
    // Plain pointers handed back to the caller, which copies them into its members; the struct
    // doesn't own the controls.
    TSpeedButton *customerFrom, *customerTo, *staffFrom, *staffTo;
    // In the order code from, name from, code to, name to, first for customers (0 to 3) and then
    // for staff (4 to 7). Callers rely on these positions.
    TDBEdit *edits[8];
    TDateTimePicker *from, *to;
};

// The edits are named by counting up from firstEdit, so 12 gives DBEdit12 to DBEdit19. Customer
// buttons count up from firstButton, but the staff button names are passed in whole because they
// don't always follow on: one page has 15 and 16, then 19 and 20.
Sei2RangeControls sei2BuildRanges(QWidget *p, db::TDataSource *conditions, int firstEdit, int firstButton,
                          const char *staffFrom, const char *staffTo, const char *pickFrom, const char *pickTo)
{
    Sei2RangeControls r{};
    // The three arrays share the index i. For i = 5 the edit is bound to JTNF and placed at left
    // 144, width 150, and on the second row at top 33, because i isn't below 4.
    const char *fields[] = {"TCDF", "TNAF", "TCDT", "TNAT", "JTCF", "JTNF", "JTCT", "JTNT"};
    const int lefts[] = {62, 144, 357, 439, 62, 144, 357, 439};
    const int widths[] = {80, 150, 80, 150, 80, 150, 80, 150};
    for (int i = 0; i < 8; ++i) {
        auto *e = new TDBEdit(p, QStringLiteral("DBEdit%1").arg(firstEdit + i));
        e->SetBounds(lefts[i], i < 4 ? 5 : 33, widths[i], 24);
        e->SetDataSource(conditions);
        e->SetDataField(QString::fromLatin1(fields[i]));
        // Odd positions are the names and get hiragana input; even positions are the codes.
        e->SetImeMode(i % 2 ? TImeMode::imHira : TImeMode::imClose);
        r.edits[i] = e;
    }
    // The temporary byte array lives until the end of this statement, and sei2Button turns the
    // name into a QString before it returns, so the pointer is used only while it is valid.
    r.customerFrom = sei2Button(p, QStringLiteral("SpeedButton%1").arg(firstButton).toLatin1().constData(),
                            QStringLiteral("得意先"), 5, 5, 55);
    r.customerTo = sei2Button(p, QStringLiteral("SpeedButton%1").arg(firstButton + 1).toLatin1().constData(),
                          QStringLiteral("得意先"), 300, 5, 55);
    r.staffFrom = sei2Button(p, staffFrom, QStringLiteral("支店"), 5, 33, 55);
    r.staffTo = sei2Button(p, staffTo, QStringLiteral("支店"), 300, 33, 55);
    sei2Caption(p, QStringLiteral("入金期間"), 5, 61, 60);
    r.from = sei2Picker(p, pickFrom, 65, 61);
    sei2Caption(p, QStringLiteral("～"), 190, 61, 20);
    r.to = sei2Picker(p, pickTo, 210, 61);
    return r;
}

} // namespace

// Takes the shared range block, copies its pointers into this page's members, then adds the grid,
// totals and events. The block itself sets no events, so a range control that isn't wired here
// does nothing beyond its data binding.
void TSeiFrm2::buildReceiptsPage()
{
    QWidget *p = Sei2Nich;
    Sei2RangeControls r = sei2BuildRanges(p, SSSL, 12, 10, "SpeedButton12", "SpeedButton13", "DateTimePicker6",
                                  "DateTimePicker7");
    // The index decides the meaning: even numbers are codes, odd ones names. The exit handlers set
    // further down depend on DBEdit12 and DBEdit14 being the customer codes and DBEdit16 and
    // DBEdit18 the staff codes.
    DBEdit12 = r.edits[0], DBEdit13 = r.edits[1], DBEdit14 = r.edits[2], DBEdit15 = r.edits[3];
    DBEdit16 = r.edits[4], DBEdit17 = r.edits[5], DBEdit18 = r.edits[6], DBEdit19 = r.edits[7];
    SpeedButton10 = r.customerFrom, SpeedButton11 = r.customerTo, SpeedButton12 = r.staffFrom,
    SpeedButton13 = r.staffTo;
    DateTimePicker6 = r.from, DateTimePicker7 = r.to;
    BitBtn3 = sei2BitButton(p, "BitBtn3", QStringLiteral("読込み"), 680, 5);
    SpeedButton14 = sei2Button(p, "SpeedButton14", QStringLiteral("入金一覧印刷"), 680, 35, 100);
    DBGrid4 = sei2ListGrid(p, "DBGrid4", 5, 92, 785, 380);
    sei2RowSelect(DBGrid4);
    DBGrid4->SetDataSource(SNich);
    masters::setDesignColumns(*DBGrid4, {{"NDT", "入金日", 72}, {"JTN", "担当", 70}, {"STCD", "ｺｰﾄﾞ", 90},
                                         {"TNA", "得意先", 200}, {"DNO", "伝票No.", 56}, {"NAM", "品名", 120},
                                         {"ZNK", "入金", 76}, {"NKG", "入金合計", 76}});
    sei2Caption(p, QStringLiteral("入金計"), 400, 480, 50);
    Label37 = sei2ValueLabel(p, "Label37", 450, 484);
    sei2Caption(p, QStringLiteral("入金合計"), 560, 480, 55);
    Label39 = sei2ValueLabel(p, "Label39", 615, 484);
    Panel17 = sei2WaitPanel(p, "Panel17");

    // The button is captured by value, so each handler keeps its own one and passes it on, instead
    // of sharing a loop variable.
    for (TSpeedButton *b : {SpeedButton10, SpeedButton11})
        b->OnClick = [this, b](QObject *) { SpeedButton2Click(b); };
    for (TSpeedButton *b : {SpeedButton12, SpeedButton13})
        b->OnClick = [this, b](QObject *) { SpeedButton12Click(b); };
    bindRangeFromExit(DBEdit12, [this] { DBEdit1Exit(); });
    DBEdit14->OnExit = [this](QObject *) { DBEdit3Exit(); };
    // The staff codes use plain exit events, so these handlers run each time the edit is left,
    // whereas the customer from-code goes through bindRangeFromExit.
    DBEdit16->OnExit = [this](QObject *) { DBEdit16Exit(); };
    DBEdit18->OnExit = [this](QObject *) { DBEdit18Exit(); };
    // SDTF and SDTT are also the period fields of the first and fourth pages, so a period set here
    // applies there as well.
    DateTimePicker6->OnCloseUp = [this](QObject *) { StoreDate("SDTF", DateTimePicker6); };
    DateTimePicker6->OnExit = [this](QObject *) { StoreDate("SDTF", DateTimePicker6); };
    DateTimePicker7->OnCloseUp = [this](QObject *) { StoreDate("SDTT", DateTimePicker7); };
    DateTimePicker7->OnExit = [this](QObject *) { StoreDate("SDTT", DateTimePicker7); };
    BitBtn3->OnClick = [this](QObject *) { BitBtn3Click(); };
    SpeedButton14->OnClick = [this](QObject *) { SpeedButton14Click(); };
}

// Differs from the receipts page in its data: the grid is bound through SNKN to the q72nkndt table
// itself, not to a Sei2 work table. Making the grid read-only therefore matters here, as an edit
// in it would go to the stored records.
void TSeiFrm2::buildRecordsPage()
{
    QWidget *p = Sei2Nkk;
    Sei2RangeControls r = sei2BuildRanges(p, SSSL, 20, 15, "SpeedButton19", "SpeedButton20", "DateTimePicker8",
                                  "DateTimePicker9");
    // Same positions as on the receipts page, with the numbers starting at 20: edits[4] is
    // DBEdit24, the staff from-code, and edits[6] is DBEdit26, the staff to-code.
    DBEdit20 = r.edits[0], DBEdit21 = r.edits[1], DBEdit22 = r.edits[2], DBEdit23 = r.edits[3];
    DBEdit24 = r.edits[4], DBEdit25 = r.edits[5], DBEdit26 = r.edits[6], DBEdit27 = r.edits[7];
    SpeedButton15 = r.customerFrom, SpeedButton16 = r.customerTo, SpeedButton19 = r.staffFrom,
    SpeedButton20 = r.staffTo;
    DateTimePicker8 = r.from, DateTimePicker9 = r.to;
    BitBtn4 = sei2BitButton(p, "BitBtn4", QStringLiteral("範囲設定"), 680, 5);
    SpeedButton17 = sei2Button(p, "SpeedButton17", QStringLiteral("入金記録印刷"), 680, 35, 100);
    DBGrid5 = sei2ListGrid(p, "DBGrid5", 5, 92, 785, 380);
    sei2RowSelect(DBGrid5);
    DBGrid5->SetDataSource(SNKN);
    masters::setDesignColumns(*DBGrid5, {{"NNO", "No.", 57}, {"STCD", "得意先ｺｰﾄﾞ", 101}, {"SNA", "得意先", 146},
                                         {"DTE", "入金日", 78}, {"NKK", "金額", 64}, {"BK2", "金種", 62},
                                         {"BK3", "ｺｰﾄﾞ", 39}, {"BK4", "支店名", 166}});
    sei2Caption(p, QStringLiteral("入金合計"), 560, 480, 55);
    Label47 = sei2ValueLabel(p, "Label47", 615, 484);

    for (TSpeedButton *b : {SpeedButton15, SpeedButton16})
        b->OnClick = [this, b](QObject *) { SpeedButton2Click(b); };
    for (TSpeedButton *b : {SpeedButton19, SpeedButton20})
        b->OnClick = [this, b](QObject *) { SpeedButton12Click(b); };
    // The handlers bear the names of the first page's and the receipts page's edits but serve
    // these controls too. They must not assume that the edit in their name is the one being left.
    bindRangeFromExit(DBEdit20, [this] { DBEdit1Exit(); });
    DBEdit22->OnExit = [this](QObject *) { DBEdit3Exit(); };
    DBEdit24->OnExit = [this](QObject *) { DBEdit16Exit(); };
    DBEdit26->OnExit = [this](QObject *) { DBEdit18Exit(); };
    DateTimePicker8->OnCloseUp = [this](QObject *) { StoreDate("SDTF", DateTimePicker8); };
    DateTimePicker8->OnExit = [this](QObject *) { StoreDate("SDTF", DateTimePicker8); };
    DateTimePicker9->OnCloseUp = [this](QObject *) { StoreDate("SDTT", DateTimePicker9); };
    DateTimePicker9->OnExit = [this](QObject *) { StoreDate("SDTT", DateTimePicker9); };
    BitBtn4->OnClick = [this](QObject *) { BitBtn4Click(); };
    SpeedButton17->OnClick = [this](QObject *) { SpeedButton17Click(); };
}
