#pragma once
// Engine-internal: the databases of a folder (StorageLayout.h) and the connections to them.
// A table path ("folder/q71tokdt.DB") names a table of the folder's database, of its work
// database, or a standalone table file of that name; the session shares one connection per
// database among all its tables there, so a transaction over several tables is one.
#include "Storage.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zev::db::store {

// What waits for a database's writer tells the screens (EngineWait.h): the hook, and the
// current thread's watch (empty when none).
std::function<void(bool)> &writeWaitHook();
std::function<bool(qint64)> &writerWaitWatch();

// A database's writer turn as every lock service takes it (Storage.h: takeWriterTurn):
// `tryTake` tries once, waiting at most a moment (the storage's own poll); the wait shows
// through the hook after a moment and ends as the thread's watch says, else after the
// engine's limit. Refused at once when another connection of this process holds the turn of
// `name` (it could never end while this one waits). Throws ETableInUse saying why.
void takeWriterTurn(const QString &name, const std::function<bool()> &tryTake);
// The turn of `name` given up by this process's connection that held it.
void writerTurnGivenUp(const QString &name);

// Lock keys of table number `no`.
qint64 useLockOffset(qint64 no);
qint64 recordLockOffset(qint64 no, qint64 id);

// A table entry of a database.
struct TableEntry {
    qint64 no = 0;
    QString name; // as created ("q71tokdt.DB")
};

// One connection to a database file (or a schema on a server, ServerLocation.h), with its
// transaction and its locks.
class Connection {
public:
    // Opens an existing database (EBadTableFile when it is none), or creates one.
    Connection(const QString &file, bool create);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &file() const { return file_; }
    storage::Database &db() const { return *db_; }
    // A connection to a schema on a server kept open between uses: checks again that the
    // schema is there (another program may have dropped it), making it when `create`, as
    // opening does.
    void checkServerSchema(bool create);
    storage::LockService &locks() { return *locks_; }
    bool readOnly() const { return readOnly_; }
    // Throws the reason this connection cannot write (a read-only folder, an unusable lock
    // file); returns when it can.
    void checkWritable() const;
    bool canWrite() const { return !readOnly_ && locks_->writable(); }
    // Runs `write` (one UPDATE or DELETE on the table, its SQL name, through this connection) so
    // that it fails whole with ERecordLocked when it touches a record another session holds
    // (storage::Database::guardedWrite).
    void guardedWrite(const QString &tableSqlName, const QString &path, const std::function<void()> &write);
    bool standalone() const { return standalone_; }
    // The table of that file name (without case); false when the database has none.
    bool findTable(const QString &fileName, TableEntry *entry);
    QStringList tableNames();

    // Other databases attached for reading (a query naming tables of several): read-only, so
    // that a write transaction here never takes their writer lock. attachForReading attaches
    // one (false when it cannot now: inside a transaction).
    bool attachForReading(const QString &file);
    const QHash<QString, QString> &attached() const { return attached_; }

    // Write transactions (nesting counted; only the outermost begins and ends). The outermost
    // first waits its turn for the database's writer lock (writerlock below), so a post that
    // meets another's commit waits for it instead of failing.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return txDepth_ > 0; }
    // Counts the outermost transactions begun: the same count, the same transaction.
    quint64 transactionsBegun() const { return transactionsBegun_; }
    // A part of the open transaction that can be undone alone. While one is open, a rollback
    // of a transaction nested in it undoes back to it only (the part, not the whole run).
    void savepoint();
    void releaseSavepoint();
    void rollbackToSavepoint();
    // Bumped by every rollback: cursors of every table of the connection re-read.
    quint64 rollbacks() const { return rollbacks_; }

private:
    void endTransaction();
    QString file_;
    QString absoluteFile_;
    std::unique_ptr<storage::Database> db_;
    std::unique_ptr<storage::LockService> locks_;
    QHash<QString, QString> attached_; // file -> schema
    int txDepth_ = 0;
    std::vector<int> savepoints_; // txDepth_ at each open savepoint, innermost last
    quint64 rollbacks_ = 0;
    quint64 transactionsBegun_ = 0;
    bool readOnly_ = false;
    bool standalone_ = false;
};

// One write that reads before it writes (a number past the highest, a blank-key check):
// its own write transaction unless one is open already, which holds the writer lock then.
class WriteScope {
public:
    explicit WriteScope(Connection &conn) : conn_(conn), outer_(!conn.inTransaction())
    {
        if (outer_)
            conn_.begin();
    }
    ~WriteScope()
    {
        if (outer_ && !done_)
            conn_.rollback();
    }
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;
    void commit()
    {
        done_ = true;
        if (outer_)
            conn_.commit();
    }

private:
    Connection &conn_;
    bool outer_;
    bool done_ = false;
};

// Where a table path points.
struct TablePath {
    QString folder; // absolute
    QString name;   // file name as written
};
TablePath splitTablePath(const QString &path);
// A table's path in a folder (or a schema on a server, ServerLocation.h).
QString tablePath(const QString &folder, const QString &name);

// True for the database files and their side files, never listed as table files.
bool isStoreFile(const QString &fileName);
// True for names the table model marks as work tables.
bool isWorkTable(const QString &fileName);
void setWorkTableMasks(const QString &masks);
// True when a name matches any of the masks ("Q71*.DB;Q70*.DB"), without case.
bool matchesMasks(const QString &name, const QString &masks);

// The existing database files that may hold the table, in the order to look: the folder's
// database and its work database (work tables there first), then a standalone file.
QStringList candidateDatabases(const TablePath &t);
// The database file a new table of that path goes to.
QString databaseForNewTable(const TablePath &t);
// The existing standalone file of the name (without case), or "".
QString standaloneFile(const TablePath &t);

// Connections of the file façade (locating, listing, creating table files). Those to a schema
// on a server go back to a few kept idle for the next façade operation: making one costs two
// server processes and their set-up, and making or copying a folder runs hundreds of
// operations. A database file is opened afresh each time, as before.
struct ReturnConnection {
    void operator()(Connection *conn) const;
};
using FacadeConnection = std::unique_ptr<Connection, ReturnConnection>;
// An idle connection to that database given back earlier (its schema checked again), else a
// new one as Connection(file, create) opens it.
FacadeConnection facadeConnection(const QString &file, bool create);
// The idle connections closed (their server processes end).
void closeIdleConnections();

// A table located in its database, on a connection of its own (façade operations).
struct Located {
    FacadeConnection conn;
    TableEntry entry;
    QString path; // folder/name as created
};
// Finds the table; throws EBadTableFile (kErrFileNotFound) when there is none.
Located locate(const QString &path);
// Finds the table; conn stays empty when there is none.
Located tryLocate(const QString &path);

} // namespace zev::db::store
