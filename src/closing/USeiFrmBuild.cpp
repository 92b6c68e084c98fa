// The controls of the billing window's pages and its table components.
#include "closing/USeiFrm.h"
#include "closing/PageControls.h"

#include "core/data/DataModuleSupport.h"
#include "core/data/UDatSei.h"
#include "masters/GridColumnsFromSettings.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using namespace zev::closing;

namespace {

// Makes a caption label. A null name becomes an empty object name, which is used for fixed
// captions that no member holds; a label that is filled or looked up later needs a real name.
TLabel *label(QWidget *parent, const char *name, const QString &text, int left, int top, int width = 70)
{
    auto *l = new TLabel(parent, QString::fromLatin1(name), text);
    // Set 4 pixels lower than asked, so that a label given the same top as an edit lines up with
    // the text inside it. Callers pass the row's top and do not add the offset themselves.
    l->SetBounds(left, top + 4, width, 20);
    return l;
}

// Unlike the bound edits, a picker gets no data field or source here, so building the page does
// not tie it to the conditions record.
TDateTimePicker *picker(QWidget *parent, const char *name, int left, int top)
{
    auto *d = new TDateTimePicker(parent, QString::fromLatin1(name));
    d->SetBounds(left, top, 110, 24);
    return d;
}

// The source may be null, as the page builders pass null when DatSei does not exist; the box is
// then built and placed but tied to no record.
TDBCheckBox *check(QWidget *parent, const char *name, const QString &caption, const char *field,
                   db::TDataSource *source, int left, int top)
{
    auto *c = new TDBCheckBox(parent, QString::fromLatin1(name), caption);
    c->SetBounds(left, top, 90, 20);
    c->SetDataField(QString::fromLatin1(field));
    c->SetDataSource(source);
    return c;
}

// Built hidden, to be shown while a long load runs. The page builders call this last, so the panel
// is stacked above the controls made before it on the same page.
TPanel *waitPanel(QWidget *parent, const char *name)
{
    auto *p = new TPanel(parent, QString::fromLatin1(name));
    p->SetCaption(QStringLiteral("しばらくお待ち下さい...."));
    p->SetBounds(300, 250, 300, 60);
    p->Hide();
    return p;
}

// The receipt grid's columns (without the cash remark on the site page and the detail list).
void receiptColumns(TDBGrid *g, bool cashRemark)
{
    // Clearing first lets the function run on a grid that already has columns without doubling
    // them.
    g->ClearColumns();
    // The order here is the order on screen. A width of 15 does double duty: it also marks the
    // narrow, untitled kind columns (KCG, KCT, KCS, KCN) that stand before their amounts, and the
    // loop below tests for it.
    const struct {
        const char *field;
        const char *caption;
        int width;
    } cols[] = {{"NNO", "入金No.", 56}, {"STCD", "ｺｰﾄﾞ", 70},     {"SNA", "請求先名", 130}, {"DTE", "日付", 84},
                {"KCG", " ", 15},        {"GNK", "現金入金", 70}, {"KCT", " ", 15},        {"TNK", "手形入金", 70},
                {"KCS", " ", 15},        {"SNK", "相殺額", 70},   {"KCN", " ", 15},        {"NNK", "調整額", 70},
                {"NKK", "入金計", 75},   {"BKC", "銀行No.", 56},  {"BK4", "現金備考", 70}, {"BK2", "手形備考", 70},
                {"BK3", "相殺備考", 70}, {"BIK", "調整備考", 70}};
    for (const auto &c : cols) {
        // The names are compared by content, not by pointer. Leaving BK4 out gives 17 of the 18
        // columns.
        if (!cashRemark && QLatin1String(c.field) == QLatin1String("BK4"))
            continue;
        TColumn *col = g->AddColumn(QString::fromLatin1(c.field));
        col->SetTitleCaption(QString::fromUtf8(c.caption));
        col->SetWidth(c.width);
        // The narrow kind columns keep the default title colours. Giving a titled column a width
        // of 15 would take its navy title away, and widening a kind column would colour its blank
        // one.
        if (c.width != 15) {
            col->SetTitleColor(clNavy);
            col->SetTitleFontColor(clWhite);
        }
    }
}

// Amounts of the billing grids with thousands separators, as their footers show them.
const char *const kAmountFormat = "###,###,###,###";
// One list serves the three totals tables: a name that a table does not have is passed over when
// the formats are set, so a field can be added here for one table without harm to the others.
const QStringList kTotalsAmounts = {"ZSK", "NKG", "GNG", "TNG", "SNG",  "NNG",  "KZK", "KKZ", "DUG",
                                    "SZG", "SKG", "KSK", "SKK", "MUG", "PUG", "SNB", "SKG2", "SKG3"};

// Unit prices keep their decimals.
const char *const kPriceFormat = "##,###,###.###";

// Sets the display formats each time the table opens, by hooking AfterOpen. A handler already
// there is kept and called first, so several calls on one table add up. The format is captured as
// a bare pointer, so it must outlive the table, as the string constants above do.
void formatAmountsOnOpen(db::TTable *t, const QStringList &fields, const char *format = kAmountFormat)
{
    // Copied before the assignment below replaces it. Code that later assigns AfterOpen without
    // doing the same drops these formats for that table.
    auto before = t->AfterOpen;
    t->AfterOpen = [t, fields, before, format](db::TDataSet *ds) {
        if (before)
            before(ds);
        for (const QString &n : fields) {
            // A field missing from the table gives null and is skipped, which is what allows the
            // shared field lists.
            if (db::TField *f = t->FindField(n))
                f->SetDisplayFormat(QString::fromLatin1(format));
        }
    };
}

} // namespace

// Works at once instead of hooking AfterOpen, so it reaches only the fields that exist at the time
// of the call; the caller must have the conditions table's fields ready. The names cover the
// invoice page's seven footer amounts and the amounts under the gross profit grid, and one that is
// absent is skipped.
void TSeiFrm::formatConditionAmounts(db::TTable *conditions)
{
    for (const char *n : {"SZSK", "SNKG", "SKKZ", "SDUG", "SSZG", "SSKG", "SKSK", "SUG", "DUK", "AGK", "GGK"}) {
        if (db::TField *f = conditions->FindField(QLatin1String(n)))
            f->SetDisplayFormat(QString::fromLatin1(kAmountFormat));
    }
}

// Creates the tables, sources, queries and batch move that the pages bind to, and opens none of
// them. It has to run before the page builders that hand SUrikake and SArari to their grids, since
// those would otherwise pass on sources not yet made. Within it, a source comes after its table
// and a master link after the source it follows.
void TSeiFrm::buildComponents()
{
    // The common set-up of a table: owned by the form, which deletes it, and placed in database
    // ZEV and session Session1. The object name repeats the member's name, so the two should be
    // changed together.
    auto work = [this](const char *name, const char *file) {
        auto *t = new db::TTable(this);
        t->setObjectName(QString::fromLatin1(name));
        t->SetDatabaseName(QStringLiteral("ZEV"));
        t->SetSessionName(QStringLiteral("Session1"));
        t->SetTableName(QString::fromLatin1(file));
        return t;
    };
    TSGoukei = work("TSGoukei", "q73tmp02.DB");
    TSMeisai = work("TSMeisai", "q73tmp03.DB");
    TKGoukei = work("TKGoukei", "Ktmp02.DB");
    TKMeisai = work("TKMeisai", "Ktmp03.DB");
    TUrikake = work("TUrikake", "q73tmp13.DB");
    TArari = work("TArari", "q73tmp17.DB");
    Table1 = work("Table1", "q73tmp01.DB");
    Table2 = work("Table2", "q73tmp16.DB");
    Table1a = work("Table1a", "q73tmp01a.DB");
    KTable1 = work("KTable1", "Ktmp01.DB");
    // The formats are hooked while the tables are still closed, so they take effect from the first
    // opening on.
    for (db::TTable *t : {TSGoukei, TKGoukei, TUrikake})
        formatAmountsOnOpen(t, kTotalsAmounts);
    formatAmountsOnOpen(TArari, {"DUK", "GGK", "AGK", "SUG"});
    // The statements' amounts (line, paid, balance) as their closing rows and prints show them.
    for (db::TTable *t : {TSMeisai, TKMeisai}) {
        // Two calls on the same table: the second keeps the first's handler and runs it before its
        // own, so the amounts get the whole-number format and UTK the one with decimals.
        formatAmountsOnOpen(t, {"KIN", "DU2", "DG2"});
        formatAmountsOnOpen(t, {"UTK"}, kPriceFormat);
    }
    // The sources are needed further down, where SSGoukei and SKGoukei become the masters of the
    // customer and delivery place tables.
    SSGoukei = data::addSource(this, "SSGoukei", TSGoukei);
    SSMeisai = data::addSource(this, "SSMeisai", TSMeisai);
    SKGoukei = data::addSource(this, "SKGoukei", TKGoukei);
    SKMeisai = data::addSource(this, "SKMeisai", TKMeisai);
    SUrikake = data::addSource(this, "SUrikake", TUrikake);
    SArari = data::addSource(this, "SArari", TArari);
    // The customer and the delivery places following the totals and the statement lines.
    TTOK = work("TTOK", "q71tokdt.DB");
    // The index must match the field that links to the master. With both on STCD, moving to
    // another row of TSGoukei brings TTOK to the customer with that code.
    TTOK->SetIndexName(QStringLiteral("STCD"));
    TTOK->SetMasterSource(SSGoukei);
    TTOK->SetMasterFields(QStringLiteral("STCD"));
    TNHN = work("TNHN", "q71nhndt.DB");
    // Here the two names differ: the NCD of the TKGoukei row is looked up in the COD index of the
    // delivery places.
    TNHN->SetIndexName(QStringLiteral("COD"));
    TNHN->SetMasterSource(SKGoukei);
    TNHN->SetMasterFields(QStringLiteral("NCD"));
    // A second, separate cursor on the same file as TNHN. It gets the index but no master here, so
    // moving in TKGoukei does not move it.
    TNHN2 = work("TNHN2", "q71nhndt.DB");
    TNHN2->SetIndexName(QStringLiteral("COD"));
    STOK = data::addSource(this, "STOK", TTOK);
    SNHN = data::addSource(this, "SNHN", TNHN);
    SNHN2 = data::addSource(this, "SNHN2", TNHN2);
    // Addresses of the members, so that the loop can create and store all eight. Index 0 fills
    // Query1 and names it "Query1", and index 7 does the same for Query8.
    db::TQuery **queries[8] = {&Query1, &Query2, &Query3, &Query4, &Query5, &Query6, &Query7, &Query8};
    for (int i = 0; i < 8; ++i) {
        *queries[i] = new db::TQuery(this);
        (*queries[i])->setObjectName(QStringLiteral("Query%1").arg(i + 1));
        (*queries[i])->SetDatabaseName(QStringLiteral("ZEV"));
    }
    BatchMove1 = new db::TBatchMove(this);
    BatchMove1->setObjectName(QStringLiteral("BatchMove1"));
}

// Builds the customer invoice page on SeiSei, which must exist already as the parent. The edits
// and check boxes write straight into the conditions record behind DatSei->SSSL. The receivables,
// receipt list and gross profit pages bind to the same source, so a code range typed here in TCDF
// and TCDT shows there too.
void TSeiFrm::buildInvoicePage()
{
    QWidget *p = SeiSei;
    // Without the data module the page is still built, with its controls unbound.
    db::TDataSource *s = DatSei ? DatSei->SSSL : nullptr;
    Panel12 = new TPanel(p, QStringLiteral("Panel12"));
    Panel12->SetBounds(5, 5, 120, 40);
    Panel12->SetCaption(QStringLiteral("請求書"));
    Panel12->SetColor(clNavy);
    Panel12->SetFontColor(clWhite);
    SpeedButton28 = speedButton(p, "SpeedButton28", QStringLiteral("請求先ｺｰﾄﾞ"), 135, 5);
    DBEdit13 = boundEdit(p, "DBEdit13", "TCDF", s, 220, 5);
    label(p, nullptr, QStringLiteral("～"), 312, 5, 15);
    DBEdit14 = boundEdit(p, "DBEdit14", "TCDT", s, 330, 5);
    label(p, nullptr, QStringLiteral("締切日"), 430, 5, 45);
    DBEdit15 = boundEdit(p, "DBEdit15", "SME", s, 475, 5, 35);
    label(p, nullptr, QStringLiteral("日(末:99)"), 512, 5, 60);
    label(p, nullptr, QStringLiteral("期間から"), 135, 35, 60);
    DateTimePicker2 = picker(p, "DateTimePicker2", 195, 35);
    label(p, nullptr, QStringLiteral("～まで"), 308, 35, 45);
    DateTimePicker3 = picker(p, "DateTimePicker3", 355, 35);
    label(p, nullptr, QStringLiteral("請求日"), 470, 35, 45);
    DateTimePicker4 = picker(p, "DateTimePicker4", 515, 35);
    label(p, nullptr, QStringLiteral("請求No."), 630, 35, 55);
    DBEdit16 = boundEdit(p, "DBEdit16", "SNO", s, 685, 35, 80);
    BitBtn1 = new TBitBtn(p, QStringLiteral("BitBtn1"), QStringLiteral("読込み"));
    BitBtn1->SetBounds(780, 5, 90, 55);
    SpeedButton1 = speedButton(p, "SpeedButton1", QStringLiteral("終了(&Q)"), 880, 5, 90, 55);

    GroupBox2 = new TPanel(p, QStringLiteral("GroupBox2"));
    GroupBox2->SetBounds(5, 65, 560, 50);
    label(GroupBox2, nullptr, QStringLiteral("明細条件"), 2, 0, 60);
    DBCheckBox4 = check(GroupBox2, "DBCheckBox4", QStringLiteral("伝票計"), "DGA", s, 65, 2);
    DBCheckBox5 = check(GroupBox2, "DBCheckBox5", QStringLiteral("消費税"), "DSA", s, 160, 2);
    DBCheckBox6 = check(GroupBox2, "DBCheckBox6", QStringLiteral("明細計"), "MGA", s, 255, 2);
    DBCheckBox7 = check(GroupBox2, "DBCheckBox7", QStringLiteral("税合計"), "ZGA", s, 350, 2);
    DBCheckBox8 = check(GroupBox2, "DBCheckBox8", QStringLiteral("入金明細"), "NMA", s, 445, 2);
    DBCheckBox3 = check(GroupBox2, "DBCheckBox3", QStringLiteral("連続印刷"), "MRA", s, 65, 25);
    DBCheckBox17 = check(GroupBox2, "DBCheckBox17", QStringLiteral("0金額非表示"), "ZRO", s, 160, 25);
    label(p, nullptr, QStringLiteral("請求発行条件"), 570, 65, 90);
    DBCheckBox1 = check(p, "DBCheckBox1", QStringLiteral("印刷する"), "SHC", s, 570, 90);
    DBCheckBox2 = check(p, "DBCheckBox2", QStringLiteral("繰越なし"), "KSA", s, 665, 90);
    Label27 = label(p, "Label27", QStringLiteral("摘要①"), 5, 120, 50);
    DBEdit17 = boundEdit(p, "DBEdit17", "TEK1", s, 55, 120, 300);
    Label28 = label(p, "Label28", QStringLiteral("摘要②"), 365, 120, 50);
    DBEdit18 = boundEdit(p, "DBEdit18", "TEK2", s, 415, 120, 300);

    SpeedButton11 = speedButton(p, "SpeedButton11", QStringLiteral("明細請求"), 5, 150, 85, 38);
    // SpeedButton37 takes exactly the place of SpeedButton11 and starts hidden. Only one of the
    // two should be visible at a time, or the later one covers the other.
    SpeedButton37 = speedButton(p, "SpeedButton37", QStringLiteral("工事小計"), 5, 150, 85, 38);
    SpeedButton37->Hide();
    SpeedButton12 = speedButton(p, "SpeedButton12", QStringLiteral("合計請求"), 95, 150, 85, 38);
    SpeedButton15 = speedButton(p, "SpeedButton15", QStringLiteral("得意先元帳"), 185, 150, 85, 38);
    SpeedButton13 = speedButton(p, "SpeedButton13", QStringLiteral("請求発行"), 275, 150, 85, 38);
    SpeedButton14 = speedButton(p, "SpeedButton14", QStringLiteral("元  帳"), 365, 150, 85, 38);
    SpeedButton16 = speedButton(p, "SpeedButton16", QStringLiteral("請求一覧"), 455, 150, 85, 38);
    SpeedButton17 = speedButton(p, "SpeedButton17", QStringLiteral("入金一覧"), 545, 150, 85, 38);
    SpeedButton18 = speedButton(p, "SpeedButton18", QStringLiteral("伝票修正(&D)"), 635, 150, 95, 38);
    SpeedButton18->Hide();
    SpeedButton10 = speedButton(p, "SpeedButton10", QStringLiteral("仕訳ﾃﾞｰﾀ転送"), 735, 150, 100, 38);
    // Starts disabled, so the transfer cannot be clicked until other code enables it.
    SpeedButton10->SetEnabled(false);
    CheckBox1 = new TCheckBox(p, QStringLiteral("CheckBox1"), QStringLiteral("転送ﾓｰﾄﾞ"));
    CheckBox1->SetBounds(840, 150, 90, 20);
    CheckBox2 = new TCheckBox(p, QStringLiteral("CheckBox2"), QStringLiteral("連続転送"));
    CheckBox2->SetBounds(840, 170, 90, 20);
    CheckBox2->Hide();
    CheckBox5 = new TCheckBox(p, QStringLiteral("CheckBox5"), QStringLiteral("工事小計"));
    CheckBox5->SetBounds(5, 192, 90, 20);
    // Ticked from the start, while the other check boxes made here keep their default.
    CheckBox5->SetChecked(true);
    CheckBox7 = new TCheckBox(p, QStringLiteral("CheckBox7"), QStringLiteral("請求額０読込み"));
    CheckBox7->SetBounds(100, 192, 130, 20);
    SpeedButton25 = speedButton(p, "SpeedButton25", QStringLiteral("担当者ｺｰﾄﾞ"), 240, 189, 80, 24);
    DBEdit23 = boundEdit(p, "DBEdit23", "JTCF", s, 325, 189, 70);
    label(p, nullptr, QStringLiteral("～"), 398, 186, 15);
    DBEdit24 = boundEdit(p, "DBEdit24", "JTCT", s, 415, 189, 70);
    label(p, nullptr, QStringLiteral("担当:"), 490, 186, 40);
    DBEdit35 = boundEdit(p, "DBEdit35", "JTN", s, 530, 189, 150);

    // DBGrid3 is the low grid above and DBGrid2 the main one below. Both get their columns here
    // but no data source, unlike the grids of the receivables and gross profit pages, which are
    // bound as they are built.
    DBGrid3 = readOnlyGrid(p, "DBGrid3", 5, 215, 980, 60);
    DBGrid2 = readOnlyGrid(p, "DBGrid2", 5, 280, 980, 300);
    DBGrid2->SetRecordScrollBar(true);
    // The previous amount as the invoice prints it: the last invoice with the gap since.
    masters::setDesignColumns(*DBGrid2, {{"STCD", "ｺｰﾄﾞ", 70}, {"NAM", "請求先名", 160}, {"KZK", "前回請求額", 90},
                                         {"NKG", "入金額", 90}, {"KKZ", "繰越額", 90}, {"DUG", "今回売上", 90},
                                         {"SZG", "消費税", 80}, {"SKG", "今回総売上", 90}, {"KSK", "今回請求額", 90},
                                         {"SNO", "請求No.", 60}});
    masters::setDesignColumns(*DBGrid3, {{"STCD", "ｺｰﾄﾞ", 70}, {"NAM", "請求先名", 160}, {"KSK", "今回請求額", 90}});

    Panel18 = new TPanel(p, QStringLiteral("Panel18"));
    Panel18->SetBounds(5, 585, 980, 60);
    // Four parallel arrays, one entry per footer amount: the members to fill, the caption and the
    // conditions field. An amount moved or added in one must be moved or added in all, and the
    // loop's count with them.
    TLabel **labels[7] = {&Label101, &Label102, &Label103, &Label104, &Label105, &Label106, &Label107};
    TDBEdit **values[7] = {&DBEdit58, &DBEdit59, &DBEdit60, &DBEdit61, &DBEdit62, &DBEdit63, &DBEdit64};
    const char *captions[7] = {"前回請求計", "入金額計", "繰越額計", "今回売上計", "今回消費税", "今回総売上", "今回請求計"};
    const char *fields[7] = {"SZSK", "SNKG", "SKKZ", "SDUG", "SSZG", "SSKG", "SKSK"};
    // Names and places follow from the index. For i = 6 this makes Label107 and DBEdit64 at left 5
    // + 6 * 138 = 833, which with a width of 130 ends at 963, inside the 980 wide panel. The step
    // of 138 leaves 8 pixels between neighbours.
    for (int i = 0; i < 7; ++i) {
        *labels[i] = label(Panel18, QStringLiteral("Label%1").arg(101 + i).toLatin1().constData(),
                           QString::fromUtf8(captions[i]), 5 + i * 138, 2, 130);
        *values[i] = boundEdit(Panel18, QStringLiteral("DBEdit%1").arg(58 + i).toLatin1().constData(), fields[i], s,
                          5 + i * 138, 28, 130);
        (*values[i])->SetReadOnly(true);
    }
    Panel19 = waitPanel(p, "Panel19");
}

// Builds either of two near-identical receipt pages: the site's on SeiKnk when site is true, the
// customer's on SeiNkn otherwise. The controls are made once into locals, with the object name
// chosen by page, and the closing branch stores them in that page's members. A control added here
// that handlers need must be stored in both branches.
void TSeiFrm::buildReceiptPage(bool site)
{
    QWidget *p = site ? SeiKnk : SeiNkn;
    db::TDataSource *s = DatSei ? (site ? DatSei->SKNKN : DatSei->SNKN) : nullptr;
    // Gives the control's name for the page being built: n(1, 43, "DBEdit") is DBEdit1 on the
    // customer page and DBEdit43 on the site page. The result is a temporary, so constData() is
    // good only within the statement that calls it.
    auto n = [site](int receipt, int siteNo, const char *kind) {
        return QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(site ? siteNo : receipt).toLatin1();
    };
    label(p, nullptr, QStringLiteral("伝No."), 5, 5, 45);
    TDBEdit *number = boundEdit(p, n(1, 43, "DBEdit").constData(), "NNO", s, 50, 5, 70);
    label(p, nullptr, QStringLiteral("入金日"), 130, 5, 45);
    TDateTimePicker *date = picker(p, site ? "DateTimePicker14" : "DateTimePicker1", 175, 5);
    auto *dateEdit = new TMaskEdit(p, site ? QStringLiteral("MaskEdit2") : QStringLiteral("MaskEdit1"));
    dateEdit->SetBounds(290, 5, 90, 24);
    dateEdit->SetEditMask(QStringLiteral("!9999/99/00;1;_"));
    TSpeedButton *newSlip = speedButton(p, n(2, 39, "SpeedButton").constData(), QStringLiteral("新規伝票"), 390, 5);
    TSpeedButton *del = speedButton(p, n(3, 40, "SpeedButton").constData(), QStringLiteral("伝票削除"), 475, 5);
    label(p, nullptr, QStringLiteral("登録数"), 560, 5, 45);
    TLabel *count = label(p, site ? "Label77" : "Label4", QString(), 605, 5, 50);
    label(p, nullptr, QStringLiteral("伝No.検索"), 660, 5, 70);
    auto *search = new TEdit(p, site ? QStringLiteral("Edit3") : QStringLiteral("Edit2"));
    search->SetBounds(730, 5, 70, 24);
    auto *nav = new TDBNavigator(p, site ? QStringLiteral("DBNavigator4") : QStringLiteral("DBNavigator2"));
    nav->SetBounds(810, 5, 160, 25);
    // Only the four moves are offered, so a receipt cannot be added or deleted through the
    // navigator; the page has its own buttons for that.
    nav->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});
    nav->SetDataSource(s);

    TSpeedButton *partner = speedButton(p, n(4, 41, "SpeedButton").constData(),
                                   site ? QStringLiteral("工事名") : QStringLiteral("請 求 先"), 5, 40);
    TDBEdit *code = boundEdit(p, n(2, 44, "DBEdit").constData(), "STCD", s, 90, 40);
    auto *name = new TEdit(p, site ? QStringLiteral("Edit4") : QStringLiteral("Edit1"));
    name->SetBounds(185, 40, 250, 24);
    TLabel *taxUnit = label(p, site ? "Label84" : "Label14", QString(), 560, 40, 80);
    // The closing day belongs to the customer page alone, so Label13 is stored here and not in the
    // branches at the end.
    if (!site) {
        label(p, nullptr, QStringLiteral("締切日"), 445, 40, 45);
        Label13 = label(p, "Label13", QString(), 490, 40, 60);
    }
    label(p, nullptr, QStringLiteral("入金計"), 650, 40, 50);
    // The receipt's total is worked out from its amounts: shown, never typed into.
    TDBEdit *total = boundEdit(p, site ? "DBEditKNKK" : "DBEditNKK", "NKK", s, 700, 40, 100);
    total->SetReadOnly(true);
    // Read-only alone would still let the edit take the focus; this keeps both Tab and a click
    // from stopping on it.
    total->setFocusPolicy(Qt::NoFocus);

    // What the lookups following the receipt show: the kinds' and the bank's names, the
    // customer's (site's) person in charge, telephone, fax and its previous invoice.
    db::TDataSource *partnerSource = DatSei ? (site ? DatSei->SNHNL1 : DatSei->STOKL1) : nullptr;
    // Null from the start, so that without the data module the texts below are built unbound.
    db::TDataSource *kindSources[4] = {};
    db::TDataSource *bankSource = nullptr;
    if (DatSei) {
        kindSources[0] = site ? DatSei->SKNSL5 : DatSei->SKNSL1;
        kindSources[1] = site ? DatSei->SKNSL6 : DatSei->SKNSL2;
        kindSources[2] = site ? DatSei->SKNSL7 : DatSei->SKNSL3;
        kindSources[3] = site ? DatSei->SKNSL8 : DatSei->SKNSL4;
        bankSource = site ? DatSei->SBNKL2 : DatSei->SBNKL;
    }
    // The site page's texts are numbered 20 higher: textName(6) is DBText6 on the customer page
    // and DBText26 on the site page.
    const int textBase = site ? 20 : 0;
    const auto textName = [textBase](int n) { return QStringLiteral("DBText%1").arg(textBase + n).toLatin1(); };
    // The left edge of the information block, clear of the remark edits, which start at 375 and
    // are 200 wide and so end at 575.
    const int infoLeft = 590;
    label(p, nullptr, QStringLiteral("担当"), infoLeft, 75, 40);
    boundText(p, textName(6).constData(), "TAN", partnerSource, infoLeft + 40, 75, 250);
    label(p, nullptr, QStringLiteral("TEL"), infoLeft, 105, 35);
    boundText(p, textName(7).constData(), "TEL", partnerSource, infoLeft + 40, 105, 130);
    label(p, nullptr, QStringLiteral("FAX"), infoLeft + 180, 105, 35);
    boundText(p, textName(8).constData(), "FAX", partnerSource, infoLeft + 215, 105, 130);
    label(p, nullptr, QStringLiteral("前回請求"), infoLeft, 135, 70);
    boundText(p, textName(9).constData(), "ZSF", partnerSource, infoLeft + 75, 135, 90);
    label(p, nullptr, QStringLiteral("～"), infoLeft + 168, 135, 20);
    boundText(p, textName(10).constData(), "ZST", partnerSource, infoLeft + 190, 135, 90);
    label(p, nullptr, QStringLiteral("前回請求額"), infoLeft, 165, 80);
    TDBText *previous = boundText(p, textName(11).constData(), "ZSK", partnerSource, infoLeft + 85, 165, 120);
    previous->SetAlignment(Qt::AlignRight);

    const char *kindCaptions[4] = {"現 金", "手 形", "相 殺", "調 整"};
    const char *kindFields[4] = {"KCG", "KCT", "KCS", "KCN"};
    const char *amountFields[4] = {"GNK", "TNK", "SNK", "NNK"};
    const char *remarkFields[4] = {"BK4", "BK2", "BK3", "BIK"};
    // The remark edits' numbers follow no sequence, so they are listed by kind instead of being
    // worked out like the others. They must agree with the members assigned at the end: the fourth
    // entry, 12, is DBEdit12.
    const int remarkNumbers[4] = {57, 36, 37, 12};
    // Zero means no edit: the site page has no cash remark, so remarks[0] stays null there and its
    // branch below does not use it.
    const int siteRemarkNumbers[4] = {0, 55, 56, 54};
    TSpeedButton *kindButtons[4];
    TDBEdit *kinds[4], *amounts[4], *remarks[4] = {};
    // One row per kind, 30 pixels apart, with numbers counted up from the first. For i = 2 the top
    // is 135, and the button, kind and amount are SpeedButton7, DBEdit5 and DBEdit9 on the
    // customer page, or SpeedButton44, DBEdit47 and DBEdit51 on the site page.
    for (int i = 0; i < 4; ++i) {
        const int top = 75 + i * 30;
        kindButtons[i] = speedButton(p, n(5 + i, 42 + i, "SpeedButton").constData(), QString::fromUtf8(kindCaptions[i]), 5, top);
        kinds[i] = boundEdit(p, n(3 + i, 45 + i, "DBEdit").constData(), kindFields[i], s, 90, top, 50);
        boundText(p, textName(1 + i).constData(), "KNS", kindSources[i], 145, top, 85);
        amounts[i] = boundEdit(p, n(7 + i, 49 + i, "DBEdit").constData(), amountFields[i], s, 235, top, 100);
        const int remarkNo = site ? siteRemarkNumbers[i] : remarkNumbers[i];
        if (remarkNo) {
            // Only the cash remark's caption gets a name. As the site page skips that row, just
            // one Label81 is made, and the customer branch below can find it by that name.
            label(p, i == 0 ? "Label81" : nullptr, QStringLiteral("備考"), 340, top, 35);
            remarks[i] = boundEdit(p, QStringLiteral("DBEdit%1").arg(remarkNo).toLatin1().constData(), remarkFields[i], s,
                              375, top, 200);
        }
    }
    TSpeedButton *bankButton = speedButton(p, n(9, 46, "SpeedButton").constData(), QStringLiteral("銀 行"), 5, 195);
    TDBEdit *bank = boundEdit(p, n(11, 53, "DBEdit").constData(), "BKC", s, 90, 195, 50);
    boundText(p, textName(5).constData(), "BKN", bankSource, 145, 195, 250);

    TDBGrid *g = placedGrid(p, site ? "DBGrid9" : "DBGrid1", 5, 230, 980, 380);
    // The grid shares its source with the edits above, so choosing a row there brings that receipt
    // into them.
    g->SetDataSource(s);
    receiptColumns(g, !site);
    auto *gridNav = new TDBNavigator(p, site ? QStringLiteral("DBNavigator5") : QStringLiteral("DBNavigator1"));
    gridNav->SetBounds(5, 615, 160, 25);
    gridNav->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext, TNavigateBtn::nbLast});
    gridNav->SetDataSource(s);

    // Hands the locals to the members of the page just built; the other page's members are left
    // untouched. Each member must receive the control created under the same name, or handlers
    // would act on the wrong edit. The total and the lookup texts are stored in no member on
    // either page.
    if (site) {
        DBEdit43 = number;
        DateTimePicker14 = date;
        MaskEdit2 = dateEdit;
        SpeedButton39 = newSlip;
        SpeedButton40 = del;
        Label77 = count;
        Edit3 = search;
        DBNavigator4 = nav;
        SpeedButton41 = partner;
        DBEdit44 = code;
        Edit4 = name;
        Label84 = taxUnit;
        SpeedButton42 = kindButtons[0];
        SpeedButton43 = kindButtons[1];
        SpeedButton44 = kindButtons[2];
        SpeedButton45 = kindButtons[3];
        DBEdit45 = kinds[0];
        DBEdit46 = kinds[1];
        DBEdit47 = kinds[2];
        DBEdit48 = kinds[3];
        DBEdit49 = amounts[0];
        DBEdit50 = amounts[1];
        DBEdit51 = amounts[2];
        DBEdit52 = amounts[3];
        // Starts at index 1, as there is no cash remark here. The numbers do not rise with the
        // index: the fourth remark is DBEdit54.
        DBEdit55 = remarks[1];
        DBEdit56 = remarks[2];
        DBEdit54 = remarks[3];
        SpeedButton46 = bankButton;
        DBEdit53 = bank;
        DBGrid9 = g;
        DBNavigator5 = gridNav;
    } else {
        DBEdit1 = number;
        DateTimePicker1 = date;
        MaskEdit1 = dateEdit;
        SpeedButton2 = newSlip;
        SpeedButton3 = del;
        Label4 = count;
        Edit2 = search;
        DBNavigator2 = nav;
        SpeedButton4 = partner;
        DBEdit2 = code;
        Edit1 = name;
        Label14 = taxUnit;
        SpeedButton5 = kindButtons[0];
        SpeedButton6 = kindButtons[1];
        SpeedButton7 = kindButtons[2];
        SpeedButton8 = kindButtons[3];
        DBEdit3 = kinds[0];
        DBEdit4 = kinds[1];
        DBEdit5 = kinds[2];
        DBEdit6 = kinds[3];
        DBEdit7 = amounts[0];
        DBEdit8 = amounts[1];
        DBEdit9 = amounts[2];
        DBEdit10 = amounts[3];
        DBEdit57 = remarks[0];
        DBEdit36 = remarks[1];
        DBEdit37 = remarks[2];
        DBEdit12 = remarks[3];
        // The loop did not keep the label's pointer, so it is looked up by name among the form's
        // descendants. The text must match the one given in the loop, or the result is null.
        Label81 = findChild<TLabel *>(QStringLiteral("Label81"));
        SpeedButton9 = bankButton;
        DBEdit11 = bank;
        DBGrid1 = g;
        DBNavigator1 = gridNav;
    }
}

// Builds the receivables page on SeiUkk. Its code range is the one of the shared conditions
// record, and its grid is bound at once to SUrikake, so buildComponents must have run before.
void TSeiFrm::buildReceivablesPage()
{
    QWidget *p = SeiUkk;
    db::TDataSource *s = DatSei ? DatSei->SSSL : nullptr;
    SpeedButton19 = speedButton(p, "SpeedButton19", QStringLiteral("請求先ｺｰﾄﾞ"), 5, 5);
    DBEdit19 = boundEdit(p, "DBEdit19", "TCDF", s, 90, 5);
    label(p, nullptr, QStringLiteral("～"), 182, 5, 15);
    DBEdit20 = boundEdit(p, "DBEdit20", "TCDT", s, 200, 5);
    DateTimePicker5 = picker(p, "DateTimePicker5", 300, 5);
    CheckBox6 = new TCheckBox(p, QStringLiteral("CheckBox6"), QStringLiteral("年度替り"));
    CheckBox6->SetBounds(420, 5, 90, 20);
    // Hidden at first; the space between the picker and the load button stays reserved for it.
    CheckBox6->Hide();
    BitBtn2 = new TBitBtn(p, QStringLiteral("BitBtn2"), QStringLiteral("読込み"));
    BitBtn2->SetBounds(520, 3, 80, 28);
    SpeedButton20 = speedButton(p, "SpeedButton20", QStringLiteral("印刷"), 610, 5);
    // Label82 and Label100 are the two ends of a range and stay blank until filled.
    Label82 = label(p, "Label82", QString(), 700, 5, 80);
    label(p, nullptr, QStringLiteral("～"), 782, 5, 15);
    Label100 = label(p, "Label100", QString(), 800, 5, 80);
    DBGrid4 = readOnlyGrid(p, "DBGrid4", 5, 40, 980, 560);
    DBGrid4->SetRecordScrollBar(true);
    DBGrid4->SetDataSource(SUrikake);
}

// Builds the receipt list on SeiNic. Conditions come from the shared record, but the rows come
// from DatSei->SNKN, the same source as the customer receipt page. The two pages therefore share
// one cursor: moving here also moves the receipt shown there.
void TSeiFrm::buildReceiptListPage()
{
    QWidget *p = SeiNic;
    db::TDataSource *s = DatSei ? DatSei->SSSL : nullptr;
    SpeedButton21 = speedButton(p, "SpeedButton21", QStringLiteral("請求先ｺｰﾄﾞ"), 5, 5);
    DBEdit21 = boundEdit(p, "DBEdit21", "TCDF", s, 90, 5);
    label(p, nullptr, QStringLiteral("～"), 182, 5, 15);
    DBEdit22 = boundEdit(p, "DBEdit22", "TCDT", s, 200, 5);
    label(p, nullptr, QStringLiteral("期間"), 300, 5, 35);
    DateTimePicker6 = picker(p, "DateTimePicker6", 335, 5);
    label(p, nullptr, QStringLiteral("～"), 447, 5, 15);
    DateTimePicker7 = picker(p, "DateTimePicker7", 465, 5);
    SpeedButton23 = speedButton(p, "SpeedButton23", QStringLiteral("範囲設定"), 585, 5);
    SpeedButton24 = speedButton(p, "SpeedButton24", QStringLiteral("範囲解除"), 670, 5);
    SpeedButton22 = speedButton(p, "SpeedButton22", QStringLiteral("印刷"), 755, 5);
    RadioGroup1 = new TRadioGroup(p, QStringLiteral("RadioGroup1"), QStringLiteral("並び順"));
    RadioGroup1->SetBounds(5, 35, 300, 45);
    // As many columns as there are items, so the three choices stand in one line within the 45
    // pixel height.
    RadioGroup1->SetColumns(3);
    RadioGroup1->SetItems({QStringLiteral("入金No"), QStringLiteral("日付"), QStringLiteral("請求先")});
    label(p, nullptr, QStringLiteral("入金合計"), 320, 45, 60);
    EditHex1 = new TEdit(p, QStringLiteral("EditHex1"));
    EditHex1->SetBounds(380, 45, 120, 24);
    EditHex1->SetReadOnly(true);
    DBGrid5 = readOnlyGrid(p, "DBGrid5", 5, 85, 980, 520);
    DBGrid5->SetRecordScrollBar(true);
    DBNavigator3 = new TDBNavigator(p, QStringLiteral("DBNavigator3"));
    DBNavigator3->SetBounds(5, 610, 160, 25);
    DBNavigator3->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast});
    // SNKN belongs to the data module, so it can be read only when that exists; otherwise the grid
    // and the navigator stay unbound.
    if (DatSei) {
        DBGrid5->SetDataSource(DatSei->SNKN);
        DBNavigator3->SetDataSource(DatSei->SNKN);
    }
    receiptColumns(DBGrid5, false);
}

// Builds the gross profit page on SeiUar, with the customer and staff ranges from the shared
// conditions record. The grid reads SArari, which buildComponents must have made, while the totals
// under it read fields of the conditions record and so show only what has been stored there.
void TSeiFrm::buildGrossProfitPage()
{
    QWidget *p = SeiUar;
    db::TDataSource *s = DatSei ? DatSei->SSSL : nullptr;
    SpeedButton26 = speedButton(p, "SpeedButton26", QStringLiteral("請求先ｺｰﾄﾞ"), 5, 5);
    DBEdit25 = boundEdit(p, "DBEdit25", "TCDF", s, 90, 5);
    label(p, nullptr, QStringLiteral("～"), 182, 5, 15);
    DBEdit26 = boundEdit(p, "DBEdit26", "TCDT", s, 200, 5);
    SpeedButton29 = speedButton(p, "SpeedButton29", QStringLiteral("担当者ｺｰﾄﾞ"), 5, 35);
    DBEdit27 = boundEdit(p, "DBEdit27", "JTCF", s, 90, 35);
    label(p, nullptr, QStringLiteral("～"), 182, 35, 15);
    DBEdit28 = boundEdit(p, "DBEdit28", "JTCT", s, 200, 35);
    label(p, nullptr, QStringLiteral("担当:"), 300, 35, 40);
    DBEdit34 = boundEdit(p, "DBEdit34", "JTN", s, 340, 35, 150);
    CheckBox4 = new TCheckBox(p, QStringLiteral("CheckBox4"), QStringLiteral("月次"));
    CheckBox4->SetBounds(300, 5, 60, 22);
    // Starts ticked, so the page opens in its monthly setting.
    CheckBox4->SetChecked(true);
    DateTimePicker10 = picker(p, "DateTimePicker10", 360, 5);
    Label41 = label(p, "Label41", QStringLiteral("期間から"), 480, 5, 60);
    DateTimePicker8 = picker(p, "DateTimePicker8", 540, 5);
    Label42 = label(p, "Label42", QStringLiteral("～まで"), 660, 5, 45);
    DateTimePicker9 = picker(p, "DateTimePicker9", 705, 5);
    CheckBox3 = new TCheckBox(p, QStringLiteral("CheckBox3"), QStringLiteral("売上0表示"));
    CheckBox3->SetBounds(500, 35, 100, 22);
    BitBtn3 = new TBitBtn(p, QStringLiteral("BitBtn3"), QStringLiteral("読込み"));
    BitBtn3->SetBounds(610, 33, 80, 28);
    SpeedButton27 = speedButton(p, "SpeedButton27", QStringLiteral("印刷"), 700, 35);
    // Each entry holds the edit's name, its conditions field and its caption. The order must match
    // totalEdits below, as the two are joined by index alone.
    const char *totals[][3] = {{"DBEdit29", "SUG", "総売上"}, {"DBEdit30", "DUK", "売上額"}, {"DBEdit31", "UAR", "売上率"},
                               {"DBEdit32", "AGK", "粗利額"}, {"DBEdit33", "AGR", "粗利率"}};
    TDBEdit **totalEdits[] = {&DBEdit29, &DBEdit30, &DBEdit31, &DBEdit32, &DBEdit33};
    // Caption and edit take a step of 190. For i = 4 the caption starts at 765 and the edit at
    // 815, ending at 935, within the width of the grid above.
    for (int i = 0; i < 5; ++i) {
        label(p, nullptr, QString::fromUtf8(totals[i][2]), 5 + 190 * i, 610, 50);
        *totalEdits[i] = boundEdit(p, totals[i][0], totals[i][1], s, 55 + 190 * i, 610, 120);
        (*totalEdits[i])->SetReadOnly(true);
    }
    DBGrid6 = readOnlyGrid(p, "DBGrid6", 5, 65, 980, 540);
    DBGrid6->SetRecordScrollBar(true);
    DBGrid6->SetDataSource(SArari);
}

// Builds the site invoice page on SeiKoj. It mirrors the customer invoice page but is bound to
// DatSei->SKSSL, so its code range, invoice number and options are kept apart from those of the
// other pages even where the field names are the same.
void TSeiFrm::buildSiteInvoicePage()
{
    QWidget *p = SeiKoj;
    db::TDataSource *s = DatSei ? DatSei->SKSSL : nullptr;
    Panel21 = new TPanel(p, QStringLiteral("Panel21"));
    Panel21->SetBounds(5, 5, 120, 40);
    Panel21->SetCaption(QStringLiteral("工事請求書"));
    Panel21->SetColor(clNavy);
    Panel21->SetFontColor(clWhite);
    SpeedButton30 = speedButton(p, "SpeedButton30", QStringLiteral("工事ｺｰﾄﾞ"), 135, 5);
    DBEdit38 = boundEdit(p, "DBEdit38", "TCDF", s, 220, 5);
    label(p, nullptr, QStringLiteral("～"), 312, 5, 15);
    DBEdit39 = boundEdit(p, "DBEdit39", "TCDT", s, 330, 5);
    label(p, nullptr, QStringLiteral("期間から"), 135, 35, 60);
    DateTimePicker11 = picker(p, "DateTimePicker11", 195, 35);
    DateTimePicker12 = picker(p, "DateTimePicker12", 355, 35);
    label(p, nullptr, QStringLiteral("請求日"), 470, 35, 45);
    DateTimePicker13 = picker(p, "DateTimePicker13", 515, 35);
    label(p, nullptr, QStringLiteral("請求No."), 630, 35, 55);
    DBEdit40 = boundEdit(p, "DBEdit40", "SNO", s, 685, 35, 80);
    DBEdit41 = boundEdit(p, "DBEdit41", "TEK1", s, 55, 120, 300);
    DBEdit42 = boundEdit(p, "DBEdit42", "TEK2", s, 415, 120, 300);
    BitBtn4 = new TBitBtn(p, QStringLiteral("BitBtn4"), QStringLiteral("読込み"));
    BitBtn4->SetBounds(780, 5, 90, 55);
    // Fields, captions and members run in parallel and are joined by index: the third entry ties
    // MGA and 明細計 to DBCheckBox11. Changing the order of one array alone would put a caption on
    // the wrong option.
    const char *fields[8] = {"DGA", "DSA", "MGA", "ZGA", "NMA", "MRA", "SHC", "KSA"};
    const char *captions[8] = {"伝票計", "消費税", "明細計", "税合計", "入金明細", "連続印刷", "印刷する", "繰越なし"};
    TDBCheckBox **boxes[8] = {&DBCheckBox9, &DBCheckBox10, &DBCheckBox11, &DBCheckBox12,
                              &DBCheckBox13, &DBCheckBox14, &DBCheckBox15, &DBCheckBox16};
    // The boxes are 90 wide and stand 95 apart. The last, DBCheckBox16, starts at 5 + 7 * 95 =
    // 670.
    for (int i = 0; i < 8; ++i)
        *boxes[i] = check(p, QStringLiteral("DBCheckBox%1").arg(9 + i).toLatin1().constData(),
                          QString::fromUtf8(captions[i]), fields[i], s, 5 + i * 95, 70);
    SpeedButton31 = speedButton(p, "SpeedButton31", QStringLiteral("合計請求"), 5, 95, 85, 24);
    SpeedButton33 = speedButton(p, "SpeedButton33", QStringLiteral("明細請求"), 95, 95, 85, 24);
    SpeedButton35 = speedButton(p, "SpeedButton35", QStringLiteral("工事別元帳"), 185, 95, 85, 24);
    SpeedButton32 = speedButton(p, "SpeedButton32", QStringLiteral("請求発行"), 275, 95, 85, 24);
    SpeedButton34 = speedButton(p, "SpeedButton34", QStringLiteral("元  帳"), 365, 95, 85, 24);
    SpeedButton36 = speedButton(p, "SpeedButton36", QStringLiteral("請求一覧"), 455, 95, 85, 24);
    SpeedButton38 = speedButton(p, "SpeedButton38", QStringLiteral("入金一覧"), 545, 95, 85, 24);
    // As on the customer invoice page, the two grids get columns here but no data source.
    DBGrid7 = readOnlyGrid(p, "DBGrid7", 5, 150, 980, 60);
    DBGrid8 = readOnlyGrid(p, "DBGrid8", 5, 215, 980, 360);
    DBGrid8->SetRecordScrollBar(true);
    masters::setDesignColumns(*DBGrid8, {{"NCD", "ｺｰﾄﾞ", 70}, {"NAM", "工事名", 160}, {"KZK", "前回請求額", 90},
                                         {"NKG", "入金額", 90}, {"KKZ", "繰越額", 90}, {"DUG", "今回売上", 90},
                                         {"SZG", "消費税", 80}, {"KSK", "今回請求額", 90}, {"SNO", "請求No.", 60}});
    masters::setDesignColumns(*DBGrid7, {{"NCD", "ｺｰﾄﾞ", 70}, {"NAM", "工事名", 160}, {"KSK", "今回請求額", 90}});
    const char *footCaptions[4] = {"売上計", "消費税", "今回請求計", "差引請求計"};
    TLabel **foot[4] = {&Label71, &Label72, &Label73, &Label74};
    // Each pair is a fixed caption and a blank value label. For i = 1 the caption is at 245 and
    // Label72 at 330, ending at 470, so it stays clear of the next caption at 485. The values are
    // plain labels, not bound edits, and must be filled by code.
    for (int i = 0; i < 4; ++i) {
        label(p, nullptr, QString::fromUtf8(footCaptions[i]), 5 + i * 240, 590, 80);
        *foot[i] = label(p, QStringLiteral("Label%1").arg(71 + i).toLatin1().constData(), QString(), 90 + i * 240, 590, 140);
    }
    Panel24 = waitPanel(p, "Panel24");
}
