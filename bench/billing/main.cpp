// Speed of the invoice read (closing day 99, the last full month, every code: the check of the
// invoices it carries from, then the totals) on a folder of about 100 thousand and one of about
// a million sales lines, each against a hand-written INSERT ... SELECT of the same rows into the
// same work tables (after the same delete of this workstation's rows), and the large read
// against the small one. The read and its statements run in turns, five rounds, and the
// fastest of each counts: the first round reads cold pages for whichever runs first, later
// rounds find both on warm pages, and the writes of a million lines into the work tables
// swing from round to round with the disk's own writing behind them.
//
//   bench_billing [--data DIR]   (DIR keeps the two folders for later runs; default: temporary)
//
// Prints lines_large, read_ms_large, read_over_sql (goal <= 2) and read_1m_over_100k (goal <= 12).
#include "BenchTables.h"
#include "billing/BillingFolder.h"

#include "closing/InvoiceTotals.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace zev;
using bench::fill;
using bench::workTable;

namespace {

struct Result {
    qint64 lines = 0;
    qint64 readMs = 0;
    qint64 sqlMs = 0;
};

// The same rows by hand-written statements, each an INSERT ... SELECT into the work table
// with the workstation stamped: the period's slips with their customer, the lines from the
// first of them on, and the sums per billing code.
qint64 handWritten(const QDate &from, const QDate &to)
{
    std::unique_ptr<db::TTable> h, l, s;
    db::TTable *headers = workTable(h, "q73tmp01.DB");
    db::TTable *lines = workTable(l, "q73tmp01a.DB");
    db::TTable *totals = workTable(s, "q73tmp02.DB");
    QElapsedTimer timer;
    timer.start();
    const auto period = [&](db::TQuery &q) {
        q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
        q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
    };
    for (db::TTable *t : {headers, lines, totals}) {
        db::TTransaction tx({t});
        emptyWorkTable(*t);
        if (t == headers) {
            db::TQuery q;
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(QStringLiteral("SELECT D1.*, D.* FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1"));
            q.SQL().Add(QStringLiteral("WHERE (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D1.TCD = D.TCD) AND (D.SME = 99)"));
            period(q);
            appendIntoWorkTable(q, *headers);
        } else if (t == lines) {
            db::TQuery first;
            first.SetDatabaseName(QStringLiteral("ZEV"));
            first.SQL().Add(QStringLiteral("SELECT MIN(DID) FROM \"q72udhdt.DB\" WHERE (DTE >= :F) AND (DTE <= :T)"));
            period(first);
            first.Open();
            const double minDid = first.Fields(0)->AsFloat();
            db::TQuery q;
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(QStringLiteral("SELECT * FROM \"q72udmdt.DB\" WHERE DID >= :M"));
            q.ParamByName(QStringLiteral("M"))->SetAsFloat(minDid);
            appendIntoWorkTable(q, *lines);
        } else {
            db::TQuery q;
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(QStringLiteral("SELECT D.STCD, SUM(D1.DUK), SUM(D1.DSZ), SUM(D1.DGK) FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1"));
            q.SQL().Add(QStringLiteral("WHERE (D1.DTE >= :F) AND (D1.DTE <= :T) AND (D1.TCD = D.TCD) GROUP BY D.STCD"));
            period(q);
            appendIntoWorkTable(q, *totals, {QStringLiteral("STCD"), QStringLiteral("DUG=DUKの合計"),
                                             QStringLiteral("SZG=DSZの合計"), QStringLiteral("SKG=DGKの合計")});
        }
        tx.Commit();
    }
    return timer.elapsed();
}

const int kRounds = bench::rounds(5);

// The window's read: first whether the invoices it carries from still hold, then the totals.
qint64 invoiceRead(const QDate &from, const QDate &to)
{
    closing::TotalsRequest req;
    req.codeFrom = QStringLiteral("");
    req.codeTo = QStringLiteral("ﾝ");
    req.from = from;
    req.to = to;
    req.closingDay = 99;
    closing::InvoiceRunOptions options;
    options.invoiceDate = to;
    db::TTable headers, lineTable, totals;
    headers.SetDatabaseName(QStringLiteral("ZEV"));
    headers.SetTableName(QStringLiteral("q73tmp01.DB"));
    lineTable.SetDatabaseName(QStringLiteral("ZEV"));
    lineTable.SetTableName(QStringLiteral("q73tmp01a.DB"));
    totals.SetDatabaseName(QStringLiteral("ZEV"));
    totals.SetTableName(QStringLiteral("q73tmp02.DB"));
    QElapsedTimer timer;
    timer.start();
    closing::documentsChangedSinceIssued(closing::invoiceSide(), req, QString());
    closing::runInvoiceTotals(closing::invoiceSide(), req, options, QString(), headers, &lineTable, totals);
    return timer.elapsed();
}

Result measure(const QString &folder, qint64 lines, bool make, const QDate &monthStart)
{
    if (make)
        bench::makeBillingFolder(folder, lines, monthStart);
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    const QDate to = monthStart.addMonths(1).addDays(-1);
    Result r;
    r.lines = lines;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 sql = handWritten(monthStart, to);
        const qint64 read = invoiceRead(monthStart, to);
        r.sqlMs = round == 0 ? sql : std::min(r.sqlMs, sql);
        r.readMs = round == 0 ? read : std::min(r.readMs, read);
    }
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
    const QString small = folders.folder("billing100k", makeSmall);
    const QString large = folders.folder("billing1m", makeLarge);
    const Result s = measure(small, bench::sized(100000), makeSmall, monthStart);
    const Result l = measure(large, bench::sized(1000000), makeLarge, monthStart);
    std::printf("lines_large %lld\n", l.lines);
    std::printf("read_ms_large %lld\n", l.readMs);
    std::printf("read_over_sql %.2f\n", double(l.readMs) / std::max<qint64>(1, l.sqlMs));
    std::printf("read_1m_over_100k %.2f\n", double(l.readMs) / std::max<qint64>(1, s.readMs));
    return 0;
}
