// Speed of the table engine on a large indexed table, each figure against a baseline taken
// in the same run: a cursor scan against a raw scan of the same table through the storage's
// own library, key searches and Edit+Post on 1,000,000 records against the same on 1,000,
// the time to open a table, the memory a full scan needs against that of a small table, and
// what a durable write costs: one Post on its own, and a slip's transaction over three tables
// (header, three lines, the counter record).
//
//   bench_engine [--postgresql] [records]      (default 1000000)
//
// --postgresql runs it on a schema of a PostgreSQL server of its own (started in a temporary
// folder, committing durably as an office's server does) and prints the writes on SQLite
// beside those on the server ("post_us_sqlite"), and what a next-number reservation costs
// while a second workstation (a program of its own) reserves codes of the same field at once
// ("reserve_us"; "reserve_distinct" 1 when no code was handed out twice).
#include "../SmokeRun.h"
#include "core/util/NumberReservations.h"
#include "platform/db/FolderStore.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "support/PgCluster.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <sqlite3.h>

using namespace zev::db;

namespace {

TableDef benchTable(const QString &file)
{
    TableDef d;
    d.fileName = file;
    d.fields = {{"TCD", TFieldType::ftString, 10}, {"NAM", TFieldType::ftString, 30}, {"KIN", TFieldType::ftFloat},
                {"DID", TFieldType::ftInteger}};
    d.indexes = {IndexDef{QString(), {"TCD"}, true, true, false, false}, IndexDef{"DID", {"DID"}, false, false, false, false}};
    return d;
}

QString code(qint64 i) { return QStringLiteral("K%1").arg(i, 9, 10, QChar(u'0')); }

// A table file of n records, written straight through SQLite into the folder's database (the
// engine's layout); returns the database file.
QString makeTable(const QString &folder, const QString &file, qint64 n)
{
    createTableFile(folder + u'/' + file, benchTable(file), true);
    const QString path = folder + u'/' + QLatin1String(layout::kFolderDatabase);
    sqlite3 *db = sqlite::openDatabase(path, false);
    sqlite::exec(db, QStringLiteral("BEGIN"), path);
    {
        sqlite::Statement ins(db,
                              QStringLiteral("INSERT INTO %1 (TCD, NAM, KIN, DID) VALUES (?, ?, ?, ?)")
                                  .arg(layout::quoted(layout::tableSqlName(file))),
                              path);
        for (qint64 i = 0; i < n; ++i) {
            ins.reset();
            ins.bind(1, code(i));
            ins.bind(2, QStringLiteral("得意先名%1").arg(i));
            ins.bind(3, double(i % 1000) * 1.5);
            ins.bind(4, qlonglong((i * 7919) % n));
            ins.step();
        }
    }
    sqlite::exec(db, QStringLiteral("COMMIT"), path);
    sqlite::close(db);
    return path;
}

// The server's side of a --postgresql run: its own server, the folder's schema, and raw
// libpq connections to it.
struct Server {
    std::unique_ptr<zev::test::PgCluster> cluster;
    QString schema = QStringLiteral("bench");
    QString folder;

    PGconn *connect() const
    {
        PGconn *c = PQconnectdb(cluster->conninfo().toUtf8().constData());
        if (PQstatus(c) != CONNECTION_OK) {
            std::fprintf(stderr, "cannot connect: %s\n", PQerrorMessage(c));
            std::exit(1);
        }
        run(c, QStringLiteral("SET search_path TO %1").arg(layout::quoted(schema)));
        return c;
    }
    static void run(PGconn *c, const QString &sql)
    {
        PGresult *r = PQexec(c, sql.toUtf8().constData());
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_COPY_IN) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), PQerrorMessage(c));
            std::exit(1);
        }
        PQclear(r);
    }
};

// The same table of n records in the server's schema, its rows copied in straight.
void makeServerTable(const Server &server, const QString &file, qint64 n)
{
    createTableFile(server.folder + u'/' + file, benchTable(file), true);
    PGconn *c = server.connect();
    const QString table = layout::quoted(layout::tableSqlName(file));
    Server::run(c, QStringLiteral("COPY %1 (\"TCD\", \"NAM\", \"KIN\", \"DID\") FROM STDIN").arg(table));
    QByteArray chunk;
    for (qint64 i = 0; i < n; ++i) {
        chunk += code(i).toUtf8() + '\t' + QStringLiteral("得意先名%1").arg(i).toUtf8() + '\t'
                 + QByteArray::number(double(i % 1000) * 1.5, 'g', 17) + '\t'
                 + QByteArray::number(qlonglong((i * 7919) % n)) + '\n';
        if (chunk.size() > (1 << 20) || i + 1 == n) {
            PQputCopyData(c, chunk.constData(), int(chunk.size()));
            chunk.clear();
        }
    }
    PQputCopyEnd(c, nullptr);
    PQclear(PQgetResult(c));
    Server::run(c, QStringLiteral("VACUUM ANALYZE %1").arg(table));
    PQfinish(c);
}

// The rows in the cursor's order, read whole by one query through libpq.
double rawServerScanMs(const Server &server, const QString &file)
{
    PGconn *c = server.connect();
    QElapsedTimer timer;
    timer.start();
    PGresult *r = PQexec(c, QStringLiteral("SELECT zev_id, \"TCD\", \"NAM\", \"KIN\", \"DID\" FROM %1 "
                                           "ORDER BY zev_cp932(\"TCD\") NULLS FIRST, zev_id NULLS FIRST")
                                .arg(layout::quoted(layout::tableSqlName(file)))
                                .toUtf8()
                                .constData());
    double sum = 0;
    for (int i = 0, rows = PQntuples(r); i < rows; ++i)
        sum += std::strtod(PQgetvalue(r, i, 3), nullptr)
               + QString::fromUtf8(PQgetvalue(r, i, 1), PQgetlength(r, i, 1)).size();
    PQclear(r);
    const double ms = timer.nsecsElapsed() / 1e6;
    PQfinish(c);
    std::fprintf(stderr, "raw checksum %.0f\n", sum);
    return ms;
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toLong();
    }
    return 0;
}

struct ScanResult {
    double ms = 0;
    long rssGrowthKb = 0;
    double sum = 0;
};

ScanResult cursorScan(const QString &folder, const QString &file)
{
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    t.Open();
    ScanResult r;
    const long before = rssKb();
    long peak = before;
    QElapsedTimer timer;
    timer.start();
    qint64 n = 0;
    TField *tcd = t.FieldByName("TCD");
    TField *kin = t.FieldByName("KIN");
    for (t.First(); !t.Eof(); t.Next()) {
        r.sum += kin->AsFloat() + tcd->AsString().size();
        if (++n % 20000 == 0)
            peak = std::max(peak, rssKb());
    }
    r.ms = timer.nsecsElapsed() / 1e6;
    r.rssGrowthKb = std::max(peak, rssKb()) - before;
    return r;
}

double rawScanMs(const QString &path, const QString &file)
{
    sqlite3 *db = sqlite::openDatabase(path, false);
    QElapsedTimer timer;
    timer.start();
    double sum = 0;
    {
        sqlite::Statement st(db,
                             QStringLiteral("SELECT zev_id, TCD, NAM, KIN, DID FROM %1 ORDER BY TCD")
                                 .arg(layout::quoted(layout::tableSqlName(file))),
                             path);
        while (st.step())
            sum += st.columnDouble(3) + st.columnText(1).size();
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    sqlite::close(db);
    std::fprintf(stderr, "raw checksum %.0f\n", sum);
    return ms;
}

// Microseconds per operation over `count` keys spread over the table.
template<class Op> double perOp(qint64 n, int count, Op op)
{
    QElapsedTimer timer;
    timer.start();
    quint64 x = 12345;
    for (int i = 0; i < count; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        op(qint64((x >> 16) % quint64(n)));
    }
    return timer.nsecsElapsed() / 1e3 / count;
}

struct Searches {
    double locateUs = 0, findKeyUs = 0, editPostUs = 0, openMs = 0;
};

Searches searches(const QString &folder, const QString &file, qint64 n)
{
    Searches s;
    TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(file);
    // Opening: the median of several opens after a first one (the file's pages in the cache).
    t.Open();
    std::vector<double> opens;
    for (int i = 0; i < 7; ++i) {
        t.Close();
        QElapsedTimer timer;
        timer.start();
        t.Open();
        t.First();
        opens.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(opens.begin(), opens.end());
    s.openMs = opens[opens.size() / 2];
    const int count = 2000;
    // Warm the file's pages the same way for both sizes.
    perOp(n, 200, [&](qint64 i) { t.FindKey({code(i)}); });
    s.locateUs = perOp(n, count, [&](qint64 i) {
        if (!t.Locate(QStringLiteral("TCD"), code(i)))
            std::abort();
    });
    s.findKeyUs = perOp(n, count, [&](qint64 i) {
        if (!t.FindKey({code(i)}))
            std::abort();
    });
    double editUs = 0;
    quint64 x = 99;
    for (int i = 0; i < 500; ++i) {
        x = x * 6364136223846793005ULL + 1442695040888963407ULL;
        t.FindKey({code(qint64((x >> 16) % quint64(n)))});
        QElapsedTimer e;
        e.start();
        t.Edit();
        t.FieldByName("KIN")->SetAsFloat(i);
        t.Post();
        editUs += e.nsecsElapsed() / 1e3;
    }
    s.editPostUs = editUs / 500;
    return s;
}

std::unique_ptr<TTable> openTable(const QString &folder, const QString &file)
{
    auto t = std::make_unique<TTable>();
    t->SetDatabaseName(folder);
    t->SetTableName(file);
    t->Open();
    return t;
}

struct Writes {
    double postUs = 0, commitThreeUs = 0;
};

// Durable writes: a Post on its own, and a slip over three tables in one transaction.
Writes writes(const QString &folder)
{
    TableDef header = benchTable(QStringLiteral("slips.DB"));
    TableDef lines = benchTable(QStringLiteral("lines.DB"));
    lines.indexes = {IndexDef{"DID", {"DID"}, false, false, false, false}};
    TableDef counter = benchTable(QStringLiteral("counter.DB"));
    for (const TableDef &d : {header, lines, counter})
        createTableFile(folder + u'/' + d.fileName, d, true);
    auto h = openTable(folder, header.fileName);
    auto l = openTable(folder, lines.fileName);
    auto c = openTable(folder, counter.fileName);
    c->Append();
    c->FieldByName("TCD")->SetAsString(QStringLiteral("売上明細"));
    c->Post();
    auto append = [](TTable &t, const QString &key, qint64 did) {
        t.Append();
        if (!key.isEmpty())
            t.FieldByName("TCD")->SetAsString(key);
        t.FieldByName("DID")->SetValue(did);
        t.Post();
    };
    Writes w;
    constexpr int kCount = 200;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kCount; ++i)
        append(*h, code(i), i);
    w.postUs = timer.nsecsElapsed() / 1e3 / kCount;
    timer.restart();
    for (int i = kCount; i < 2 * kCount; ++i) {
        TTransaction tx{h.get(), l.get(), c.get()};
        append(*h, code(i), i);
        for (int k = 0; k < 3; ++k)
            append(*l, QString(), i);
        c->Edit();
        c->FieldByName("DID")->SetValue(i);
        c->Post();
        tx.Commit();
    }
    w.commitThreeUs = timer.nsecsElapsed() / 1e3 / kCount;
    return w;
}

void print(const char *name, double value) { std::printf("%s: %.2f\n", name, value); }

// Reserves `count` codes of one field, each for a holder of its own; the codes, and the
// average time a reservation took.
QStringList reserveCodes(const QString &folder, int count, const QString &name, double *averageUs)
{
    zev::util::NumberReservations reservations(folder);
    const auto next = [](const QString &c) { return QStringLiteral("R%1").arg(c.mid(1).toInt() + 1, 6, 10, QChar(u'0')); };
    QStringList codes;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const auto c = reservations.reserve(QStringLiteral("big.DB"), QStringLiteral("TCD"), QStringLiteral("R000001"), next,
                                            zev::util::NumberReservations::holderFor(QStringLiteral("%1-%2").arg(name).arg(i)));
        codes << c.value_or(QStringLiteral("FAILED"));
    }
    if (averageUs)
        *averageUs = double(timer.nsecsElapsed()) / 1000.0 / std::max(1, count);
    return codes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // The second workstation of the reservation figure: bench_engine --reserve FOLDER COUNT.
    if (args.value(0) == QLatin1String("--reserve")) {
        for (const QString &c : reserveCodes(args.value(1), args.value(2).toInt(), QStringLiteral("other"), nullptr))
            std::printf("%s\n", qPrintable(c));
        return 0;
    }
    const bool onServer = args.removeAll(QStringLiteral("--postgresql")) > 0;
    const qint64 big = !args.isEmpty() ? args.front().toLongLong() : zev::bench::sized(1000000, 2000);
    const qint64 small = 1000;
    const qint64 mid = std::max<qint64>(small, big / 10);
    QTemporaryDir dir;
    Server server;
    QString folder = dir.path();
    if (onServer) {
        QString why;
        server.cluster = zev::test::PgCluster::startOwn(/*durable=*/true, &why);
        if (!server.cluster) {
            std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(why));
            return 1;
        }
        folder = server.folder = server.cluster->location(server.schema);
        store::Connection(folder, /*create=*/true);
    }
    std::fprintf(stderr, "creating tables of %lld, %lld and %lld records...\n", big, mid, small);
    QString dbPath;
    if (onServer) {
        makeServerTable(server, QStringLiteral("big.DB"), big);
        makeServerTable(server, QStringLiteral("mid.DB"), mid);
        makeServerTable(server, QStringLiteral("small.DB"), small);
    } else {
        dbPath = makeTable(folder, QStringLiteral("big.DB"), big);
        makeTable(folder, QStringLiteral("mid.DB"), mid);
        makeTable(folder, QStringLiteral("small.DB"), small);
    }
    const auto rawScan = [&] {
        return onServer ? rawServerScanMs(server, QStringLiteral("big.DB")) : rawScanMs(dbPath, QStringLiteral("big.DB"));
    };

    // Scans: warm the caches first, so both scans read from memory. Other work on the
    // machine slows single runs at random: both scans run three times, taking turns, and the
    // fastest run of each counts (the memory growth: the largest).
    rawScan();
    const ScanResult midScan = cursorScan(folder, QStringLiteral("mid.DB"));
    double raw = 0;
    ScanResult bigScan;
    for (int run = 0; run < 3; ++run) {
        const double r = rawScan();
        const ScanResult c = cursorScan(folder, QStringLiteral("big.DB"));
        raw = run == 0 ? r : std::min(raw, r);
        bigScan.ms = run == 0 ? c.ms : std::min(bigScan.ms, c.ms);
        bigScan.rssGrowthKb = std::max(bigScan.rssGrowthKb, c.rssGrowthKb);
    }
    std::fprintf(stderr, "raw scan %.0f ms, cursor scan %.0f ms\n", raw, bigScan.ms);

    // The searches likewise: three turns on each table, taking turns, the fastest of each figure.
    Searches s1k, s1m;
    for (int run = 0; run < 3; ++run) {
        const auto fastest = [run](Searches &best, const Searches &s) {
            if (run == 0) {
                best = s;
                return;
            }
            best.locateUs = std::min(best.locateUs, s.locateUs);
            best.findKeyUs = std::min(best.findKeyUs, s.findKeyUs);
            best.editPostUs = std::min(best.editPostUs, s.editPostUs);
            best.openMs = std::min(best.openMs, s.openMs);
        };
        fastest(s1k, searches(folder, QStringLiteral("small.DB"), small));
        fastest(s1m, searches(folder, QStringLiteral("big.DB"), big));
    }
    std::fprintf(stderr, "locate %.1f/%.1f us, findkey %.1f/%.1f us, edit+post %.1f/%.1f us, open %.2f/%.2f ms\n",
                 s1m.locateUs, s1k.locateUs, s1m.findKeyUs, s1k.findKeyUs, s1m.editPostUs, s1k.editPostUs, s1m.openMs,
                 s1k.openMs);

    const Writes w = writes(folder);

    print(onServer ? "scan_cursor_vs_raw_libpq" : "scan_cursor_vs_raw_sqlite", bigScan.ms / raw);
    print("locate_1m_vs_1k", s1m.locateUs / s1k.locateUs);
    print("findkey_1m_vs_1k", s1m.findKeyUs / s1k.findKeyUs);
    print("edit_post_1m_vs_1k", s1m.editPostUs / s1k.editPostUs);
    print("open_table_ms", s1m.openMs);
    print("scan_rss_growth_kb", double(bigScan.rssGrowthKb));
    print("scan_rss_growth_kb_tenth_size", double(midScan.rssGrowthKb));
    print("post_us", w.postUs);
    print("commit_three_tables_us", w.commitThreeUs);
    if (onServer) {
        // The same writes on SQLite, in this run: what the server costs against one PC's files.
        QTemporaryDir local;
        const Writes l = writes(local.path());
        print("post_us_sqlite", l.postUs);
        print("commit_three_tables_us_sqlite", l.commitThreeUs);
        // Two workstations reserving 300 codes each at once.
        constexpr int kReservations = 300;
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--reserve"), folder, QString::number(kReservations)});
        other.waitForStarted();
        double reserveUs = 0;
        QStringList codes = reserveCodes(folder, kReservations, QStringLiteral("own"), &reserveUs);
        other.waitForFinished(-1);
        codes << QString::fromUtf8(other.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        const QSet<QString> distinct(codes.begin(), codes.end());
        print("reserve_us", reserveUs);
        print("reserve_distinct", distinct.size() == codes.size() && codes.size() == 2 * kReservations
                                          && !distinct.contains(QStringLiteral("FAILED")) ? 1 : 0);
    }
    return 0;
}
