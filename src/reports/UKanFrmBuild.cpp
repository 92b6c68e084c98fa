// The controls of the management window: the frame (ten pages, their grids, record numbers and
// period pickers, the bottom bar, the footers) and the condition panels of the order, sales and
// purchase lists and the stock page.
#include "reports/UKanFrm.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/UDatKan.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UQuery.h"
#include "platform/ui/EditVisits.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "reports/ClassTotals.h"
#include "reports/TrendChart.h"

using namespace zev;
using namespace zev::ui;

namespace {

// Turns an ASCII identifier into a QString. Latin-1 maps each byte to one character, so Japanese
// captions must not go through here: they use QStringLiteral, or QString::fromUtf8 where they sit
// in a plain char table.
QString n(const char *name) { return QString::fromLatin1(name); }

// The source that the condition controls of these pages bind to. It is read when a control is
// built: while DatKan is null the control is created without a source, and nothing in these
// builders binds it later. Since the pages share this one source, their controls follow whichever
// condition record is current.
db::TDataSource *conditions() { return DatKan ? DatKan->SJSL : nullptr; }

// Creates a button of the fixed height 24 and leaves its click handler, group and pressed state to
// the caller. A button that gets no OnClick in its page builder therefore does nothing when
// pressed.
TSpeedButton *speedButton(QWidget *parent, const char *name, const QString &caption, int left, int top, int width = 80)
{
    auto *b = new TSpeedButton(parent, n(name), caption);
    b->SetBounds(left, top, width, 24);
    return b;
}

// An edit bound to one column of the condition record, so what is typed goes to the record and not
// to a member of the form. The same column may serve different purposes on different pages: HCDF
// holds a product code on the sales page and a class code on the production page.
TDBEdit *conditionEdit(QWidget *parent, const char *name, const char *field, int left, int top, int width = 84)
{
    auto *e = new TDBEdit(parent, n(name));
    e->SetBounds(left, top, width, 22);
    e->SetDataField(n(field));
    e->SetDataSource(conditions());
    return e;
}

// A check box bound to a condition column. The caption may be empty: such a box is 20 wide and
// stands directly left of a lookup button, whose caption then names the condition.
TDBCheckBox *conditionCheck(QWidget *parent, const char *name, const QString &caption, const char *field, int left, int top,
                            int width = 90)
{
    auto *c = new TDBCheckBox(parent, n(name), caption);
    c->SetBounds(left, top, width, 22);
    c->SetDataField(n(field));
    c->SetDataSource(conditions());
    return c;
}

// A radio group whose stored value is the position of the item, counted from 0. The third item of
// the sales kinds is thus saved as "2". Items may be reworded freely, but inserting or reordering
// them changes the meaning of records already saved and of code that compares the number.
TDBRadioGroup *conditionRadio(QWidget *parent, const char *name, const QString &caption, const char *field,
                              const QStringList &items, int left, int top, int width, int height)
{
    auto *g = new TDBRadioGroup(parent, n(name), caption);
    g->SetBounds(left, top, width, height);
    g->SetItems(items);
    QStringList values;
    // One value per item, in the same order: six items give "0" to "5". The two lists must stay
    // equally long, because the group pairs them by position.
    for (int i = 0; i < items.size(); ++i)
        values << QString::number(i);
    g->SetValues(values);
    g->SetDataField(n(field));
    g->SetDataSource(conditions());
    return g;
}

// The label is dropped 3 pixels so that its text lines up with an edit placed at the same top. The
// width of 16 suits a single "～"; callers with longer text widen the label themselves afterwards.
TLabel *label(QWidget *parent, const char *name, const QString &caption, int left, int top)
{
    auto *l = new TLabel(parent, n(name), caption);
    l->SetBounds(left, top + 3, 16, 18);
    return l;
}

// A code range: its lookup button, the two edits and the "～" between them.
struct Range {
    // Plain pointers that carry the four new controls from codeRange to the form's members. The
    // struct owns nothing and can be discarded once into has been called.
    TSpeedButton *button;
    TDBEdit *from, *to;
    TLabel *tilde;
    // Hands the controls to the form's members.
    void into(TSpeedButton *&b, TDBEdit *&f, TDBEdit *&t, TLabel *&l) const
    {
        // The two edits have the same type, so swapping them in a call still compiles. The order
        // to keep is button, from, to, label.
        b = button;
        f = from;
        t = to;
        l = tilde;
    }
};
// Lays out one range on a single row and binds both edits. With left 4 and the default widths the
// button covers 4 to 94, the from edit starts at 99, the "～" at 188 and the to edit at 206, ending
// at 290. The narrow form on the order page (left 578, edits 52, button 80) ends at 790. Check
// these ends against the neighbouring controls before changing a width.
Range codeRange(QWidget *p, const char *button, const QString &caption, const char *fromName, const char *fromField,
                const char *toName, const char *toField, const char *labelName, int left, int top, int width = 84,
                int buttonWidth = 90)
{
    Range r;
    r.button = speedButton(p, button, caption, left, top, buttonWidth);
    r.from = conditionEdit(p, fromName, fromField, left + buttonWidth + 5, top, width);
    r.tilde = label(p, labelName, QStringLiteral("～"), left + buttonWidth + 10 + width, top);
    r.to = conditionEdit(p, toName, toField, left + buttonWidth + 28 + width, top, width);
    return r;
}

// Adds a list table and, when a pointer is passed, the data source that a grid needs to show it.
// The pointer and sourceName belong together: passing the pointer alone would leave the source
// without a name.
db::TTable *workTable(QObject *owner, const char *name, const char *file, db::TDataSource **source = nullptr,
                      const char *sourceName = nullptr)
{
    db::TTable *t = data::addTable(owner, n(name), n(file));
    // The number formats hang on the open event because showAmounts looks up field objects, which
    // it can find once the table is open.
    t->AfterOpen = UKanFrm::showAmounts;
    if (source)
        *source = data::addSource(owner, n(sourceName), t);
    return t;
}

// The grids show computed lists, so both editing and writing are switched off here. A grid created
// without this helper would need the same two calls.
TDBGrid *listGrid(QWidget *parent, const QString &name)
{
    auto *g = new TDBGrid(parent, name);
    g->SetEditing(false);
    g->SetReadOnly(true);
    return g;
}

} // namespace

// The amounts of the lists and the footer totals: thousands separators, decimals only where
// there are some (a unit price of 12.5).
static const char kReportAmountFormat[] = "###,###,###,##0.##";

// Gives number fields their display format by name, so one routine serves the differently shaped
// work tables and the footer. A new amount column in a work table appears without separators until
// its name is added to this list.
void UKanFrm::showAmounts(db::TDataSet *d)
{
    // The list is built on the first call and kept: 16 fixed names, 12 monthly ones and 20
    // numbered ones, 48 in total.
    static const QStringList amounts = [] {
        QStringList names = {QStringLiteral("KIN"), QStringLiteral("KN2"), QStringLiteral("SKN"), QStringLiteral("ZKN"),
                             QStringLiteral("UTK"), QStringLiteral("STK"), QStringLiteral("TTK"), QStringLiteral("GKN"),
                             QStringLiteral("SHZ"), QStringLiteral("ARK"), QStringLiteral("SKIN"), QStringLiteral("MHG"),
                             QStringLiteral("UAG"), QStringLiteral("HPN"), QStringLiteral("JUG"), QStringLiteral("JSK")};
        for (int n = 1; n <= 12; ++n)
            names << QStringLiteral("MKN%1").arg(n);
        // GF1 to GF10 are the columns that buildFooter binds to the footer edits, so the totals
        // take the same format as the lists.
        for (int n = 1; n <= 10; ++n)
            names << QStringLiteral("BUN%1").arg(n) << QStringLiteral("GF%1").arg(n);
        return names;
    }();
    // Names the table lacks are skipped, which lets any data set be passed. Text columns are left
    // alone, and so is a field that already has a format, so a format set earlier wins and a
    // repeated call changes nothing. An amount of 1234.5 shows as 1,234.5 and 1200 as 1,200.
    for (const QString &name : amounts)
        if (db::TField *f = d->FindField(name); f && f->DataType() != db::TFieldType::ftString && f->DisplayFormat().isEmpty())
            f->SetDisplayFormat(QString::fromLatin1(kReportAmountFormat));
}

// Has to run before the page builders. They place their controls on the sheets made here, pick
// their grids out of DBGrids, move or wire some of the pickers, and attach handlers to buttons 33,
// 34, 47, 49 and 58, all of which would still be null otherwise.
void TKanFrm::buildFrame()
{
    TJMeisai = workTable(this, "TJMeisai", "q73tmp04.DB", &SJMeisai, "SJMeisai");
    TJGoukei = workTable(this, "TJGoukei", "q73tmp05.DB", &SJGoukei, "SJGoukei");
    TUIchiran = workTable(this, "TUIchiran", "q73tmp06.DB", &SUIchiran, "SUIchiran");
    // Table1, like Table2 below, is created without a data source, so no grid can be bound to it
    // through a member of this form.
    Table1 = workTable(this, "Table1", "q73tmp07.DB");
    TSIchiran = workTable(this, "TSIchiran", "q73tmp08.DB", &SSIchiran, "SSIchiran");
    TNyusyk = workTable(this, "TNyusyk", "q73tmp09.DB", &SNyusyk, "SNyusyk");
    TBunsyu = workTable(this, "TBunsyu", "q73tmp10.DB", &SBunsyu, "SBunsyu");
    TGetsui = workTable(this, "TGetsui", "q73tmp11.DB", &SGetsui, "SGetsui");
    TSeisan = workTable(this, "TSeisan", "q73tmp12.DB", &SSeisan, "SSeisan");
    Table2 = workTable(this, "Table2", "q73tmp18.DB");
    TTanjsk = workTable(this, "TTanjsk", "q73tmp19.DB", &STanJsk, "STanJsk");
    // This table is not one of the q73tmp work tables and is added by its field NCD. It does not
    // pass through workTable, so showAmounts is not attached to it.
    TNHN2 = data::addTableByField(this, n("TNHN2"), n("q71nhndt.DB"), n("NCD"));
    SNHN2 = data::addSource(this, n("SNHN2"), TNHN2);
    // The queries share the database name "ZEV" and get their object names by hand, as they are
    // not created through the data helpers used for the tables. Their SQL text is not set here.
    const auto query = [this](const char *name) {
        auto *q = new db::TQuery(this);
        q->setObjectName(n(name));
        q->SetDatabaseName(QStringLiteral("ZEV"));
        return q;
    };
    Query1 = query("Query1");
    Query2 = query("Query2");
    Query3 = query("Query3");
    QZaiko = query("QZaiko");
    // The stock query shows item master columns, so it takes the item master's money format in
    // place of showAmounts.
    QZaiko->AfterOpen = data::showItemMasterMoney;
    SZaiko = new db::TDataSource(this);
    SZaiko->setObjectName(n("SZaiko"));
    SZaiko->SetDataSet(QZaiko);
    BatchMove1 = new db::TBatchMove(this);
    BatchMove1->setObjectName(n("BatchMove1"));

    // The bar keeps 36 pixels at the bottom and the page control, aligned to the client area,
    // takes the rest. The buttons on it have fixed positions and do not move when the window is
    // widened.
    Panel1 = new TPanel(this, n("Panel1"));
    Panel1->SetHeight(36);
    Panel1->SetAlign(TAlign::alBottom);
    SpeedButton56 = speedButton(Panel1, "SpeedButton56", QStringLiteral("伝票修正(&D)"), 8, 6, 110);
    SpeedButton43 = speedButton(Panel1, "SpeedButton43", QStringLiteral("合計再計算"), 124, 6, 100);
    SpeedButton1 = speedButton(Panel1, "SpeedButton1", QStringLiteral("終了(&Q)"), 690, 6, 100);
    SpeedButton1->OnClick = [this](QObject *) { SpeedButton1Click(); };
    SpeedButton56->OnClick = [this](QObject *) { SpeedButton56Click(); };
    SpeedButton43->OnClick = [this](QObject *) { SpeedButton43Click(); };

    PageControl1 = new TPageControl(this, n("PageControl1"));
    PageControl1->SetAlign(TAlign::alClient);
    // Row 0 is a blank filler so that the row number equals the page number from 1 to 10. The
    // order of the rows is therefore the page numbering used by PageSheets and by the index of
    // DBTexts; moving a row renumbers the pages.
    static const char *const sheets[11][2] = {{"", ""},
                                              {"KanJty", "受注一覧"},
                                              {"KanUri", "売上一覧"},
                                              {"KanSir", "仕入一覧"},
                                              {"KanZak", "在庫一覧"},
                                              {"KanNsk", "入 出 庫"},
                                              {"KanBun", "売上分類別集計"},
                                              {"KanUgs", "売上月次推移表"},
                                              {"KanSsn", "生産一覧"},
                                              {"KanSbu", "仕入分類別集計"},
                                              {"KanTan", "担当者別実績"}};
    for (int i = 1; i <= 10; ++i) {
        auto *sheet = new TTabSheet(PageControl1, n(sheets[i][0]), QString::fromUtf8(sheets[i][1]));
        PageSheets[size_t(i)] = sheet;
        // Shows SLN of the current condition record. The ten texts read the same source, so they
        // change together when the record changes, whichever page is in front.
        auto *record = new TDBText(sheet, QStringLiteral("DBText%1").arg(i));
        record->SetBounds(760, 454, 24, 18); // below the grid, clear of the conditions
        record->SetDataField(n("SLN"));
        record->SetDataSource(conditions());
        DBTexts[size_t(i)] = record;
    }
    // Second names for the sheets just created. They must be filled before the code below, which
    // uses them as parents for panels, footers and buttons.
    KanJty = PageSheets[1];
    KanUri = PageSheets[2];
    KanSir = PageSheets[3];
    KanZak = PageSheets[4];
    KanNsk = PageSheets[5];
    KanBun = PageSheets[6];
    KanUgs = PageSheets[7];
    KanSsn = PageSheets[8];
    KanSbu = PageSheets[9];
    KanTan = PageSheets[10];
    // Starts on the sales list, page 2. Without this call the first page shown would be left to
    // the page control.
    PageControl1->SetActivePage(KanUri);

    // The grids: one per page; page 1 also has the strip of its summary.
    static const int gridPage[12] = {0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // Spreads the grids by the gridPage table. Page 1 has two grids, so from number 3 on the grid
    // number is one ahead of the page number: DBGrid5 belongs to page 4 and DBGrid11 to page 10.
    // Number 2 is left out because its parent, Panel10, does not exist yet; its slot in DBGrids is
    // filled below.
    for (int g = 1; g <= 11; ++g) {
        if (g == 2)
            continue;
        auto *grid = listGrid(PageSheets[size_t(gridPage[g])], QStringLiteral("DBGrid%1").arg(g));
        // The grid covers 150 to 450 from the top, which leaves the area above it for the
        // condition controls. The record number at 454 begins just below it.
        grid->SetBounds(4, 150, 784, 300);
        DBGrids[size_t(g)] = grid;
    }
    // Grids 1, 3 and 4 get their named members here, and number 2 right after its panel is made.
    // The others are assigned by their page builders, so DBGrid5 to DBGrid11 stay null until those
    // have run.
    DBGrid1 = DBGrids[1];
    DBGrid3 = DBGrids[3];
    DBGrid4 = DBGrids[4];
    // The summary strip fills the gap between the order page's conditions and its main grid: it
    // runs from 108 to 146, and the grid starts at 150.
    Panel10 = new TPanel(KanJty, n("Panel10"));
    Panel10->SetBounds(4, 108, 784, 38);
    DBGrid2 = listGrid(Panel10, QStringLiteral("DBGrid2"));
    DBGrid2->SetAlign(TAlign::alClient);
    DBGrids[2] = DBGrid2;

    // The period pickers of every page (pairs by page: 1/2, 7/8, 9/10, 11/12, 13/14, 15/16,
    // 19/20, 21/22, 23/24; 3 to 6 the due and completion dates, 17/18 the comparison period).
    static const int pickerPage[25] = {0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 5, 5, 6, 6, 7, 7, 7, 7, 8, 8, 9, 9, 10, 10};
    for (int i = 1; i <= 24; ++i) {
        auto *picker = new TDateTimePicker(PageSheets[size_t(pickerPage[i])], QStringLiteral("DateTimePicker%1").arg(i));
        // Odd numbers go left and even ones right; the row repeats in blocks of six. Picker 4
        // gives 3 % 6 / 2 = 1, so it lands on the second row at 34. Picker 9 gives 8 % 6 / 2 = 1
        // as well, which would put it on the row of the purchase page's first code range, hence
        // the correction below. Pickers 15 to 18 get other positions in buildTrendPage.
        picker->SetBounds(i % 2 ? 60 : 190, 8 + 26 * ((i - 1) % 6 / 2), 110, 22);
        Pickers[size_t(i)] = picker;
    }
    // The purchase page's period on the top row, as the sales page's: its code ranges start below.
    Pickers[9]->SetTop(8);
    Pickers[10]->SetTop(8);
    // The handler is attached to both events so that a date picked from the calendar takes effect
    // when it closes, without waiting for the focus to move. One change can therefore run the
    // handler twice, and it must give the same result the second time.
    const auto onLeave = [](TDateTimePicker *p, std::function<void()> f) {
        p->OnExit = [f](QObject *) { f(); };
        p->OnCloseUp = [f](QObject *) { f(); };
    };
    // Period starts share one handler and period ends another. The handlers receive no sender, so
    // they are not told which picker was left. Number 23 is missing on purpose: buildStaffPage
    // gives it a handler of its own, while 24 stays with the shared one. Numbers 15 to 18 are
    // wired by buildTrendPage.
    for (int i : {1, 7, 9, 11, 13, 19, 21})
        onLeave(Pickers[size_t(i)], [this] { DateTimePicker1Exit(); });
    for (int i : {2, 8, 10, 12, 14, 20, 22, 24})
        onLeave(Pickers[size_t(i)], [this] { DateTimePicker2Exit(); });
    onLeave(Pickers[3], [this] { DateTimePicker3Exit(); });
    onLeave(Pickers[4], [this] { DateTimePicker4Exit(); });
    onLeave(Pickers[5], [this] { DateTimePicker5Exit(); });
    onLeave(Pickers[6], [this] { DateTimePicker6Exit(); });

    // The last two arguments are the numbers of the first label and edit, ten of each per footer.
    // Footer1 takes Label44 to Label53 and DBEdit40 to DBEdit49, Footer2 continues at 54 and 50.
    // The ranges must not run into each other or into numbers used by the page builders, such as
    // DBEdit38, DBEdit39 and DBEdit70.
    buildFooter(Footer1, KanJty, "Panel22", 44, 40);
    buildFooter(Footer2, KanUri, "Panel23", 54, 50);
    buildFooter(Footer3, KanSir, "Panel24", 64, 60);
    buildFooter(Footer8, KanSsn, "Panel29", 114, 110);

    // Buttons of other pages that the frame shows, hides or captions.
    SpeedButton33 = speedButton(KanZak, "SpeedButton33", QStringLiteral("商品"), 330, 8, 60);
    SpeedButton34 = speedButton(KanZak, "SpeedButton34", QStringLiteral("材料"), 392, 8, 60);
    // Buttons with the same group number release each other, so exactly one of the two is pressed
    // after SetDown. The number has to differ from that of other groups with the same parent. The
    // click handlers follow in buildStockPage.
    SpeedButton33->SetGroupIndex(33);
    SpeedButton34->SetGroupIndex(33);
    SpeedButton33->SetDown(true);
    SpeedButton47 = speedButton(KanSbu, "SpeedButton47", QStringLiteral("外注"), 392, 8, 60);
    SpeedButton49 = speedButton(KanSbu, "SpeedButton49", QStringLiteral("材料"), 454, 8, 60);
    // Created at a provisional place; buildStaffPage moves it next to its code range, and
    // buildSalesPage attaches its lookup.
    SpeedButton58 = speedButton(KanTan, "SpeedButton58", QStringLiteral("担当者ｺｰﾄﾞ"), 330, 8, 90);
}

// Builds one totals strip and fills the given struct, from slot 1 on; slot 0 stays null, so loops
// over the labels and edits must start at 1. With first label 54 and first edit 50, the third pair
// becomes Label56 and DBEdit52, bound to GF3.
void TKanFrm::buildFooter(Footer &footer, TTabSheet *page, const char *panelName, int firstLabel, int firstEdit)
{
    footer.panel = new TPanel(page, n(panelName));
    footer.panel->SetHeight(55);
    footer.panel->SetAlign(TAlign::alBottom);
    for (int i = 1; i <= 10; ++i) {
        // The caption is a placeholder equal to the column name. Label and edit both start hidden
        // and without a position here, so whoever shows a total has to set its caption and bounds
        // as well.
        auto *l = new TLabel(footer.panel, QStringLiteral("Label%1").arg(firstLabel + i - 1), QStringLiteral("GF%1").arg(i));
        l->SetAutoSize(true);
        l->SetVisible(false);
        auto *e = new TDBEdit(footer.panel, QStringLiteral("DBEdit%1").arg(firstEdit + i - 1));
        e->SetReadOnly(true);
        e->SetDataField(QStringLiteral("GF%1").arg(i));
        // Without the data module the edits stay unbound and the strip still exists, so the panel
        // and its controls can be used without a null check.
        if (DatKan)
            e->SetDataSource(DatKan->SFOT);
        e->SetVisible(false);
        footer.labels[size_t(i)] = l;
        footer.edits[size_t(i)] = e;
    }
}

// Fills the order list page. The three check boxes on the left sit in the 56 pixels before the
// pickers made by buildFrame, on the same rows 8, 34 and 60, so picker rows and boxes have to be
// moved together.
void TKanFrm::buildOrderPage()
{
    QWidget *p = KanJty;
    SpeedButton2 = speedButton(p, "SpeedButton2", QStringLiteral("受注"), 310, 8, 50);
    SpeedButton3 = speedButton(p, "SpeedButton3", QStringLiteral("注残"), 362, 8, 50);
    SpeedButton4 = speedButton(p, "SpeedButton4", QStringLiteral("完納"), 414, 8, 50);
    // The three views exclude each other through the common group number. None is pressed here,
    // unlike the switches of the purchase, stock and production pages, so the initial view has to
    // be set elsewhere.
    for (TSpeedButton *b : {SpeedButton2, SpeedButton3, SpeedButton4})
        b->SetGroupIndex(2);
    SpeedButton2->OnClick = [this](QObject *) { ON1JDP(); };
    SpeedButton3->OnClick = [this](QObject *) { ON2JDP(); };
    SpeedButton4->OnClick = [this](QObject *) { ON3JDP(); };
    // DTES switches the order date here but means the comparison period on the trend page and "no
    // class" on the production page. This works because each page has its own condition record;
    // code that reads the column must know which page it is reading for.
    DBCheckBox1 = conditionCheck(p, "DBCheckBox1", QStringLiteral("受注日"), "DTES", 4, 8, 56);
    DBCheckBox2 = conditionCheck(p, "DBCheckBox2", QStringLiteral("納 期"), "JNDS", 4, 34, 56);
    DBCheckBox3 = conditionCheck(p, "DBCheckBox3", QStringLiteral("完納日"), "KNDS", 4, 60, 56);
    DBRadioGroup1 = conditionRadio(p, "DBRadioGroup1", QStringLiteral("並び順"), "SRT",
                                   {QStringLiteral("受 注 順"), QStringLiteral("納 期 順"), QStringLiteral("完 納 順")}, 483, 0, 74, 84);
    // The order-number range shows a new record's "00000" and "ZZZZZ" whole.
    DBCheckBox14 = conditionCheck(p, "DBCheckBox14", QStringLiteral("受注No."), "JNOS", 310, 34, 64);
    // Placed by hand, because codeRange needs 28 pixels between the two edits and there is no
    // room: the edits cover 375 to 421 and 435 to 481, with a label cut to 12 between them, and
    // the sort group starts at 483.
    DBEdit38 = conditionEdit(p, "DBEdit38", "JNOF", 375, 34, 46);
    Label43 = label(p, "Label43", QStringLiteral("～"), 422, 34);
    Label43->SetWidth(12);
    DBEdit39 = conditionEdit(p, "DBEdit39", "JNOT", 435, 34, 46);
    DBCheckBox13 = conditionCheck(p, "DBCheckBox13", QString(), "TCDS", 558, 4, 20);
    const Range customer = codeRange(p, "SpeedButton5", QStringLiteral("得意先ｺｰﾄﾞ"), "DBEdit1", "TCDF", "DBEdit2", "TCDT", "Label1", 578, 4, 52, 80);
    customer.into(SpeedButton5, DBEdit1, DBEdit2, Label1);
    DBCheckBox4 = conditionCheck(p, "DBCheckBox4", QString(), "GCDS", 558, 30, 20);
    const Range orderee = codeRange(p, "SpeedButton6", QStringLiteral("発注先ｺｰﾄﾞ"), "DBEdit3", "GCDF", "DBEdit4", "GCDT", "Label2", 578, 30, 52, 80);
    orderee.into(SpeedButton6, DBEdit3, DBEdit4, Label2);
    DBCheckBox16 = conditionCheck(p, "DBCheckBox16", QString(), "HCDS", 558, 56, 20);
    const Range product = codeRange(p, "SpeedButton60", QStringLiteral("商  品ｺｰﾄﾞ"), "DBEdit78", "HCDF", "DBEdit79", "HCDT", "Label85", 578, 56, 52, 80);
    product.into(SpeedButton60, DBEdit78, DBEdit79, Label85);
    DBCheckBox8 = conditionCheck(p, "DBCheckBox8", QStringLiteral("締日"), "SMES", 310, 60, 50);
    DBEdit15 = conditionEdit(p, "DBEdit15", "SMET", 362, 60, 30);
    DBCheckBox5 = conditionCheck(p, "DBCheckBox5", QStringLiteral("連続印刷"), "MRA", 400, 60, 70);
    DBEdit5 = conditionEdit(p, "DBEdit5", "TEK1", 60, 84, 180);
    DBEdit6 = conditionEdit(p, "DBEdit6", "TEK2", 250, 84, 180);
    BitBtn4 = new TBitBtn(p, n("BitBtn4"), QStringLiteral("読込み"));
    BitBtn4->SetBounds(440, 84, 60, 22);
    SpeedButton8 = speedButton(p, "SpeedButton8", QStringLiteral("受注集計"), 504, 84, 66);
    SpeedButton9 = speedButton(p, "SpeedButton9", QStringLiteral("受注明細"), 572, 84, 66);
    SpeedButton10 = speedButton(p, "SpeedButton10", QStringLiteral(" 集 計 印 刷"), 640, 84, 72);
    SpeedButton11 = speedButton(p, "SpeedButton11", QStringLiteral(" 明 細 印 刷"), 714, 84, 72);

    BitBtn4->OnClick = [this](QObject *) { BitBtn4Click(); };
    SpeedButton8->OnClick = [this](QObject *) { SpeedButton8Click(); };
    SpeedButton9->OnClick = [this](QObject *) { SpeedButton9Click(); };
    SpeedButton10->OnClick = [this](QObject *) { SpeedButton10Click(); };
    SpeedButton11->OnClick = [this](QObject *) { SpeedButton11Click(); };
    // The button is captured by value, as the loop variable is gone when the click comes. It is
    // passed on so that the single lookup handler can tell which of the three code ranges to fill.
    for (TSpeedButton *b : {SpeedButton5, SpeedButton6, SpeedButton60})
        b->OnClick = [this, b](QObject *) { SpeedButton5Click(b); };
    bindRangeFromExit(DBEdit1, [this] { DBEdit1Exit(); });
    // Nine boxes share one exit handler that receives no sender, so it cannot tell them apart. A
    // box that needs a reaction of its own needs another handler.
    for (TDBCheckBox *c : {DBCheckBox1, DBCheckBox14, DBCheckBox2, DBCheckBox3, DBCheckBox8, DBCheckBox5, DBCheckBox13,
                           DBCheckBox4, DBCheckBox16})
        c->OnExit = [this](QObject *) { DBCheckBox1Exit(); };
}

// Fills the sales list page. It also wires button 58 of the staff page, and its exit handlers for
// radio groups and check boxes are reused by the other list pages, so a change in those handlers
// reaches beyond this page.
void TKanFrm::buildSalesPage()
{
    QWidget *p = KanUri;
    // The position of the chosen kind is stored in JDP, 0 to 5 from top to bottom. The first three
    // entries group by a single key and the last three by a pair of keys.
    DBRadioGroup2 = conditionRadio(p, "DBRadioGroup2", QStringLiteral("  種 類  "), "JDP",
                                   {QStringLiteral("得意先別"), QStringLiteral("商 品 別"), QStringLiteral("担当者別"),
                                    QStringLiteral("得意先－商品別"), QStringLiteral("商品－得意先別"), QStringLiteral("担当者－商品別")},
                                   310, 0, 150, 140);
    DBRadioGroup3 = conditionRadio(p, "DBRadioGroup3", QStringLiteral("並び順"), "SRT",
                                   {QStringLiteral("ｺｰﾄﾞ 順"), QStringLiteral("売上多い順"), QStringLiteral("売上少ない順"), QStringLiteral("読込み順")},
                                   464, 0, 118, 104);
    const Range customer = codeRange(p, "SpeedButton12", QStringLiteral("得意先ｺｰﾄﾞ"), "DBEdit7", "TCDF", "DBEdit8", "TCDT", "Label3", 4, 34);
    const Range product = codeRange(p, "SpeedButton13", QStringLiteral("商  品ｺｰﾄﾞ"), "DBEdit9", "HCDF", "DBEdit10", "HCDT", "Label7", 4, 60);
    const Range staff = codeRange(p, "SpeedButton14", QStringLiteral("担当者ｺｰﾄﾞ"), "DBEdit11", "JTCF", "DBEdit12", "JTCT", "Label12", 4, 86);
    customer.into(SpeedButton12, DBEdit7, DBEdit8, Label3);
    product.into(SpeedButton13, DBEdit9, DBEdit10, Label7);
    staff.into(SpeedButton14, DBEdit11, DBEdit12, Label12);
    DBCheckBox6 = conditionCheck(p, "DBCheckBox6", QStringLiteral("伝票計"), "DGA", 586, 4, 70);
    DBCheckBox7 = conditionCheck(p, "DBCheckBox7", QStringLiteral("消費税"), "DSA", 586, 28, 70);
    DBEdit13 = conditionEdit(p, "DBEdit13", "TEK1", 586, 54, 100);
    DBEdit14 = conditionEdit(p, "DBEdit14", "TEK2", 586, 80, 100);
    BitBtn5 = new TBitBtn(p, n("BitBtn5"), QStringLiteral("読込み"));
    BitBtn5->SetBounds(690, 4, 90, 22);
    SpeedButton16 = speedButton(p, "SpeedButton16", QStringLiteral("集  計"), 690, 30, 44);
    SpeedButton17 = speedButton(p, "SpeedButton17", QStringLiteral("明  細"), 736, 30, 44);
    SpeedButton18 = speedButton(p, "SpeedButton18", QStringLiteral(" 集 計 印 刷"), 690, 56, 90);
    SpeedButton19 = speedButton(p, "SpeedButton19", QStringLiteral(" 明 細 印 刷"), 690, 82, 90);

    BitBtn5->OnClick = [this](QObject *) { BitBtn5Click(); };
    SpeedButton16->OnClick = [this](QObject *) { SpeedButton16Click(); };
    SpeedButton17->OnClick = [this](QObject *) { SpeedButton17Click(); };
    SpeedButton18->OnClick = [this](QObject *) { SpeedButton18Click(); };
    SpeedButton19->OnClick = [this](QObject *) { SpeedButton19Click(); };
    // SpeedButton12Click serves seven buttons on four pages: these four, number 30 on the stock
    // page, and 32 and 57 on the ledger page. It distinguishes them by the sender, so a new button
    // must be made known there too.
    for (TSpeedButton *b : {SpeedButton12, SpeedButton13, SpeedButton14, SpeedButton58})
        b->OnClick = [this, b](QObject *) { SpeedButton12Click(b); };
    // A from-code carries into the to-code only when it was changed in that visit.
    bindRangeFromExit(DBEdit7, [this] { DBEdit7Exit(); });
    // Product codes get a wider edit while they are being typed. CodeWide on entering needs its
    // CodeShort on leaving, or the edit would stay wide. The from edit hands CodeShort to
    // bindRangeFromExit together with its carry-over; the to edit has no carry-over and sets
    // OnExit directly.
    DBEdit9->OnEnter = [this](QObject *) { CodeWide(DBEdit9); };
    bindRangeFromExit(DBEdit9, [this] { DBEdit9Exit(); }, [this] { CodeShort(DBEdit9); });
    DBEdit10->OnEnter = [this](QObject *) { CodeWide(DBEdit10); };
    DBEdit10->OnExit = [this](QObject *) { CodeShort(DBEdit10); };
    bindRangeFromExit(DBEdit11, [this] { DBEdit11Exit(DBEdit11); });
    DBRadioGroup2->OnExit = [this](QObject *) { DBRadioGroup2Exit(); };
    for (TDBCheckBox *c : {DBCheckBox6, DBCheckBox7})
        c->OnExit = [this](QObject *) { DBCheckBox1Exit(); };
}

// Fills the purchase page, which serves purchases and outsourcing with the same controls and the
// same condition columns. Which of the two is meant depends on buttons 28 and 29, not on a bound
// field.
void TKanFrm::buildPurchasePage()
{
    QWidget *p = KanSir;
    SpeedButton28 = speedButton(p, "SpeedButton28", QStringLiteral("仕入"), 310, 4, 50);
    SpeedButton29 = speedButton(p, "SpeedButton29", QStringLiteral("外注"), 362, 4, 50);
    SpeedButton28->SetGroupIndex(28);
    SpeedButton29->SetGroupIndex(28);
    // The pressed button and its blue font describe the same starting state, purchases. If the
    // default is changed, both calls have to move to the other button.
    SpeedButton28->SetDown(true);
    SpeedButton28->SetFontColor(clBlue);
    DBRadioGroup5 = conditionRadio(p, "DBRadioGroup5", QStringLiteral("  種 類  "), "JDP",
                                   {QStringLiteral("仕入先別"), QStringLiteral("商 品 別"), QStringLiteral("担当者別"),
                                    QStringLiteral("仕入先－商品別"), QStringLiteral("商品－仕入先別"), QStringLiteral("担当者－商品別")},
                                   416, 0, 150, 140);
    // Only three orders are offered here, stored as 0 to 2; the sales page has a fourth in the
    // same column SRT. Code shared by the two lists must not expect a 3 from this page.
    DBRadioGroup4 = conditionRadio(p, "DBRadioGroup4", QStringLiteral("並び順"), "SRT",
                                   {QStringLiteral("ｺｰﾄﾞ 順"), QStringLiteral("仕入多い順"), QStringLiteral("仕入少ない順")}, 570, 0, 103, 104);
    const Range partner = codeRange(p, "SpeedButton20", QStringLiteral("仕入先ｺｰﾄﾞ"), "DBEdit16", "TCDF", "DBEdit17", "TCDT", "Label15", 4, 34);
    const Range product = codeRange(p, "SpeedButton21", QStringLiteral("商  品ｺｰﾄﾞ"), "DBEdit18", "HCDF", "DBEdit19", "HCDT", "Label17", 4, 60);
    const Range staff = codeRange(p, "SpeedButton22", QStringLiteral("担当者ｺｰﾄﾞ"), "DBEdit20", "JTCF", "DBEdit21", "JTCT", "Label19", 4, 86);
    partner.into(SpeedButton20, DBEdit16, DBEdit17, Label15);
    product.into(SpeedButton21, DBEdit18, DBEdit19, Label17);
    staff.into(SpeedButton22, DBEdit20, DBEdit21, Label19);
    DBCheckBox9 = conditionCheck(p, "DBCheckBox9", QStringLiteral("伝票計"), "DGA", 310, 30, 70);
    DBCheckBox10 = conditionCheck(p, "DBCheckBox10", QStringLiteral("消費税"), "DSA", 310, 54, 70);
    DBEdit22 = conditionEdit(p, "DBEdit22", "TEK1", 310, 80, 100);
    DBEdit23 = conditionEdit(p, "DBEdit23", "TEK2", 674, 108, 110);
    BitBtn6 = new TBitBtn(p, n("BitBtn6"), QStringLiteral("読込み"));
    BitBtn6->SetBounds(674, 4, 110, 22);
    SpeedButton24 = speedButton(p, "SpeedButton24", QStringLiteral("集  計"), 674, 30, 54);
    SpeedButton25 = speedButton(p, "SpeedButton25", QStringLiteral("明  細"), 730, 30, 54);
    SpeedButton26 = speedButton(p, "SpeedButton26", QStringLiteral(" 集 計 印 刷"), 674, 56, 110);
    SpeedButton27 = speedButton(p, "SpeedButton27", QStringLiteral(" 明 細 印 刷"), 674, 82, 110);

    BitBtn6->OnClick = [this](QObject *) { BitBtn6Click(); };
    SpeedButton24->OnClick = [this](QObject *) { SpeedButton24Click(); };
    SpeedButton25->OnClick = [this](QObject *) { SpeedButton25Click(); };
    SpeedButton26->OnClick = [this](QObject *) { SpeedButton26Click(); };
    SpeedButton27->OnClick = [this](QObject *) { SpeedButton27Click(); };
    SpeedButton28->OnClick = [this](QObject *) { SpeedButton28Click(); };
    SpeedButton29->OnClick = [this](QObject *) { SpeedButton29Click(); };
    for (TSpeedButton *b : {SpeedButton20, SpeedButton21, SpeedButton22})
        b->OnClick = [this, b](QObject *) { SpeedButton20Click(b); };
    bindRangeFromExit(DBEdit16, [this] { DBEdit16Exit(); });
    DBEdit18->OnEnter = [this](QObject *) { CodeWide(DBEdit18); };
    bindRangeFromExit(DBEdit18, [this] { DBEdit18Exit(); }, [this] { CodeShort(DBEdit18); });
    DBEdit19->OnEnter = [this](QObject *) { CodeWide(DBEdit19); };
    DBEdit19->OnExit = [this](QObject *) { CodeShort(DBEdit19); };
    bindRangeFromExit(DBEdit20, [this] { DBEdit20Exit(); });
    // Uses the sales page's exit handler, since both groups are bound to the same column JDP. The
    // check boxes below share their handler for the same reason of common columns, DGA and DSA.
    DBRadioGroup5->OnExit = [this](QObject *) { DBRadioGroup2Exit(); };
    for (TDBCheckBox *c : {DBCheckBox9, DBCheckBox10})
        c->OnExit = [this](QObject *) { DBCheckBox1Exit(); };
}

// Fills the stock page. Part of its conditions lives in the record (kind, order, codes) and part
// in plain controls (the quantity limits and the check box), so reading the record alone does not
// give the full selection.
void TKanFrm::buildStockPage()
{
    QWidget *p = KanZak;
    DBRadioGroup7 = conditionRadio(p, "DBRadioGroup7", QStringLiteral("対象"), "JDP",
                                   {QStringLiteral("在庫"), QStringLiteral("預在庫"), QStringLiteral("未入荷"), QStringLiteral("指定なし")},
                                   4, 0, 100, 104);
    DBRadioGroup6 = conditionRadio(p, "DBRadioGroup6", QStringLiteral("並び順"), "SRT",
                                   {QStringLiteral("ｺｰﾄﾞ 順"), QStringLiteral("数量多い順"), QStringLiteral("数量少ない順")}, 108, 0, 110, 104);
    const Range codes = codeRange(p, "SpeedButton30", QStringLiteral("商品ｺｰﾄﾞ"), "DBEdit24", "HCDF", "DBEdit25", "HCDT", "Label21", 230, 40);
    codes.into(SpeedButton30, DBEdit24, DBEdit25, Label21);
    label(p, "Label22", QStringLiteral("数量"), 230, 68)->SetWidth(60);
    // A plain edit that is not bound to the record: the text is lost with the window, and typing
    // in it raises no field change in the condition record. The starting limits, 0 and 99999999,
    // leave out negative quantities if they are applied as they stand.
    EditHex1 = new TEdit(p, n("EditHex1"));
    EditHex1->SetBounds(325, 68, 84, 22);
    EditHex1->SetText(QStringLiteral("0"));
    label(p, "Label23", QStringLiteral("～"), 414, 68);
    EditHex2 = new TEdit(p, n("EditHex2"));
    EditHex2->SetBounds(434, 68, 84, 22);
    EditHex2->SetText(QStringLiteral("99999999"));
    CheckBox5 = new TCheckBox(p, n("CheckBox5"), QStringLiteral("発注点割れ"));
    CheckBox5->SetBounds(230, 96, 110, 22);
    BitBtn1 = new TBitBtn(p, n("BitBtn1"), QStringLiteral("範囲/並び 設定"));
    BitBtn1->SetBounds(630, 4, 150, 24);
    BitBtn2 = new TBitBtn(p, n("BitBtn2"), QStringLiteral("範囲/並び 解除"));
    BitBtn2->SetBounds(630, 32, 150, 24);
    Panel13 = new TPanel(p, n("Panel13"));
    Panel13->SetBounds(630, 60, 150, 24);
    Panel13->SetCaption(QStringLiteral("範囲未設定"));
    SpeedButton31 = speedButton(p, "SpeedButton31", QStringLiteral(" 印 刷"), 630, 88, 150);
    DBGrid5 = DBGrids[5];
    // The designed columns, as long as the settings' grid section does not replace them.
    static const struct {
        const char *field, *caption;
        int width;
    } columns[] = {{"HCD", "品ｺｰﾄﾞ", 70}, {"NAM", "名 称", 159}, {"KIK", "規格・仕様", 100}, {"STK", "仕入単価", 70},
                   {"TTK", "定 価", 54},   {"ZKQ", "在 庫", 56},   {"AZQ", "預在庫", 54},       {"ANQ", "未入荷数", 57},
                   {"HTQ", "発注点", 48},  {"MXQ", "最高点", 64}};
    // The widths add up to 732, which fits the grid's 784. Field names go through n, captions
    // through fromUtf8 because the table holds plain char strings. A new column has to name a
    // field of the data set that the grid shows.
    for (const auto &c : columns) {
        TColumn *col = DBGrid5->AddColumn(n(c.field));
        col->SetTitleCaption(QString::fromUtf8(c.caption));
        col->SetWidth(c.width);
        col->SetTitleColor(clNavy);
        col->SetTitleFontColor(clWhite);
    }

    SpeedButton33->OnClick = [this](QObject *) { SpeedButton33Click(); };
    SpeedButton34->OnClick = [this](QObject *) { SpeedButton34Click(); };
    // The clicked button itself is passed on, so the shared lookup handler can recognise this
    // page's range.
    SpeedButton30->OnClick = [this](QObject *s) { SpeedButton12Click(s); };
    BitBtn1->OnClick = [this](QObject *) { BitBtn1Click(); };
    BitBtn2->OnClick = [this](QObject *) { BitBtn2Click(); };
    SpeedButton31->OnClick = [this](QObject *) { SpeedButton31Click(); };
    // Both ends widen while in use, but leaving the from edit does not carry its code over, unlike
    // the product range of the sales page.
    for (TDBEdit *e : {DBEdit24, DBEdit25}) {
        e->OnEnter = [this, e](QObject *) { CodeWide(e); };
        e->OnExit = [this, e](QObject *) { CodeShort(e); };
    }
    // Column and last argument are dropped, so the method can style a cell by its row alone; the
    // same styling applies across the whole row.
    DBGrid5->OnDrawColumnCell = [this](QObject *, const TDBGridRow &row, TColumn *, TCellStyle &style, bool) {
        DBGrid5DrawColumnCell(row, style);
    };
}

// Fills the production page. The code range starts at row 60, below the period pickers 19 and 20
// at the top, and holds class codes in the columns that other pages use for product codes.
void TKanFrm::buildProductionPage()
{
    QWidget *p = KanSsn;
    SpeedButton42 = speedButton(p, "SpeedButton42", QStringLiteral("商品生産"), 310, 8, 70);
    SpeedButton41 = speedButton(p, "SpeedButton41", QStringLiteral("材料使用"), 382, 8, 70);
    SpeedButton42->SetGroupIndex(42);
    SpeedButton41->SetGroupIndex(42);
    SpeedButton42->SetDown(true);
    SpeedButton42->SetFontColor(clRed);
    const Range classes = codeRange(p, "SpeedButton39", QStringLiteral("分類①ｺｰﾄﾞ"), "DBEdit36", "HCDF", "DBEdit37", "HCDT", "Label41", 4, 60);
    classes.into(SpeedButton39, DBEdit36, DBEdit37, Label41);
    DBCheckBox12 = conditionCheck(p, "DBCheckBox12", QStringLiteral("分類なし"), "DTES", 310, 60, 80);
    DBCheckBox17 = conditionCheck(p, "DBCheckBox17", QStringLiteral("商品別"), "HCDS", 310, 86, 80);
    BitBtn9 = new TBitBtn(p, n("BitBtn9"), QStringLiteral("読込み"));
    BitBtn9->SetBounds(630, 4, 110, 24);
    SpeedButton40 = speedButton(p, "SpeedButton40", QStringLiteral(" 印 刷"), 630, 32, 110);
    DBGrid9 = DBGrids[9];

    SpeedButton42->OnClick = [this](QObject *) { SpeedButton42Click(); };
    SpeedButton41->OnClick = [this](QObject *) { SpeedButton41Click(); };
    // SpeedButton23Click is the lookup for seven buttons: 39 here, 7 and 44 on the class pages,
    // and 23, 35, 36 and 50 on the trend page. The sender decides which range is meant.
    SpeedButton39->OnClick = [this](QObject *s) { SpeedButton23Click(s); };
    BitBtn9->OnClick = [this](QObject *) { BitBtn9Click(); };
    SpeedButton40->OnClick = [this](QObject *) { SpeedButton40Click(); };
    for (TDBCheckBox *c : {DBCheckBox12, DBCheckBox17})
        c->OnExit = [this](QObject *) { DBCheckBox1Exit(); };
}

// Fills the staff page around a button that buildFrame created and buildSalesPage wired.
void TKanFrm::buildStaffPage()
{
    QWidget *p = KanTan;
    // The lookup button is the frame's (it captions it "支店ｺｰﾄﾞ" in branch mode).
    SpeedButton58->SetBounds(4, 86, 90, 24);
    // The edits and the label stand exactly where codeRange would put them for left 4 (99, 188 and
    // 206). They are built one by one because codeRange would create a second button.
    DBEdit76 = conditionEdit(p, "DBEdit76", "JTCF", 99, 86);
    Label83 = label(p, "Label83", QStringLiteral("～"), 188, 86);
    DBEdit77 = conditionEdit(p, "DBEdit77", "JTCT", 206, 86);
    BitBtn11 = new TBitBtn(p, n("BitBtn11"), QStringLiteral("読込み"));
    BitBtn11->SetBounds(630, 4, 110, 24);
    SpeedButton59 = speedButton(p, "SpeedButton59", QStringLiteral(" 印 刷"), 630, 32, 110);
    DBGrid11 = DBGrids[11];

    // Leaving the period's start sets a period of one month.
    Pickers[23]->OnExit = [this](QObject *) { DateTimePicker23Exit(); };
    Pickers[23]->OnCloseUp = [this](QObject *) { DateTimePicker23Exit(); };
    BitBtn11->OnClick = [this](QObject *) { BitBtn11Click(); };
    SpeedButton59->OnClick = [this](QObject *) { SpeedButton59Click(); };
    DBGrid11->OnDrawColumnCell = [this](QObject *, const TDBGridRow &row, TColumn *, TCellStyle &style, bool) {
        DBGrid11DrawColumnCell(row, style);
    };
}

// Fills the two class total pages, sales on page 6 and purchases on page 9. Both take the class
// level from JDP and the codes from HCDF and HCDT; page 9 adds two pairs of switches that are not
// stored in the record.
void TKanFrm::buildClassPages()
{
    // Shared by both pages so that the stored numbers agree: 0 is the first class level, 2 the
    // third.
    const QStringList levels = {QStringLiteral("分類①"), QStringLiteral("分類②"), QStringLiteral("分類③")};
    // Returns the label so that a caller can shift it. Page 9 moves it to 440, because its radio
    // group covers 330 to 430 and would overlap the usual place at 310.
    const auto note = [](QWidget *p, const char *name, int top) {
        auto *l = new TLabel(p, n(name), reports::kClassGroupNote1 + QLatin1Char('\n') + reports::kClassGroupNote2);
        l->SetBounds(310, top, 260, 40);
        return l;
    };
    {
        QWidget *p = KanBun;
        DBRadioGroup8 = conditionRadio(p, "DBRadioGroup8", QStringLiteral("分 類"), "JDP", levels, 310, 0, 100, 84);
        const Range codes = codeRange(p, "SpeedButton7", QStringLiteral("分類ｺｰﾄﾞ"), "DBEdit28", "HCDF", "DBEdit29", "HCDT", "Label25", 4, 60);
        codes.into(SpeedButton7, DBEdit28, DBEdit29, Label25);
        note(p, "Label26", 90);
        BitBtn7 = new TBitBtn(p, n("BitBtn7"), QStringLiteral("読込み"));
        BitBtn7->SetBounds(630, 4, 110, 24);
        SpeedButton15 = speedButton(p, "SpeedButton15", QStringLiteral(" 印 刷"), 630, 32, 110);
        DBGrid7 = DBGrids[7];
        BitBtn7->OnClick = [this](QObject *) { BitBtn7Click(); };
        SpeedButton15->OnClick = [this](QObject *) { SpeedButton15Click(); };
        SpeedButton7->OnClick = [this](QObject *s) { SpeedButton23Click(s); };
        DBRadioGroup8->OnExit = [this](QObject *) { DBRadioGroup2Exit(); };
    }
    {
        QWidget *p = KanSbu;
        SpeedButton46 = speedButton(p, "SpeedButton46", QStringLiteral("仕入"), 330, 8, 60);
        // Buttons 47 and 49 already exist from buildFrame. They are placed again so that each
        // stands 2 pixels right of its partner: 46 ends at 390 and 47 starts at 392.
        SpeedButton47->SetBounds(392, 8, 60, 24);
        SpeedButton48 = speedButton(p, "SpeedButton48", QStringLiteral("商品"), 460, 8, 60);
        SpeedButton49->SetBounds(522, 8, 60, 24);
        // Two separate groups, 46 with 47 and 48 with 49, so the choices combine freely into four
        // cases. Giving all of them one number would let a press in one pair release the other.
        SpeedButton46->SetGroupIndex(46);
        SpeedButton47->SetGroupIndex(46);
        SpeedButton48->SetGroupIndex(48);
        SpeedButton49->SetGroupIndex(48);
        SpeedButton46->SetDown(true);
        SpeedButton48->SetDown(true);
        // The colours go with the buttons pressed just above, so the defaults and these two calls
        // have to be changed together.
        SpeedButton46->SetFontColor(clBlue);
        SpeedButton48->SetFontColor(clRed);
        DBRadioGroup10 = conditionRadio(p, "DBRadioGroup10", QStringLiteral("分 類"), "JDP", levels, 330, 36, 100, 84);
        const Range codes = codeRange(p, "SpeedButton44", QStringLiteral("分類ｺｰﾄﾞ"), "DBEdit70", "HCDF", "DBEdit71", "HCDT", "Label77", 4, 60);
        codes.into(SpeedButton44, DBEdit70, DBEdit71, Label77);
        note(p, "Label78", 90)->SetLeft(440);
        BitBtn10 = new TBitBtn(p, n("BitBtn10"), QStringLiteral("読込み"));
        BitBtn10->SetBounds(630, 4, 110, 24);
        SpeedButton45 = speedButton(p, "SpeedButton45", QStringLiteral(" 印 刷"), 630, 32, 110);
        DBGrid10 = DBGrids[10];
        BitBtn10->OnClick = [this](QObject *) { BitBtn10Click(); };
        SpeedButton45->OnClick = [this](QObject *) { SpeedButton45Click(); };
        SpeedButton44->OnClick = [this](QObject *s) { SpeedButton23Click(s); };
        SpeedButton46->OnClick = [this](QObject *) { SpeedButton46Click(); };
        SpeedButton47->OnClick = [this](QObject *) { SpeedButton47Click(); };
        SpeedButton48->OnClick = [this](QObject *) { SpeedButton48Click(); };
        SpeedButton49->OnClick = [this](QObject *) { SpeedButton49Click(); };
        DBRadioGroup10->OnExit = [this](QObject *) { DBRadioGroup2Exit(); };
    }
}

// Fills the trend page. Its conditions have the panel as parent instead of the sheet, so hiding
// that one panel removes them together; a condition placed directly on the sheet would stay
// visible over the chart.
void TKanFrm::buildTrendPage()
{
    // The conditions stand on a panel of their own, which the enlarged chart hides.
    Panel18 = new TPanel(KanUgs, n("Panel18"));
    Panel18->SetBounds(0, 0, 754, 146);
    QWidget *p = Panel18;
    label(p, "Label31", QStringLiteral("期 間 "), 4, 8)->SetWidth(54);
    label(p, "Label32", QStringLiteral("比較期間 "), 4, 34)->SetWidth(54);
    for (int i : {15, 16, 17, 18}) {
        // buildFrame made these pickers on the sheet, so they are moved to the panel here. Qt
        // hides a widget when its parent changes, hence the show call, and positions count from
        // the new parent, hence the new bounds. Pickers 15 and 16 form the row at 8, 17 and 18 the
        // row at 34.
        Pickers[size_t(i)]->setParent(Panel18);
        Pickers[size_t(i)]->SetBounds(i % 2 ? 60 : 175, i <= 16 ? 8 : 34, 110, 22);
        Pickers[size_t(i)]->show();
    }
    DBCheckBox11 = conditionCheck(p, "DBCheckBox11", QStringLiteral("期間比較する"), "DTES", 60, 60, 110);
    DBRadioGroup11 = conditionRadio(p, "DBRadioGroup11", QStringLiteral("  種 類  "), "JDP",
                                    {QStringLiteral("得意先別"), QStringLiteral("商 品  別"), QStringLiteral("分類①別"),
                                     QStringLiteral("分類②別"), QStringLiteral("分類③別"), QStringLiteral("地 区  別")},
                                    290, 0, 110, 140);
    const Range customer = codeRange(p, "SpeedButton23", QStringLiteral("得意先ｺｰﾄﾞ"), "DBEdit30", "TCDF", "DBEdit31", "TCDT", "Label33", 405, 4, 70);
    const Range product = codeRange(p, "SpeedButton35", QStringLiteral("商  品ｺｰﾄﾞ"), "DBEdit32", "HCDF", "DBEdit33", "HCDT", "Label35", 405, 30, 70);
    // The four ranges need four pairs of columns in one record, so the class codes use JTCF and
    // JTCT, which hold staff codes on the sales page. With left 405 and edits of 70 each range
    // ends at 663, just before the buttons at 666.
    const Range classes = codeRange(p, "SpeedButton36", QStringLiteral("分類①ｺｰﾄﾞ"), "DBEdit34", "JTCF", "DBEdit35", "JTCT", "Label37", 405, 56, 70);
    const Range area = codeRange(p, "SpeedButton50", QStringLiteral("地　区ｺｰﾄﾞ"), "DBEdit72", "CBCF", "DBEdit73", "CBCT", "Label79", 405, 82, 70);
    customer.into(SpeedButton23, DBEdit30, DBEdit31, Label33);
    product.into(SpeedButton35, DBEdit32, DBEdit33, Label35);
    classes.into(SpeedButton36, DBEdit34, DBEdit35, Label37);
    area.into(SpeedButton50, DBEdit72, DBEdit73, Label79);
    BitBtn8 = new TBitBtn(p, n("BitBtn8"), QStringLiteral("読込み"));
    BitBtn8->SetBounds(666, 4, 84, 24);
    SpeedButton38 = speedButton(p, "SpeedButton38", QStringLiteral(" 印  刷"), 666, 32, 84);
    SpeedButton51 = speedButton(p, "SpeedButton51", QStringLiteral("グラフ"), 666, 60, 84);
    DBGrid8 = DBGrids[8];

    const auto onLeave = [](TDateTimePicker *picker, std::function<void()> f) {
        picker->OnExit = [f](QObject *) { f(); };
        picker->OnCloseUp = [f](QObject *) { f(); };
    };
    // Each picker has its own handler, because the page holds two periods and the shared start and
    // end handlers take no sender. buildFrame left these four without handlers for this reason.
    onLeave(Pickers[15], [this] { DateTimePicker15Exit(); });
    onLeave(Pickers[16], [this] { DateTimePicker16Exit(); });
    onLeave(Pickers[17], [this] { DateTimePicker17Exit(); });
    onLeave(Pickers[18], [this] { DateTimePicker18Exit(); });
    BitBtn8->OnClick = [this](QObject *) { BitBtn8Click(); };
    SpeedButton38->OnClick = [this](QObject *) { SpeedButton38Click(); };
    for (TSpeedButton *b : {SpeedButton23, SpeedButton35, SpeedButton36, SpeedButton50})
        b->OnClick = [this, b](QObject *) { SpeedButton23Click(b); };
    DBRadioGroup11->OnExit = [this](QObject *) { DBRadioGroup2Exit(); };
    DBCheckBox11->OnExit = [this](QObject *) { DBCheckBox1Exit(); };
}

// Fills the stock movement page. The product range at 86 lies below the pickers 11 and 12, which
// the row formula in buildFrame puts at 60.
void TKanFrm::buildLedgerPage()
{
    QWidget *p = KanNsk;
    DBRadioGroup9 = conditionRadio(p, "DBRadioGroup9", QStringLiteral("対 象"), "JDP",
                                   {QStringLiteral("在庫"), QStringLiteral("預り在庫"), QStringLiteral("未入荷分"), QStringLiteral("全部")},
                                   310, 0, 100, 104);
    const Range products = codeRange(p, "SpeedButton32", QStringLiteral("商品ｺｰﾄﾞ"), "DBEdit26", "HCDF", "DBEdit27", "HCDT", "Label27", 4, 86);
    products.into(SpeedButton32, DBEdit26, DBEdit27, Label27);
    DBCheckBox15 = conditionCheck(p, "DBCheckBox15", QString(), "TCDS", 412, 8, 20);
    const Range others = codeRange(p, "SpeedButton57", QStringLiteral("相手先ｺｰﾄﾞ"), "DBEdit74", "TCDF", "DBEdit75", "TCDT", "Label81", 433, 8, 70);
    others.into(SpeedButton57, DBEdit74, DBEdit75, Label81);
    // This box and the next are plain controls outside the condition record, so their state has to
    // be read from the form when the list is built and when its inputs are compared.
    CheckBox3 = new TCheckBox(p, n("CheckBox3"), QStringLiteral("入庫のみ"));
    CheckBox3->SetBounds(415, 40, 100, 22);
    CheckBox4 = new TCheckBox(p, n("CheckBox4"), QStringLiteral("入出庫なし含む"));
    CheckBox4->SetBounds(415, 66, 130, 22);
    BitBtn3 = new TBitBtn(p, n("BitBtn3"), QStringLiteral("読込み"));
    BitBtn3->SetBounds(690, 40, 90, 24);
    SpeedButton37 = speedButton(p, "SpeedButton37", QStringLiteral(" 印 刷"), 690, 68, 90);
    DBGrid6 = DBGrids[6];

    BitBtn3->OnClick = [this](QObject *) { BitBtn3Click(); };
    SpeedButton37->OnClick = [this](QObject *) { SpeedButton37Click(); };
    SpeedButton32->OnClick = [this](QObject *s) { SpeedButton12Click(s); };
    SpeedButton57->OnClick = [this](QObject *s) { SpeedButton12Click(s); };
    // The handler runs on the click and again on leaving the box, whereas the bound check boxes of
    // the other pages react on leaving only. It must therefore be harmless to run twice with the
    // same state.
    DBCheckBox15->OnClick = [this](QObject *) { DBCheckBox15Click(); };
    DBCheckBox15->OnExit = [this](QObject *) { DBCheckBox15Click(); };
    DBRadioGroup9->OnExit = [this](QObject *) { DBRadioGroup2Exit(); };
    // The loop variable is captured by value, so each edit widens and narrows itself. As on the
    // stock page, no code is carried from the first edit to the second.
    for (TDBEdit *e : {DBEdit26, DBEdit27}) {
        e->OnEnter = [this, e](QObject *) { CodeWide(e); };
        e->OnExit = [this, e](QObject *) { CodeShort(e); };
    }
}
