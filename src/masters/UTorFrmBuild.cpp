// The controls of the registration pages, named as the settings files and stored layouts
// know them.
#include "masters/UTorFrm.h"

#include "core/data/UDatTor.h"
#include "masters/CustomerManagementPanel.h"
#include "masters/MasterCodes.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UTable.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBLookupComboBox.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;

namespace {

// Vertical pitch of the rows that Flow and the panels lay out. The edits are 22 high, so 26 leaves
// 4 pixels between rows.
constexpr int RowHeight = 26;

// The data module is created after this form: controls are built with a reference to their
// designed data source and bound when the form first shows.
using SourceRef = db::TDataSource *(*)();
// Each data module member gets its own instantiation, and its address converts to a plain
// SourceRef. Naming sourceOf<...> while the pages are built reads nothing; DatTor is dereferenced
// when the function is called, so it may be called only once the data module exists.
template <db::TDataSource *TDatTor::*Member>
db::TDataSource *sourceOf()
{
    return DatTor->*Member;
}
// The list that bindLater fills. It points at the form's designedBindings_ while buildPages runs
// and is null before and after, which lets the free helper functions queue work without being
// passed the form.
std::vector<std::function<void()>> *bindings = nullptr;
// Queues one step that attaches a data source. Call it only from code running inside buildPages,
// since it writes through `bindings` without testing it. The queued function runs later, so it
// must capture control pointers and sources by value, and those controls must still exist when
// bindDesignedSources runs.
void bindLater(std::function<void()> bind)
{
    bindings->push_back(std::move(bind));
}

// Label and edit pairs in three columns from a top edge.
struct Flow {
    QWidget *parent;
    int top;
    int columns = 3;
    int columnWidth = 300;
    int labelWidth = 90;
    int n = 0;

    // Gives the top left corner of the next cell and moves on. With top 68 and the default three
    // columns of 300, the fifth call has n = 4 and gives x = 8 + 1 * 300 = 308 and y = 68 + 1 * 26
    // = 94.
    QPoint next()
    {
        const QPoint p(8 + (n % columns) * columnWidth, top + (n / columns) * RowHeight);
        ++n;
        return p;
    }
    // The first free y below the rows used so far, with a part-filled row counted as a whole one.
    // Four cells in three columns give (4 + 2) / 3 = 2 rows, so top + 52; with no cell used it is
    // just top. Read it after the last next(), as later cells move it.
    int bottom() const { return top + ((n + columns - 1) / columns) * RowHeight; }
};

// The text starts 4 lower than the given y and is 18 high, so its bottom edge meets that of a 22
// high edit placed at the same y. Callers therefore pass the same y for a caption and its box.
ui::TLabel *label(QWidget *parent, const QString &name, const QString &caption, int x, int y, int width = 86)
{
    auto *l = new ui::TLabel(parent, name, caption);
    l->SetBounds(x, y + 4, width, 18);
    return l;
}

// A caption's width that ends before the box beside it.
int captionWidth(const Flow &f) { return std::min(86, f.labelWidth - 4); }

// The source is queued while the field name is set at once, so by the time the binding runs the
// edit already knows which field to show. The edit is returned without being put in any list;
// pages that track their edits add it themselves.
ui::TDBEdit *dbEdit(QWidget *parent, const QString &name, SourceRef source, const QString &field, int x,
                    int y, int width)
{
    auto *e = new ui::TDBEdit(parent, name);
    bindLater([e, source] { e->SetDataSource(source()); });
    e->SetDataField(field);
    e->SetBounds(x, y, width, 22);
    return e;
}

// A captioned edit placed by the flow; the label is returned through `lbl` when asked.
ui::TDBEdit *flowEdit(Flow &f, const QString &name, SourceRef source, const QString &field,
                      const QString &caption, ui::TLabel **lbl = nullptr, const QString &labelName = {})
{
    // One cell holds both caption and box, so next() is called once for the pair. The box fills
    // the rest of the column less 12 pixels: 300 - 90 - 12 = 198 wide in the default flow, 240 -
    // 80 - 12 = 148 in the product page's narrower one.
    const QPoint p = f.next();
    ui::TLabel *l = label(f.parent, labelName, caption, p.x(), p.y(), captionWidth(f));
    if (lbl)
        *lbl = l;
    return dbEdit(f.parent, name, source, field, p.x() + f.labelWidth, p.y(), f.columnWidth - f.labelWidth - 12);
}

ui::TSpeedButton *button(QWidget *parent, const QString &name, const QString &caption, int x, int y, int w = 80)
{
    auto *b = new ui::TSpeedButton(parent, name, caption);
    b->SetBounds(x, y, w, 24);
    return b;
}

ui::TEdit *plainEdit(QWidget *parent, const QString &name, int x, int y, int w)
{
    auto *e = new ui::TEdit(parent, name);
    e->SetBounds(x, y, w, 22);
    return e;
}

// The stored value of a choice is its position in `items`, written as text: the first caption
// stands for "0", the second for "1". The order of the caption lists is therefore part of the data
// format, and moving a caption changes what existing records show.
ui::TDBRadioGroup *radio(QWidget *parent, const QString &name, const QString &caption, SourceRef source,
                         const QString &field, const QStringList &items, int x, int y)
{
    auto *r = new ui::TDBRadioGroup(parent, name, caption);
    r->SetItems(items);
    QStringList values;
    for (int i = 0; i < items.size(); ++i)
        values << QString::number(i);
    r->SetValues(values);
    r->SetColumns(int(items.size()));
    bindLater([r, source] { r->SetDataSource(source()); });
    r->SetDataField(field);
    // The width grows with the number of choices: four give 70 + 320 = 390, which still fits the
    // 420 step between the two columns of groups on the partner page, while five would need 470
    // and overlap the neighbour.
    r->SetBounds(x, y, 70 + 80 * int(items.size()), 44);
    return r;
}

// The first/prior/next/last navigator above a page's record.
ui::TDBNavigator *recordNavigator(QWidget *parent, const QString &name)
{
    // No data source is attached here. Each page that makes one connects its OnClick to
    // NavigatorClick, so what the form does on a move is handled there.
    auto *n = new ui::TDBNavigator(parent, name);
    n->SetVisibleButtons({ui::TNavigateBtn::nbFirst, ui::TNavigateBtn::nbPrior, ui::TNavigateBtn::nbNext,
                          ui::TNavigateBtn::nbLast});
    n->SetBounds(620, 38, 140, 24);
    return n;
}

// Offers just post and delete, relabelled as register and remove. It is bound to the same source
// as the grid it belongs to, so both buttons act on the row that is current in that grid.
ui::TDBNavigator *gridNavigator(QWidget *parent, const QString &name, SourceRef source, int x, int y)
{
    auto *n = new ui::TDBNavigator(parent, name);
    n->SetVisibleButtons({ui::TNavigateBtn::nbPost, ui::TNavigateBtn::nbDelete});
    n->SetCaption(ui::TNavigateBtn::nbPost, QStringLiteral("登録"));
    n->SetCaption(ui::TNavigateBtn::nbDelete, QStringLiteral("削除"));
    bindLater([n, source] { n->SetDataSource(source()); });
    n->SetBounds(x, y, 120, 24);
    return n;
}

// A code-list grid with its title panel, its columns (field, title, width) and navigator.
ui::TDBGrid *codeGrid(QWidget *parent, const QString &name, const QString &title, SourceRef source,
                      const QList<std::tuple<QString, QString, int>> &columns, QRect r)
{
    auto *caption = new ui::TPanel(parent);
    caption->SetCaption(title);
    caption->SetBounds(r.x(), r.y(), r.width(), 22);
    auto *g = new ui::TDBGrid(parent, name);
    g->SetBounds(r.x(), r.y() + 24, r.width(), r.height() - 54);
    bindLater([g, source] { g->SetDataSource(source()); });
    // Columns are added in list order, and callers later address them by that position, as
    // buildUnitsPage does with Column(1) and Column(2) for its pick lists. Inserting a column in
    // front of those shifts the index they need.
    for (const auto &[field, text, width] : columns) {
        ui::TColumn *c = g->AddColumn(field);
        c->SetTitleCaption(text);
        c->SetWidth(width);
    }
    // The navigator's name is derived from the grid's, so DBGrid10 gets NavDBGrid10. A unique grid
    // name thus gives a unique navigator name.
    gridNavigator(parent, QStringLiteral("Nav") + name, source, r.x(), r.bottom() - 26);
    return g;
}

// The five free-field edits and captions of a page's free panel.
void freeFields(ui::TPanel *panel, SourceRef source, const QString &stem, const QString &editPrefix,
                std::array<ui::TDBEdit *, 5> &edits, std::array<ui::TLabel *, 5> &labels)
{
    // Fields are numbered from 1 while the arrays start at 0: with stem "FS" and prefix "ADBEdit",
    // i = 0 gives the field FS1, the edit ADBEditFS1 and the label ADBEditLabelFS1. The prefix
    // keeps names apart, because partner, product and project pages all use FS1 to FS5. Five rows
    // end at 4 + 4 * 26 + 22 = 130, inside panels 140 high or more.
    for (int i = 0; i < 5; ++i) {
        const QString field = stem + QString::number(i + 1);
        labels[i] = label(panel, editPrefix + QStringLiteral("Label") + field, field, 8, 4 + i * RowHeight);
        edits[i] = dbEdit(panel, editPrefix + field, source, field, 100, 4 + i * RowHeight, 200);
    }
}

// Own-company layout numbers, in the panel's order: the first two rows show at its normal height.
const std::vector<std::pair<const char *, const char *>> &layoutNumberFields()
{
    // Each entry pairs a field of the own-company record with its caption. The position in this
    // list decides where the pair stands on Panel12, while the edit's name comes from the field,
    // so reordering moves boxes without renaming them. Built once, on the first call.
    static const std::vector<std::pair<const char *, const char *>> fields{
        {"InpUriFN", "売上伝票"}, {"SeiGokFN", "合計請求"}, {"SeiMeiFN", "明細請求"}, {"SeiMotFN", "得意先元帳"},
        {"SeiIchFN", "請求一覧"}, {"InpSirFN", "仕入伝票"}, {"SihGokFN", "合計支払通知"},
        {"SihMeiFN", "明細支払通知"}, {"SihMotFN", "仕入先元帳"}, {"SihIchFN", "支払通知一覧"},
        {"InpSsnFN", "生産日報"}, {"KanJtyFN", "受注一覧"}, {"KanUriFN", "売上一覧"}, {"KanSirFN", "仕入一覧"},
        {"Yobi1FN", "分類別(売上)"}, {"KanUhkFN", "売上比較"}, {"KanShkFN", "仕入比較"}, {"KanSsnFN", "生産一覧"},
        {"SeiSnkFN", "入金一覧"}, {"SihSskFN", "出金一覧"}, {"ZakIchFN", "在庫一覧"}, {"ZakNskFN", "入出荷一覧"},
        {"TorTokFN", "相手先一覧"}, {"TorShnFN", "商品一覧"}, {"MitDenFN", "見積書"}, {"MitIchFN", "見積一覧"},
        {"AteOkrFN", "送り状宛名"}, {"AteHgkFN", "葉書宛名"}, {"AteHutFN", "封筒宛名"}, {"AteLblFN", "宛名ﾗﾍﾞﾙ"},
        {"Yobi2FN", "送り状一覧"}, {"Yobi3FN", "売掛一覧"}, {"Yobi4FN", "買掛一覧"}, {"Yobi5FN", "入金明細"},
        {"Yobi6FN", "出金明細"}, {"Yobi7FN", "振込依頼票"}, {"Yobi8FN", "分類別(仕入)"}, {"Yobi9FN", "受注伝票"},
        {"Yobi10FN", "売上粗利"}, {"Yobi15FN", "ﾗﾍﾞﾙ商品"}, {"Yobi11FN", "送り状売上"}, {"Yobi12FN", "ﾗﾍﾞﾙ売上"},
        {"Yobi13FN", "工事台帳"}, {"Yobi14FN", "工事一覧"}, {"Yobi16FN", "担当者実績"},
        {"KSeiGokFN", "工事合計請求"}, {"KSeiMeiFN", "工事明細請求"}, {"KSeiMotFN", "工事元帳"},
        {"KSeiIchFN", "工事請求一覧"}, {"KSeiSnkFN", "工事入金一覧"}, {"Yobi17FN", "消込請求明細"},
        {"Yobi18FN", "債権一覧"}, {"Yobi19FN", "消込入金一覧"}, {"KkrIchFN", "顧客一覧"}, {"KkrLblFN", "顧客ﾗﾍﾞﾙ"},
        {"KkyIchFN", "顧客一覧②"}, {"KkyLblFN", "顧客ﾗﾍﾞﾙ②"}, {"DaiSykFN", "大福帳集計"},
        {"DaiMeiFN", "大福帳明細"}, {"Yobi20FN", "入金記録一覧"}};
    return fields;
}

} // namespace

// Creates the controls of all eight pages and queues their data bindings in designedBindings_,
// touching no data source yet. The page widgets used as parents must exist already. Run it once: a
// second run would create the controls again and append their bindings to the same list.
void TTorFrm::buildPages()
{
    bindings = &designedBindings_;
    buildPartnerPage();
    buildProductPage();
    buildCompanyPage();
    buildPhrasesPage();
    buildUnitsPage();
    buildClassificationPage();
    buildAreasPage();
    buildProjectPage();
    // Cleared so that `bindings` does not go on pointing into this form after the build.
    bindings = nullptr;
}

// Second half of the build: runs the queued bindings in the order the controls were made. It may
// be called repeatedly. While DatTor is still null it returns without setting sourcesBound_, so a
// later call can still do the work; after one full run further calls return at once.
void TTorFrm::bindDesignedSources()
{
    if (sourcesBound_ || !DatTor)
        return;
    for (const auto &bind : designedBindings_)
        bind();
    sourcesBound_ = true;
    // RadioGroup1 received its item index during the build, before its OnClick was connected, so
    // its handler is run here once by hand with the sources in place.
    RadioGroup1Click();
}

// Builds the partner page from top to bottom: kind and command buttons, search boxes, the flow of
// record edits, radio groups, the discount row, then two panels that start hidden. Everything
// below the flow is placed from f.bottom(), so adding a field pushes the lower part down instead
// of overlapping it.
void TTorFrm::buildPartnerPage()
{
    QWidget *page = TorTok;
    SourceRef src = sourceOf<&TDatTor::STOK>;
    SpeedButton6 = button(page, "SpeedButton6", "得意先", 8, 8);
    SpeedButton7 = button(page, "SpeedButton7", "外 注", 92, 8);
    SpeedButton8 = button(page, "SpeedButton8", "仕入先", 176, 8);
    SpeedButton9 = button(page, "SpeedButton9", "出荷先", 260, 8);
    // The four kind buttons share group index 1; the product page uses 2 for its own pair. All of
    // them call the same KindToggled, which is not told the button and has to read it from the
    // buttons' state.
    for (ui::TSpeedButton *b : {SpeedButton6, SpeedButton7, SpeedButton8, SpeedButton9}) {
        b->SetGroupIndex(1);
        b->OnClick = [this](QObject *) { KindToggled(); };
    }
    SpeedButton6->SetDown(true);
    SpeedButton2 = button(page, "SpeedButton2", "検  索", 360, 8);
    SpeedButton3 = button(page, "SpeedButton3", "新  規", 444, 8);
    SpeedButton4 = button(page, "SpeedButton4", "コピー", 528, 8);
    SpeedButton5 = button(page, "SpeedButton5", "削  除", 612, 8);
    SpeedButton26 = button(page, "SpeedButton26", "相手先一覧印刷", 696, 8, 110);
    SpeedButton39 = button(page, "SpeedButton39", "顧客管理", 810, 8);
    Edit1 = plainEdit(page, "Edit1", 8, 38, 120);
    Edit2 = plainEdit(page, "Edit2", 132, 38, 200);
    Edit3 = plainEdit(page, "Edit3", 336, 38, 140);
    Label3 = new ui::TLabel(page, "Label3");
    Label3->SetBounds(490, 42, 120, 18);
    DBNavigator1 = recordNavigator(page, "DBNavigator1");

    // The "ADB" edits in tab order, by their component numbers: the code is ADBEdit6, the
    // staff code ADBEdit19, the area ADBEdit21.
    const std::vector<std::tuple<int, const char *, const char *>> fields{
        {6, "TCD", "ｺｰﾄﾞ"},         {1, "STCD", "請求先ｺｰﾄﾞ"}, {2, "YMI", "読み"},        {3, "NAM", "名称"},
        {4, "JIP", "〒"},           {5, "DR1", "住所①"},       {7, "DR2", "住所②"},       {8, "TEL", "TEL"},
        {9, "FAX", "FAX"},          {10, "DHY", "代表役職"},   {11, "DHS", "代表者名"},   {12, "BUS", "部署"},
        {13, "TAN", "担当者"},      {19, "JTC", "自社担当者"}, {21, "CBC", "地区分類"},   {14, "SME", "請求締日"},
        {15, "UTN", "単価選択"},    {20, "SSU0", "小数 商品計"}, {22, "SSU1", "小数 伝票計"}, {23, "SSU2", "小数 請求書"},
        {16, "BA1", "銀行名"},      {17, "BST", "支店"},       {18, "BKZ", "口座番号"},   {24, "DenFN", "納品書"},
        {25, "GokFN", "合計請求書"}, {26, "SeiFN", "明細請求書"}, {27, "MotFN", "元帳"},    {28, "ZSD", "前回請求日"},
        {29, "ZSK", "前回請求額"},  {30, "SKD", "締切日"},     {31, "SKK", "締残高"},     {32, "SUD", "掛締切日"},
        {33, "SUK", "掛締残高"},    {34, "MM1", "ﾒﾓ①"},        {35, "MM2", "ﾒﾓ②"},        {36, "MM3", "ﾒﾓ③"},
        {37, "MM4", "ﾒﾓ④"},         {38, "MM5", "ﾒﾓ⑤"}};
    Flow f{page, 68};
    // The number gives the component name and the order in the table gives the place on the page,
    // so a row can be moved without changing the name that stored settings use. With 38 entries
    // the flow takes 13 rows and ends at 68 + 13 * 26 = 406.
    for (const auto &[number, fieldName, caption] : fields) {
        ui::TLabel *l = nullptr;
        const QString field = QString::fromUtf8(fieldName);
        auto *e = flowEdit(f, QStringLiteral("ADBEdit%1").arg(number), src, field, QString::fromUtf8(caption), &l);
        // PartnerEdits follows the table's order, not the component numbers: its first entry is
        // ADBEdit6, its second ADBEdit1. The five free fields are added at the end further down.
        PartnerEdits << e;
        if (number == 6)
            ADBEdit6 = e;
        else if (number == 19)
            ADBEdit19 = e;
        else if (number == 21)
            ADBEdit21 = e;
        else if (field == "DHY")
            LabelDHY = l;
        else if (field == "DHS")
            LabelDHS = l;
        else if (field == "BUS")
            LabelBUS = l;
        else if (field == "TAN")
            LabelTAN = l;
        else if (field == "ZSD" || field == "ZSK")
            e->SetTabStop(false);
    }
    // The staff name shows beside the staff code.
    const int nameWidth = ADBEdit19->Width() - 64;
    // The width was read on the line before because it shrinks here. The original 198 becomes a 60
    // wide code box, a gap of 4 and a name box of 198 - 64 = 134, so the pair still fills exactly
    // one cell.
    ADBEdit19->SetWidth(60);
    Edit4 = plainEdit(page, "Edit4", ADBEdit19->Left() + 64, ADBEdit19->Top(), nameWidth);
    Edit4->SetReadOnly(true);
    Edit4->SetTabStop(false);
    SpeedButton10 = button(page, "SpeedButton10", "自社担当者", 8, f.bottom() + 4, 90);
    SpeedButton29 = button(page, "SpeedButton29", "地区分類", 104, f.bottom() + 4, 90);
    // Both texts read from the partner source, not from the area table, so CBN and FTR must be
    // available as fields of the partner dataset.
    ADBText1 = new ui::TDBText(page, "ADBText1");
    bindLater([this, src] { ADBText1->SetDataSource(src()); });
    ADBText1->SetDataField("CBN");
    ADBText1->SetBounds(200, f.bottom() + 8, 200, 18);
    ADBText2 = new ui::TDBText(page, "ADBText2");
    bindLater([this, src] { ADBText2->SetDataSource(src()); });
    ADBText2->SetDataField("FTR");
    ADBText2->SetBounds(404, f.bottom() + 8, 80, 18);

    const int radioTop = f.bottom() + 32;
    const std::vector<std::tuple<const char *, const char *, QStringList>> radios{
        {"ZKB", "税区分", masters::taxClassCaptions()},      {"HSR0", "端数 商品計", masters::roundingModeCaptions()},
        {"HSR1", "端数 伝票計", masters::roundingModeCaptions()}, {"HSR2", "端数 請求書", masters::roundingModeCaptions()},
        {"SKH", "入金方法", masters::collectionCaptions()},  {"BYS", "預金種別", masters::accountTypeCaptions()},
        {"DP4", "伝票区分", masters::slipClassCaptions()}};
    // Two groups per row, 420 apart, with rows 48 apart for boxes 44 high. The names are numbered
    // from the position, ADBRadioGroup1 to ADBRadioGroup7, so inserting an entry in the middle
    // renames the ones after it.
    for (size_t i = 0; i < radios.size(); ++i) {
        const auto &[field, caption, items] = radios[i];
        PartnerRadios << radio(page, QStringLiteral("ADBRadioGroup%1").arg(i + 1), QString::fromUtf8(caption), src,
                               QString::fromUtf8(field), items, 8 + int(i % 2) * 420, radioTop + int(i / 2) * 48);
    }
    // Seven groups in two columns need four rows, hence 4 * 48. The 4 is fixed here and has to
    // grow if the list above passes eight entries.
    const int discountTop = radioTop + 4 * 48;
    LabelSWB = new ui::TLabel(page, "LabelSWB", "請求時値引き");
    LabelSWB->SetBounds(8, discountTop + 4, 90, 18);
    // The discount edit is created outside the flow and is not added to PartnerEdits, so code that
    // walks that list does not reach it.
    DBEdit8 = dbEdit(page, "DBEdit8", sourceOf<&TDatTor::STOK>, "SWB", 100, discountTop, 60);
    LabelPercent = new ui::TLabel(page, "LabelPercent", "％");
    LabelPercent->SetBounds(164, discountTop + 4, 20, 18);

    Panel4 = new ui::TPanel(page, "Panel4");
    Panel4->SetBounds(620, discountTop, 320, 140);
    freeFields(Panel4, src, "FS", "ADBEdit", PartnerFs, PartnerFsLabel);
    for (ui::TDBEdit *e : PartnerFs)
        PartnerEdits << e;
    Panel4->Hide();
    // The panel covers the page from y 68 down over the record edits. It is created after them
    // because Qt stacks later siblings on top, so it hides them when shown.
    PanelKk = new ui::TPanel(page, "PanelKk");
    PanelKk->SetBounds(0, 68, 900, 400);
    PanelKk->Hide();
    // SpeedButton39 is handed to this object together with the panel, and gets no click handler
    // among those connected below.
    new masters::CustomerManagementPanel(this, PanelKk, SpeedButton39, QStringLiteral("Q7TorFrm.ini"));

    // Edit1Exit also serves the search boxes of the product and project pages, and
    // SpeedButton2Click and DeleteRecord are shared the same way. None of them is passed the page,
    // so a change to one affects all three.
    for (ui::TEdit *e : {Edit1, Edit2, Edit3})
        e->OnExit = [this](QObject *) { Edit1Exit(); };
    SpeedButton2->OnClick = [this](QObject *) { SpeedButton2Click(); };
    SpeedButton3->OnClick = [this](QObject *) { HTableNewRecord(); };
    SpeedButton4->OnClick = [this](QObject *) { HTableCopy(); };
    SpeedButton5->OnClick = [this](QObject *) { DeleteRecord(); };
    SpeedButton10->OnClick = [this](QObject *) { SpeedButton10Click(); };
    SpeedButton26->OnClick = [this](QObject *) { SpeedButton26Click(); };
    SpeedButton29->OnClick = [this](QObject *) { SpeedButton29Click(); };
    // Keeps the code as it stood on entry, because by the time ADBEdit6Exit runs the box already
    // holds whatever was typed.
    ADBEdit6->OnEnter = [this](QObject *) { codeOnEnter_ = ADBEdit6->Text(); };
    ADBEdit6->OnExit = [this](QObject *) { ADBEdit6Exit(); };
    ADBEdit19->OnExit = [this](QObject *) { DispH(); };
    ADBEdit21->OnExit = [this](QObject *) { ADBEdit21Exit(); };
    DBNavigator1->OnClick = [this](QObject *, ui::TNavigateBtn) { NavigatorClick(); };
}

// Same outline as the partner page but in a tighter flow of four columns. Items that settings can
// address are also recorded in productItems_ under their Japanese stem, as a pair of label and
// control, and the stock captions go to stockLabels_.
void TTorFrm::buildProductPage()
{
    QWidget *page = TorShn;
    SourceRef src = sourceOf<&TDatTor::SSHN>;
    SpeedButton15 = button(page, "SpeedButton15", "商 品", 8, 8);
    SpeedButton16 = button(page, "SpeedButton16", "材 料", 92, 8);
    for (ui::TSpeedButton *b : {SpeedButton15, SpeedButton16}) {
        b->SetGroupIndex(2);
        b->OnClick = [this](QObject *) { KindToggled(); };
    }
    SpeedButton15->SetDown(true);
    SpeedButton11 = button(page, "SpeedButton11", "検  索", 180, 8);
    SpeedButton12 = button(page, "SpeedButton12", "新 規", 264, 8);
    SpeedButton13 = button(page, "SpeedButton13", "コピー", 348, 8);
    SpeedButton14 = button(page, "SpeedButton14", "削  除", 432, 8);
    SpeedButton27 = button(page, "SpeedButton27", "商品一覧印刷", 516, 8, 92);
    SpeedButton37 = button(page, "SpeedButton37", "商品ｴﾌ印刷", 612, 8, 92);
    SpeedButton28 = button(page, "SpeedButton28", "範囲指定(ｺｰﾄﾞ)", 708, 8, 110);
    SpeedButton28->SetFontColor(ui::clNavy);
    // Both range boxes end inside the page.
    Edit10 = plainEdit(page, "Edit10", 822, 8, 72);
    Edit10->SetText("*");
    Edit11 = plainEdit(page, "Edit11", 898, 8, 72);
    Edit11->SetText("ZZZZZZZZZZ");
    Edit5 = plainEdit(page, "Edit5", 8, 38, 120);
    Edit6 = plainEdit(page, "Edit6", 132, 38, 200);
    Edit7 = plainEdit(page, "Edit7", 336, 38, 140);
    Label48 = new ui::TLabel(page, "Label48");
    Label48->SetBounds(490, 42, 120, 18);
    DBNavigator2 = recordNavigator(page, "DBNavigator2");
    CheckBox2 = new ui::TCheckBox(page, "CheckBox2", "一覧入力");
    CheckBox2->SetBounds(770, 40, 90, 20);

    // Four columns of 240 with 80 for the caption. The smaller caption share makes captionWidth
    // return 76 instead of 86, so a caption stops before its box.
    Flow f{page, 68, 4, 240, 80};
    BDBEdit50 = flowEdit(f, "BDBEdit50", src, "HCD", "ｺｰﾄﾞ");
    f.next(); // the cell beside the code stays free: the code box widens into it while focused
    BDBEdit51 = flowEdit(f, "BDBEdit51", src, "TCD", "得意先", &LabelTCD);
    BDBEdit52 = flowEdit(f, "BDBEdit52", src, "GCD", "外 注", &LabelGCD);
    BDBEdit53 = flowEdit(f, "BDBEdit53", src, "SCD", "仕入先", &LabelSCD);
    ProductEdits << BDBEdit50 << BDBEdit51 << BDBEdit52 << BDBEdit53;
    // The placeable items by their settings stem.
    const std::vector<std::tuple<const char *, const char *, const char *>> items{
        {"読み", "YMI", "BDBEdit1"},        {"名称", "NAM", "BDBEdit2"},        {"規格", "KIK", "BDBEdit3"},
        {"ﾒｰｶｰ", "MAK", "BDBEdit4"},        {"入数", "IRI", "BDBEdit68"},       {"面積", "HEI", "BDBEdit5"},
        {"重量", "WHG", "BDBEdit6"},        {"定価", "TTK", "BDBEdit7"},        {"定価2", "UK2", "BDBEdit8"},
        {"仕入単価", "STK", "BDBEdit9"},    {"単価①", "UT1", "BDBEdit10"},     {"単価②", "UT2", "BDBEdit11"},
        {"単価③", "UT3", "BDBEdit12"},     {"単価④", "UT4", "BDBEdit13"},     {"単価⑤", "UT5", "BDBEdit14"},
        {"単価⑥", "UT6", "BDBEdit15"},     {"単価⑦", "UT7", "BDBEdit16"},     {"単価⑧", "UT8", "BDBEdit17"},
        {"単価⑨", "UT9", "BDBEdit18"},     {"単価⑩", "UT10", "BDBEdit19"},    {"入荷累計箱", "SRH", "BDBEdit20"},
        {"入荷累計数", "SRQ", "BDBEdit21"}, {"出荷累計箱", "URH", "BDBEdit22"}, {"出荷累計数", "URQ", "BDBEdit23"},
        {"取数", "TRI", "BDBEdit67"}};
    // The stem is both the visible caption and the key in productItems_. Changing the text of one
    // therefore also changes the key under which it is looked up, as happens for 入数 and 取数 below.
    for (const auto &[stem, field, name] : items) {
        ui::TLabel *l = nullptr;
        auto *e = flowEdit(f, name, src, field, QString::fromUtf8(stem), &l);
        ProductEdits << e;
        productItems_.insert(QString::fromUtf8(stem), {l, e});
    }
    const std::vector<std::tuple<const char *, const char *, const char *, SourceRef, const char *>> lookups{
        {"数量単位", "TNI", "BDBLookupComboBox1", sourceOf<&TDatTor::STNIL1>, "TNI"},
        {"面積単位", "HET", "BDBLookupComboBox2", sourceOf<&TDatTor::STNIL2>, "TNI"},
        {"重量単位", "WHT", "BDBLookupComboBox3", sourceOf<&TDatTor::STNIL3>, "TNI"},
        {"分類①", "BU1", "BDBLookupComboBox4", sourceOf<&TDatTor::SBU1>, "BUC"},
        {"分類②", "BU2", "BDBLookupComboBox5", sourceOf<&TDatTor::SBU2>, "BUC"},
        {"分類③", "BU3", "BDBLookupComboBox6", sourceOf<&TDatTor::SBU3>, "BUC"}};
    // These combos take flow cells like the edits but go into ProductLookups, not ProductEdits.
    // Key field and list field are the same, so the list shows the very code that is stored in the
    // product.
    for (const auto &[stem, field, name, list, key] : lookups) {
        const QPoint p = f.next();
        const QString caption = QString::fromUtf8(stem);
        // The area and weight units show the short caption 単位, while the quantity unit keeps its
        // full text. The shortening affects the label alone; productItems_ still uses the full
        // stem, otherwise 面積単位 and 重量単位 would collide on one key.
        ui::TLabel *l = label(page, {}, caption.endsWith("単位") && caption != "数量単位" ? "単位" : caption, p.x(), p.y(),
                              captionWidth(f));
        auto *c = new ui::TDBLookupComboBox(page, name);
        bindLater([c, list = list, src] {
            c->SetListSource(list());
            c->SetDataSource(src());
        });
        c->SetKeyField(key);
        c->SetListField(key);
        c->SetDataField(field);
        c->SetBounds(p.x() + 80, p.y(), 140, 22);
        ProductLookups << c;
        // The three classification combos are left out of productItems_, so a lookup by their
        // caption finds nothing there.
        if (!caption.startsWith("分類"))
            productItems_.insert(caption, {l, c});
    }
    {
        const QPoint p = f.next();
        BDBCheckBox1 = new ui::TDBCheckBox(page, "BDBCheckBox1", "非 課 税");
        BDBCheckBox1->SetValueChecked(masters::TaxExemptMark);
        // Unchecked is stored as a single space, not as an empty string, so code that tests ZKB
        // has to compare with that.
        BDBCheckBox1->SetValueUnchecked(" ");
        bindLater([this, src] { BDBCheckBox1->SetDataSource(src()); });
        BDBCheckBox1->SetDataField("ZKB");
        BDBCheckBox1->SetBounds(p.x(), p.y(), 100, 22);
        // The check box carries its own caption, so the label half of this pair is null. Code that
        // goes through productItems_ has to test the first pointer before using it.
        productItems_.insert("非課税", {nullptr, BDBCheckBox1});
    }
    // The stock group.
    const std::vector<std::tuple<const char *, const char *, const char *>> stock{
        {"在庫数", "ZKQ", "BDBEdit24"},   {"在庫箱数", "ZKH", "BDBEdit70"}, {"発注点", "HTQ", "BDBEdit69"},
        {"最高点", "MXQ", "BDBEdit25"},   {"発注必要数", "TMQ", "BDBEdit26"}, {"預り在庫", "AZQ", "BDBEdit27"},
        {"未入荷数", "ANQ", "BDBEdit28"}};
    // TMQ is the result of the recalculation and so is read-only with no exit handler. The other
    // six quantities run BDBEdit69Exit when left, in spite of the name being that of a single
    // edit.
    for (const auto &[caption, field, name] : stock) {
        ui::TLabel *l = nullptr;
        auto *e = flowEdit(f, name, src, field, QString::fromUtf8(caption), &l);
        ProductEdits << e;
        stockLabels_.insert(QString::fromUtf8(caption), l);
        // Leaving a stock quantity recomputes the quantity to order.
        if (QString::fromUtf8(field) == "TMQ")
            e->SetReadOnly(true);
        else
            e->OnExit = [this](QObject *) { BDBEdit69Exit(); };
    }
    // The values in productItems_ are of mixed types: edits, lookup combos and one check box. The
    // cast holds for these two stems because both come from the items table, where flowEdit makes
    // a TDBEdit. They must stay in that table, as the result is dereferenced at once.
    for (const char *stem : {"入数", "取数"})
        static_cast<ui::TDBEdit *>(productItems_.value(QString::fromUtf8(stem)).second)->OnExit =
            [this](QObject *) { BDBEdit69Exit(); };
    // The names carry on after BDBEdit28, the last stock edit: i = 1 gives BDBEdit29 and i = 5
    // gives BDBEdit33.
    for (int i = 1; i <= 5; ++i) {
        ui::TLabel *l = nullptr;
        ProductEdits << flowEdit(f, QStringLiteral("BDBEdit%1").arg(28 + i), src, QStringLiteral("MM%1").arg(i),
                                 QStringLiteral("ﾒﾓ%1").arg(i), &l);
    }

    // The bill of materials.
    GroupMaterials = new ui::TPanel(page, "GroupBox1");
    GroupMaterials->SetCaption(QString());
    GroupMaterials->SetBounds(8, f.bottom() + 4, 600, 150);
    auto *title = new ui::TLabel(GroupMaterials, {}, "使用材料");
    title->SetBounds(4, 2, 80, 18);
    // Ten materials in two columns of five, with component numbers that jump between the columns.
    // For k = 7: x = 304, y = 22 + 2 * 26 = 74, SpeedButton43 marked ⑧, code edit BDBEdit98 on HC8
    // and quantity edit BDBEdit138 on HQ8.
    for (int k = 0; k < 10; ++k) {
        const int x = 4 + (k / 5) * 300, y = 22 + (k % 5) * RowHeight;
        const int editNo = k < 5 ? 86 + k : 96 + (k - 5);
        const int buttonNo = k < 5 ? 17 + k : 41 + (k - 5);
        static const char *marks[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩"};
        MaterialButtons[k] = button(GroupMaterials, QStringLiteral("SpeedButton%1").arg(buttonNo),
                                    QString::fromUtf8(marks[k]), x, y, 24);
        MaterialEdits[k] = dbEdit(GroupMaterials, QStringLiteral("BDBEdit%1").arg(editNo), src,
                                  QStringLiteral("HC%1").arg(k + 1), x + 28, y, 140);
        // The code edit and its quantity go into ProductEdits side by side. The quantity's number
        // is the code's plus 40, giving 126 to 130 and 136 to 140, clear of the code edits' own
        // numbers.
        ProductEdits << MaterialEdits[k]
                     << dbEdit(GroupMaterials, QStringLiteral("BDBEdit%1").arg(editNo + 40), src,
                               QStringLiteral("HQ%1").arg(k + 1), x + 172, y, 80);
        // `k` is captured by value because the loop variable is gone when the button is pressed.
        // MaterialPick takes a number from 1 to 10, matching the HC and HQ field suffixes.
        MaterialButtons[k]->OnClick = [this, k](QObject *) { MaterialPick(k + 1); };
        ui::TDBEdit *edit = MaterialEdits[k];
        edit->OnEnter = [this, edit](QObject *) { CodeWide(edit); };
        edit->OnExit = [this, edit](QObject *) { CodeShort(edit); };
    }

    RadioGroup1 = new ui::TRadioGroup(page, "RadioGroup1", "ｺｰﾄﾞ分類");
    RadioGroup1->SetItems({"なし", "得意先", "外 注", "仕 入"});
    RadioGroup1->SetColumns(4);
    RadioGroup1->SetBounds(620, f.bottom() + 4, 320, 44);
    // Set before OnClick is connected further down, so choosing the first item here does not run
    // RadioGroup1Click while no data source is bound.
    RadioGroup1->SetItemIndex(0);
    // Gets neither a list source nor a data source during the build, unlike the product lookups
    // above.
    DBLookupComboBox7 = new ui::TDBLookupComboBox(page, "DBLookupComboBox7");
    DBLookupComboBox7->SetBounds(620, f.bottom() + 52, 200, 22);

    Panel8 = new ui::TPanel(page, "Panel8");
    Panel8->SetBounds(620, f.bottom() + 80, 320, 280);
    freeFields(Panel8, src, "FS", "BDBEdit", ProductFs, ProductFsLabel);
    {
        std::array<ui::TDBEdit *, 5> ff{};
        std::array<ui::TLabel *, 5> ffl{};
        // The FF fields follow the FS ones on the same panel. The FS rows end at 130, so these
        // start at 140, and the last ends at 266 within the panel's height of 280.
        for (int i = 0; i < 5; ++i) {
            const QString field = QStringLiteral("FF%1").arg(i + 1);
            ffl[i] = label(Panel8, QStringLiteral("BDBEditLabel") + field, field, 8, 140 + i * RowHeight);
            ff[i] = dbEdit(Panel8, QStringLiteral("BDBEdit") + field, src, field, 100, 140 + i * RowHeight, 120);
        }
        ProductFf = ff;
        ProductFfLabel = ffl;
    }
    for (ui::TDBEdit *e : ProductFs)
        ProductEdits << e;
    for (ui::TDBEdit *e : ProductFf)
        ProductEdits << e;
    Panel8->Hide();

    Panel66 = new ui::TPanel(page, "Panel66");
    Panel66->Hide();
    DBGrid14 = new ui::TDBGrid(Panel66, "DBGrid14");
    // Bound to the same source as the page's edits, so grid and edits share one current record:
    // moving in one moves the other. The panel around it starts hidden and has no bounds set here.
    bindLater([this, src] { DBGrid14->SetDataSource(src()); });

    for (ui::TEdit *e : {Edit5, Edit6, Edit7})
        e->OnExit = [this](QObject *) { Edit1Exit(); };
    SpeedButton11->OnClick = [this](QObject *) { SpeedButton2Click(); };
    SpeedButton12->OnClick = [this](QObject *) { STableNewRecord(); };
    SpeedButton13->OnClick = [this](QObject *) { STableCopy(); };
    SpeedButton14->OnClick = [this](QObject *) { DeleteRecord(); };
    SpeedButton27->OnClick = [this](QObject *) { SpeedButton27Click(); };
    SpeedButton28->OnClick = [this](QObject *) { SpeedButton28Click(); };
    SpeedButton37->OnClick = [this](QObject *) { SpeedButton37Click(); };
    RadioGroup1->OnClick = [this](QObject *) { RadioGroup1Click(); };
    CheckBox2->OnClick = [this](QObject *) { CheckBox2Click(); };
    BDBEdit50->OnEnter = [this](QObject *) { CodeWide(BDBEdit50); };
    BDBEdit50->OnExit = [this](QObject *) { CodeShort(BDBEdit50); };
    DBNavigator2->OnClick = [this](QObject *, ui::TNavigateBtn) { NavigatorClick(); };
}

// Builds the page for the company's own record. Most controls are reached through the data source
// alone, so few of the pointers returned are kept: those are the ones that have handlers or are
// filled by code.
void TTorFrm::buildCompanyPage()
{
    QWidget *page = TorJsa;
    SourceRef src = sourceOf<&TDatTor::SJSA>;
    Flow f{page, 8};
    const std::vector<std::pair<const char *, const char *>> fields{
        {"YMI", "読み"}, {"NAM", "名称"}, {"JIP", "〒"}, {"DR1", "住所①"}, {"DR2", "住所②"}, {"TEL", "TEL"},
        {"FAX", "FAX"}, {"DHY", "代表役職"}, {"DHS", "代表者名"}, {"SME", "締日"}, {"SSU0", "小数 商品計"},
        {"SSU1", "小数 伝票計"}, {"SSU2", "小数 請求書"}, {"SZ1", "旧税率"}, {"SZ2", "新税率"}, {"MM1", "ﾒﾓ①"},
        {"MM2", "ﾒﾓ②"}, {"MM3", "ﾒﾓ③"}, {"MM4", "ﾒﾓ④"}, {"MM5", "ﾒﾓ⑤"}};
    // Here the component name depends on the position: YMI becomes DBEdit100 and MM5, the
    // twentieth, DBEdit119. A field inserted in the middle would rename those after it, so new
    // ones belong at the end, where the numbers up to 144 are free on this page.
    for (size_t i = 0; i < fields.size(); ++i)
        flowEdit(f, QStringLiteral("DBEdit%1").arg(100 + i), src, QString::fromUtf8(fields[i].first),
                 QString::fromUtf8(fields[i].second));
    int y = f.bottom() + 4;
    DBEdit145 = dbEdit(page, "DBEdit145", src, "BC1", 100, y, 60);
    SpeedButton24 = button(page, "SpeedButton24", "銀行①", 8, y, 88);
    Edit8 = plainEdit(page, "Edit8", 164, y, 200);
    DBEdit146 = dbEdit(page, "DBEdit146", src, "BC2", 480, y, 60);
    SpeedButton25 = button(page, "SpeedButton25", "銀行②", 388, y, 88);
    Edit9 = plainEdit(page, "Edit9", 544, y, 200);
    // These boxes have no data source; they sit beside the bank codes as display, so they are
    // read-only and skipped by the tab key.
    for (ui::TEdit *e : {Edit8, Edit9}) {
        e->SetReadOnly(true);
        e->SetTabStop(false);
    }
    y += 30;
    label(page, {}, "会計期間", 8, y);
    // The three pickers are not bound to fields. A changed date reaches the form through the
    // OnChange handlers connected at the end.
    DateTimePicker1 = new ui::TDateTimePicker(page, "DateTimePicker1");
    DateTimePicker1->SetBounds(100, y, 120, 22);
    DateTimePicker2 = new ui::TDateTimePicker(page, "DateTimePicker2");
    DateTimePicker2->SetBounds(230, y, 120, 22);
    DateTimePicker2->SetTabStop(false);
    label(page, {}, "適用開始日", 388, y);
    DateTimePicker3 = new ui::TDateTimePicker(page, "DateTimePicker3");
    DateTimePicker3->SetBounds(480, y, 120, 22);
    SpeedButton23 = button(page, "SpeedButton23", "登 録", 620, y);
    y += 30;
    radio(page, "DBRadioGroup1", "税区分", src, "ZKB", masters::taxClassCaptions(), 8, y);
    radio(page, "DBRadioGroup2", "端数 商品計", src, "HSR0", masters::roundingModeCaptions(), 420, y);
    radio(page, "DBRadioGroup3", "端数 伝票計", src, "HSR1", masters::roundingModeCaptions(), 8, y + 48);
    radio(page, "DBRadioGroup4", "端数 請求書", src, "HSR2", masters::roundingModeCaptions(), 420, y + 48);
    y += 100;
    DBGrid7 = codeGrid(page, "DBGrid7", "銀 行", sourceOf<&TDatTor::SBNK>, {{"BKC", "  No.", 60}, {"BKN", "銀  行", 200}},
                       QRect(8, y, 300, 150));

    // At the foot of the page; its normal height shows the first two rows, the panel code
    // expands it upwards over the page.
    Panel12 = new ui::TPanel(page, "Panel12");
    Panel12->SetAlign(ui::TAlign::alBottom);
    Panel12->SetHeight(70);
    const auto &numbers = layoutNumberFields();
    // The first two rows have five entries 180 apart, ending at 872, which leaves room for the
    // Close button at x 900. From the eleventh entry on there are six per row, 158 apart. Entry 10
    // lands at y = 6 + 2 * 32 = 70, exactly the panel's normal height, so it is the first one out
    // of sight.
    const auto place = [](size_t i) {
        // Two rows of five, then rows of six.
        if (i < 10)
            return QPoint(4 + int(i % 5) * 180, 6 + int(i / 5) * 32);
        return QPoint(4 + int((i - 10) % 6) * 158, 6 + (2 + int((i - 10) / 6)) * 32);
    };
    for (size_t i = 0; i < numbers.size(); ++i) {
        const QPoint p = place(i);
        label(Panel12, {}, QString::fromUtf8(numbers[i].second), p.x(), p.y());
        dbEdit(Panel12, QStringLiteral("FNEdit") + QString::fromUtf8(numbers[i].first), src,
               QString::fromUtf8(numbers[i].first), p.x() + 88, p.y(), 60);
    }
    // Adding 5 to the count gives the row right after the last one, however full that is. With 60
    // entries, the last has index 59 and row 2 + 49 / 6 = 10; index 65 gives row 2 + 55 / 6 = 11,
    // so y = 358.
    const int extraRow = place(numbers.size() + 5).y();
    label(Panel12, {}, "FAX No.", 4, extraRow);
    dbEdit(Panel12, "FNEditFIX", src, "FIX", 92, extraRow, 120);
    label(Panel12, {}, "PassWord", 224, extraRow);
    // The password stays stored as it is; the panel only shows it masked.
    PassEdit = dbEdit(Panel12, "FNEditPass", src, "Pass", 312, extraRow, 120);
    PassEdit->SetPasswordChar(QLatin1Char('*'));
    label(Panel12, {}, "Type No.", 444, extraRow);
    dbEdit(Panel12, "FNEditTYPN", src, "TYPN", 532, extraRow, 60);
    SpeedButton22 = button(Panel12, "SpeedButton22", "Close", 900, 6, 60);

    DateTimePicker1->OnChange = [this](QObject *) { DateTimePicker1Change(); };
    DateTimePicker2->OnChange = [this](QObject *) { DateTimePicker2Change(); };
    DateTimePicker3->OnChange = [this](QObject *) { DateTimePicker3Change(); };
    SpeedButton23->OnClick = [this](QObject *) { SpeedButton23Click(); };
    // BankPick is given the code edit to work on, which is how one method serves both bank
    // buttons.
    SpeedButton24->OnClick = [this](QObject *) { BankPick(DBEdit145); };
    SpeedButton25->OnClick = [this](QObject *) { BankPick(DBEdit146); };
    SpeedButton22->OnClick = [this](QObject *) { SpeedButton22Click(); };
    DBEdit145->OnExit = [this](QObject *) { DispH(); };
    DBEdit146->OnExit = [this](QObject *) { DispH(); };
    // DispH follows here too, because this grid edits BKN, the bank name, and not just the codes.
    DBGrid7->OnExit = [this](QObject *) { DispH(); };
}

// The staff grid is put together by hand because two title panels stand over it: staff names up to
// x 308 and the monthly targets from 312 to 912, where the grid also ends. The two phrase lists
// below use codeGrid.
void TTorFrm::buildPhrasesPage()
{
    QWidget *page = TorBik;
    Panel62 = new ui::TPanel(page, "Panel62");
    Panel62->SetCaption("自社担当者");
    Panel62->SetBounds(8, 8, 300, 22);
    auto *targets = new ui::TPanel(page, "Panel63");
    targets->SetCaption("売上目標額　1月～12月");
    targets->SetBounds(312, 8, 600, 22);
    DBGrid3 = new ui::TDBGrid(page, "DBGrid3");
    DBGrid3->SetBounds(8, 32, 904, 200);
    bindLater([this] { DBGrid3->SetDataSource(DatTor->SJTN); });
    DBGrid3->AddColumn("JTC")->SetTitleCaption("No.");
    DBGrid3->AddColumn("JTN")->SetTitleCaption("担当者名");
    // The field names pad the month to two digits, the titles do not: m = 3 gives the field MG03
    // under the title 3月.
    for (int m = 1; m <= 12; ++m)
        DBGrid3->AddColumn(QStringLiteral("MG%1").arg(m, 2, 10, QLatin1Char('0')))->SetTitleCaption(QStringLiteral("%1月").arg(m));
    gridNavigator(page, "DBNavigator5", sourceOf<&TDatTor::SJTN>, 8, 236);
    DBGrid2 = codeGrid(page, "DBGrid2", "摘　要", sourceOf<&TDatTor::STEK>, {{"TEK", "     摘       要", 300}},
                       QRect(8, 270, 400, 250));
    DBGrid1 = codeGrid(page, "DBGrid1", "備　考", sourceOf<&TDatTor::SBIK>, {{"BIK", "     備       考", 300}},
                       QRect(420, 270, 400, 250));
}

// Three lists side by side, each 400 high from y 8. The short texts from y 412 on explain the
// one-character codes that the grids hold.
void TTorFrm::buildUnitsPage()
{
    QWidget *page = TorTni;
    DBGrid4 = codeGrid(page, "DBGrid4", "数量単位", sourceOf<&TDatTor::STNI>, {{"TNI", "単位", 80}, {"ATR", "種別", 80}},
                       QRect(8, 8, 220, 400));
    // Index 1 is ATR, the second column added above. The index has to follow if the column list
    // changes.
    DBGrid4->Column(1)->SetPickList(masters::unitKindPickList());
    label(page, {}, "種別 H:面積", 8, 412);
    label(page, {}, "W:重量", 100, 412);
    DBGrid6 = codeGrid(page, "DBGrid6", "入金･出金 金種", sourceOf<&TDatTor::SKNS>,
                       {{"KNC", "No.", 60}, {"KNS", "金  種", 120}, {"KNB", "分類", 50}}, QRect(240, 8, 270, 400));
    // Index 2 is KNB, whose codes 0 to 3 are spelled out in the two labels under the grid.
    DBGrid6->Column(2)->SetPickList(masters::moneyKindPickList());
    label(page, {}, "分類 0:現金 1:手形", 240, 412);
    label(page, {}, "2:相殺 3:調整", 240, 430);
    DBGrid5 = codeGrid(page, "DBGrid5", "単価記憶", sourceOf<&TDatTor::STNK>,
                       {{"HCD", "品ｺｰﾄﾞ", 120}, {"TCD", "得意先ｺｰﾄﾞ", 100}, {"UTK", "単価", 90}, {"USS", "仕入", 40}},
                       QRect(520, 8, 390, 400));
    label(page, {}, "仕入:1", 520, 412);
}

// The three grids share one column list and differ in source. SBU1, SBU2 and SBU3 also feed the 分類
// combos on the product page, so both places work on the same data.
void TTorFrm::buildClassificationPage()
{
    QWidget *page = TorBun;
    const QList<std::tuple<QString, QString, int>> columns{{"BUC", "分類ｺｰﾄﾞ", 90}, {"BUN", "分類名", 180}};
    DBGrid10 = codeGrid(page, "DBGrid10", "分類①", sourceOf<&TDatTor::SBU1>, columns, QRect(8, 8, 300, 400));
    DBGrid9 = codeGrid(page, "DBGrid9", "分類②", sourceOf<&TDatTor::SBU2>, columns, QRect(316, 8, 300, 400));
    DBGrid8 = codeGrid(page, "DBGrid8", "分類③", sourceOf<&TDatTor::SBU3>, columns, QRect(624, 8, 300, 400));
}

// Two code lists with one extra column each. CBN and FTR, edited here in the area list, are also
// the field names the partner page shows in ADBText1 and ADBText2 from its own source.
void TTorFrm::buildAreasPage()
{
    QWidget *page = TorCbu;
    DBGrid11 = codeGrid(page, "DBGrid11", "商品分類C", sourceOf<&TDatTor::SSBN>,
                        {{"SBC", "分類ｺｰﾄﾞ", 90}, {"SBN", "分類名", 180}, {"ADL", "最終付加No.", 100}},
                        QRect(8, 8, 400, 400));
    DBGrid12 = codeGrid(page, "DBGrid12", "地区分類", sourceOf<&TDatTor::SCBU>,
                        {{"CBC", "分類ｺｰﾄﾞ", 90}, {"CBN", "地区分類名", 180}, {"FTR", "振込手数料", 100}},
                        QRect(420, 8, 400, 400));
}

// Builds the project page. It shares search, new, copy and delete handlers with the partner page,
// and its two dates are unbound mask edits placed by hand in the flow.
void TTorFrm::buildProjectPage()
{
    QWidget *page = TorKoj;
    SourceRef src = sourceOf<&TDatTor::SNHN>;
    SpeedButton30 = button(page, "SpeedButton30", "検  索", 8, 8);
    SpeedButton31 = button(page, "SpeedButton31", "新  規", 92, 8);
    SpeedButton32 = button(page, "SpeedButton32", "コピー", 176, 8);
    SpeedButton33 = button(page, "SpeedButton33", "削  除", 260, 8);
    SpeedButton38 = button(page, "SpeedButton38", "台 帳", 344, 8);
    SpeedButton36 = button(page, "SpeedButton36", "一 覧", 428, 8);
    SpeedButton35 = button(page, "SpeedButton35", "仕入明細読込み", 512, 8, 110);
    CheckBox1 = new ui::TCheckBox(page, "CheckBox1", "終了非表示(検索)");
    CheckBox1->SetBounds(630, 10, 140, 20);
    Edit12 = plainEdit(page, "Edit12", 8, 38, 120);
    Edit13 = plainEdit(page, "Edit13", 132, 38, 200);
    Edit14 = plainEdit(page, "Edit14", 336, 38, 120);
    Label194 = new ui::TLabel(page, "Label194");
    Label194->SetBounds(470, 42, 120, 18);
    DBNavigator15 = recordNavigator(page, "DBNavigator15");

    Flow f{page, 68};
    // Wraps flowEdit for this page. The flow is captured by reference, so each call uses up a
    // cell, and the order of the calls below is the layout. With a null labelName the label stays
    // unnamed and is not recorded in projectLabels_, so it cannot be found there later.
    auto captioned = [&](const char *name, const char *field, const char *caption, const char *labelName) {
        ui::TLabel *l = nullptr;
        auto *e = flowEdit(f, name, src, field, QString::fromUtf8(caption), &l, labelName ? QString::fromUtf8(labelName) : QString());
        if (labelName)
            projectLabels_.insert(QString::fromUtf8(labelName), l);
        return e;
    };
    DBEdit166 = captioned("DBEdit166", "NCD", "ｺｰﾄﾞ", "Label201");
    {
        const QPoint p = f.next();
        projectLabels_.insert("Label202", label(page, "Label202", "作成日", p.x(), p.y()));
        // Not bound to a field: the date passes through MaskEdit3Exit when the box is left.
        // MaskEdit4 works the same way. The box is offset by 90 to line up with the edits of the
        // flow.
        MaskEdit3 = new ui::TMaskEdit(page, "MaskEdit3");
        MaskEdit3->SetEditMask("!9999/99/00;1;_");
        MaskEdit3->SetBounds(p.x() + 90, p.y(), 100, 22);
    }
    captioned("DBEdit167", "YMI", "読 み", "Label203");
    captioned("DBEdit168", "NAM", "名称", "Label204");
    captioned("DBEdit169", "JIP", "〒", "Label213");
    captioned("DBEdit170", "DR1", "場 所", "Label209");
    // An empty caption still takes the label's width, so this second address line starts at the
    // same offset in its cell as the captioned edits.
    captioned("DBEdit172", "DR2", "", nullptr);
    captioned("DBEdit173", "TEL", "T E L", "Label211");
    captioned("DBEdit174", "FAX", "F A X", "Label212");
    captioned("DBEdit175", "TAN", "担当者", "Label208");
    captioned("DBEdit176", "MM1", "ﾒﾓ", nullptr);
    captioned("DBEdit177", "MM2", "", nullptr);
    captioned("DBEdit178", "MM3", "", nullptr);
    DBEdit185 = captioned("DBEdit185", "KTCD", "", nullptr);
    // The button takes the place of the empty caption. DBEdit185 is in the fourteenth cell, at x
    // 308 with its box at 398, so the button runs from 308 to 392. It is placed from the edit, so
    // it follows if cells are added before it.
    SpeedButton34 = button(page, "SpeedButton34", "得意先", DBEdit185->Left() - 90, DBEdit185->Top(), 84);
    DBEdit187 = captioned("DBEdit187", "KTNA", "", nullptr);
    DBEdit171 = captioned("DBEdit171", "KYSK", "予算金額", "Label205");
    DBEdit181 = captioned("DBEdit181", "KSRK", "仕入金額", "Label207");
    DBEdit182 = captioned("DBEdit182", "KYZK", "予算残高", "Label210");
    captioned("DBEdit179", "GokFN", "合計請求書", nullptr);
    captioned("DBEdit180", "SeiFN", "明細請求書", nullptr);
    captioned("DBEdit183", "MotFN", "元帳", nullptr);
    captioned("DBEdit184", "ZSD", "前回請求日", nullptr);
    captioned("DBEdit186", "ZSK", "前回請求額", nullptr);
    {
        const QPoint p = f.next();
        label(page, {}, "締切日", p.x(), p.y());
        MaskEdit4 = new ui::TMaskEdit(page, "MaskEdit4");
        MaskEdit4->SetEditMask("!9999/99/00;1;_");
        MaskEdit4->SetBounds(p.x() + 90, p.y(), 100, 22);
    }
    captioned("DBEdit188", "SKK", "締残高", nullptr);
    const int y = f.bottom() + 4;
    DBCheckBox2 = new ui::TDBCheckBox(page, "DBCheckBox2", "伝票計表示");
    DBCheckBox1 = new ui::TDBCheckBox(page, "DBCheckBox1", "終 了");
    int x = 8;
    // The field names mean something else here than on the partner page: SKH is a radio group
    // there and MM4 a free memo, while in the project source both are flags stored as "1" or "0".
    for (auto [box, field] : {std::pair{DBCheckBox2, "SKH"}, std::pair{DBCheckBox1, "MM4"}}) {
        box->SetValueChecked("1");
        box->SetValueUnchecked("0");
        bindLater([box, src] { box->SetDataSource(src()); });
        box->SetDataField(field);
        box->SetBounds(x, y, 110, 22);
        x += 120;
    }
    Panel58 = new ui::TPanel(page, "Panel58");
    Panel58->SetBounds(620, y, 320, 140);
    freeFields(Panel58, src, "FS", "KDBEdit", ProjectFs, ProjectFsLabel);
    Panel58->Hide();
    DBGrid13 = new ui::TDBGrid(page, "DBGrid13");
    DBGrid13->SetBounds(8, y + 30, 600, 200);
    // Shows a source of its own, SKOJ, beside the project record from SNHN. No columns are defined
    // for it during the build.
    bindLater([this] { DBGrid13->SetDataSource(DatTor->SKOJ); });

    for (ui::TEdit *e : {Edit12, Edit13, Edit14})
        e->OnExit = [this](QObject *) { Edit1Exit(); };
    SpeedButton30->OnClick = [this](QObject *) { SpeedButton2Click(); };
    SpeedButton31->OnClick = [this](QObject *) { HTableNewRecord(); };
    SpeedButton32->OnClick = [this](QObject *) { HTableCopy(); };
    SpeedButton33->OnClick = [this](QObject *) { DeleteRecord(); };
    SpeedButton34->OnClick = [this](QObject *) { SpeedButton34Click(); };
    SpeedButton35->OnClick = [this](QObject *) { SpeedButton35Click(); };
    SpeedButton36->OnClick = [this](QObject *) { SpeedButton36Click(); };
    SpeedButton38->OnClick = [this](QObject *) { SpeedButton38Click(); };
    DBEdit166->OnExit = [this](QObject *) { DBEdit166Exit(); };
    // Leaving either the customer code or the name runs the same CustomerFill, which is not told
    // which of the two was left.
    DBEdit185->OnExit = [this](QObject *) { CustomerFill(); };
    DBEdit187->OnExit = [this](QObject *) { CustomerFill(); };
    // Budget and purchase amounts both lead to BudgetExit, while the balance edit DBEdit182 has no
    // handler of its own.
    DBEdit171->OnExit = [this](QObject *) { BudgetExit(); };
    DBEdit181->OnExit = [this](QObject *) { BudgetExit(); };
    MaskEdit3->OnExit = [this](QObject *) { MaskEdit3Exit(); };
    MaskEdit4->OnExit = [this](QObject *) { MaskEdit4Exit(); };
    DBNavigator15->OnClick = [this](QObject *, ui::TNavigateBtn) { NavigatorClick(); };
}
