// The management window on the tour: on each of its ten pages the period of the demo's year,
// every code lookup (ticked on where a check box holds it back), the load of each kind and
// view, a picture of the list, and every print with the layout it may come from; the trend
// page's chart is built, enlarged and printed.
#include "TourPlan.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "reports/UKanFrm.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <deque>

namespace zev::tour {

namespace {

// Casting to a reference makes a wrong form throw std::bad_cast instead of giving null, so these
// presses can run on the KanFrm window and no other.
TKanFrm &kan(ui::TForm &f) { return dynamic_cast<TKanFrm &>(f); }

// A name made from parts stays for the whole run.
const char *text(const QString &s)
{
    // Press::what is a bare pointer, while the strings it is made from die at the end of each loop
    // pass. The static deque owns the bytes until the program ends, and push_back on a deque
    // leaves its earlier elements where they are, so pointers handed out before stay valid.
    static std::deque<QByteArray> names;
    names.push_back(s.toUtf8());
    return names.back().constData();
}

Action page(int n)
{
    // The sheet is looked up when the press runs, because no form exists yet while the plan is
    // built. The change handler is called by hand after the page is set, so it finds the new page
    // active.
    return [n](ui::TForm &f) {
        TKanFrm &k = kan(f);
        k.PageControl1->SetActivePage(k.PageSheets[size_t(n)]);
        k.PageControl1Change();
    };
}

// The page's period over the demo's year, as picked and left.
Action demoYear()
{
    // The two pickers are read at press time as well, and the plans put this press after the one
    // that shows the page. From today minus 364 to today is 365 days, counting both ends. Each
    // exit handler follows its own date, as when the user leaves the field. A missing picker fails
    // the test and ends this press, but not the tour.
    return [](ui::TForm &f) {
        TKanFrm &k = kan(f);
        ASSERT_TRUE(UKanFrm::PeriodFromDtp && UKanFrm::PeriodToDtp);
        UKanFrm::PeriodFromDtp->SetDate(zev::Date() - 364);
        k.DateTimePicker1Exit();
        UKanFrm::PeriodToDtp->SetDate(zev::Date());
        k.DateTimePicker2Exit();
    };
}

// A check box of the page's conditions clicked, then left (which shows what it enables).
Action tick(const char *name)
{
    // The click toggles the box, so the same press made a second time takes the condition off
    // again; the plans use it in such pairs. The name is kept as a pointer and not copied, so it
    // has to be a literal or come from text().
    return [name](ui::TForm &f) {
        click(name)(f);
        kan(f).DispH();
    };
}

// The kind (or level, or view) of the page chosen and left.
Action kind(const char *group, int item)
{
    // DispH comes after the click because it has to see the newly chosen item; the lookups and
    // loads that follow depend on the state it shows.
    return [group, item](ui::TForm &f) {
        clickItem(group, item)(f);
        kan(f).DispH();
    };
}

// The conditions are ticked before the lookups they hold back. Two of the three are then taken off
// again before the loads, so that supplier and product don't narrow the lists; the customer's box,
// DBCheckBox13, stays as the first press left it.
void orderPage(std::vector<Press> &p)
{
    p.push_back({"受注一覧", Kind::Setup, page(1)});
    p.push_back({"受注一覧: 得意先・発注先・商品で絞る", Kind::Setup,
                 both(tick("DBCheckBox13"), both(tick("DBCheckBox4"), tick("DBCheckBox16")))});
    p.push_back({"受注一覧: 得意先ｺｰﾄﾞ", Kind::Picker, click("SpeedButton5")});
    p.push_back({"受注一覧: 発注先ｺｰﾄﾞ", Kind::Picker, click("SpeedButton6")});
    p.push_back({"受注一覧: 商品ｺｰﾄﾞ", Kind::Picker, click("SpeedButton60")});
    p.push_back({"受注一覧: 発注先・商品は絞らない", Kind::Setup, both(tick("DBCheckBox4"), tick("DBCheckBox16"))});
    // 受注, 注残, 完納: the summary and the detail of each, the detail by customer continuously.
    const char *const kinds[] = {"受注", "注残", "完納"};
    const char *const buttons[] = {"SpeedButton2", "SpeedButton3", "SpeedButton4"};
    // Each pass chooses the kind, loads once and then looks at and prints both views of that load.
    // The summary comes from layout 140 for all three kinds, the detail from 141 + k: 141 for 受注,
    // 142 for 注残 and 143 for 完納.
    for (int k = 0; k < 3; ++k) {
        const QString what = QStringLiteral("受注一覧 %1: ").arg(QString::fromUtf8(kinds[k]));
        p.push_back({text(what + QStringLiteral("読込み")), Kind::Setup, both(click(buttons[k]), click("BitBtn4"))});
        p.push_back({text(what + QStringLiteral("受注集計")), Kind::Look, click("SpeedButton8")});
        p.push_back({text(what + QStringLiteral("集計印刷")), Kind::Print, click("SpeedButton10"), {140}});
        p.push_back({text(what + QStringLiteral("受注明細")), Kind::Look, click("SpeedButton9")});
        p.push_back({text(what + QStringLiteral("明細印刷")), Kind::Print, click("SpeedButton11"), {141 + k}});
    }
    // The loop leaves 完納 loaded with its detail view shown, which is why the print by customer
    // expects 143 again. The second tick puts the box back as it was.
    p.push_back({"受注一覧: 連続印刷", Kind::Setup, tick("DBCheckBox5")});
    p.push_back({"受注一覧: 明細印刷 (得意先ごと)", Kind::Print, click("SpeedButton11"), {143}});
    p.push_back({"受注一覧: 連続印刷しない", Kind::Setup, tick("DBCheckBox5")});
}

// The sales list (page 2) and the purchase list (page 3) share kinds; the layout is the
// page's number plus the kind's offset.
void listPage(std::vector<Press> &p, bool sales, bool outsourcing)
{
    const char *const salesKinds[] = {"得意先別", "商品別", "担当者別", "得意先－商品別", "商品－得意先別", "担当者－商品別"};
    const char *const purchaseKinds[] = {"仕入先別", "商品別", "担当者別", "仕入先－商品別", "商品－仕入先別", "担当者－商品別"};
    const char *const outsourcingKinds[] = {"外注先別", "商品別", "担当者別", "外注先－商品別", "商品－外注先別", "担当者－商品別"};
    // The layouts are not numbered in the order of the radio items, so this table maps the item to
    // its offset. Item 2 (担当者別) has offset 4 and item 3 (得意先－商品別) offset 2: for sales that gives
    // 150 + 4 = 154 and 150 + 2 = 152.
    const int offsets[] = {0, 1, 4, 2, 3, 5};
    const QString title = sales ? QStringLiteral("売上一覧") : outsourcing ? QStringLiteral("外注一覧") : QStringLiteral("仕入一覧");
    // Six layouts belong to each list and the ranges don't overlap: 150 to 155 for sales, 610 to
    // 615 for purchases, 616 to 621 for outsourcing. A print from the neighbouring list is
    // therefore caught as a wrong layout.
    const int base = sales ? 150 : outsourcing ? 616 : 610;
    const char *group = sales ? "DBRadioGroup2" : "DBRadioGroup5";
    if (sales) {
        p.push_back({"売上一覧", Kind::Setup, page(2)});
        p.push_back({"売上一覧: 期間", Kind::Setup, demoYear()});
    } else if (!outsourcing) {
        p.push_back({"仕入一覧", Kind::Setup, both(page(3), click("SpeedButton28"))});
        p.push_back({"仕入一覧: 期間", Kind::Setup, demoYear()});
    } else {
        // Outsourcing shares page 3 with the purchases and only switches the mode. It shows no
        // page and sets no period of its own, so it has to run directly after the purchase list,
        // whose page and period it takes over.
        p.push_back({"外注一覧", Kind::Setup, click("SpeedButton29")});
    }
    // The lookups each kind enables: the partner and the staff (kind 0 of sales), the partner
    // (kind 0 of purchases), the product (kind 1), the staff (kind 2).
    const char *const partner = sales ? "SpeedButton12" : "SpeedButton20";
    const char *const product = sales ? "SpeedButton13" : "SpeedButton21";
    const char *const staff = sales ? "SpeedButton14" : "SpeedButton22";
    // The kind is chosen first, since it decides which lookups are enabled and what the load
    // reads. The summary and the detail of one kind are printed from the same layout number; only
    // the view button pressed between them differs.
    for (int k = 0; k < 6; ++k) {
        const QString what = QStringLiteral("%1 %2: ").arg(title, QString::fromUtf8(sales ? salesKinds[k] : outsourcing ? outsourcingKinds[k] : purchaseKinds[k]));
        p.push_back({text(what + QStringLiteral("種類")), Kind::Setup, kind(group, k)});
        if (k == 0)
            p.push_back({text(what + (sales ? QStringLiteral("得意先ｺｰﾄﾞ") : outsourcing ? QStringLiteral("外注先ｺｰﾄﾞ")
                                                                                      : QStringLiteral("仕入先ｺｰﾄﾞ"))),
                         Kind::Picker, click(partner)});
        if (k == 1)
            p.push_back({text(what + QStringLiteral("商品ｺｰﾄﾞ")), Kind::Picker, click(product)});
        if ((sales && k == 0) || (!sales && k == 2))
            p.push_back({text(what + QStringLiteral("担当者ｺｰﾄﾞ")), Kind::Picker, click(staff)});
        p.push_back({text(what + QStringLiteral("読込み")), Kind::Look, click(sales ? "BitBtn5" : "BitBtn6")});
        p.push_back({text(what + QStringLiteral("集計印刷")), Kind::Print, click(sales ? "SpeedButton18" : "SpeedButton26"),
                     {base + offsets[k]}});
        p.push_back({text(what + QStringLiteral("明細")), Kind::Look, click(sales ? "SpeedButton17" : "SpeedButton25")});
        if (sales && k == 0) {
            // The correction jump from a slip's line (a group's header line opens nothing).
            p.push_back({"売上一覧 得意先別: 明細の行", Kind::Setup, [](ui::TForm &f) {
                             db::TTable *t = kan(f).TUIchiran;
                             // The loop has its whole work in the header and the Next: it stops at
                             // the first row whose DID_1 is not 0, or at the end of the table. The
                             // cursor stays on that row for the 伝票修正 press that follows.
                             for (t->First(); !t->Eof() && t->FieldByName(QStringLiteral("DID_1"))->AsFloat() == 0;)
                                 t->Next();
                             ASSERT_FALSE(t->Eof()) << "no slip line";
                         }});
            // As a Window press it needs no list in what opens, but if there is one it must be
            // titled and hold rows. The window is closed with cancel, so the tour goes on in the
            // sales list.
            p.push_back({"売上一覧 得意先別: 伝票修正", Kind::Window, click("SpeedButton56")});
        }
        p.push_back({text(what + QStringLiteral("明細印刷")), Kind::Print, click(sales ? "SpeedButton19" : "SpeedButton27"),
                     {base + offsets[k]}});
        // Back to the summary view, so that the next kind's load and first print start from the
        // same view as this one's did.
        p.push_back({text(what + QStringLiteral("集計")), Kind::Setup, click(sales ? "SpeedButton16" : "SpeedButton24")});
    }
}

void stockPages(std::vector<Press> &p)
{
    p.push_back({"在庫一覧", Kind::Setup, page(4)});
    // Products first, then materials, with the same presses and the same layout 200. The range is
    // set before the print and released after it; otherwise the materials would be shown with the
    // range left over from the products.
    for (const bool materials : {false, true}) {
        const QString what = materials ? QStringLiteral("在庫一覧 材料: ") : QStringLiteral("在庫一覧 商品: ");
        p.push_back({text(what + QStringLiteral("表示")), Kind::Look, click(materials ? "SpeedButton34" : "SpeedButton33")});
        p.push_back({text(what + QStringLiteral("ｺｰﾄﾞ")), Kind::Picker, click("SpeedButton30")});
        p.push_back({text(what + QStringLiteral("範囲/並び 設定")), Kind::Look, click("BitBtn1")});
        p.push_back({text(what + QStringLiteral("印刷")), Kind::Print, click("SpeedButton31"), {200}});
        p.push_back({text(what + QStringLiteral("範囲/並び 解除")), Kind::Setup, click("BitBtn2")});
    }

    p.push_back({"入出庫", Kind::Setup, page(5)});
    p.push_back({"入出庫: 期間", Kind::Setup, demoYear()});
    p.push_back({"入出庫: 商品ｺｰﾄﾞ", Kind::Picker, click("SpeedButton32")});
    // The condition is on only for the partner lookup and is clicked off again before the four
    // loads, so these are not narrowed to one partner.
    p.push_back({"入出庫: 相手先で絞る", Kind::Setup, click("DBCheckBox15")});
    p.push_back({"入出庫: 相手先ｺｰﾄﾞ", Kind::Picker, click("SpeedButton57")});
    p.push_back({"入出庫: 相手先は絞らない", Kind::Setup, click("DBCheckBox15")});
    const char *const views[] = {"在庫", "預り在庫", "未入荷分", "全部"};
    // The first and the last view share layout 210; only 預り在庫 (211) and 未入荷分 (212) have one of
    // their own.
    const int layouts[] = {210, 211, 212, 210};
    // The demo keeps no goods in deposit and has no purchase waiting for its arrival.
    const bool demoEmpty[] = {false, true, true, false};
    for (int v = 0; v < 4; ++v) {
        const QString what = QStringLiteral("入出庫 %1: ").arg(QString::fromUtf8(views[v]));
        // The empty braces skip the layouts and the inner presses to reach the last flag. With it
        // set, the list must still be on the window but may have no rows, and the print may give
        // no page; a page from another layout would fail all the same.
        p.push_back({text(what + QStringLiteral("読込み")), Kind::Look, both(kind("DBRadioGroup9", v), click("BitBtn3")), {}, {},
                     false, demoEmpty[v]});
        p.push_back({text(what + QStringLiteral("印刷")), Kind::Print, click("SpeedButton37"), {layouts[v]}, {}, false, demoEmpty[v]});
    }
}

void classPages(std::vector<Press> &p)
{
    const char *const levels[] = {"分類①", "分類②", "分類③"};
    p.push_back({"売上分類別集計", Kind::Setup, page(6)});
    p.push_back({"売上分類別集計: 期間", Kind::Setup, demoYear()});
    // The level is chosen before its code lookup and load, because all three levels go through the
    // same buttons. They also share layout 410, so the layout check can't tell one level's print
    // from another's.
    for (int l = 0; l < 3; ++l) {
        const QString what = QStringLiteral("売上分類別集計 %1: ").arg(QString::fromUtf8(levels[l]));
        p.push_back({text(what + QStringLiteral("分類")), Kind::Setup, kind("DBRadioGroup8", l)});
        p.push_back({text(what + QStringLiteral("分類ｺｰﾄﾞ")), Kind::Picker, click("SpeedButton7")});
        p.push_back({text(what + QStringLiteral("読込み")), Kind::Look, click("BitBtn7")});
        p.push_back({text(what + QStringLiteral("印刷")), Kind::Print, click("SpeedButton15"), {410}});
    }

    p.push_back({"仕入分類別集計", Kind::Setup, page(9)});
    p.push_back({"仕入分類別集計: 期間", Kind::Setup, demoYear()});
    // Purchases need a mode button and then a master button, for products or for materials.
    // Outsourcing has no second choice, which the null master stands for: only the mode is clicked
    // then. With three levels for each mode this page is loaded and printed nine times, from
    // layout 480.
    const struct {
        const char *what, *mode, *master;
    } modes[] = {{"仕入 商品", "SpeedButton46", "SpeedButton48"},
                 {"仕入 材料", "SpeedButton46", "SpeedButton49"},
                 {"外注", "SpeedButton47", nullptr}};
    for (const auto &m : modes) {
        const QString mode = QStringLiteral("仕入分類別集計 %1").arg(QString::fromUtf8(m.what));
        p.push_back({text(mode), Kind::Setup, m.master ? both(click(m.mode), click(m.master)) : click(m.mode)});
        for (int l = 0; l < 3; ++l) {
            const QString what = QStringLiteral("%1 %2: ").arg(mode, QString::fromUtf8(levels[l]));
            p.push_back({text(what + QStringLiteral("分類")), Kind::Setup, kind("DBRadioGroup10", l)});
            p.push_back({text(what + QStringLiteral("分類ｺｰﾄﾞ")), Kind::Picker, click("SpeedButton44")});
            p.push_back({text(what + QStringLiteral("読込み")), Kind::Look, click("BitBtn10")});
            p.push_back({text(what + QStringLiteral("印刷")), Kind::Print, click("SpeedButton45"), {480}});
        }
    }
}

void trendPage(std::vector<Press> &p)
{
    p.push_back({"売上月次", Kind::Setup, page(7)});
    p.push_back({"売上月次: 期間", Kind::Setup, [](ui::TForm &f) {
                     TKanFrm &k = kan(f);
                     // Eleven months back, so that with the current month twelve are covered.
                     // addMonths falls back to the last day of a shorter month: 31 January gives
                     // 28 or 29 February of the year before.
                     k.Pickers[15]->SetQDate(zev::Today().addMonths(-11));
                     k.DateTimePicker15Exit();
                 }});
    const char *const kinds[] = {"得意先別", "商品別", "分類①別", "分類②別", "分類③別", "地区別"};
    // The lookups each kind enables: customers (0–4), products and classifications (1–4), areas (5).
    for (int k = 0; k < 6; ++k) {
        const QString what = QStringLiteral("売上月次 %1: ").arg(QString::fromUtf8(kinds[k]));
        p.push_back({text(what + QStringLiteral("種類")), Kind::Setup, kind("DBRadioGroup11", k)});
        if (k == 0)
            p.push_back({text(what + QStringLiteral("得意先ｺｰﾄﾞ")), Kind::Picker, click("SpeedButton23")});
        if (k == 1)
            p.push_back({text(what + QStringLiteral("商品ｺｰﾄﾞ")), Kind::Picker, click("SpeedButton35")});
        if (k >= 2 && k <= 4)
            p.push_back({text(what + QStringLiteral("分類ｺｰﾄﾞ")), Kind::Picker, click("SpeedButton36")});
        if (k == 5)
            p.push_back({text(what + QStringLiteral("地区ｺｰﾄﾞ")), Kind::Picker, click("SpeedButton50")});
        p.push_back({text(what + QStringLiteral("読込み")), Kind::Look, click("BitBtn8")});
        p.push_back({text(what + QStringLiteral("印刷")), Kind::Print, click("SpeedButton38"), {171}});
    }
    // The loop ends on 地区別, so the kind goes back to the first item before the comparison is
    // ticked. The list has to be loaded again under the new condition, and its print then comes
    // from 170 instead of 171.
    p.push_back({"売上月次 得意先別: 期間比較", Kind::Setup, both(kind("DBRadioGroup11", 0), tick("DBCheckBox11"))});
    p.push_back({"売上月次 期間比較: 読込み", Kind::Look, click("BitBtn8")});
    p.push_back({"売上月次 期間比較: 印刷", Kind::Print, click("SpeedButton38"), {170}});
    // Taking the tick off is not enough, as the list still holds the comparison; the second load
    // brings back the plain list before the chart is opened.
    p.push_back({"売上月次: 期間比較しない", Kind::Setup, both(tick("DBCheckBox11"), click("BitBtn8"))});
    p.push_back({"売上月次: グラフ", Kind::Setup, both(click("SpeedButton51"), click("SpeedButton54"))});
    p.push_back({"売上月次: グラフ作成", Kind::Look, click("SpeedButton55")});
    // The chart is printed as a picture, so its job has no layout number and counts as 0. The
    // button opens a dialog of its own before printing, and the accept flag answers it with OK; a
    // cancelled dialog would leave no page.
    p.push_back({"売上月次: ｸﾞﾗﾌ印刷", Kind::Print, click("SpeedButton53"), {0}, {}, true});
    p.push_back({"売上月次: 構成比", Kind::Look, both(clickItem("RadioGroup1", 1), click("SpeedButton54"))});
    p.push_back({"売上月次: グラフを閉じる", Kind::Setup, click("SpeedButton52")});
}

void productionAndStaffPages(std::vector<Press> &p)
{
    p.push_back({"生産一覧", Kind::Setup, page(8)});
    p.push_back({"生産一覧: 期間", Kind::Setup, demoYear()});
    p.push_back({"生産一覧: 分類①ｺｰﾄﾞ", Kind::Picker, click("SpeedButton39")});
    // The third entry chooses the products again, because the entry before it switched to
    // materials, and then toggles two boxes. They are not toggled back: nothing on this page is
    // loaded after that.
    const struct {
        const char *what;
        Action choose;
    } kinds[] = {{"商品生産", click("SpeedButton42")},
                 {"材料使用", click("SpeedButton41")},
                 {"商品生産 分類なし 商品別", both(click("SpeedButton42"), both(tick("DBCheckBox12"), tick("DBCheckBox17")))}};
    for (const auto &k : kinds) {
        const QString what = QStringLiteral("生産一覧 %1: ").arg(QString::fromUtf8(k.what));
        p.push_back({text(what + QStringLiteral("読込み")), Kind::Look, both(k.choose, click("BitBtn9"))});
        p.push_back({text(what + QStringLiteral("印刷")), Kind::Print, click("SpeedButton40"), {190}});
    }

    p.push_back({"担当実績", Kind::Setup, page(10)});
    p.push_back({"担当実績: 先月から一か月", Kind::Setup, [](ui::TForm &f) {
                     TKanFrm &k = kan(f);
                     // One month back to the same day, or to the last day of a shorter month: on
                     // 31 March the period starts on 28 or 29 February.
                     k.Pickers[23]->SetQDate(zev::Today().addMonths(-1));
                     k.DateTimePicker23Exit();
                 }});
    p.push_back({"担当実績: 担当者ｺｰﾄﾞ", Kind::Picker, click("SpeedButton58")});
    p.push_back({"担当実績: 読込み", Kind::Look, click("BitBtn11")});
    p.push_back({"担当実績: 印刷", Kind::Print, click("SpeedButton59"), {560}});
}

} // namespace

std::vector<Press> reportsPlan()
{
    // The order of the calls is the order of the presses in one open window, so state carries over
    // from page to page. The outsourcing list in particular relies on the purchase list just
    // before it.
    std::vector<Press> p;
    orderPage(p);
    listPage(p, true, false);
    listPage(p, false, false);
    listPage(p, false, true);
    stockPages(p);
    classPages(p);
    trendPage(p);
    productionAndStaffPages(p);
    return p;
}

} // namespace zev::tour
