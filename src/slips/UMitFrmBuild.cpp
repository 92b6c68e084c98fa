// The controls of the estimate window: the bottom buttons, the estimate page (search bar,
// header, customer, staff and texts, free items, product panel, line grid, totals) and the
// list page (range bar and list grid).
#include "slips/UMitFrm.h"

#include "core/data/UDatMit.h"
#include "platform/ini/UIniGT.h"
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

using namespace zev;
using namespace zev::ui;

namespace {

// Builds a control from parent and name and places it at once, in the parent's coordinates. The
// label, button, edit and text helpers below go through here, so T needs a (parent, name)
// constructor and SetBounds.
template <class T>
T *make(QWidget *parent, const QString &name, int x, int y, int w, int h)
{
    auto *c = new T(parent, name);
    c->SetBounds(x, y, w, h);
    return c;
}

// The height is fixed at 18 and the width defaults to 50. Callers keep the pointer for labels that
// have a member; plain captions drop it, several of them with an empty name.
TLabel *label(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w = 50)
{
    auto *l = make<TLabel>(parent, name, x, y, w, 18);
    l->SetCaption(caption);
    return l;
}

TSpeedButton *button(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w, int h = 24)
{
    auto *b = make<TSpeedButton>(parent, name, x, y, w, h);
    b->SetCaption(caption);
    return b;
}

// Ties the edit to one field of the source's data set, at a fixed height of 22. The plain TEdit
// and TMaskEdit controls of these pages have no such link, so code has to carry their text to and
// from the record.
TDBEdit *dbEdit(QWidget *parent, const QString &name, db::TDataSource *source, const QString &field, int x, int y,
                int w)
{
    auto *e = make<TDBEdit>(parent, name, x, y, w, 22);
    e->SetDataSource(source);
    e->SetDataField(field);
    return e;
}

TDBText *dbText(QWidget *parent, const QString &name, db::TDataSource *source, const QString &field, int x, int y,
                int w)
{
    auto *t = make<TDBText>(parent, name, x, y, w, 18);
    t->SetDataSource(source);
    t->SetDataField(field);
    return t;
}

// Aligned panels stack in the order of their tops, as designed.
TPanel *panel(QWidget *parent, const QString &name, TAlign align, int height, int top = 0)
{
    // Left 0 and width 800 are nominal, as alignment sets both. The top decides the order: on the
    // estimate page the alTop panels have heights 30, 32, 62, 50 and 40, and each top is the sum
    // of the heights before it: 0, 30, 62, 124, 174. After changing a height, shift the tops that
    // follow.
    auto *p = new TPanel(parent, name);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBounds(0, top, 800, height);
    p->SetAlign(align);
    return p;
}

// Used where control numbers run in step with a loop index: n("Label", 17) gives "Label17".
QString n(const char *prefix, int number) { return QString::fromLatin1(prefix) + QString::number(number); }

// Columns are added in list order, which is the order they start with in the grid. Titles go
// through fromUtf8 because they hold Japanese text; field names are plain Latin-1.
void titleColumns(TDBGrid *grid, const std::vector<std::tuple<const char *, const char *, int>> &columns)
{
    for (const auto &[field, title, width] : columns) {
        TColumn *c = grid->AddColumn(QString::fromLatin1(field));
        c->SetTitleCaption(QString::fromUtf8(title));
        c->SetWidth(width);
        c->SetTitleColor(clNavy);
        c->SetTitleFontColor(clWhite);
    }
}

} // namespace

// DatMit must exist before this runs, since both page builders read its data sources. The two tab
// sheets are made before the builders are called because they are the parents of the controls
// built there.
void TMitFrm::buildForm()
{
    SetCaption(QStringLiteral("見積り"));
    resize(800, 600);
    SetFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    // HCalc and MCalc read their formulas through this object, so it has to be in place before the
    // first calculation.
    IniGT1 = new TIniGT(this, QStringLiteral("IniGT1"), QStringLiteral("Q7MitFrm.ini"));

    Panel1 = panel(this, QStringLiteral("Panel1"), TAlign::alBottom, 36);
    SpeedButton3 = button(Panel1, QStringLiteral("SpeedButton3"), QStringLiteral("再計算(&C)"), 4, 4, 90, 28);
    SpeedButton2 = button(Panel1, QStringLiteral("SpeedButton2"), QStringLiteral("ﾏｽﾀｰ登録(&T)"), 98, 4, 100, 28);
    SpeedButton1 = button(Panel1, QStringLiteral("SpeedButton1"), QStringLiteral("終了(&Q)"), 696, 4, 96, 28);

    // Takes the client area, that is, what the bottom button panel leaves free.
    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(TAlign::alClient);
    MitMit = new TTabSheet(PageControl1, QStringLiteral("MitMit"), QStringLiteral("見積り"));
    MitIch = new TTabSheet(PageControl1, QStringLiteral("MitIch"), QStringLiteral("一覧"));
    buildEstimatePage();
    buildListPage();
}

// Four data sources meet on this page: SMDH for the estimate header, STOK for the customer
// read-outs, SSHN for the product prices and SMDM for the lines. Only controls tied to SMDH or
// SMDM show the estimate's own fields.
void TMitFrm::buildEstimatePage()
{
    db::TDataSource *hs = DatMit->SMDH;
    QWidget *page = MitMit;

    Panel2 = panel(page, QStringLiteral("Panel2"), TAlign::alTop, 30);
    Label1 = label(Panel2, QStringLiteral("Label1"), QStringLiteral("伝No."), 4, 7, 36);
    // Edit1 and Edit2 are unbound search input. They carry the same captions as DBEdit1 and
    // MaskEdit1 in the panel below, but typing here leaves the current estimate unchanged.
    Edit1 = make<TEdit>(Panel2, QStringLiteral("Edit1"), 42, 4, 60, 22);
    Label2 = label(Panel2, QStringLiteral("Label2"), QStringLiteral("作成日"), 108, 7, 40);
    Edit2 = make<TEdit>(Panel2, QStringLiteral("Edit2"), 150, 4, 84, 22);
    // At 18 wide this is little more than a drop button, set just right of Edit2, which ends at
    // 150 + 84 = 234.
    DateTimePicker1 = make<TDateTimePicker>(Panel2, QStringLiteral("DateTimePicker1"), 236, 4, 18, 22);
    DateTimePicker1->SetTabStop(false);
    SpeedButton4 = button(Panel2, QStringLiteral("SpeedButton4"), QStringLiteral("伝票検索"), 260, 2, 70, 26);
    SpeedButton5 = button(Panel2, QStringLiteral("SpeedButton5"), QStringLiteral("伝票削除"), 334, 2, 70, 26);
    Label4 = label(Panel2, QStringLiteral("Label4"), QStringLiteral("登録数"), 410, 7, 40);
    // Starts blank next to its caption, as the number of estimates is not known while the controls
    // are built.
    Label5 = label(Panel2, QStringLiteral("Label5"), QString(), 452, 7, 50);
    DBNavigator1 = make<TDBNavigator>(Panel2, QStringLiteral("DBNavigator1"), 506, 3, 150, 24);
    DBNavigator1->SetDataSource(hs);
    // Insert and delete are left out, since the window has its own buttons for them, 新規伝票 and
    // 伝票削除. Post is offered here but not on the list page's navigator.
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast, TNavigateBtn::nbPost});
    // A small fixed badge rather than an aligned strip, hence make instead of panel. It starts
    // hidden because rangeFilter_ is empty on a new form.
    Panel12 = make<TPanel>(Panel2, QStringLiteral("Panel12"), 662, 3, 110, 24);
    Panel12->SetCaption(QStringLiteral("範囲設定中"));
    Panel12->SetColor(clAqua);
    Panel12->Hide();

    Panel3 = panel(page, QStringLiteral("Panel3"), TAlign::alTop, 32, 30);
    Label6 = label(Panel3, QStringLiteral("Label6"), QStringLiteral("伝No."), 4, 9, 36);
    DBEdit1 = dbEdit(Panel3, QStringLiteral("DBEdit1"), hs, QStringLiteral("DNO"), 42, 6, 70);
    DBEdit1->SetTabStop(false);
    Label7 = label(Panel3, QStringLiteral("Label7"), QStringLiteral("作成日"), 120, 9, 40);
    // Not bound to DTE, unlike the number edit beside it, so the header's date gets in and out of
    // this edit through code.
    MaskEdit1 = make<TMaskEdit>(Panel3, QStringLiteral("MaskEdit1"), 162, 6, 84, 22);
    // The mask has three parts: the digit pattern, a 1 that keeps the slashes in the text, and the
    // sign shown for an empty position. A full date reads like 2024/04/01.
    MaskEdit1->SetEditMask(QStringLiteral("!9999/99/00;1;_"));
    DateTimePicker2 = make<TDateTimePicker>(Panel3, QStringLiteral("DateTimePicker2"), 248, 6, 18, 22);
    // Leaving a date chooser puts the focus back on the date edit: Tab and Enter pass them by,
    // or the focus could never leave the date.
    DateTimePicker2->SetTabStop(false);
    SpeedButton7 = button(Panel3, QStringLiteral("SpeedButton7"), QStringLiteral("新規伝票"), 700, 2, 90, 28);
    // Six slots for five items: slot 0 stays null so that the index equals the number in the field
    // name, FsEdit[1] for FS1. Loops over these vectors must start at 1.
    FsEdit.assign(6, nullptr);
    FfEdit.assign(6, nullptr);
    FsLabel.assign(6, nullptr);
    FfLabel.assign(6, nullptr);
    FsLabel[1] = label(Panel3, QStringLiteral("Label16"), QStringLiteral("FS1"), 280, 9, 40);
    FsEdit[1] = dbEdit(Panel3, QStringLiteral("DBEdit6"), hs, QStringLiteral("FS1"), 322, 6, 110);
    FfLabel[1] = label(Panel3, QStringLiteral("Label21"), QStringLiteral("FF1"), 440, 9, 40);
    FfEdit[1] = dbEdit(Panel3, QStringLiteral("DBEdit11"), hs, QStringLiteral("FF1"), 482, 6, 80);
    // The first pair shares Panel3 with the number and the date, so its four controls are hidden
    // singly; hiding the panel would take those along.
    for (IControl *c : std::initializer_list<IControl *>{FsLabel[1], FsEdit[1], FfLabel[1], FfEdit[1]})
        c->Hide();

    // The header block the settings size as a whole.
    Panel4 = panel(page, QStringLiteral("Panel4"), TAlign::alTop, 62, 62);
    // Panel5 and Panel6 lie inside Panel4, so their tops, 0 and 30, count from Panel4's upper
    // edge. Together they fill 60 of its 62.
    Panel5 = panel(Panel4, QStringLiteral("Panel5"), TAlign::alTop, 30);
    SpeedButton8 = button(Panel5, QStringLiteral("SpeedButton8"), QStringLiteral("得 意 先"), 4, 3, 78);
    DBEdit2 = dbEdit(Panel5, QStringLiteral("DBEdit2"), hs, QStringLiteral("TCD"), 86, 4, 70);
    // Unbound, while the code edit to its left writes to TCD. Text typed here does not reach the
    // header by itself.
    Edit3 = make<TEdit>(Panel5, QStringLiteral("Edit3"), 160, 4, 260, 22);
    label(Panel5, QString(), QStringLiteral("請求先"), 426, 14, 38);
    DBText7 = dbText(Panel5, QStringLiteral("DBText7"), DatMit->STOK, QStringLiteral("STCD"), 466, 14, 60);
    DBText6 = dbText(Panel5, QStringLiteral("DBText6"), DatMit->STOK, QStringLiteral("TEL"), 530, 14, 90);
    // The second row's read-outs end with the row.
    DBText7->SetHeight(14);
    DBText6->SetHeight(14);
    label(Panel5, QString(), QStringLiteral("部署"), 624, 0, 28);
    DBText4 = dbText(Panel5, QStringLiteral("DBText4"), DatMit->STOK, QStringLiteral("BUS"), 654, 0, 140);
    // In the first row the reason differs: 18 would run 4 into the second row, which begins at 14.
    DBText4->SetHeight(14);
    label(Panel5, QString(), QStringLiteral("担当"), 624, 14, 28);
    DBText5 = dbText(Panel5, QStringLiteral("DBText5"), DatMit->STOK, QStringLiteral("TAN"), 654, 14, 140);
    DBText5->SetHeight(14);

    Panel6 = panel(Panel4, QStringLiteral("Panel6"), TAlign::alTop, 30, 30);
    SpeedButton9 = button(Panel6, QStringLiteral("SpeedButton9"), QStringLiteral("自社担当"), 4, 3, 78);
    DBEdit3 = dbEdit(Panel6, QStringLiteral("DBEdit3"), hs, QStringLiteral("JTC"), 86, 4, 50);
    // Unbound like Edit3; the stored staff code is the JTC field in the edit before it.
    Edit4 = make<TEdit>(Panel6, QStringLiteral("Edit4"), 140, 4, 100, 22);
    SpeedButton10 = button(Panel6, QStringLiteral("SpeedButton10"), QStringLiteral("備  考"), 246, 3, 56);
    // This BIK is the header's remark. The line grid below has a BIK column too, which belongs to
    // the line table.
    DBEdit4 = dbEdit(Panel6, QStringLiteral("DBEdit4"), hs, QStringLiteral("BIK"), 306, 4, 180);
    SpeedButton11 = button(Panel6, QStringLiteral("SpeedButton11"), QStringLiteral("摘  要"), 492, 3, 56);
    DBEdit5 = dbEdit(Panel6, QStringLiteral("DBEdit5"), hs, QStringLiteral("TEK"), 552, 4, 180);
    Label12 = label(Panel6, QStringLiteral("Label12"), QStringLiteral("締切日"), 736, 0, 40);
    Label13 = label(Panel6, QStringLiteral("Label13"), QString(), 736, 14, 40);
    // Label14 and Label15 go on Panel5, the customer row, in the free space above 請求先, although
    // they are made among Panel6's controls.
    Label14 = label(Panel5, QStringLiteral("Label14"), QStringLiteral("税区分"), 426, 0, 38);
    Label15 = label(Panel5, QStringLiteral("Label15"), QString(), 466, 0, 60);

    Panel7 = panel(page, QStringLiteral("Panel7"), TAlign::alTop, 50, 124);
    // Starts at 2 because pair 1 is on Panel3. For i = 2 this makes Label17, DBEdit7, Label22 and
    // DBEdit12 at x = 4; for i = 5 Label20, DBEdit10, Label25 and DBEdit15 at x = 592, with the
    // edits ending at 782 of 800.
    for (int i = 2; i <= 5; ++i) {
        const int x = 4 + (i - 2) * 196;
        FsLabel[size_t(i)] = label(Panel7, n("Label", 15 + i), QStringLiteral("FS%1").arg(i), x, 4, 40);
        FsEdit[size_t(i)] = dbEdit(Panel7, n("DBEdit", 5 + i), hs, QStringLiteral("FS%1").arg(i), x + 42, 2, 148);
        FfLabel[size_t(i)] = label(Panel7, n("Label", 20 + i), QStringLiteral("FF%1").arg(i), x, 28, 40);
        FfEdit[size_t(i)] = dbEdit(Panel7, n("DBEdit", 10 + i), hs, QStringLiteral("FF%1").arg(i), x + 42, 26, 148);
    }
    // Pairs 2 to 5 are hidden through their panel and not one by one, so showing Panel7 brings up
    // all four unless they are hidden singly as well.
    Panel7->Hide();

    Panel9 = panel(page, QStringLiteral("Panel9"), TAlign::alTop, 40, 174);
    SpeedButton12 = button(Panel9, QStringLiteral("SpeedButton12"), QStringLiteral("商  品"), 4, 8, 70);
    SpeedButton13 = button(Panel9, QStringLiteral("SpeedButton13"), QStringLiteral("行 削 除"), 78, 8, 70);
    // Captions and fields are matched by position; a change to one array needs the same change in
    // the other.
    static const char *const productCaptions[7] = {"定価", "仕単価", "売価①", "売価②", "売価③", "売価④", "売価⑤"};
    static const char *const productFields[7] = {"TTK", "STK", "UT1", "UT2", "UT3", "UT4", "UT5"};
    ProductLabel.assign(8, nullptr);
    ProductText.assign(8, nullptr);
    // For i = 3 this gives x = 332, the caption 売価①, the control DBText10 and the field UT1. Slot
    // 0 of both vectors stays null, as with the free items.
    for (int i = 1; i <= 7; ++i) {
        const int x = 156 + (i - 1) * 88;
        ProductLabel[size_t(i)] = label(Panel9, QStringLiteral("ProductLabel%1").arg(i), QString::fromUtf8(productCaptions[i - 1]), x, 2, 84);
        ProductText[size_t(i)] = dbText(Panel9, n("DBText", 7 + i), DatMit->SSHN, QString::fromLatin1(productFields[i - 1]), x, 20, 84);
        ProductText[size_t(i)]->SetAlignment(Qt::AlignRight);
    }
    // Slots 6 and 7 are 売価④ and 売価⑤; the page starts with three selling prices.
    for (int i : {6, 7}) {
        ProductLabel[size_t(i)]->Hide();
        ProductText[size_t(i)]->Hide();
    }

    Panel10 = panel(page, QStringLiteral("Panel10"), TAlign::alBottom, 30);
    SpeedButton6 = button(Panel10, QStringLiteral("SpeedButton6"), QStringLiteral("見積印刷"), 4, 3, 70);
    Edit5 = make<TEdit>(Panel10, QStringLiteral("Edit5"), 78, 4, 40, 22);
    // These four arrays are read with the same index. The control names are spelled out because
    // their numbers do not run in sequence.
    static const char *const footerCaptions[6] = {"見積計", "消費税", "見積合計", "仕入額", "粗利計", "粗利率"};
    static const char *const footerLabels[6] = {"Label33", "Label34", "Label35", "Label70", "Label71", "Label73"};
    static const char *const footerTexts[6] = {"DBText1", "DBText2", "DBText3", "DBText26", "DBText28", "DBText30"};
    static const char *const footerFields[6] = {"DUK", "DSZ", "DGK", "GGK", "AGK", "AGR"};
    FooterLabel.assign(7, nullptr);
    FooterText.assign(7, nullptr);
    for (int i = 1; i <= 6; ++i) {
        // Three totals to a row by integer division: i = 3 lands at x = 632, y = 6, and i = 4 at x
        // = 300, y = 28.
        const int x = 300 + ((i - 1) % 3) * 166, y = 6 + ((i - 1) / 3) * 22;
        FooterLabel[size_t(i)] = label(Panel10, QString::fromLatin1(footerLabels[i - 1]), QString::fromUtf8(footerCaptions[i - 1]), x, y, 56);
        FooterText[size_t(i)] = dbText(Panel10, QString::fromLatin1(footerTexts[i - 1]), hs, QString::fromLatin1(footerFields[i - 1]), x + 58, y, 100);
        FooterText[size_t(i)]->SetAlignment(Qt::AlignRight);
        // The second row, cost and gross profit, starts hidden. It runs from 28 to 46, so Panel10
        // must grow beyond its 30 before the row can be seen.
        if (i > 3) {
            FooterLabel[size_t(i)]->Hide();
            FooterText[size_t(i)]->Hide();
        }
    }

    // Takes the room the aligned panels leave; the bounds given here are nominal.
    DBGrid1 = make<TDBGrid>(page, QStringLiteral("DBGrid1"), 0, 0, 800, 200);
    DBGrid1->SetAlign(TAlign::alClient);
    DBGrid1->SetDataSource(DatMit->SMDM);
    titleColumns(DBGrid1, {{"HCD", "品ｺｰﾄﾞ", 65}, {"NAM", "名称", 130}, {"KIK", "規格", 100}, {"QTY", "数量", 47},
                           {"TNI", "単位", 33}, {"UTK", "単価", 55}, {"KIN", "金額", 70}, {"ZKB", "税", 18},
                           {"SHZ", "消費税", 70}, {"SGK", "商品計", 70}, {"BIK", "備考", 80}});
    // FindColumn's result is used directly, so TNI and the three names in the loop below must stay
    // in the column list above.
    DBGrid1->FindColumn(QStringLiteral("TNI"))->SetDropDownRows(20);
    // KINCalc writes these three amounts, so typing into them would be lost at the next
    // calculation. Without their tab stops, Tab goes from 単価 to 税 and from there to 備考.
    for (const char *aqua : {"KIN", "SHZ", "SGK"}) {
        TColumn *c = DBGrid1->FindColumn(QString::fromLatin1(aqua));
        c->SetColor(clAqua);
        c->SetTabStop(false);
        c->SetReadOnly(true);
    }
}

// The list grid and its navigator use the same SMDH source as the estimate page, so moving in the
// list also changes the estimate shown there.
void TMitFrm::buildListPage()
{
    db::TDataSource *hs = DatMit->SMDH;
    QWidget *page = MitIch;
    Panel11 = panel(page, QStringLiteral("Panel11"), TAlign::alTop, 34);
    SpeedButton14 = button(Panel11, QStringLiteral("SpeedButton14"), QStringLiteral("見積一覧印刷"), 4, 3, 90, 28);
    label(Panel11, QStringLiteral("Label36"), QStringLiteral("伝No."), 100, 9, 36);
    // The two number edits are preset to 1 and 9999999, so the range starts out wide.
    Edit6 = make<TEdit>(Panel11, QStringLiteral("Edit6"), 138, 6, 70, 22);
    Edit6->SetText(QStringLiteral("1"));
    label(Panel11, QString(), QStringLiteral("～"), 210, 9, 14);
    Edit7 = make<TEdit>(Panel11, QStringLiteral("Edit7"), 226, 6, 70, 22);
    Edit7->SetText(QStringLiteral("9999999"));
    label(Panel11, QStringLiteral("Label38"), QStringLiteral("作成日"), 302, 9, 40);
    // Wide enough to show the date itself, unlike the narrow choosers of the estimate page that
    // sit beside an edit. No date is set here.
    DateTimePicker3 = make<TDateTimePicker>(Panel11, QStringLiteral("DateTimePicker3"), 344, 6, 100, 22);
    label(Panel11, QString(), QStringLiteral("～"), 446, 9, 14);
    DateTimePicker4 = make<TDateTimePicker>(Panel11, QStringLiteral("DateTimePicker4"), 462, 6, 100, 22);
    SpeedButton15 = button(Panel11, QStringLiteral("SpeedButton15"), QStringLiteral("範囲設定"), 568, 3, 70, 28);
    DBNavigator2 = make<TDBNavigator>(Panel11, QStringLiteral("DBNavigator2"), 644, 5, 120, 24);
    DBNavigator2->SetDataSource(hs);
    DBNavigator2->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast});
    DBGrid2 = make<TDBGrid>(page, QStringLiteral("DBGrid2"), 0, 0, 800, 400);
    DBGrid2->SetAlign(TAlign::alClient);
    DBGrid2->SetDataSource(hs);
    // The three amounts are the header fields DGKCalc stores, so the list shows the totals as last
    // posted and computes nothing.
    titleColumns(DBGrid2, {{"DNO", "見積No.", 60}, {"DTE", "作成日", 90}, {"TCD", "得ｺｰﾄﾞ", 60},
                           {"TNA", "得意先名", 150}, {"DUK", "見積計", 80}, {"DSZ", "消費税", 70},
                           {"DGK", "見積合計", 80}, {"TEK", "摘 要", 100}, {"BIK", "備 考", 100}});
}
