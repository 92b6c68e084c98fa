// Speed of the billing window's month reports on the billing bench's folders (about 100
// thousand and a million sales lines, closing day 99, the last full month):
// - "読込み" of the receivables page as the window runs it (its checks of the month before and
//   the months after included, the list and its history write; the months before built first,
//   untimed, so every customer's balance ends the day before), against hand-written statements
//   doing the same work: the month before's sales and receipts per billing code with its
//   history rows, as the check reads them, then the month's sales, tax-exempt lines, receipts
//   and previous balances into the list table and its rows into the history (INSERT ... SELECT);
// - the gross-profit report with its monthly windows written into the customers, against one
//   statement choosing the windows in SQL (and the total of all sales);
// - the journal transfer in a continuous run over the last hundred customers of the invoice
//   totals (each ledger rebuilt by the window): the same number of customers on both folders,
//   so the large run against the small one is the cost per customer.
//
// Each report and its statements run in turns, five rounds, and the best round of each
// counts: the first round reads cold pages for whichever runs first, later rounds find both on
// warm pages, and five give each a round without the machine's other work in it. Every round
// does the same work (the month's history rows written anew, as each round deletes them after
// the window and after the statements; the windows rewritten with the same days).
//
//   bench_receivables [--data DIR]   (DIR: the billing bench's folders, made when missing)
//
// Prints receivables_over_sql, profit_over_sql, journal_customer_1m_over_100k (goal <= 2) and
// receivables_1m_over_100k, profit_1m_over_100k (goal <= 12).
#include "WindowBench.h"
#include "billing/BillingFolder.h"
#include "closing/GrossProfit.h"
#include "closing/USeiFrm.h"
#include "closing/USelSei.h"
#include "closing/UTnsDlg.h"
#include "core/DataModuleTables.h"
#include "core/data/UDatSei.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace zev;
using bench::ratio;
using bench::readAll;
using bench::timed;

namespace {

constexpr int kJournalCustomers = 100;
const int kRounds = bench::rounds(5);



void bindDate(db::TQuery &q, const char *name, const QDate &d)
{
    q.ParamByName(QLatin1String(name))->SetAsDate(dateToDateTime(d));
}

struct Times {
    qint64 receivables = 0, receivablesSql = 0, profit = 0, profitSql = 0, journal = 0;
    qint64 windowsOnly = 0; // the customers' windows
    int listed = 0, written = 0;
};

// The billing window on the receivables page over every code, as the menu opens it.
class ReceivablesPage {
public:
    ReceivablesPage()
    {
        module_ = new TDatSei(&modules_);
        OpenDataModuleTables(module_);
        picker_ = std::make_unique<TSelSei>(nullptr);
        form_ = std::make_unique<TSeiFrm>(nullptr);
        form_->Show();
        form_->PageControl1->SetActivePage(form_->SeiUkk);
        form_->PageControl1Change();
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ﾝ"));
        c->FieldByName(QStringLiteral("SNO"))->SetAsFloat(1);
        c->Post();
    }
    ~ReceivablesPage()
    {
        form_->Close();
        form_.reset();
        picker_.reset();
        CloseDataModuleTables(module_);
    }
    // "読込み" for the month of the day picked.
    void read(const QDate &day)
    {
        form_->DateTimePicker5->SetQDate(day);
        form_->DateTimePicker5Exit();
        form_->BitBtn2->click();
    }
    int listed() const { return form_->TUrikake->RecordCount(); }

private:
    QObject modules_;
    TDatSei *module_ = nullptr;
    std::unique_ptr<TSelSei> picker_;
    std::unique_ptr<TSeiFrm> form_;
};

// A statement of the month from..to (:F, :T) over the folder.
void prepare(db::TQuery &q, const QString &sql, const QDate &from, const QDate &to)
{
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().SetText(sql);
    bindDate(q, "F", from);
    bindDate(q, "T", to);
}

const QString kSales = QStringLiteral(
    "SELECT T.STCD, SUM(D1.DUK), SUM(D1.DSZ), SUM(D1.DGK), COUNT(D1.DID) FROM \"q72udhdt.DB\" D1, \"q71tokdt.DB\" T "
    "WHERE (D1.TCD = T.TCD) AND (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D1.DP1 = 1) AND (D1.DP4 <> 0) GROUP BY T.STCD");
const QString kReceipts = QStringLiteral("SELECT STCD, SUM(GNK), SUM(TNK), SUM(SNK), SUM(NNK), SUM(NKK) FROM "
                                         "\"q72nkndt.DB\" WHERE (DTE >= :F) AND (DTE <= :T) GROUP BY STCD");

// The same work by hand: for the month before, as the check reads it, its credit sales and
// receipts per billing code and its history rows with those they carry from; then the month's
// sales, tax-exempt lines, receipts and the balances ending the day before into the list table,
// and the list's rows into the history (the engine's SQL has no sub-selects to make these one
// statement).
qint64 receivablesBySql(const QDate &from, const QDate &to)
{
    std::unique_ptr<db::TTable> holder;
    db::TTable *list = bench::workTable(holder, "q73tmp13.DB");
    const QDate before = from.addMonths(-1);
    db::TQuery beforeSales, beforeReceipts, beforeRows, sales, exempt, receipts, previous;
    prepare(beforeSales, kSales, before, from.addDays(-1));
    prepare(beforeReceipts, kReceipts, before, from.addDays(-1));
    prepare(beforeRows, QStringLiteral("SELECT STCD, DTF, DTT, ZSK, NKG, DUG, SZG, SKG, KSK, DCT FROM \"q72ukkdt.DB\" "
                                       "WHERE (DTT >= :F) AND (DTT <= :T)"),
            before.addDays(-1), from.addDays(-1));
    prepare(sales, kSales, from, to);
    prepare(exempt, QStringLiteral("SELECT T.STCD, SUM(D2.KIN) FROM \"q71tokdt.DB\" T, \"q72udhdt.DB\" D1, \"q72udmdt.DB\" D2 "
                                   "WHERE (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D1.TCD = T.TCD) AND (D1.DP1 = 1) "
                                   "AND (D1.DP4 <> 0) AND (D2.DID = D1.DID) AND (D2.ZKB = '非') AND (T.ZKB = 2) GROUP BY T.STCD"),
            from, to);
    prepare(receipts, kReceipts, from, to);
    previous.SetDatabaseName(QStringLiteral("ZEV"));
    previous.SQL().SetText(QStringLiteral("SELECT STCD, KSK, DTT FROM \"q72ukkdt.DB\" WHERE (DTT = :P)"));
    bindDate(previous, "P", from.addDays(-1));
    return timed([&] {
        readAll(beforeSales);
        readAll(beforeReceipts);
        readAll(beforeRows);
        db::TTransaction tx({list});
        emptyWorkTable(*list);
        appendIntoWorkTable(sales, *list, {QStringLiteral("STCD"), QStringLiteral("DUG=DUKの合計"), QStringLiteral("SZG=DSZの合計"),
                                           QStringLiteral("SKG=DGKの合計"), QStringLiteral("DCT=DIDの数")});
        appendIntoWorkTable(exempt, *list, {QStringLiteral("STCD"), QStringLiteral("SKK=KINの合計")});
        appendIntoWorkTable(receipts, *list, {QStringLiteral("STCD"), QStringLiteral("GNG=GNKの合計"), QStringLiteral("TNG=TNKの合計"),
                                              QStringLiteral("SNG=SNKの合計"), QStringLiteral("NNG=NNKの合計"),
                                              QStringLiteral("NKG=NKKの合計")});
        appendIntoWorkTable(previous, *list, {QStringLiteral("STCD"), QStringLiteral("ZSK=KSK"), QStringLiteral("ZST=DTT")});
        tx.Commit();
        bench::execDated(QStringLiteral("INSERT INTO \"q72ukkdt.DB\" (STCD, SNO, DTE, DTF, DTT, ZSK, NKG, DUG, SZG, SKG, KSK, DCT) "
                            "SELECT STCD, 1, :T, :F, :T, ZSK, NKG, DUG, SZG, SKG, KSK, DCT FROM \"q73tmp13.DB\" "
                            "WHERE (WKS = :WKS)"),
             from, to);
    });
}

// The monthly report: every customer's window written (`windowsOnly`), then the report and its
// totals.
qint64 profit(const QDate &from, const QDate &to, qint64 &windowsOnly)
{
    db::TTable customers;
    customers.SetDatabaseName(QStringLiteral("ZEV"));
    customers.SetTableName(QStringLiteral("q71tokdt.DB"));
    customers.Open();
    closing::GrossProfitRequest r;
    r.codeFrom = QString();
    r.codeTo = QStringLiteral("ﾝ");
    r.from = from.addMonths(-1);
    r.to = to;
    r.monthly = true;
    return timed([&] {
        windowsOnly = timed([&] { closing::writeProfitWindows(customers, from, false); });
        (void)closing::grossProfit(r, QString());
    });
}

// The same sums with each customer's window chosen in the statement: the calendar month for
// closing days 99, 0 and 1 (every customer of the bench folders), else the 21st of the month
// before to the 20th. Slips without a DP2 count, as in the report (the bench's slips have none).
qint64 profitBySql(const QDate &from, const QDate &to)
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().SetText(QStringLiteral(
        "SELECT D.STCD, D.NAM, D.SME, SUM(D1.DUK), SUM(D1.GGK), SUM(D1.AGK) FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1 "
        "WHERE (D1.TCD = D.TCD) AND (D1.DP1 = 1) AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL)) "
        "AND (D1.DTE >= :PS) AND (D1.DTE <= :ME) "
        "AND (D1.DTE >= CASE WHEN (D.SME >= 99) OR (D.SME < 2) THEN :MS ELSE :TF END) "
        "AND (D1.DTE <= CASE WHEN (D.SME >= 99) OR (D.SME < 2) THEN :ME ELSE :TT END) "
        "GROUP BY D.STCD, D.NAM, D.SME ORDER BY D.STCD"));
    bindDate(q, "TF", from.addMonths(-1).addDays(20));
    bindDate(q, "TT", from.addDays(19));
    bindDate(q, "PS", from.addMonths(-1));
    bindDate(q, "MS", from);
    bindDate(q, "ME", to);
    db::TQuery all;
    all.SetDatabaseName(QStringLiteral("ZEV"));
    all.SQL().SetText(QStringLiteral("SELECT SUM(D1.DUK) FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1 WHERE (D1.TCD = D.TCD) "
                                     "AND (D1.DTE >= :F) AND (D1.DTE <= :T)"));
    bindDate(all, "F", from);
    bindDate(all, "T", to);
    return timed([&] {
        readAll(q);
        readAll(all);
    });
}

// A continuous journal run over the last customers of the month's invoice totals, through the
// window in transfer mode; the time of the run.
qint64 journalRun(const QDate &from, const QDate &to, const QString &outFolder)
{
    QObject modules;
    auto *module = new TDatSei(&modules);
    OpenDataModuleTables(module);
    TSelSei picker(nullptr);
    TTnsDlg dialog(nullptr);
    qint64 run = 0;
    {
        TSeiFrm form(nullptr);
        form.Show();
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ﾝ"));
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
        c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(from));
        c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(to));
        c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(to));
        c->Post();
        form.CheckBox1->SetChecked(true);
        form.BitBtn1Click();
        const int rows = form.TSGoukei->RecordCount();
        form.TSGoukei->First();
        for (int i = 0; i < rows - kJournalCustomers; ++i)
            form.TSGoukei->Next();
        form.SpeedButton11Click(form.SpeedButton15);
        form.CheckBox2->SetChecked(true);
        // Later customers of a run append without the dialog: the run starts as one of them.
        QFile(QDir(outFolder).filePath(QStringLiteral("仕訳転送.TXT"))).open(QIODevice::WriteOnly);
        USeiFrm::TensouSkipDlg = 1;
        run = timed([&] { form.SpeedButton10Click(); });
        form.Close();
    }
    CloseDataModuleTables(module);
    return run;
}

Times measure(const bench::WindowBench &bench, const char *name, qint64 lines, const QDate &monthStart,
              const QString &outFolder)
{
    bool make = false;
    const QString folder = bench.folders.folder(name, make);
    if (make)
        bench::makeBillingFolder(folder, lines, monthStart);
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    const QDate monthEnd = monthStart.addMonths(1).addDays(-1);
    Times t;
    TodayOverride today(monthEnd);
    // The receivables history anew (a folder kept from earlier runs holds what they built),
    // every month of the folder's year before the measured one built in order.
    bench::execDated(QStringLiteral("DELETE FROM \"q72ukkdt.DB\""));
    std::optional<ReceivablesPage> page(std::in_place);
    for (QDate m = monthStart.addMonths(-11); m < monthStart; m = m.addMonths(1))
        page->read(m);
    bench.settled("the months before");
    // The best of the rounds; a report's part is that of its best round.
    int round = 0;
    const auto best = [&round](qint64 &kept, qint64 time, qint64 *part = nullptr, qint64 partTime = 0) {
        if (round == 0 || time < kept) {
            kept = time;
            if (part)
                *part = partTime;
        }
    };
    for (; round < kRounds; ++round) {
        qint64 part = 0;
        best(t.receivables, timed([&] { page->read(monthStart); }));
        bench.settled("the month");
        t.listed = page->listed();
        t.written = bench::historyRowsFrom(QStringLiteral("q72ukkdt.DB"), monthStart);
        const QString month = QStringLiteral("DELETE FROM \"q72ukkdt.DB\" WHERE DTF >= :F");
        bench::execDated(month, monthStart);
        best(t.receivablesSql, receivablesBySql(monthStart, monthEnd));
        bench::execDated(month, monthStart);
        const qint64 profitTime = profit(monthStart, monthEnd, part);
        best(t.profit, profitTime, &t.windowsOnly, part);
        best(t.profitSql, profitBySql(monthStart, monthEnd));
    }
    page.reset();
    t.journal = journalRun(monthStart, monthEnd, outFolder);
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench run(argc, argv);
    return run.guarded([&] {
        const QTemporaryDir journalFolder; // where the journal runs write their file
        const QString out = journalFolder.path();
        run.writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[仕訳転送]\nﾌｫﾙﾀﾞ=%1\n").arg(out));
        const auto show = [](const char *size, const Times &t) {
            std::printf("%s: receivables_ms %lld (sql %lld; customers listed %d, history rows %d), profit_ms %lld "
                        "(windows %lld, sql %lld), journal_ms_%d_customers %lld\n",
                        size, t.receivables, t.receivablesSql, t.listed, t.written, t.profit, t.windowsOnly, t.profitSql,
                        kJournalCustomers, t.journal);
            std::fflush(stdout);
        };
        const Times s = measure(run, "billing100k", bench::sized(100000), run.monthStart, out);
        show("100k", s);
        const Times l = measure(run, "billing1m", bench::sized(1000000), run.monthStart, out);
        show("1m", l);
        std::printf("receivables_over_sql %.2f\n", ratio(l.receivables, l.receivablesSql));
        std::printf("receivables_1m_over_100k %.2f\n", ratio(l.receivables, s.receivables));
        std::printf("profit_over_sql %.2f\n", ratio(l.profit, l.profitSql));
        std::printf("profit_1m_over_100k %.2f\n", ratio(l.profit, s.profit));
        std::printf("journal_customer_1m_over_100k %.2f\n", ratio(l.journal, s.journal));
    });
}
