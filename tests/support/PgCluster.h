#pragma once
// A PostgreSQL server of the tests' own: initialised in a temporary folder on first use, reached
// through a unix socket in that folder only, and stopped and removed when the test program ends
// (one server per program, never one per test). Run as root, the server runs as an
// unprivileged user (it refuses root). Needs the server's programs (initdb, pg_ctl) on PATH or
// in Debian's /usr/lib/postgresql/<version>/bin.
#include <QString>
#include <QStringList>

#include <memory>

namespace zev::test {

class PgCluster {
public:
    // The database every test of the server shares (made with the server): tests keep apart
    // in schemas of their own.
    static constexpr const char *kTestDatabase = "zev_tests";

    // The server the tests use, started when it is not yet; nullptr when it cannot run, with
    // *why saying why ("missing: ..." when the server's programs are not installed, for
    // GTEST_SKIP; anything else fails). Under CTest one server serves every test program:
    // ZEV_PG_CLUSTER names the folder startAt made (a test fixture); a program run by hand
    // starts its own.
    static PgCluster *shared(QString *why);
    // A server of the caller's own in a temporary folder, stopped and removed with the object
    // (the benchmarks'); `durable`: every commit reaches the disk, as on an office's server
    // (the tests' server skips that). With a `password` every session must give it
    // (scram-sha-256, as an office's server asks), else the server trusts every session.
    // nullptr, *why saying why, when it cannot run.
    static std::unique_ptr<PgCluster> startOwn(bool durable, QString *why, const QString &password = QString());
    // A server in `root` (made afresh) for the test programs to come, and its end.
    static bool startAt(const QString &root, QString *why);
    static void stopAt(const QString &root);

    // A folder that is `schema` of the test database on this server (ServerLocation.h).
    QString location(const QString &schema) const;
    // libpq connection parameters of a database of the server ("host=... port=... user=... dbname=...").
    QString conninfo(const QString &database = QString::fromLatin1(kTestDatabase)) const;
    // The folder of the server's socket, and its port (the parts of an address that reach it).
    const QString &socketFolder() const { return root_; }
    int port() const { return port_; }
    // Runs one of the server's programs (pg_ctl, createdb ...) with `args`; false when it
    // fails, *output holding what it printed.
    bool run(const QString &program, const QStringList &args, QString *output = nullptr) const;
    // Runs SQL statements on the test database (psql, stopping at the first error); false when
    // they fail, *output holding what it printed.
    bool sql(const QString &statements, QString *output = nullptr) const;
    // Shuts the server down as an office's server is ("fast": every session ended, what their
    // open transactions did undone; "immediate": the server's processes ended at once, as a
    // power loss ends them, the data recovered when it starts), and starts it again on the same
    // port with the same data. For a server of the caller's own (startOwn) only. False, *why
    // saying why, on failure.
    enum class ShutDown { Fast, Immediate };
    bool shutDown(QString *why, ShutDown how = ShutDown::Fast) const;
    bool startAgain(QString *why) const;
    // Begins a shut-down that waits for the sessions open now to end ("smart": no new session
    // is let in meanwhile) and returns at once. For a server of the caller's own only.
    bool stopWhenSessionsEnd(QString *why) const;

    ~PgCluster();
    PgCluster(const PgCluster &) = delete;
    PgCluster &operator=(const PgCluster &) = delete;

private:
    PgCluster() = default;
    bool start(const QString &root, QString *why, bool durable = false, const QString &password = QString());
    bool attach(const QString &root, QString *why);
    void stop();

    QString binDir_;
    QString root_; // the server's folder: data/, the socket, the log, "port" (and "why")
    QString options_; // the server's options as started (port, socket, durability)
    QString password_; // what every session must give ("" when the server trusts them)
    int port_ = 0;
    bool asOtherUser_ = false;
    bool owned_ = false; // started here: stopped and removed at the end
};

// A schema name of one test's own on the shared server, "<prefix><pid>_<n>": the test makes
// it (or not) through what it runs; it is dropped with every schema named after it
// ("<name>_work", "<name>_pgfrm" and theirs) before and after.
class ScratchSchema {
public:
    ScratchSchema(const PgCluster &cluster, const QString &prefix);
    ~ScratchSchema();
    ScratchSchema(const ScratchSchema &) = delete;
    ScratchSchema &operator=(const ScratchSchema &) = delete;

    const QString &name() const { return name_; }
    // The folder that is this schema (PgCluster::location).
    QString location() const { return cluster_.location(name_); }

private:
    void drop() const;
    const PgCluster &cluster_;
    QString name_;
};

// In a test body: the shared server, or GTEST_SKIP when its programs are not installed
// (any other failure to start it fails the test).
#define ZEV_REQUIRE_PG_CLUSTER(var)                                                                \
    QString var##Why;                                                                             \
    ::zev::test::PgCluster *var = ::zev::test::PgCluster::shared(&var##Why);                       \
    if (!var) {                                                                                   \
        if (var##Why.startsWith(QLatin1String("missing:")))                                       \
            GTEST_SKIP() << "PostgreSQL server programs not installed (initdb, pg_ctl): "         \
                         << var##Why.toStdString();                                               \
        FAIL() << var##Why.toStdString();                                                         \
    }

} // namespace zev::test
