// Speed of the payment-notice totals (the last full month, closing day 99, every code, both
// payee kinds) on a folder of about 100 thousand and one of about a million sales lines, with
// purchases and payments in proportion and no notice history yet; each against a hand-written
// INSERT ... SELECT of the same rows into the same work tables (after the same delete of this
// workstation's rows), and the large run against the small one.
//
//   bench_payments [--data DIR]   (DIR keeps the two folders for later runs; default: temporary)
//
// Prints lines_large, totals_ms_large, totals_over_sql (goal <= 2) and totals_1m_over_100k
// (goal <= 12).
#include "BenchTables.h"
#include "payments/PaymentsFolder.h"

#include "closing/ClosingTotals.h"
#include "closing/InvoiceTotals.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace zev;
using bench::workTable;

namespace {

struct Result {
    qint64 lines = 0;
    qint64 totalsMs = 0;
    qint64 sqlMs = 0;
};

// The same rows by hand-written statements, per payee kind: the period's credit purchase
// slips with their payee into the slip work table, and the sums per paying party (with the
// payments of the period) into the totals work table.
qint64 handWritten(const QDate &from, const QDate &to)
{
    std::unique_ptr<db::TTable> h, s;
    db::TTable *headers = workTable(h, "q73tmp01.DB");
    db::TTable *totals = workTable(s, "q73tmp02.DB");
    QElapsedTimer timer;
    timer.start();
    for (bool outsourcers : {true, false}) {
        const QString master = outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB");
        const QString link = outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD");
        const auto statement = [&](db::TQuery &q, const QString &select, const QString &tail) {
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(select + QStringLiteral(" FROM \"%1\" D, \"q72sdhdt.DB\" D1").arg(master));
            q.SQL().Add(QStringLiteral("WHERE (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D1.%1 = D.%1) AND (D.SME = 99)").arg(link));
            q.SQL().Add(QStringLiteral("AND (D1.DP1 = 2) AND (D1.DP2 <> 2) AND (D1.DP4 <> 0) ") + tail);
            q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
            q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
        };
        {
            db::TTransaction tx({headers});
            emptyWorkTable(*headers);
            db::TQuery q;
            statement(q, QStringLiteral("SELECT D1.*, D.*"), QStringLiteral("ORDER BY D.STCD"));
            appendIntoWorkTable(q, *headers);
            tx.Commit();
        }
        db::TTransaction tx({totals});
        emptyWorkTable(*totals);
        db::TQuery q;
        statement(q, QStringLiteral("SELECT D.STCD, D1.DP3, SUM(D1.DUK), SUM(D1.DSZ), SUM(D1.DGK)"),
                  QStringLiteral("GROUP BY D.STCD, D1.DP3"));
        appendIntoWorkTable(q, *totals, {QStringLiteral("STCD"), QStringLiteral("DP3"), QStringLiteral("DUG=DUKの合計"),
                                         QStringLiteral("SZG=DSZの合計"), QStringLiteral("SKG=DGKの合計")});
        db::TQuery paid;
        paid.SetDatabaseName(QStringLiteral("ZEV"));
        paid.SQL().Add(QStringLiteral("SELECT STCD, SUM(NKK) FROM \"q72skndt.DB\" WHERE (DTE >= :F) AND (DTE <= :T)"));
        paid.SQL().Add(outsourcers ? QStringLiteral("AND (DP3 = 2)") : QStringLiteral("AND ((DP3 <> 2) OR (DP3 IS NULL))"));
        paid.SQL().Add(QStringLiteral("GROUP BY STCD"));
        paid.ParamByName(QStringLiteral("F"))->SetAsDate(from);
        paid.ParamByName(QStringLiteral("T"))->SetAsDate(to);
        appendIntoWorkTable(paid, *totals, {QStringLiteral("STCD"), QStringLiteral("NKG=NKKの合計")});
        tx.Commit();
    }
    return timer.elapsed();
}

Result measure(const QString &folder, qint64 lines, bool make, const QDate &monthStart)
{
    if (make)
        bench::makePaymentsFolder(folder, lines, monthStart);
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    const QDate to = monthStart.addMonths(1).addDays(-1);
    Result r;
    r.lines = lines;
    r.sqlMs = handWritten(monthStart, to);
    closing::TotalsRequest req;
    req.codeFrom = QString();
    req.codeTo = QStringLiteral("ﾝ");
    req.from = monthStart;
    req.to = to;
    req.closingDay = 99;
    closing::InvoiceRunOptions options;
    options.invoiceDate = to;
    options.keepZero = true;
    // The work tables open before the clock starts and stay open for both kinds, as the
    // payments window keeps them and as the hand-written statements' tables are kept.
    std::unique_ptr<db::TTable> h, s;
    db::TTable *headers = workTable(h, "q73tmp01.DB");
    db::TTable *totals = workTable(s, "q73tmp02.DB");
    QElapsedTimer timer;
    timer.start();
    for (bool outsourcers : {true, false}) {
        closing::runInvoiceTotals(closing::paymentSide(outsourcers), req, options, QString(), *headers, nullptr, *totals);
    }
    r.totalsMs = timer.elapsed();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir programDir;
    sys::setProgramFolder(programDir.path());
    const bench::KeptFolders folders(argc, argv);
    const QDate monthStart = bench::lastFullMonthStart();
    bool makeSmall = false, makeLarge = false;
    const QString small = folders.folder("payments100k", makeSmall);
    const QString large = folders.folder("payments1m", makeLarge);
    const Result s = measure(small, bench::sized(100000), makeSmall, monthStart);
    std::printf("lines_small %lld\ntotals_ms_small %lld\nsql_ms_small %lld\n", s.lines, s.totalsMs, s.sqlMs);
    std::fflush(stdout);
    const Result l = measure(large, bench::sized(1000000), makeLarge, monthStart);
    std::printf("lines_large %lld\n", l.lines);
    std::printf("totals_ms_large %lld\n", l.totalsMs);
    std::printf("totals_over_sql %.2f\n", double(l.totalsMs) / std::max<qint64>(1, l.sqlMs));
    std::printf("totals_1m_over_100k %.2f\n", double(l.totalsMs) / std::max<qint64>(1, s.totalsMs));
    return 0;
}
