// Speed of three management reports on the demo firm at about a million sales lines and at a
// tenth of that, each against the bare statement a hand-written query would need:
// - the sales list (customer and product kind, ranked by amount, footer included) against an
//   INSERT … SELECT of the same rows into the same work table;
// - the monthly trend by customer with comparison against one aggregate by customer, month and
//   classification 1 over both windows;
// - the stock-movement ledger of every product from the demo's first day (every movement) against
//   an INSERT … SELECT of the same movements into the ledger's work table.
// Each should stay within twice its bare statement and grow with the data, not faster.
//
//   bench_reports [--data DIR] [--only sales|trend|ledger] [--ledger-large] [--postgresql]
//   (folders DIR/large and DIR/small are made once and kept)
//
// --postgresql runs the same reports again on schemas of a PostgreSQL server of its own (the
// folders copied there) and prints their figures beside SQLite's ("_postgresql"), with the
// peak memory of the large folder's run on each storage: a report on a server folder reads its
// rows a part at a time, as on files, and should need at most half again the memory.
#include "../SmokeRun.h"
#include "core/data/DataFolderBuilder.h"
#include "platform/db/ServerLocation.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "reports/ListBuilds.h"
#include "reports/ListRows.h"
#include "reports/ListTable.h"
#include "reports/MonthlyTrend.h"
#include "reports/MovementLedger.h"
#include "support/PgCluster.h"
#include "tools/FolderCopy.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>
#include <malloc.h>

using namespace zev;

namespace {

// The process's resident memory now and at its peak since the last resetPeakMemory, in kB.
qint64 memoryKb(const char *which)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(which))
            return line.mid(qsizetype(qstrlen(which))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new peak at the memory in use now: what the runs before freed goes back to the
// system first, so that a run reusing it still counts it.
void resetPeakMemory()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct Run {
    qint64 lines = 0;
    qint64 listMs = 0, sqlMs = 0;
    bool totalsMatch = false;
    qint64 trendMs = 0, trendSqlMs = 0;
    bool trendTotalsMatch = false;
    qint64 ledgerRows = 0, ledgerMs = 0, ledgerSqlMs = 0;
};

void ensureFolder(const QString &folder, int scale)
{
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("zev.zdb"))))
        return;
    QDir().mkpath(folder);
    data::DataFolderOptions o;
    o.scale = scale;
    std::fprintf(stderr, "making %s (scale %d)…\n", qPrintable(folder), scale);
    data::buildDataFolder(folder, o);
}

QVariant single(const QStringList &sql, const QVariantMap &params = {})
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("ZEV"));
    for (const QString &l : sql)
        q.SQL().Add(l);
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key())->SetValue(it.value());
    q.Open();
    const QVariant v = q.Fields(0)->Value();
    q.Close();
    return v;
}

// An aggregate of a date column comes back as the engine's day number.
QDate asDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate ? v.toDate() : dateTimeToDate(v.toDouble());
}

// Runs a statement of the work database's session (no rows back).
void execute(const db::TTable *like, const reports::ListStatement &st)
{
    db::TQuery q;
    reports::prepareStatement(q, like, st);
    q.ExecSQL();
}

double sumOf(const db::TTable *like, const reports::ListStatement &st)
{
    db::TQuery q;
    reports::prepareStatement(q, like, st);
    q.Open();
    const double v = q.Fields(0)->AsFloat();
    q.Close();
    return v;
}

// The trend by customer with comparison over the year from the demo's first month, against one
// aggregate by customer, month and classification 1 over both windows, read to the end.
void measureTrend(Run &r, const QDate &firstDay, bool onServer)
{
    const reports::TrendPeriod p = reports::trendStartPicked(firstDay);
    reports::TrendConditions c;
    c.from = p.from;
    c.to = p.to;
    c.compareFrom = p.compareFrom;
    c.compareTo = p.compareTo;
    c.compare = true;
    c.kind = reports::TrendCustomer;
    c.customer = {QString(), reports::kAllCodesTo};
    db::TTable trend;
    trend.SetDatabaseName(QStringLiteral("ZEV"));
    trend.SetTableName(QStringLiteral("q73tmp11.DB"));

    QElapsedTimer timer;
    timer.start();
    reports::buildTrend(&trend, c, reports::trendClasses(&trend));
    r.trendMs = timer.elapsed();

    const QString ws = reports::workstationOfTable(&trend);
    reports::ListStatement groups;
    groups.lines << QStringLiteral("SELECT SUM(GKN), SUM(MKN1 + MKN2 + MKN3 + MKN4 + MKN5 + MKN6 + MKN7 + MKN8 + MKN9 + MKN10 + MKN11 + MKN12)")
                 << QStringLiteral("FROM \"q73tmp11.DB\" WHERE (WKS = :W) AND (GST IS NOT NULL)");
    groups.params.insert(QStringLiteral("W"), ws);
    const double periodTotal = sumOf(&trend, groups);
    db::TQuery months;
    reports::prepareStatement(months, &trend, groups);
    months.Open();
    const double monthTotal = months.Fields(1)->AsFloat();
    months.Close();
    trend.Close();

    timer.restart();
    reports::ListStatement bySql;
    // The month of a day number in each storage's own words.
    const QString month = onServer ? QStringLiteral("TO_CHAR(TO_DATE('18991230', 'YYYYMMDD') + INT4(D.DTE), 'YYYYMM')")
                                   : QStringLiteral("STRFTIME('%Y%m', D.DTE + 2415018.5)");
    bySql.lines << QStringLiteral("SELECT D.TCD, %1 AS MON, P.BU1, SUM(D1.KIN)").arg(month)
                << QStringLiteral("FROM \"q72udhdt.DB\" D, \"q72udmdt.DB\" D1, \"q71shndt.DB\" P")
                << QStringLiteral("WHERE (D.DID = D1.DID) AND (P.HCD = D1.HCD) AND (D.DTE >= :F) AND (D.DTE <= :T)")
                << QStringLiteral("GROUP BY D.TCD, %1, P.BU1").arg(month);
    bySql.params.insert(QStringLiteral("F"), c.compareFrom);
    bySql.params.insert(QStringLiteral("T"), c.to);
    {
        db::TQuery q;
        reports::prepareStatement(q, &trend, bySql);
        q.Open();
        double seen = 0;
        for (q.First(); !q.Eof(); q.Next())
            seen += q.Fields(3)->AsFloat();
        q.Close();
        (void)seen;
    }
    r.trendSqlMs = timer.elapsed();

    reports::ListStatement sales;
    sales.lines << QStringLiteral("SELECT SUM(D1.KIN) FROM \"q72udhdt.DB\" D, \"q72udmdt.DB\" D1, \"q71tokdt.DB\" D2")
                << QStringLiteral("WHERE (D.DID = D1.DID) AND (D2.TCD = D.TCD) AND (D.DTE >= :F) AND (D.DTE <= :T)");
    sales.params.insert(QStringLiteral("F"), c.from);
    sales.params.insert(QStringLiteral("T"), c.to);
    const double window = sumOf(&trend, sales);
    sales.lines << QStringLiteral("AND ((D.DP2 <> 2) OR (D.DP2 IS NULL))");
    const double period = sumOf(&trend, sales);
    r.trendTotalsMatch = period != 0 && qAbs(periodTotal - period) < 0.5 && qAbs(monthTotal - window) < 0.5;
}

// The field names of a table of the data folder.
QStringList fieldsOf(const QString &table)
{
    db::TTable t;
    t.SetDatabaseName(QStringLiteral("ZEV"));
    t.SetTableName(table);
    t.Open();
    QStringList out;
    for (int i = 0; i < t.FieldCount(); ++i)
        out << t.Fields(i)->FieldName();
    t.Close();
    return out;
}

// The ledger of every product from the demo's first day up to today (every movement, view 3),
// against an INSERT … SELECT of the same movements into the ledger's work table.
void measureLedger(Run &r, const QDate &firstDay, const QDate &lastDay)
{
    reports::LedgerConditions c;
    c.from = firstDay;
    c.to = c.today = std::max(lastDay, QDate::currentDate());
    c.view = 3;
    c.products = {QString(), reports::kAllCodesTo};
    c.counterparts = {QString(), reports::kAllCodesTo};
    db::TTable ledger;
    ledger.SetDatabaseName(QStringLiteral("ZEV"));
    ledger.SetTableName(QStringLiteral("q73tmp09.DB"));

    QElapsedTimer timer;
    timer.start();
    reports::buildLedger(&ledger, c, reports::defaultLedgerCaptions());
    r.ledgerMs = timer.elapsed();
    const QString ws = reports::workstationOfTable(&ledger);
    r.ledgerRows = ledger.RecordCount();
    ledger.Close();

    // Each source's header, line, partner and product columns by the ledger's column names.
    const QStringList target = fieldsOf(QStringLiteral("q73tmp09.DB"));
    const std::vector<reports::ListStatement> sources = reports::ledgerStatements(c);
    const char *const headers[] = {"q72sdhdt.DB", "q72udhdt.DB", "q72sdhdt.DB"};
    const char *const lines[] = {"q72sdmdt.DB", "q72udmdt.DB", "q72sdmdt.DB"};
    timer.restart();
    reports::ListStatement del;
    del.lines << QStringLiteral("DELETE FROM \"q73tmp09.DB\" WHERE WKS = :W");
    del.params.insert(QStringLiteral("W"), ws);
    execute(&ledger, del);
    for (size_t i = 0; i < sources.size(); ++i) {
        const QStringList header = fieldsOf(QString::fromLatin1(headers[i])), line = fieldsOf(QString::fromLatin1(lines[i]));
        QStringList into, from;
        for (const QString &f : target) {
            QString value;
            if (f == QLatin1String("WKS"))
                value = QStringLiteral(":W");
            else if (f == QLatin1String("SST"))
                value = QStringLiteral("0");
            else if (f == QLatin1String("TNA"))
                value = QStringLiteral("D2.NAM");
            else if (f == QLatin1String("SME") || f == QLatin1String("ZKB"))
                value = QStringLiteral("D2.") + f;
            else if (f == QLatin1String("ZKQ") || f == QLatin1String("AZQ") || f == QLatin1String("ANQ"))
                value = QStringLiteral("P.") + f;
            else if (line.contains(f))
                value = QStringLiteral("D1.") + f;
            else if (header.contains(f))
                value = QStringLiteral("D.") + f;
            if (value.isEmpty())
                continue;
            into << f;
            from << value;
        }
        reports::ListStatement ins = sources[i];
        const qsizetype fromAt = ins.lines.indexOf(QStringLiteral("FROM"));
        ins.lines = QStringList{QStringLiteral("INSERT INTO \"q73tmp09.DB\" (%1)").arg(into.join(QStringLiteral(", "))),
                                QStringLiteral("SELECT %1").arg(from.join(QStringLiteral(", ")))} +
                    ins.lines.mid(fromAt);
        ins.params.insert(QStringLiteral("W"), ws);
        execute(&ledger, ins);
    }
    r.ledgerSqlMs = timer.elapsed();
}

Run measure(const QString &folder, const QString &only, bool ledger)
{
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    Run r;
    // The demo's year: every slip date.
    const QDate from = asDate(single({QStringLiteral("SELECT MIN(DTE) FROM \"q72udhdt.DB\"")}));
    const QDate to = asDate(single({QStringLiteral("SELECT MAX(DTE) FROM \"q72udhdt.DB\"")}));
    if (!from.isValid() || !to.isValid())
        std::fprintf(stderr, "no slip dates in %s\n", qPrintable(folder));
    if (only.isEmpty() || only == QLatin1String("sales")) {
        reports::ListConditions c;
        c.from = from;
        c.to = to;
        c.kind = 3;
        c.order = 1;
        c.partner = {QString(), QStringLiteral("ﾝ")};
        c.product = {QString(), QStringLiteral("ﾝ")};
        c.staff = {QString(), QStringLiteral("ﾝ")};
        db::TTable list;
        list.SetDatabaseName(QStringLiteral("ZEV"));
        list.SetTableName(QStringLiteral("q73tmp06.DB"));

        QElapsedTimer timer;
        timer.start();
        reports::buildList(&list, reports::ListSource::Sales, c, {}, {}, {});
        reports::setListFilter(&list);
        list.Last();
        const double grand = list.FieldByName(QStringLiteral("KIN"))->AsFloat();
        const QString ws = reports::workstationOfTable(&list);
        const double footer = single({QStringLiteral("SELECT SUM(KIN) FROM \"q73tmp06.DB\" WHERE (WKS = :W) AND (SGS = 0)")},
                                     {{QStringLiteral("W"), ws}}).toDouble();
        r.listMs = timer.elapsed();
        r.lines = single({QStringLiteral("SELECT COUNT(*) FROM \"q73tmp06.DB\" WHERE (WKS = :W) AND (SGS = 0)")}, {{QStringLiteral("W"), ws}})
                      .toLongLong();
        list.Close();

        // The same rows by hand, after the same delete.
        const reports::ListStatement st = reports::listStatement(reports::ListSource::Sales, c, {});
        timer.restart();
        {
            db::TQuery del;
            del.SetDatabaseName(QStringLiteral("ZEV"));
            del.SQL().Add(QStringLiteral("DELETE FROM \"q73tmp06.DB\" WHERE WKS = :W"));
            del.ParamByName(QStringLiteral("W"))->SetAsString(ws);
            del.ExecSQL();
            db::TQuery ins;
            ins.SetDatabaseName(QStringLiteral("ZEV"));
            for (const QString &l : st.lines)
                ins.SQL().Add(l);
            ins.ParamByName(QStringLiteral("WKS"))->SetAsString(ws);
            for (auto it = st.params.begin(); it != st.params.end(); ++it) {
                if (it.value().typeId() == QMetaType::QDate)
                    ins.ParamByName(it.key())->SetAsDate(it.value().toDate());
                else
                    ins.ParamByName(it.key())->SetValue(it.value());
            }
            ins.ExecSQL();
        }
        r.sqlMs = timer.elapsed();
        const double bySql = single({QStringLiteral("SELECT SUM(D1.KIN) FROM \"q72udhdt.DB\" D, \"q72udmdt.DB\" D1, \"q71tokdt.DB\" D2"),
                                     QStringLiteral("WHERE (D.DID = D1.DID) AND (D2.TCD = D.TCD) AND (D.DP2 <> 2)"),
                                     QStringLiteral("AND (D.DTE >= :F) AND (D.DTE <= :T)")},
                                    {{QStringLiteral("F"), from}, {QStringLiteral("T"), to}})
                                 .toDouble();
        r.totalsMatch = r.lines > 0 && qAbs(grand - bySql) < 0.5 && qAbs(footer - bySql) < 0.5;
    }
    if (only.isEmpty() || only == QLatin1String("trend"))
        measureTrend(r, from, db::store::isServerLocation(folder));
    if (ledger && (only.isEmpty() || only == QLatin1String("ledger")))
        measureLedger(r, from, to);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString dir = QDir::temp().filePath(QStringLiteral("zev-bench-reports"));
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--data"))); i >= 0 && i + 1 < args.size())
        dir = args.at(i + 1);
    sys::setProgramFolder(dir);
    const QString large = QDir(dir).filePath(QStringLiteral("large")), small = QDir(dir).filePath(QStringLiteral("small"));
    ensureFolder(large, int(bench::sized(285000)));
    ensureFolder(small, int(bench::sized(28500, 20)));
    // --only sales|trend|ledger measures one report alone.
    QString only;
    if (const int i = int(args.indexOf(QStringLiteral("--only"))); i >= 0 && i + 1 < args.size())
        only = args.at(i + 1);
    // The ledger of the large folder (about 1.35 million movement rows and its bare statement)
    // takes minutes: measured only when asked with --ledger-large; otherwise its
    // large figures are -1.
    const bool ledgerLarge = args.contains(QStringLiteral("--ledger-large"));
    const Run s = measure(small, only, true);
    resetPeakMemory();
    const qint64 baseKb = memoryKb("VmRSS:");
    Run l = measure(large, only, ledgerLarge);
    const qint64 peakKb = memoryKb("VmHWM:") - baseKb;
    if (!ledgerLarge)
        l.ledgerRows = l.ledgerMs = l.ledgerSqlMs = -1;
    std::printf("peak_mb_large: %.1f\n", double(peakKb) / 1024.0);
    std::printf("lines_small: %lld\n", s.lines);
    std::printf("lines_large: %lld\n", l.lines);
    std::printf("sales_list_ms_large: %lld\n", l.listMs);
    std::printf("sales_list_sql_ms_large: %lld\n", l.sqlMs);
    std::printf("sales_list_over_sql: %.2f\n", double(l.listMs) / double(qMax<qint64>(1, l.sqlMs)));
    std::printf("sales_list_1m_over_100k: %.2f\n", double(l.listMs) / double(qMax<qint64>(1, s.listMs)));
    std::printf("sales_totals_match: %d\n", s.totalsMatch && l.totalsMatch ? 1 : 0);
    std::printf("trend_ms_large: %lld\n", l.trendMs);
    std::printf("trend_sql_ms_large: %lld\n", l.trendSqlMs);
    std::printf("trend_over_sql: %.2f\n", double(l.trendMs) / double(qMax<qint64>(1, l.trendSqlMs)));
    std::printf("trend_1m_over_100k: %.2f\n", double(l.trendMs) / double(qMax<qint64>(1, s.trendMs)));
    std::printf("trend_totals_match: %d\n", s.trendTotalsMatch && l.trendTotalsMatch ? 1 : 0);
    std::printf("ledger_rows_large: %lld\n", l.ledgerRows);
    std::printf("ledger_ms_large: %lld\n", l.ledgerMs);
    std::printf("ledger_sql_ms_large: %lld\n", l.ledgerSqlMs);
    std::printf("ledger_over_sql: %.2f\n", ledgerLarge ? double(l.ledgerMs) / double(qMax<qint64>(1, l.ledgerSqlMs)) : -1.0);
    std::printf("ledger_1m_over_100k: %.2f\n", ledgerLarge ? double(l.ledgerMs) / double(qMax<qint64>(1, s.ledgerMs)) : -1.0);
    std::printf("ledger_rows_small: %lld\n", s.ledgerRows);
    std::printf("ledger_ms_small: %lld\n", s.ledgerMs);
    std::printf("ledger_sql_ms_small: %lld\n", s.ledgerSqlMs);
    std::printf("ledger_over_sql_small: %.2f\n", double(s.ledgerMs) / double(qMax<qint64>(1, s.ledgerSqlMs)));
    std::fflush(stdout);
    if (!args.contains(QStringLiteral("--postgresql")))
        return 0;

    // The same folders on a server of the bench's own, committing durably as an office's does.
    QString why;
    const std::unique_ptr<test::PgCluster> server = test::PgCluster::startOwn(/*durable=*/true, &why);
    if (!server) {
        std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(why));
        return 1;
    }
    const QString serverSmall = server->location(QStringLiteral("bench_small"));
    const QString serverLarge = server->location(QStringLiteral("bench_large"));
    for (const auto &[from, to] : {std::pair{small, serverSmall}, std::pair{large, serverLarge}}) {
        std::fprintf(stderr, "copying %s to the server…\n", qPrintable(from));
        QElapsedTimer copying;
        copying.start();
        tools::copyDataFolder(from, to);
        std::fprintf(stderr, "copied in %lld s\n", copying.elapsed() / 1000);
    }
    const Run ps = measure(serverSmall, only, true);
    resetPeakMemory();
    const qint64 serverBaseKb = memoryKb("VmRSS:");
    const Run pl = measure(serverLarge, only, false);
    const qint64 serverPeakKb = memoryKb("VmHWM:") - serverBaseKb;
    std::printf("lines_large_postgresql: %lld\n", pl.lines);
    std::printf("peak_mb_large_postgresql: %.1f\n", double(serverPeakKb) / 1024.0);
    std::printf("peak_postgresql_over_sqlite: %.2f\n", double(serverPeakKb) / double(qMax<qint64>(1, peakKb)));
    std::printf("sales_list_ms_large_postgresql: %lld\n", pl.listMs);
    std::printf("sales_list_sql_ms_large_postgresql: %lld\n", pl.sqlMs);
    std::printf("sales_list_over_sql_postgresql: %.2f\n", double(pl.listMs) / double(qMax<qint64>(1, pl.sqlMs)));
    std::printf("sales_list_1m_over_100k_postgresql: %.2f\n", double(pl.listMs) / double(qMax<qint64>(1, ps.listMs)));
    std::printf("sales_totals_match_postgresql: %d\n", ps.totalsMatch && pl.totalsMatch ? 1 : 0);
    std::printf("trend_ms_large_postgresql: %lld\n", pl.trendMs);
    std::printf("trend_sql_ms_large_postgresql: %lld\n", pl.trendSqlMs);
    std::printf("trend_over_sql_postgresql: %.2f\n", double(pl.trendMs) / double(qMax<qint64>(1, pl.trendSqlMs)));
    std::printf("trend_1m_over_100k_postgresql: %.2f\n", double(pl.trendMs) / double(qMax<qint64>(1, ps.trendMs)));
    std::printf("trend_totals_match_postgresql: %d\n", ps.trendTotalsMatch && pl.trendTotalsMatch ? 1 : 0);
    std::printf("ledger_over_sql_small_postgresql: %.2f\n", double(ps.ledgerMs) / double(qMax<qint64>(1, ps.ledgerSqlMs)));
    return 0;
}
