// The payments window and the reconciliation window on the tour: every page's pickers, the
// period of the demo's data, each load with a picture of its list and every print with the
// layouts it may come from.
#include "TourPlan.h"

#include "closing/USeiFrm2.h"
#include "closing/USihFrm.h"
#include "core/data/UDatSih.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/db/UDataSource.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"

#include <gtest/gtest.h>

#include <deque>

namespace zev::tour {

namespace {

TSihFrm &sih(ui::TForm &f) { return dynamic_cast<TSihFrm &>(f); }
TSeiFrm2 &sei2(ui::TForm &f) { return dynamic_cast<TSeiFrm2 &>(f); }

Action paymentsPage(ui::TTabSheet *TSihFrm::*page)
{
    return [page](ui::TForm &f) {
        TSihFrm &s = sih(f);
        s.PageControl1->SetActivePage(s.*page);
        s.PageControl1Change();
    };
}

// A date picker set and left, its handler told which picker it was.
Action pickDate(ui::TDateTimePicker *TSihFrm::*picker, QDate (*day)(), void (TSihFrm::*left)(QObject *))
{
    return [picker, day, left](ui::TForm &f) {
        TSihFrm &s = sih(f);
        (s.*picker)->SetQDate(day());
        (s.*left)(s.*picker);
    };
}

QDate yearAgo() { return zev::Today().addDays(-364); }
QDate today() { return zev::Today(); }

// The notice page: the closing day's period of this month for one payee kind, its totals, the
// statement and the ledger views, each print; `suppliers` picks the kind and its layouts.
void noticePage(std::vector<Press> &p, bool suppliers)
{
    const QString kind = suppliers ? QStringLiteral("支払書 仕入: ") : QStringLiteral("支払書 外注: ");
    const auto what = [&](const char *s) {
        static std::deque<QByteArray> names;
        names.push_back((kind + QString::fromUtf8(s)).toUtf8());
        return names.back().constData();
    };
    const int summary = suppliers ? 92 : 90, detail = suppliers ? 102 : 100, ledger = suppliers ? 111 : 110;
    p.push_back({what("支払先"), Kind::Setup, click(suppliers ? "SpeedButton18" : "SpeedButton17")});
    p.push_back({what("支払先ｺｰﾄﾞ"), Kind::Picker, click("SpeedButton28")});
    p.push_back({what("読込み"), Kind::Look, click("BitBtn1")});
    p.push_back({what("支払一覧"), Kind::Print, click("SpeedButton16"), {120}});
    p.push_back({what("出金一覧"), Kind::Print, click("SpeedButton21"), {130}});
    p.push_back({what("支払書発行 (合計)"), Kind::Print, click("SpeedButton13"), {summary, summary + 1}});
    p.push_back({what("明細支払"), Kind::Look, click("SpeedButton11")});
    // The notice the summary issue stored, written again under its number and named.
    p.push_back({what("支払書発行 (明細)"), Kind::Print, click("SpeedButton13"), {detail, detail + 1}, {}, false, false,
                 "発行済みの支払書を、同じ番号のまま今の集計で書き直しました：1件"});
    // The transfer mode changes what the totals count: the run is read again in it.
    p.push_back({what("転送ﾓｰﾄﾞ、読込み"), Kind::Setup, both(click("CheckBox1"), click("BitBtn1"))});
    p.push_back({what("元帳"), Kind::Look, click("SpeedButton15")});
    p.push_back({what("元帳印刷"), Kind::Print, click("SpeedButton14"), {ledger}});
    p.push_back({what("仕訳ﾃﾞｰﾀ転送"), Kind::Window, click("SpeedButton10")});
    p.push_back({what("転送ﾓｰﾄﾞ終わり、読込み"), Kind::Setup, both(click("CheckBox1"), click("BitBtn1"))});
}

// A list page with its payee kinds: the payee lookup, the load and the print of each kind.
void listPage(std::vector<Press> &p, const char *title, const char *outsourcers, const char *suppliers,
              const char *pick, Action load, const char *print, int layout)
{
    for (const bool bySuppliers : {false, true}) {
        static std::deque<QByteArray> names;
        const auto what = [&](const char *s) {
            names.push_back(QStringLiteral("%1 %2: %3")
                                .arg(QString::fromUtf8(title), bySuppliers ? QStringLiteral("仕入") : QStringLiteral("外注"),
                                     QString::fromUtf8(s))
                                .toUtf8());
            return names.back().constData();
        };
        p.push_back({what("支払先"), Kind::Setup, click(bySuppliers ? suppliers : outsourcers)});
        p.push_back({what("支払先ｺｰﾄﾞ"), Kind::Picker, click(pick)});
        p.push_back({what("読込み"), Kind::Look, load});
        p.push_back({what("印刷"), Kind::Print, click(print), {layout}});
    }
}

Action reconciliationPage(int index)
{
    return [index](ui::TForm &f) {
        TSeiFrm2 &s = sei2(f);
        bool allow = true;
        s.PageControl1Changing(allow);
        ASSERT_TRUE(allow);
        s.PageControl1->SetActivePage(s.PageControl1->Page(index));
        s.PageControl1Change();
    };
}

// The page's period pickers over the demo's year, as picked and left.
Action reconciliationPeriod(ui::TDateTimePicker *TSeiFrm2::*from, ui::TDateTimePicker *TSeiFrm2::*to)
{
    return [from, to](ui::TForm &f) {
        TSeiFrm2 &s = sei2(f);
        (s.*from)->SetQDate(yearAgo());
        s.StoreDate("SDTF", s.*from);
        (s.*to)->SetQDate(today());
        s.StoreDate("SDTT", s.*to);
    };
}

// In a picker: its last row made current (the end of a range, taken with OK).
Press lastRow()
{
    return {"最後の行", Kind::Setup, [](ui::TForm &picker) {
                ui::TDBGrid *grid = picker.findChild<ui::TDBGrid *>();
                ASSERT_TRUE(grid && grid->DataSource() && grid->DataSource()->DataSet());
                grid->DataSource()->DataSet()->Last();
            }};
}

} // namespace

std::vector<Press> paymentsPlan()
{
    std::vector<Press> p;
    p.push_back({"出金", Kind::Setup, paymentsPage(&TSihFrm::SihSkn)});
    p.push_back({"出金: 伝票", Kind::Look, [](ui::TForm &) {}});
    p.push_back({"出金: 現金", Kind::Picker, click("SpeedButton5")});
    p.push_back({"出金: 手形", Kind::Picker, click("SpeedButton6")});
    p.push_back({"出金: 相殺", Kind::Picker, click("SpeedButton7")});
    p.push_back({"出金: 調整", Kind::Picker, click("SpeedButton8")});
    p.push_back({"出金: 銀行", Kind::Picker, click("SpeedButton9")});
    p.push_back({"出金: 新規伝票", Kind::Setup, click("SpeedButton2")});
    p.push_back({"出金 外注: 支払先", Kind::Picker, click("SpeedButton4")});
    p.push_back({"出金 仕入", Kind::Setup, click("SpeedButton20")});
    p.push_back({"出金 仕入: 支払先", Kind::Picker, click("SpeedButton4")});

    p.push_back({"支払書･元帳", Kind::Setup, paymentsPage(&TSihFrm::SihSih)});
    // This month: the demo pays last month's purchases on the 10th.
    p.push_back({"支払書: 今月、末締め、出金明細、印刷する", Kind::Setup, [](ui::TForm &f) {
                     TSihFrm &s = sih(f);
                     const QDate month = zev::Today();
                     s.DateTimePicker2->SetQDate(QDate(month.year(), month.month(), 1));
                     s.DateTimePicker2Exit();
                     db::TTable *c = DatSih->TSHL;
                     c->Edit();
                     c->FieldByName(QStringLiteral("SME"))->SetAsInteger(99); // as typed into 締日
                     c->FieldByName(QStringLiteral("SHC"))->SetAsInteger(1);  // 印刷する
                     c->FieldByName(QStringLiteral("NMA"))->SetAsInteger(1);  // 出金明細
                     c->Post();
                     s.DBEdit15Exit();
                 }});
    noticePage(p, false);
    noticePage(p, true);

    p.push_back({"買掛一覧", Kind::Setup, both(paymentsPage(&TSihFrm::SihKkk), [](ui::TForm &f) {
                     TSihFrm &s = sih(f);
                     s.DateTimePicker5->SetQDate(zev::Today());
                     s.DateTimePicker5Exit();
                 })});
    listPage(p, "買掛一覧", "SpeedButton30", "SpeedButton31", "SpeedButton23", click("BitBtn2"), "SpeedButton24", 440);

    p.push_back({"出金明細", Kind::Setup, both(paymentsPage(&TSihFrm::SihSic),
                                               both(pickDate(&TSihFrm::DateTimePicker6, yearAgo, &TSihFrm::DateTimePicker6CloseUp),
                                                    pickDate(&TSihFrm::DateTimePicker7, today, &TSihFrm::DateTimePicker7CloseUp)))});
    listPage(p, "出金明細", "SpeedButton32", "SpeedButton33", "SpeedButton25", click("SpeedButton27"), "SpeedButton26", 460);
    p.push_back({"出金明細: 範囲解除", Kind::Setup, click("SpeedButton29")});

    p.push_back({"振込依頼", Kind::Setup, both(paymentsPage(&TSihFrm::SihIri),
                                               both(pickDate(&TSihFrm::DateTimePicker8, yearAgo, &TSihFrm::DateTimePicker6CloseUp),
                                                    pickDate(&TSihFrm::DateTimePicker9, today, &TSihFrm::DateTimePicker7CloseUp)))});
    listPage(p, "振込依頼", "SpeedButton38", "SpeedButton39", "SpeedButton37", click("BitBtn3"), "SpeedButton34", 470);
    return p;
}

std::vector<Press> reconciliationPlan()
{
    std::vector<Press> p;
    p.push_back({"入金・請求", Kind::Setup, both(reconciliationPage(0),
                                                 reconciliationPeriod(&TSeiFrm2::DateTimePicker1, &TSeiFrm2::DateTimePicker2))});
    p.push_back({"入金・請求: 得意先 (から)", Kind::Picker, click("SpeedButton2"), {}, {}, true});
    p.push_back({"入金・請求: 得意先 (まで)", Kind::Picker, click("SpeedButton3"), {}, {lastRow()}, true});
    p.push_back({"入金・請求: 読込み", Kind::Look, click("BitBtn1")});
    p.push_back({"入金・請求: 請求書印刷 (連続)", Kind::Print, click("SpeedButton6"), {570}});

    p.push_back({"債権管理", Kind::Setup, [](ui::TForm &f) {
                     reconciliationPage(1)(f);
                     TSeiFrm2 &s = sei2(f);
                     s.DateTimePicker5->SetQDate(today());
                     s.StoreDate("SKD", s.DateTimePicker5);
                 }});
    p.push_back({"債権管理: 得意先 (から)", Kind::Picker, click("SpeedButton7"), {}, {}, true});
    p.push_back({"債権管理: 得意先 (まで)", Kind::Picker, click("SpeedButton8"), {}, {lastRow()}, true});
    p.push_back({"債権管理: 読込み", Kind::Look, click("BitBtn2")});
    p.push_back({"債権管理: 債権一覧印刷", Kind::Print, click("SpeedButton9"), {580}});

    p.push_back({"入金一覧", Kind::Setup, both(reconciliationPage(2),
                                               reconciliationPeriod(&TSeiFrm2::DateTimePicker6, &TSeiFrm2::DateTimePicker7))});
    p.push_back({"入金一覧: 得意先 (から)", Kind::Picker, click("SpeedButton10")});
    p.push_back({"入金一覧: 得意先 (まで)", Kind::Picker, click("SpeedButton11")});
    p.push_back({"入金一覧: 支店 (から)", Kind::Picker, click("SpeedButton12")});
    p.push_back({"入金一覧: 支店 (まで)", Kind::Picker, click("SpeedButton13")});
    p.push_back({"入金一覧: 読込み", Kind::Look, click("BitBtn3")});
    p.push_back({"入金一覧: 入金一覧印刷", Kind::Print, click("SpeedButton14"), {590}});

    p.push_back({"入金記録", Kind::Setup, both(reconciliationPage(3),
                                               reconciliationPeriod(&TSeiFrm2::DateTimePicker8, &TSeiFrm2::DateTimePicker9))});
    p.push_back({"入金記録: 得意先 (から)", Kind::Picker, click("SpeedButton15"), {}, {}, true});
    p.push_back({"入金記録: 得意先 (まで)", Kind::Picker, click("SpeedButton16"), {}, {lastRow()}, true});
    p.push_back({"入金記録: 支店 (から)", Kind::Picker, click("SpeedButton19")});
    p.push_back({"入金記録: 支店 (まで)", Kind::Picker, click("SpeedButton20")});
    p.push_back({"入金記録: 範囲設定", Kind::Look, click("BitBtn4")});
    p.push_back({"入金記録: 入金記録印刷", Kind::Print, click("SpeedButton17"), {600}});
    return p;
}

} // namespace zev::tour
