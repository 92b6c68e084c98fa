// The controls of the slip entry window: the four tabs built from one plan with each tab's
// component names, plus the controls only one tab has.
#include "slips/UInpFrm.h"
#include "slips/SlipTabTables.h"

#include "core/data/UDatJty.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatUri.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

#include <QStringList>

#include <algorithm>

using namespace zev;
using namespace zev::ui;

namespace {

// Empty parts are dropped, so an empty plan entry yields an empty list. Callers that index the
// result rely on the plan holding enough names.
QStringList split(const char *names) { return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts); }
// Captions hold Japanese text and must be read as UTF-8; component names are plain ASCII and go
// through fromLatin1 instead.
QString u(const char *text) { return QString::fromUtf8(text); }

// The component names of one tab ("" where the tab has none).
struct TabPlan {
    // The rows of kPlans fill these members by position, and all have the same type. A new member
    // needs an entry at the same place in each of the four rows; the compiler does not notice two
    // swapped strings.
    const char *sheet, *caption, *grid, *navigator, *newSlip, *dno;
    // partnerTexts holds four names, placed left to right and then downwards.
    const char *partnerCode, *partnerName, *partnerButton, *partnerPanel, *partnerTexts;
    // Empty on the purchase and production tabs, which therefore get no second partner row.
    const char *subCode, *subName, *subPanel;
    const char *staffCode, *staffName, *staffButton;
    const char *bikEdit, *bikButton, *tekEdit, *tekButton;
    const char *orderLoadEdit, *orderLoadPanel;
    const char *searchDno, *searchDate, *searchDtp, *searchDateLabel;
    const char *searchJno, *searchJnoLabel, *searchHno, *searchHnoLabel;
    const char *slipDateLabel, *slipDateDtp, *slipDateEdit;
    // Button names and captions are parallel lists separated by spaces, matched by position. A
    // caption in these lists therefore cannot contain a space itself.
    const char *formNo, *dp2Buttons, *dp2Captions, *dp4Group, *dp4Items;
    // Order matters in both: countLabels gives the record count, closing day and tax unit labels;
    // panels gives the header, free-item, product and footer panels.
    const char *countLabels, *panels;
    // Five names in each list, one for each of the free items 1 to 5.
    const char *fsEdits, *ffEdits, *fsLabels, *ffLabels;
    // Ten names in each of the first two lists, matched by position with the product captions in
    // buildTab.
    const char *productLabels, *productTexts, *productButton;
    // Six names in each of the first two lists: the upper row of totals first, then the lower row.
    const char *footerLabels, *footerTexts, *priceSearch;
};

// The index is the tab number used throughout the form: 0 orders, 1 sales, 2 purchases, 3
// production. Names in a list count by place, not by number: Label21 stands second among the
// product labels of tab 0 and so gets the second caption.
const TabPlan kPlans[4] = {
    {"InpJty", "受 注", "DBGrid1", "DBNavigator1", "SpeedButton3", "DBEdit1",
     "DBEdit3", "Edit3", "SpeedButton5", "Panel36", "DBText5 DBText2 DBText3 DBText4",
     "DBEdit4", "Edit4", "Panel9",
     "DBEdit5", "Edit5", "SpeedButton7",
     "DBEdit7", "SpeedButton9", "DBEdit6", "SpeedButton8",
     "", "",
     "Edit2", "Edit6", "DateTimePicker4", "Label6",
     "Edit1", "Label7", "Edit7", "Label40",
     "Label2", "DateTimePicker1", "MaskEdit1",
     "Edit36", "", "", "", "",
     "Label28 Label37 Label39", "Panel10 Panel5 Panel8 Panel7",
     "DBEdit8 DBEdit9 DBEdit10 DBEdit11 DBEdit12", "DBEdit13 DBEdit14 DBEdit15 DBEdit16 DBEdit17",
     "Label8 Label9 Label10 Label11 Label12", "Label13 Label14 Label15 Label16 Label17",
     "Label18 Label21 Label19 Label20 Label41 Label42 Label43 Label44 Label45 Label46",
     "DBText9 DBText12 DBText10 DBText11 DBText1 DBText16 DBText17 DBText18 DBText19 DBText20", "SpeedButton10",
     "Label22 Label25 Label27 Label23 Label24 Label26", "DBText6 DBText7 DBText8 DBText13 DBText14 DBText15",
     "Edit38"},
    {"InpUri", "売 上", "DBGrid2", "DBNavigator2", "SpeedButton17", "DBEdit20",
     "DBEdit28", "Edit13", "SpeedButton22", "Panel15", "DBText24 DBText21 DBText22 DBText23",
     "DBEdit30", "Edit14", "Panel19",
     "DBEdit22", "Edit12", "SpeedButton20",
     "DBEdit23", "SpeedButton19", "DBEdit24", "SpeedButton21",
     "Edit15", "Panel30",
     "Edit9", "Edit10", "DateTimePicker5", "Label49",
     "Edit8", "Label47", "", "",
     "Label52", "DateTimePicker6", "MaskEdit4",
     "Edit11", "SpeedButton15 SpeedButton16 SpeedButton44", "同時出荷 預り 預り出荷", "DBRadioGroup1",
     "現金 掛売 返品 値引",
     "Label53 Label64 Label66", "Panel16 Panel21 Panel23 Panel20",
     "DBEdit25 DBEdit31 DBEdit32 DBEdit33 DBEdit34", "DBEdit26 DBEdit35 DBEdit36 DBEdit37 DBEdit38",
     "Label55 Label75 Label76 Label77 Label78", "Label56 Label79 Label80 Label81 Label82",
     "Label83 Label86 Label84 Label85 Label87 Label88 Label89 Label90 Label91 Label92",
     "DBText31 DBText34 DBText32 DBText33 DBText35 DBText36 DBText37 DBText38 DBText39 DBText40", "SpeedButton24",
     "Label69 Label72 Label74 Label70 Label71 Label73", "DBText25 DBText27 DBText29 DBText26 DBText28 DBText30",
     "Edit37"},
    {"InpSir", "仕 入", "DBGrid3", "DBNavigator3", "SpeedButton31", "DBEdit27",
     "DBEdit44", "Edit22", "SpeedButton37", "Panel29", "DBText41 DBText42 DBText43 DBText44",
     "", "", "",
     "DBEdit29", "Edit20", "SpeedButton34",
     "DBEdit39", "SpeedButton33", "DBEdit40", "SpeedButton35",
     "Edit21", "Panel35",
     "Edit17", "Edit18", "DateTimePicker7", "Label68",
     "", "", "Edit16", "Label57",
     "Label95", "DateTimePicker8", "MaskEdit5",
     "Edit19", "SpeedButton29 SpeedButton30 SpeedButton43", "同時入荷 未入荷 入荷", "DBRadioGroup2",
     "現金 掛買 返品 値引",
     "Label96 Label103 Label105", "Panel26 Panel31 Panel34 Panel32",
     "DBEdit41 DBEdit46 DBEdit47 DBEdit48 DBEdit49", "DBEdit42 DBEdit50 DBEdit51 DBEdit52 DBEdit53",
     "Label98 Label109 Label110 Label111 Label112", "Label99 Label113 Label114 Label115 Label116",
     "Label123 Label126 Label124 Label125 Label127 Label128 Label129 Label130 Label131 Label132",
     "DBText51 DBText54 DBText52 DBText53 DBText55 DBText56 DBText57 DBText58 DBText59 DBText60", "SpeedButton39",
     "Label117 Label120 Label122 Label118 Label119 Label121", "DBText45 DBText47 DBText49 DBText46 DBText48 DBText50",
     "Edit39"},
    {"InpSsn", "生 産", "DBGrid4", "DBNavigator4", "SpeedButton59", "DBEdit74",
     "DBEdit63", "Edit33", "SpeedButton55", "Panel44", "DBText83 DBText84 DBText85 DBText86",
     "", "", "",
     "DBEdit58", "Edit32", "SpeedButton53",
     "DBEdit59", "SpeedButton52", "DBEdit60", "SpeedButton54",
     "", "",
     "Edit29", "Edit30", "DateTimePicker9", "Label138",
     "", "", "", "",
     "Label179", "DateTimePicker10", "MaskEdit6",
     "", "SpeedButton58 SpeedButton57 SpeedButton60", "商品生産(同時材料減) 商品生産のみ 材料使用のみ", "", "",
     "Label141 Label162 Label164", "Panel41 Panel46 Panel40 Panel38",
     "DBEdit61 DBEdit66 DBEdit67 DBEdit68 DBEdit69", "DBEdit62 DBEdit70 DBEdit71 DBEdit72 DBEdit73",
     "Label158 Label170 Label171 Label172 Label173", "Label159 Label174 Label175 Label176 Label177",
     "Label148 Label151 Label149 Label150 Label152 Label153 Label154 Label155 Label156 Label157",
     "DBText73 DBText76 DBText74 DBText75 DBText77 DBText78 DBText79 DBText80 DBText81 DBText82", "SpeedButton50",
     "Label142 Label145 Label147 Label143 Label144 Label146", "DBText64 DBText66 DBText68 DBText65 DBText67 DBText69",
     ""},
};

// An empty name creates nothing and returns null, which is how one building routine serves tabs
// with different controls. Callers must test the result unless every plan that reaches the line
// has the name. The parent widget owns what is created.
template <class T>
T *make(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    if (!*name)
        return nullptr;
    auto *c = new T(parent, QString::fromLatin1(name));
    c->SetBounds(x, y, w, h);
    return c;
}

// Passes on the null for an empty name, so the label beside an absent search box is left out in
// the same way.
TLabel *label(QWidget *parent, const char *name, const QString &caption, int x, int y, int w = 60)
{
    TLabel *l = make<TLabel>(parent, name, x, y, w, 18);
    if (l)
        l->SetCaption(caption);
    return l;
}

// A caption without a name of its own.
void deco(QWidget *parent, const QString &caption, int x, int y, int w)
{
    auto *l = new TLabel(parent, QString(), caption);
    l->SetBounds(x, y, w, 18);
}

// Returns null for an empty name, as make does; a caller that goes on to use the button must know
// the name is there.
TSpeedButton *button(QWidget *parent, const char *name, const QString &caption, int x, int y, int w, int h = 24)
{
    TSpeedButton *b = make<TSpeedButton>(parent, name, x, y, w, h);
    if (b)
        b->SetCaption(caption);
    return b;
}

// The field name is resolved against the given source, so the same call serves each tab with its
// own header table.
TDBEdit *dbEdit(QWidget *parent, const char *name, db::TDataSource *source, const char *field, int x, int y, int w)
{
    TDBEdit *e = make<TDBEdit>(parent, name, x, y, w, 22);
    if (e) {
        e->SetDataSource(source);
        e->SetDataField(QString::fromLatin1(field));
    }
    return e;
}

// Unlike the helpers above it creates the control whatever the name is, so the result can be used
// without a test.
TDBText *dbText(QWidget *parent, const QString &name, db::TDataSource *source, const QString &field, int x, int y, int w)
{
    auto *t = new TDBText(parent, name);
    t->SetBounds(x, y, w, 18);
    t->SetDataSource(source);
    t->SetDataField(field);
    return t;
}

// Aligned panels stack in the order of their tops.
TPanel *panel(QWidget *parent, const char *name, TAlign align, int height, int top = 0)
{
    // No test for an empty name here: the search bar passes one and still needs its panel.
    auto *p = new TPanel(parent, QString::fromLatin1(name));
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBounds(0, top, 800, height);
    p->SetAlign(align);
    return p;
}

} // namespace

// Builds the bottom bar first, then the pages, since the page control takes whatever space the bar
// leaves. Controls that only some settings need are created hidden, so handlers can use their
// pointers without regard to visibility.
void TInpFrm::buildForm()
{
    SetCaption(QStringLiteral("入力"));
    resize(808, 600);
    SetPosition(TPosition::poScreenCenter);

    // Q7InpFrm.ini supplies the settings for the product picture, the issue mark and the
    // replacement rules.
    IniGT1 = new TIniGT(this, QStringLiteral("IniGT1"), QStringLiteral("Q7InpFrm.ini"));
    IniGT2 = new TIniGT(this, QStringLiteral("IniGT2"), QStringLiteral("Q7TorFrm.ini"));
    IniGT3 = new TIniGT(this, QStringLiteral("IniGT3"), QStringLiteral("Q7MenFrm.ini"));

    Panel1 = panel(this, "Panel1", TAlign::alBottom, 36);
    SpeedButton13 = button(Panel1, "SpeedButton13", QStringLiteral("終了(&Q)"), 700, 4, 96, 28);
    SpeedButton27 = button(Panel1, "SpeedButton27", QStringLiteral("再計算(&C)"), 4, 4, 90, 28);
    SpeedButton45 = button(Panel1, "SpeedButton45", QStringLiteral("ﾏｽﾀｰ登録(&T)"), 98, 4, 100, 28);
    SpeedButton66 = button(Panel1, "SpeedButton66", QStringLiteral("単価埋込(&U)"), 202, 4, 100, 28);
    SpeedButton73 = button(Panel1, "SpeedButton73", QStringLiteral("おつり(f12)"), 306, 4, 90, 28);
    SpeedButton73->Hide();
    Button1 = new TButton(Panel1, QStringLiteral("Button1"), QStringLiteral("Mem"));
    Button1->SetBounds(380, 6, 40, 24);
    Button1->Hide();
    // The four readout boxes start at 424, 488, 552 and 616: 60 wide with a gap of 4. HeapDisp
    // fills them.
    int x = 424;
    for (TEdit **e : {&Edit24, &Edit25, &Edit26, &Edit27}) {
        *e = new TEdit(Panel1, QStringLiteral("Edit%1").arg(24 + int(e - &Edit24)));
        (*e)->SetBounds(x, 6, 60, 22);
        (*e)->Hide();
        x += 64;
    }
    // Spans 520 to 640 and so shares space with the readout boxes. As the later child it lies on
    // top when both are visible.
    Panel45 = new TPanel(Panel1, QStringLiteral("Panel45"));
    Panel45->SetCaption(QStringLiteral("更新中！"));
    Panel45->SetColor(clRed);
    Panel45->SetBounds(520, 4, 120, 28);
    Panel45->Hide();

    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    PageControl1->SetAlign(TAlign::alClient);
    for (int tab = 0; tab < 4; ++tab)
        buildTab(tab);
    // The pages exist only after the loop, and their order is the order of the buildTab calls, so
    // Page(n) is tab n.
    InpJty = PageControl1->Page(0);
    InpUri = PageControl1->Page(1);
    InpSir = PageControl1->Page(2);
    InpSsn = PageControl1->Page(3);
}

// Takes names from the plan row and leaves the controls in Tabs[tab], where shared handlers find
// them by tab number. The layout is the same for the four tabs; what a single tab needs on top
// comes from buildTabExtras at the end.
void TInpFrm::buildTab(int tab)
{
    const TabPlan &p = kPlans[tab];
    SlipTabControls &c = Tabs[size_t(tab)];
    // One source feeds the header fields, free items and totals of the tab; the grid uses the line
    // source of the same table set.
    db::TDataSource *hs = slipTabTables(tab).headerSource;
    auto *sheet = new TTabSheet(PageControl1, QString::fromLatin1(p.sheet), u(p.caption));

    // Search bar: navigator, search boxes, record count, new slip.
    TPanel *bar = panel(sheet, "", TAlign::alTop, 30, 0);
    // The plan has no name for this bar, so it is created nameless and becomes SearchBar1 to
    // SearchBar4 here.
    bar->setObjectName(QStringLiteral("SearchBar%1").arg(tab + 1));
    c.Navigator = make<TDBNavigator>(bar, p.navigator, 2, 3, 160, 24);
    c.Navigator->SetDataSource(hs);
    // Insert and delete are left out of the navigator, so it only moves between slips and posts.
    c.Navigator->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                    TNavigateBtn::nbLast, TNavigateBtn::nbPost});
    // The pointer from constData() is valid only until the end of this statement. That is enough,
    // because make copies the name into a QString.
    c.CountLabel = label(bar, split(p.countLabels)[0].toLatin1().constData(), QString(), 166, 7, 50);
    deco(bar, QStringLiteral("伝票No"), 220, 7, 40);
    // The search boxes are plain edits without a data source, so typing a search value never
    // changes the current slip.
    c.SearchDnoEdit = make<TEdit>(bar, p.searchDno, 262, 4, 60, 22);
    c.SearchDateLabel = label(bar, p.searchDateLabel, QStringLiteral("日付"), 326, 7, 44);
    c.SearchDateEdit = make<TMaskEdit>(bar, p.searchDate, 372, 4, 84, 22);
    c.SearchDateEdit->SetEditMask(kDateMask);
    // Only 18 pixels wide: the picker serves as a drop-down button, while the date itself is shown
    // and typed in the mask box to its left. The other date pairs are built the same way.
    c.SearchDateDtp = make<TDateTimePicker>(bar, p.searchDtp, 458, 4, 18, 22);
    // Order number search exists on tabs 0 and 1, purchase-order number search on tabs 0 and 2. On
    // the other tabs these members become null, so test them before use.
    c.SearchJnoLabel = label(bar, p.searchJnoLabel, QStringLiteral("受注No"), 480, 7, 44);
    c.SearchJnoEdit = make<TEdit>(bar, p.searchJno, 526, 4, 60, 22);
    c.SearchHnoLabel = label(bar, p.searchHnoLabel, QStringLiteral("発注No"), 590, 7, 44);
    c.SearchHnoEdit = make<TEdit>(bar, p.searchHno, 636, 4, 60, 22);
    c.NewSlipButton = button(bar, p.newSlip, QStringLiteral("新規伝票"), 700, 1, 90, 28);

    const QStringList panels = split(p.panels);
    // The tops add up the heights above: 30 for the bar, 30 + 152 = 182 for the free items, 182 +
    // 50 = 232 for the products. They set the stacking order, so a new top panel needs a value
    // between its neighbours.
    c.HeaderPanel = panel(sheet, panels[0].toLatin1().constData(), TAlign::alTop, 152, 30);
    c.FreePanel = panel(sheet, panels[1].toLatin1().constData(), TAlign::alTop, 50, 182);
    c.FreePanel->Hide();
    c.ProductPanel = panel(sheet, panels[2].toLatin1().constData(), TAlign::alTop, 40, 232);
    c.FooterPanel = panel(sheet, panels[3].toLatin1().constData(), TAlign::alBottom, 44);
    c.CurGrid = make<TDBGrid>(sheet, p.grid, 0, 0, 800, 200);
    // The grid fills what the aligned panels leave, so the size given at creation is only
    // provisional and grows when the free-item panel is hidden.
    c.CurGrid->SetAlign(TAlign::alClient);
    c.CurGrid->SetDataSource(slipTabTables(tab).lineSource);

    // Header rows.
    QWidget *h = c.HeaderPanel;
    const char *const dateCaptions[4] = {"受注日", "売上日", "仕入日", "生産日"};
    c.SlipDateLabel = label(h, p.slipDateLabel, u(dateCaptions[tab]), 4, 13, 50);
    c.SlipDateEdit = make<TMaskEdit>(h, p.slipDateEdit, 56, 10, 84, 22);
    c.SlipDateEdit->SetEditMask(kDateMask);
    c.SlipDateDtp = make<TDateTimePicker>(h, p.slipDateDtp, 142, 10, 18, 22);
    deco(h, QStringLiteral("伝票No"), 166, 13, 44);
    c.DnoEdit = dbEdit(h, p.dno, hs, "DNO", 212, 10, 70);
    // The production tab has no form number, so the pointer is null there and has to be tested
    // before use.
    c.FormNoEdit = make<TEdit>(h, p.formNo, 0, 0, 40, 22);
    if (c.FormNoEdit)
        c.FormNoEdit->Hide();

    c.PartnerPanel = make<TPanel>(h, p.partnerPanel, 0, 36, 465, 28);
    c.PartnerPanel->SetBevelOuter(TBevelCut::bvNone);
    c.PartnerButton = button(c.PartnerPanel, p.partnerButton, QStringLiteral("得 意 先"), 4, 2, 78);
    c.PartnerCodeEdit = dbEdit(c.PartnerPanel, p.partnerCode, hs, "TCD", 86, 3, 70);
    // The name box has no data source. Only the code is bound to the slip; the name must be set by
    // code whenever the partner changes.
    c.PartnerNameEdit = make<TEdit>(c.PartnerPanel, p.partnerName, 161, 3, 297, 22);
    const QStringList texts = split(p.partnerTexts);
    // PartnerText is used from index 1. The texts form two columns: i = 0 lands at (470, 36), 1 at
    // (582, 36), 2 at (470, 50) and 3 at (582, 50).
    for (int i = 0; i < 4; ++i) {
        c.PartnerText[size_t(i + 1)] = new TDBText(h, texts[i]);
        c.PartnerText[size_t(i + 1)]->SetBounds(470 + (i % 2) * 112, 36 + (i / 2) * 14, 108, 14);
    }
    // Orders bind this row to GCD and sales to NCD. The other tabs skip the block and keep the
    // members at their initial values.
    if (*p.subPanel) {
        c.SubPartnerPanel = make<TPanel>(h, p.subPanel, 0, 64, 465, 28);
        c.SubPartnerPanel->SetBevelOuter(TBevelCut::bvNone);
        c.SubPartnerCodeEdit = dbEdit(c.SubPartnerPanel, p.subCode, hs, tab == 0 ? "GCD" : "NCD", 86, 3, 70);
        c.SubPartnerNameEdit = make<TEdit>(c.SubPartnerPanel, p.subName, 161, 3, 297, 22);
    }
    c.StaffButton = button(h, p.staffButton, QStringLiteral("自社担当"), 4, 124, 78);
    c.StaffCodeEdit = dbEdit(h, p.staffCode, hs, "JTC", 86, 125, 60);
    c.StaffNameEdit = make<TEdit>(h, p.staffName, 150, 125, 120, 22);
    c.BikButton = button(h, p.bikButton, QStringLiteral("備考"), 276, 124, 50);
    c.BikEdit = dbEdit(h, p.bikEdit, hs, "BIK", 330, 125, 180);
    c.TekButton = button(h, p.tekButton, QStringLiteral("摘要"), 516, 124, 50);
    c.TekEdit = dbEdit(h, p.tekEdit, hs, "TEK", 570, 125, 220);
    c.CloseDayLabel = label(h, split(p.countLabels)[1].toLatin1().constData(), QString(), 700, 36, 90);
    c.TaxUnitLabel = label(h, split(p.countLabels)[2].toLatin1().constData(), QString(), 700, 52, 90);
    // Sales and purchases only. The button is not kept in a member; it belongs to the panel and
    // can be reached through its component name.
    if (*p.orderLoadPanel) {
        c.OrderLoadPanel = make<TPanel>(h, p.orderLoadPanel, 580, 4, 210, 28);
        c.OrderLoadPanel->SetBevelOuter(TBevelCut::bvNone);
        // The take-over button is the row's caption; the number box stands beside it.
        button(c.OrderLoadPanel, tab == 1 ? "SpeedButton26" : "SpeedButton36",
               tab == 1 ? QStringLiteral("受注読込(受No)") : QStringLiteral("受注読込(発No)"), 2, 2, 100);
        c.OrderLoadEdit = make<TEdit>(c.OrderLoadPanel, p.orderLoadEdit, 106, 3, 100, 22);
    }
    if (*p.dp2Buttons) {
        const QStringList names = split(p.dp2Buttons), captions = u(p.dp2Captions).split(QLatin1Char(' '));
        // Addresses of the three members let one loop create each button and store it in the right
        // place.
        TSpeedButton **targets[3] = {&c.Dp2Button1, &c.Dp2Button2, &c.Dp2Button3};
        // Side by side, each at least as wide as its caption ("商品生産(同時材料減)").
        int x = 290;
        for (int i = 0; i < 3; ++i) {
            // While captions fit into 94 pixels the buttons start at 290, 386 and 482; a longer
            // caption pushes the following ones to the right. The shared nonzero group index, 11
            // to 13 by tab, lets only one of the three stay down.
            const int w = std::max(94, h->fontMetrics().horizontalAdvance(captions[i]) + 16);
            *targets[i] = button(h, names[i].toLatin1().constData(), captions[i], x, 8, w, 24);
            (*targets[i])->SetGroupIndex(10 + tab);
            x += w + 2;
        }
    }
    // Sales and purchases only. The choices follow the order of dp4Items, and the selection goes
    // straight into the slip's DP4 field.
    if (*p.dp4Group) {
        // Narrower than the row: the done marks stand beside the print buttons at its end.
        c.Dp4RadioGroup = make<TDBRadioGroup>(h, p.dp4Group, 470, 100, 190, 24);
        c.Dp4RadioGroup->SetItems(u(p.dp4Items).split(QLatin1Char(' ')));
        c.Dp4RadioGroup->SetColumns(4);
        c.Dp4RadioGroup->SetDataSource(hs);
        c.Dp4RadioGroup->SetDataField(QStringLiteral("DP4"));
    }

    // Free items.
    const QStringList fsE = split(p.fsEdits), ffE = split(p.ffEdits), fsL = split(p.fsLabels), ffL = split(p.ffLabels);
    for (int i = 1; i <= 5; ++i) {
        // A column takes 158 pixels: the fifth starts at 636 and its box ends at 788, just inside
        // the sheet width of 800.
        const int x = 4 + (i - 1) * 158;
        c.FsLabel[size_t(i)] = new TLabel(c.FreePanel, fsL[i - 1]);
        c.FsLabel[size_t(i)]->SetBounds(x, 4, 40, 18);
        c.FsEdit[size_t(i)] = new TDBEdit(c.FreePanel, fsE[i - 1]);
        c.FsEdit[size_t(i)]->SetBounds(x + 42, 2, 110, 22);
        c.FsEdit[size_t(i)]->SetDataSource(hs);
        // The field name comes from the loop index. FS5 is also where the issue mark of the sales
        // tab is kept, so editing this box and double-clicking Panel51 change the same value.
        c.FsEdit[size_t(i)]->SetDataField(QStringLiteral("FS%1").arg(i));
        c.FfLabel[size_t(i)] = new TLabel(c.FreePanel, ffL[i - 1]);
        c.FfLabel[size_t(i)]->SetBounds(x, 28, 40, 18);
        c.FfEdit[size_t(i)] = new TDBEdit(c.FreePanel, ffE[i - 1]);
        c.FfEdit[size_t(i)]->SetBounds(x + 42, 26, 110, 22);
        c.FfEdit[size_t(i)]->SetDataSource(hs);
        c.FfEdit[size_t(i)]->SetDataField(QStringLiteral("FF%1").arg(i));
    }

    // Product panel: captions and read-outs bound to the product table by the table change.
    const QStringList pl = split(p.productLabels), pt = split(p.productTexts);
    const char *const productCaptions[10] = {"定価", "仕単価", "在庫", "入累計", "出累計", "売価１", "売価２", "売価３", "売価４", "売価５"};
    c.ProductButton = button(c.ProductPanel, p.productButton, QStringLiteral("商品"), 4, 8, 77);
    // The control arrays count from 1 and the name lists from 0, hence i - 1. With 70 pixels a
    // column the tenth pair starts at 716 and ends at 782.
    for (int i = 1; i <= 10; ++i) {
        const int x = 86 + (i - 1) * 70;
        c.ProductLabel[size_t(i)] = new TLabel(c.ProductPanel, pl[i - 1], u(productCaptions[i - 1]));
        c.ProductLabel[size_t(i)]->SetBounds(x, 2, 66, 16);
        c.ProductText[size_t(i)] = new TDBText(c.ProductPanel, pt[i - 1]);
        c.ProductText[size_t(i)]->SetBounds(x, 20, 66, 16);
    }
    // Created hidden at the corner on tabs 0 to 2; null on the production tab.
    c.PriceSearchEdit = make<TEdit>(c.ProductPanel, p.priceSearch, 0, 0, 60, 22);
    if (c.PriceSearchEdit)
        c.PriceSearchEdit->Hide();

    // Totals.
    const QStringList fl = split(p.footerLabels), ft = split(p.footerTexts);
    const char *const footerCaptions[6] = {"売上計", "消費税", "伝票計", "売上２", "消税２", "伝計２"};
    // The order must match the captions above and the plan's footer names. DGK, the third, is also
    // the amount the change dialog starts from.
    const char *const footerFields[6] = {"DUK", "DSZ", "DGK", "DU2", "DZ2", "DG2"};
    for (int i = 1; i <= 6; ++i) {
        // Two rows of three: i = 3 gives x = 632, y = 2, and i = 4 wraps to x = 300, y = 22. The
        // integer division picks the row.
        const int x = 300 + ((i - 1) % 3) * 166, y = 2 + ((i - 1) / 3) * 20;
        c.FooterLabel[size_t(i)] = new TLabel(c.FooterPanel, fl[i - 1], u(footerCaptions[i - 1]));
        c.FooterLabel[size_t(i)]->SetBounds(x, y, 50, 18);
        c.FooterText[size_t(i)] = dbText(c.FooterPanel, ft[i - 1], hs, QString::fromLatin1(footerFields[i - 1]), x + 52, y, 100);
        c.FooterText[size_t(i)]->SetAlignment(Qt::AlignRight);
    }
    // Must come last: the extras add to panels and buttons that are already stored in Tabs, and
    // move some of them.
    buildTabExtras(tab, h);
}

// Adds what a single tab needs and gives some shared controls a second, tab-specific member name.
// The argument h is the header panel of the same tab; passing another tab's panel would mix the
// parents.
void TInpFrm::buildTabExtras(int tab, QWidget *h)
{
    SlipTabControls &c = Tabs[size_t(tab)];
    db::TDataSource *hs = slipTabTables(tab).headerSource;
    switch (tab) {
    case 0: {
        label(h, "Label3", QStringLiteral("受注No."), 290, 13, 50);
        DBEdit2 = dbEdit(h, "DBEdit2", hs, "JNO", 342, 10, 70);
        Label30 = label(h, "Label30", QStringLiteral("発注No."), 416, 13, 50);
        DBEdit18 = dbEdit(h, "DBEdit18", hs, "HNO", 468, 10, 70);
        // Lies on the same spot as the order number label and box. It starts hidden with its
        // field, since only one of the two pairs can be read there at a time.
        label(h, "Label183", QStringLiteral("受注最終No."), 290, 13, 70)->Hide();
        // Bound to the SJSA source, not to the slip header, so DatJty must exist before the form
        // is built.
        DBEdit77 = dbEdit(h, "DBEdit77", DatJty->SJSA, "MJN", 362, 10, 70);
        DBEdit77->Hide();
        label(h, "Label4", QStringLiteral("得意先納期"), 566, 13, 60);
        c.JndEdit = make<TMaskEdit>(h, "MaskEdit2", 628, 10, 84, 22);
        c.JndEdit->SetEditMask(kDateMask);
        c.JndDtp = make<TDateTimePicker>(h, "DateTimePicker2", 714, 10, 18, 22);
        Label31 = label(h, "Label31", QStringLiteral("納入指定日"), 470, 99, 60);
        c.HndEdit = make<TMaskEdit>(h, "MaskEdit3", 532, 96, 84, 22);
        c.HndEdit->SetEditMask(kDateMask);
        c.HndDtp = make<TDateTimePicker>(h, "DateTimePicker3", 618, 96, 18, 22);
        // Placed in the gap that buildTab leaves at the left of the second partner row; sales puts
        // its own button there.
        SpeedButton6 = button(c.SubPartnerPanel, "SpeedButton6", QStringLiteral("発 注 先"), 4, 2, 78);
        // Not a new control: the member points to the box buildTab made, so a change through
        // either name affects both.
        DBEdit4 = c.SubPartnerCodeEdit;
        Panel12 = make<TPanel>(h, "Panel12", 736, 10, 60, 22);
        Panel12->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Starts at the same point as the second partner row and, as the later child, would cover
        // it. Its two rows hold MCD and NCD where the normal row holds GCD.
        Panel52 = make<TPanel>(h, "Panel52", 0, 64, 465, 56);
        Panel52->Hide();
        button(Panel52, "SpeedButton75", QStringLiteral("出荷元"), 4, 2, 78);
        DBEdit79 = dbEdit(Panel52, "DBEdit79", hs, "MCD", 86, 3, 70);
        Edit42 = make<TEdit>(Panel52, "Edit42", 161, 3, 297, 22);
        button(Panel52, "SpeedButton76", QStringLiteral("出荷先"), 4, 30, 78);
        DBEdit78 = dbEdit(Panel52, "DBEdit78", hs, "NCD", 86, 31, 70);
        Edit43 = make<TEdit>(Panel52, "Edit43", 161, 31, 297, 22);
        break;
    }
    case 1: {
        Panel19 = c.SubPartnerPanel;
        // Room for two rows instead of one. From 64 the panel now reaches 124, exactly where the
        // staff row begins, so it cannot grow without moving that row.
        Panel19->SetHeight(60);
        SpeedButton61 = button(Panel19, "SpeedButton61", QStringLiteral("出 荷 元"), 4, 2, 78);
        DBEdit57 = dbEdit(Panel19, "DBEdit57", hs, "MCD", 86, 3, 70);
        Edit34 = make<TEdit>(Panel19, "Edit34", 161, 3, 233, 22);
        auto *direct = make<TDBCheckBox>(Panel19, "DBCheckBox1", 400, 3, 48, 22); // its done mark beside it
        direct->SetCaption(QStringLiteral("直送"));
        SpeedButton23 = button(Panel19, "SpeedButton23", QStringLiteral("出 荷 先"), 4, 30, 78);
        DBEdit30 = c.SubPartnerCodeEdit;
        // The row buildTab placed at 3 moves down to 31, making way for the MCD row above it.
        DBEdit30->SetTop(31);
        c.SubPartnerNameEdit->SetTop(31);
        // Narrowed from 297 to match the box above. Both end at 394, which leaves the check box at
        // 400 free.
        c.SubPartnerNameEdit->SetWidth(233);
        c.TknRadioGroup = make<TDBRadioGroup>(h, "DBRadioGroup3", 470, 64, 190, 36); // title above its row
        c.TknRadioGroup->SetCaption(QStringLiteral("便 名"));
        c.TknRadioGroup->SetItems({QStringLiteral("0:西濃"), QStringLiteral("1:佐川"), QStringLiteral("2:ﾔﾏﾄ")});
        c.TknRadioGroup->SetColumns(3);
        c.TknRadioGroup->SetDataSource(hs);
        c.TknRadioGroup->SetDataField(QStringLiteral("TKN"));
        button(h, "SpeedButton46", QStringLiteral("送状印刷"), 678, 68, 68);
        c.OkrFormNoEdit = make<TEdit>(h, "Edit23", 748, 69, 40, 22);
        button(h, "SpeedButton62", QStringLiteral("ﾗﾍﾞﾙ印刷"), 678, 96, 68);
        c.LblFormNoEdit = make<TEdit>(h, "Edit35", 748, 97, 40, 22);
        // The second sales date: its handlers write DT2. The row overlaps the normal date row
        // starting at 10, so it is hidden until the layout calls for it.
        Label168 = label(h, "Label168", QStringLiteral("売上日"), 4, 0, 50);
        MaskEdit7 = make<TMaskEdit>(h, "MaskEdit7", 56, 0, 84, 20);
        MaskEdit7->SetEditMask(kDateMask);
        DateTimePicker11 = make<TDateTimePicker>(h, "DateTimePicker11", 142, 0, 18, 20);
        // The element type is spelled out because the three pointers have different classes and a
        // bare list would not compile.
        for (QWidget *w : std::initializer_list<QWidget *>{Label168, MaskEdit7, DateTimePicker11})
            w->hide();
        label(h, "Label59", QStringLiteral("担当"), 0, 0, 30)->Hide();
        label(h, "Label61", QStringLiteral("部署"), 0, 0, 30)->Hide();
        label(c.FooterPanel, "Label180", QStringLiteral("個口"), 4, 4, 26);
        DBEdit64 = dbEdit(c.FooterPanel, "DBEdit64", hs, "KGT", 32, 1, 36);
        button(c.FooterPanel, "SpeedButton63", QStringLiteral("個口計算"), 70, 1, 60);
        // Covers the right half of the product button, which runs from 4 to 81, so that button
        // needs narrowing when this one is shown.
        button(c.ProductPanel, "SpeedButton77", QStringLiteral("受注"), 43, 8, 39)->Hide();
        // Both buttons are created at the same corner and hidden; whoever shows them has to place
        // them first.
        SpeedButton71 = button(h, "SpeedButton71", QStringLiteral("納品"), 0, 0, 50);
        SpeedButton72 = button(h, "SpeedButton72", QStringLiteral("請負"), 0, 0, 50);
        SpeedButton71->Hide();
        SpeedButton72->Hide();
        // The search bar is local to buildTab, so it is reached as the parent of the new-slip
        // button. The space from 600 to 690 is free because sales has no purchase-order number
        // search.
        SpeedButton74 = button(c.NewSlipButton->parentWidget(), "SpeedButton74", QStringLiteral("CSV取込"), 600, 1, 90, 28);
        SpeedButton74->Hide();
        SpeedButton17 = c.NewSlipButton;
        // Hidden at first. A double click on it toggles the issue mark, its colour and its
        // caption.
        Panel51 = make<TPanel>(h, "Panel51", 736, 94, 60, 22);
        Panel51->Hide();
        Edit31 = make<TEdit>(h, "Edit31", 0, 0, 40, 22);
        Edit31->Hide();
        button(c.FooterPanel, "SpeedButton1", QStringLiteral("伝票印刷  "), 132, 1, 80);
        label(c.FooterPanel, "Label181", QStringLiteral("預り金"), 0, 0, 40)->Hide();
        // Shows the tendered amount that the change dialog stores in AZK; the read-out below does
        // the same for CHG. Both start hidden and unplaced.
        dbText(c.FooterPanel, QStringLiteral("DBText90"), hs, QStringLiteral("AZK"), 0, 0, 60)->Hide();
        label(c.FooterPanel, "Label182", QStringLiteral("おつり"), 0, 0, 40)->Hide();
        dbText(c.FooterPanel, QStringLiteral("DBText91"), hs, QStringLiteral("CHG"), 0, 0, 60)->Hide();
        break;
    }
    case 2: {
        const char *names[3] = {"SpeedButton38", "SpeedButton41", "SpeedButton42"};
        const char *captions[3] = {"外注", "商品", "材料"};
        // The three buttons share group index 20, apart from the 12 of this tab's other button
        // row, so a choice in one row does not release the other.
        TSpeedButton **targets[3] = {&c.Dp3Button1, &c.Dp3Button2, &c.Dp3Button3};
        for (int i = 0; i < 3; ++i) {
            *targets[i] = button(h, names[i], u(captions[i]), 470 + i * 60, 68, 58, 24);
            (*targets[i])->SetGroupIndex(20);
        }
        // The purchase-order and direct-delivery rows of the lot and contract variants.
        Panel48 = panel(h->parentWidget(), "Panel48", TAlign::alTop, 86, 181);
        // Its top of 181 sorts it between the header panel at 30 and the free items at 182. The
        // height of 86 is the sum of its two parts, 30 and 56.
        Panel48->Hide();
        Panel49 = make<TPanel>(Panel48, "Panel49", 0, 0, 560, 30);
        label(Panel49, "Label184", QStringLiteral("発注番号"), 4, 6, 78);
        DBEdit65 = dbEdit(Panel49, "DBEdit65", hs, "HNO", 86, 3, 70);
        MaskEdit8 = make<TMaskEdit>(Panel49, "MaskEdit8", 200, 3, 84, 22);
        MaskEdit8->SetEditMask(kDateMask);
        DateTimePicker12 = make<TDateTimePicker>(Panel49, "DateTimePicker12", 286, 3, 18, 22);
        // Has no data source, so a choice here reaches the slip only through code.
        RadioGroup1 = make<TRadioGroup>(Panel49, "RadioGroup1", 320, 0, 140, 30);
        RadioGroup1->SetItems({QStringLiteral("直送"), QStringLiteral("自社")});
        RadioGroup1->SetColumns(2);
        Panel50 = make<TPanel>(Panel48, "Panel50", 0, 30, 560, 56);
        button(Panel50, "SpeedButton69", QStringLiteral("得 意 先"), 4, 2, 78);
        // A second box on the same TCD field as the normal partner code, so both show one value.
        dbEdit(Panel50, "DBEdit75", hs, "TCD", 86, 3, 70);
        Edit40 = make<TEdit>(Panel50, "Edit40", 161, 3, 297, 22);
        button(Panel50, "SpeedButton70", QStringLiteral("出 荷 先"), 4, 30, 78);
        dbEdit(Panel50, "DBEdit76", hs, "NCD", 86, 31, 70);
        Edit41 = make<TEdit>(Panel50, "Edit41", 161, 31, 297, 22);
        DBEdit56 = make<TDBEdit>(h, "DBEdit56", 0, 0, 30, 22);
        DBEdit56->SetDataField(QStringLiteral("DenFN"));
        DBEdit56->Hide();
        break;
    }
    // Reached for the production tab, the only one without a case of its own.
    default: {
        SpeedButton49 = button(c.FooterPanel, "SpeedButton49", QStringLiteral("生産日報 印刷"), 4, 1, 100);
        make<TCheckBox>(c.FooterPanel, "CheckBox1", 108, 2, 70, 22)->SetCaption(QStringLiteral("枠のみ"));
        button(c.ProductPanel, "SpeedButton78", QStringLiteral("売上"), 43, 8, 39)->Hide();
        break;
    }
    }
    // Runs on each of the four calls. The early ones copy pointers of tabs not yet built, and once
    // the third tab is done all three names are right.
    Edit36 = Tabs[0].FormNoEdit;
    Edit11 = Tabs[1].FormNoEdit;
    Edit19 = Tabs[2].FormNoEdit;
}
