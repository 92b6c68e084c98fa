// Speed of the payments window's accounts payable and journal transfer on the payments bench's
// folders (about 100 thousand and a million sales lines, purchases and payments in proportion,
// closing day 99, the last full month), payments taken by each payee's closing period ("締日"):
// - "読込み" of the payables page for both payee kinds: the list into this workstation's rows of
//   "q73tmp14.DB" and one history row per paying party, as the window runs it (its checks of
//   the month before and the months after included; the months before built first, untimed,
//   so every party has a balance ending the day before), against hand-written INSERT ... SELECT
//   of the same rows into the same tables: per paying party the month's purchases, tax-exempt
//   lines, payments and previous balance into the list, the list's rows into the history;
// - the journal transfer in a continuous run over the last hundred outsourcing parties of the
//   notice totals in transfer mode (each ledger rebuilt by the window): the same number of
//   parties on both folders, so the large run against the small one is the cost per party.
// The build and its statements run in turns, five rounds, and the fastest of each counts: the
// first round reads cold pages for whichever runs first, later rounds find both on warm pages,
// and five give each a round without the machine's other work in it.
// The history rows a run writes are deleted again, so the folders stay as made.
//
//   bench_payables [--data DIR]   (DIR: the payments bench's folders, made when missing)
//
// Prints payables_over_sql, journal_party_1m_over_100k (goal <= 2) and payables_1m_over_100k
// (goal <= 12).
#include "WindowBench.h"
#include "payments/PaymentsFolder.h"

#include "closing/USelSih.h"
#include "closing/USihFrm.h"
#include "closing/UTnsDlg.h"
#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/UDatSih.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipDetailEvents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace zev;
using bench::timed;

namespace {

constexpr int kJournalParties = 100;
const int kRounds = bench::rounds(5);

struct Times {
    qint64 payables = 0, sql = 0, journal = 0;
    int listed = 0, written = 0;
};

void setCondition(const char *field, const QVariant &value)
{
    db::TTable &c = *DatSih->TSHL;
    c.Edit();
    c.FieldByName(QLatin1String(field))->SetValue(value);
    c.Post();
}

void setPeriod(const QDate &from, const QDate &to)
{
    setCondition("TCDF", QString());
    setCondition("TCDT", QStringLiteral("ﾝ"));
    setCondition("SME", 99);
    setCondition("SDTF", dateToDateTime(from));
    setCondition("SDTT", dateToDateTime(to));
    setCondition("DTE", dateToDateTime(to));
}

void showPage(TSihFrm &form, ui::TTabSheet *page)
{
    form.PageControl1->SetActivePage(page);
    form.PageControl1Change();
}

// "読込み" of the payables page for both payee kinds over the month, picked on the page.
void buildPayables(TSihFrm &form, const QDate &from)
{
    form.DateTimePicker5->SetQDate(from);
    form.DateTimePicker5Exit();
    for (bool outsourcers : {true, false}) {
        const auto [gai, sis] = form.KindButtons();
        (outsourcers ? gai : sis)->Click();
        form.BitBtn2->click();
    }
}

// The same rows by hand, per payee kind: the month's purchases and their tax-exempt lines per
// paying party, its payments, the balance ending the day before into the list table; then the
// list's rows of the month into the history.
qint64 payablesBySql(const QDate &from, const QDate &to)
{
    std::unique_ptr<db::TTable> holder;
    db::TTable *list = bench::workTable(holder, "q73tmp14.DB");
    return timed([&] {
        for (bool outsourcers : {true, false}) {
            const QString master = outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB");
            const QString link = outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD");
            const QString kind = outsourcers ? QStringLiteral("(D1.DP3 = 2)") : QStringLiteral("(D1.DP3 <> 2)");
            const auto select = [&](db::TQuery &q, const QString &text) {
                q.SetDatabaseName(QStringLiteral("ZEV"));
                q.SQL().SetText(QString(text).replace(QStringLiteral("$M"), master).replace(QStringLiteral("$L"), link)
                                    .replace(QStringLiteral("$K"), kind));
                q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
                q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
            };
            db::TQuery purchases, exempt, paid, previous;
            select(purchases, QStringLiteral(
                "SELECT D.STCD, SUM(D1.DUK), SUM(D1.DSZ), SUM(D1.DGK), COUNT(D1.DID) FROM \"$M\" D, \"q72sdhdt.DB\" D1 "
                "WHERE (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D1.$L = D.$L) AND (D1.DP1 = 2) AND (D1.DP4 <> 0) AND $K "
                "GROUP BY D.STCD"));
            select(exempt, QStringLiteral(
                "SELECT D.STCD, SUM(D2.KIN) FROM \"$M\" D, \"q72sdhdt.DB\" D1, \"q72sdmdt.DB\" D2 "
                "WHERE (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D1.$L = D.$L) AND (D1.DP1 = 2) AND (D1.DP4 <> 0) AND $K "
                "AND (D2.DID = D1.DID) AND (D2.ZKB = '非') AND (D.ZKB = 2) GROUP BY D.STCD"));
            select(paid, QStringLiteral(
                "SELECT D.STCD, SUM(D.GNK), SUM(D.TNK), SUM(D.SNK), SUM(D.NNK), SUM(D.NKK) FROM \"q72skndt.DB\" D, \"$M\" D1 "
                "WHERE (D.DTE >= :F) AND (D.DTE <= :T) AND (D.STCD = D1.STCD) AND (D1.STCD = D1.$L) GROUP BY D.STCD"));
            previous.SetDatabaseName(QStringLiteral("ZEV"));
            previous.SQL().SetText(QStringLiteral("SELECT H.STCD, H.KSK, H.DTT FROM \"q72kkkdt.DB\" H, \"%1\" D "
                                                  "WHERE (H.DTT = :P) AND (H.STCD = D.%2) AND (D.STCD = D.%2)")
                                       .arg(master, link));
            previous.ParamByName(QStringLiteral("P"))->SetAsDate(from.addDays(-1));
            db::TTransaction tx({list});
            emptyWorkTable(*list);
            appendIntoWorkTable(purchases, *list, {QStringLiteral("STCD"), QStringLiteral("DUG=DUKの合計"),
                                                   QStringLiteral("SZG=DSZの合計"), QStringLiteral("SKG=DGKの合計"),
                                                   QStringLiteral("DCT=DIDの数")});
            appendIntoWorkTable(exempt, *list, {QStringLiteral("STCD"), QStringLiteral("SKK=KINの合計")});
            appendIntoWorkTable(paid, *list, {QStringLiteral("STCD"), QStringLiteral("GNG=GNKの合計"),
                                              QStringLiteral("TNG=TNKの合計"), QStringLiteral("SNG=SNKの合計"),
                                              QStringLiteral("NNG=NNKの合計"), QStringLiteral("NKG=NKKの合計")});
            appendIntoWorkTable(previous, *list, {QStringLiteral("STCD"), QStringLiteral("ZSK=KSK"), QStringLiteral("ZST=DTT")});
            tx.Commit();
            bench::execDated(QStringLiteral("INSERT INTO \"q72kkkdt.DB\" (STCD, SNO, DTE, DTF, DTT, ZSK, NKG, DUG, SZG, SKG, KSK, DCT) "
                                "SELECT STCD, 1, :T, :F, :T, ZSK, NKG, DUG, SZG, SKG, KSK, DCT FROM \"q73tmp14.DB\" "
                                "WHERE (WKS = :WKS)"),
                 from, to);
        }
    });
}

// A continuous journal run over the last outsourcing parties of the month's notice totals in
// transfer mode; the time of the run.
qint64 journalRun(TSihFrm &form, const QDate &from, const QDate &to, const QString &outFolder)
{
    showPage(form, form.SihSih);
    form.SpeedButton17->Click(); // outsourcers
    setPeriod(from, to);
    form.CheckBox1->SetChecked(true);
    form.BitBtn1->click();
    const int rows = form.TSGoukei->RecordCount();
    form.TSGoukei->First();
    form.TSGoukei->MoveBy(rows - kJournalParties);
    form.SpeedButton15->Click();
    form.CheckBox2->SetChecked(true);
    // Later parties of a run append without the dialog: the run starts as one of them.
    QFile(QDir(outFolder).filePath(QStringLiteral("仕訳転送.TXT"))).open(QIODevice::WriteOnly);
    USihFrm::TensouSkipDlg = 1;
    return timed([&] { form.SpeedButton10->Click(); });
}

Times measure(const bench::WindowBench &bench, const char *name, qint64 lines, const QDate &monthStart,
              const QString &outFolder)
{
    bench::usePaymentsFolder(bench.folders, name, lines, monthStart);
    const QDate to = monthStart.addMonths(1).addDays(-1);
    const QDate first = monthStart.addMonths(-11);
    Times t;
    auto menu = std::make_unique<TMenFrm>();
    QObject modules;
    OpenDataModuleTables(new TDatSih(&modules));
    auto picker = std::make_unique<TSelSih>(nullptr);
    TTnsDlg dialog(nullptr);
    {
        TSihFrm form(nullptr);
        form.Show();
        setCondition("SNO", 1);
        setPeriod(first, first.addMonths(1).addDays(-1));
        showPage(form, form.SihKkk);
        // The payables history anew (a folder kept from earlier runs may hold what they
        // built), every month of the folder's year before the measured one built in order.
        bench::execDated(QStringLiteral("DELETE FROM \"q72kkkdt.DB\""));
        for (QDate m = first; m < monthStart; m = m.addMonths(1))
            buildPayables(form, m);
        bench.settled("the months before");
        for (int round = 0; round < kRounds; ++round) {
            const qint64 build = timed([&] { buildPayables(form, monthStart); });
            bench.settled("the month");
            t.listed = form.TKaikake->RecordCount();
            t.written = bench::historyRowsFrom(QStringLiteral("q72kkkdt.DB"), monthStart);
            bench::execDated(QStringLiteral("DELETE FROM \"q72kkkdt.DB\" WHERE DTF >= :F"), monthStart);
            const qint64 sql = payablesBySql(monthStart, to);
            bench::execDated(QStringLiteral("DELETE FROM \"q72kkkdt.DB\" WHERE DTF >= :F"), monthStart);
            t.payables = round == 0 ? build : std::min(t.payables, build);
            t.sql = round == 0 ? sql : std::min(t.sql, sql);
        }
        bench::execDated(QStringLiteral("DELETE FROM \"q72kkkdt.DB\" WHERE DTF >= :F"), first);
        t.journal = journalRun(form, monthStart, to, outFolder);
        form.Close();
    }
    picker.reset();
    CloseDataModuleTables(modules.children().first());
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    bench::WindowBench run(argc, argv);
    return run.guarded([&] {
        installSlipDetailEvents(); // new history rows take their ids, as in the program
        const QTemporaryDir journalFolder; // where the journal runs write their file
        const QString out = journalFolder.path();
        run.writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[仕訳転送]\nﾌｫﾙﾀﾞ=%1\n").arg(out));
        run.writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n買掛出金集計=締日\n"));
        const auto show = [](const char *size, const Times &t) {
            std::printf("%s: payables_ms %lld (sql %lld; suppliers listed %d, history rows %d), "
                        "journal_ms_%d_parties %lld\n",
                        size, t.payables, t.sql, t.listed, t.written, kJournalParties, t.journal);
            std::fflush(stdout);
        };
        const Times s = measure(run, "payments100k", bench::sized(100000), run.monthStart, out);
        show("100k", s);
        const Times l = measure(run, "payments1m", bench::sized(1000000), run.monthStart, out);
        show("1m", l);
        std::printf("payables_over_sql %.2f\n", bench::ratio(l.payables, l.sql));
        std::printf("payables_1m_over_100k %.2f\n", bench::ratio(l.payables, s.payables));
        std::printf("journal_party_1m_over_100k %.2f\n", bench::ratio(l.journal, s.journal));
    });
}
