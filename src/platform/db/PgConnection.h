#pragma once
// Engine-internal: connections of the PostgreSQL storage (PgStorage.h) and their statements.
// A session holds one libpq connection and makes it again on the next operation after it was
// lost; a connection lost inside a transaction refuses everything until that transaction is
// rolled back, so that nothing of it is ever posted half on a new connection.
// Not for code above platform/db; no libpq type leaves this unit.
#include "DbErrors.h"
#include "Storage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace zev::db::pg {

class Statement;

// How long making a connection to one host may take before it is given up: a server that takes
// the connection and never answers is reported, naming the address, within ten seconds (a
// failover address's next host is tried then, with as long again).
inline constexpr int kConnectTimeoutMs = 8000;

// SQLSTATE our own functions raise: a record another workstation has locked; a value the
// storage cannot hold (its message is the engine's message).
inline constexpr const char *kRecordLockedState = "ZV001";
inline constexpr const char *kEngineErrorState = "ZV002";

// A result owned (PQclear on destruction).
struct ResultDeleter {
    void operator()(pg_result *r) const;
};
using Result = std::unique_ptr<pg_result, ResultDeleter>;

class Session {
public:
    // `conninfo`: libpq connection parameters or a "postgresql://" address (passwords come from
    // libpq's password or service file only). `searchPath`: the schemas names are looked up in.
    Session(const QString &conninfo, const QStringList &searchPath);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // The live connection, made first when there is none or the server ended it while it lay
    // idle. Throws the engine error when the server cannot be reached, or when the connection
    // was lost inside a transaction that is not yet rolled back. `path` names the table in
    // messages.
    pg_conn *live(const QString &path);
    // Runs statements without parameters (several, separated by ";"); throws on failure.
    Result exec(const QString &sql, const QString &path);
    // Runs statements as exec does; false (nothing thrown) on failure.
    bool tryExec(const QString &sql);
    // Runs the statement prepared as `name` with its parameters (as PQexecPrepared takes them).
    // `guarded`: inside the open transaction, a failure undoes this statement alone (a
    // savepoint around it). The savepoint, the statement and its release, with the
    // transaction's deferred BEGIN, go to the server at once: one round trip.
    Result execPrepared(const QByteArray &name, int n, const char *const *values, const int *lengths,
                        const int *formats, bool guarded, const QString &path);
    // Runs `sql`, a COPY ... FROM STDIN: `fill` adds rows in COPY's text form to the chunk it
    // is given and returns false after the last. Inside the open transaction a failure undoes
    // the copy alone, as a statement.
    void copyIn(const QString &sql, const std::function<bool(QByteArray &chunk)> &fill, const QString &path);
    // Checks a result: returns it when the command succeeded, else maps the failure to the
    // engine's error (a lost connection marks the session lost first) and throws it.
    Result check(pg_result *result, const QString &path);

    // Increases with every new connection: statements prepared on an older one are made again.
    int generation() const { return generation_; }
    QByteArray nextStatementName();
    // A statement prepared on the live connection is no longer needed: freed on the server
    // with others at the next chance outside a transaction (a session lives long, its tables
    // come and go).
    void forgetStatement(const QByteArray &name);
    void freeForgottenStatements();
    // Called with the server process's number whenever a connection is made.
    void setOnConnected(std::function<void(int)> call) { onConnected_ = std::move(call); }
    // False when there is no connection, or the server ended it (read without waiting, no
    // round trip): the next operation connects anew.
    bool stillConnected();
    // The server process of the live connection (0 when none).
    int backendPid() const;
    // A deferred BEGIN sent now, alone (before a statement that cannot carry it).
    void sendPendingBegin(const QString &path);
    // A name for a cursor of this session, and a statement with parameters run once (as
    // PQexecParams takes them).
    QByteArray nextCursorName();
    Result execParams(const QByteArray &sql, int n, const unsigned *types, const char *const *values, const int *lengths,
                      const int *formats, const QString &path);
    // Changes whenever a transaction begins or ends.
    int transactionNo() const { return transactionNo_; }

    // Transaction state as the storage runs it (begin .. commit or rollback).
    bool inTransaction() const { return inTransaction_; }
    void setInTransaction(bool on);
    // Begins a transaction whose BEGIN goes to the server with its first statement (nothing
    // waits for it alone); beginPending() while none has run yet.
    void beginWithNextStatement();
    bool beginPending() const { return beginPending_; }
    // Rows the last INSERT, UPDATE or DELETE changed.
    qint64 changes() const { return changes_; }
    void setChanges(qint64 n) { changes_ = n; }
    // The record id the last INSERT into a table file's table gave.
    qint64 lastInsertId() const { return lastInsertId_; }
    void setLastInsertId(qint64 id) { lastInsertId_ = id; }
    // A setting of the server session, kept over a new connection and a rollback too (the
    // server undoes a setting made inside a transaction it rolls back).
    void setSetting(const QString &name, const QString &value, const QString &path);
    void restoreSettings();

private:
    void connect(const QString &path);
    [[noreturn]] void lost(const QString &path);

    QByteArray conninfo_;
    QStringList searchPath_;
    pg_conn *conn_ = nullptr;
    int generation_ = 0;
    int statementNo_ = 0;
    // The deferred BEGIN in front of `sql` (and no longer pending).
    QByteArray withBegin(const QString &sql);

    bool inTransaction_ = false;
    bool beginPending_ = false;
    bool broken_ = false;         // lost inside the open transaction
    bool connectionLost_ = false; // the last connection was lost, none made since
    qint64 changes_ = 0;
    qint64 lastInsertId_ = 0;
    std::map<QString, QString> settings_;
    std::vector<QByteArray> forgotten_;
    std::function<void(int)> onConnected_;
    int cursorNo_ = 0;
    int transactionNo_ = 0;
};

// "ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れました。": the connection was lost; what the open transaction
// did is undone.
EConnectionLost connectionLostError();

// SQL with the engine's placeholders ("?", "?N") written as the server's ("$N"); *count the
// highest parameter number.
QString serverPlaceholders(const QString &sql, int *count = nullptr);

// A prepared statement. Parameters are sent as text in the form the server reads (numbers,
// UTF-8 text) or as bytes (QByteArray); a statement is prepared on the server the first time
// it runs with a given set of parameter kinds. Its rows are read whole when it runs, or,
// `streamed`, a page at a time through a cursor of the server as it steps (a large result
// never held whole; the session runs other statements between two pages).
class Statement final : public storage::Statement {
public:
    Statement(Session &session, const QString &sql, const QString &path, bool streamed = false);
    ~Statement() override;

    void bind(int index, const QVariant &v) override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QVariant column(int i) const override;
    void readColumn(int i, QVariant &into) const override;
    qint64 columnInt64(int i) const override;
    double columnDouble(int i) const override;
    bool columnIsNull(int i) const override;
    QString columnText(int i) const override;

private:
    enum class Kind { Text, Integer, Real, Bytes, Boolean };
    void run();
    void setKinds(const pg_result *r);
    // A large result's rows come a page at a time through a cursor (prepareLarge).
    bool paged() const;
    bool nextPaged();
    void closeCursor();
    QByteArray prepared(const std::vector<unsigned> &types);

    Session &session_;
    QByteArray sql_;
    QString path_;
    bool changesRows_ = false; // INSERT, UPDATE or DELETE: counts changes, undone alone on failure
    bool returnsId_ = false;   // an INSERT into a table file's table: tells the record id it gave
    int paramCount_ = 0;
    std::vector<QVariant> params_;
    std::map<std::vector<unsigned>, QByteArray> names_; // parameter kinds -> prepared name
    int generation_ = -1;
    Result result_;
    std::vector<Kind> kinds_;
    int row_ = -1;
    bool ran_ = false;
    bool streamed_ = false;
    bool kindsKept_ = false;   // kinds_ hold the columns after the last page is gone
    QByteArray cursor_;        // the open cursor of a paged statement
    bool cursorHeld_ = false;  // declared outside a transaction, kept past its end
    int cursorTransaction_ = 0, cursorGeneration_ = -1;
};

} // namespace zev::db::pg
