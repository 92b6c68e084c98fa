#pragma once
// Engine-internal: the SQLite storage (Storage.h). A folder's table files are tables of the
// folder's database files (StorageLayout.h), reached through connections set up as
// SqliteConnection.h does; locks are taken on the lock file beside each database
// (SqliteLocks.h). A standalone table file, a query's result and a statement over
// several databases are SQLite databases whatever storage the folder uses.
#include "Storage.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>

struct sqlite3;

namespace zev::db::sqlite {

class Dialect final : public storage::Dialect {
public:
    QString ordered(const QString &expr, bool caseInsensitive) const override;
    QString direction(bool descending) const override;
    QString columnType(TFieldType type) const override;
    QString sameValue(const QString &left, const QString &right) const override;
    QString idsTakenStatement(const QString &) const override { return {}; } // a rowid follows the highest
    QStringList metadataStatements() const override;
    QStringList createStatements(const TableDef &def) const override;
    QStringList createIndexStatements(const TableDef &def, const IndexDef &index) const override;
    QStringList dropStatements(const QString &fileName) const override;
    QString dropIndexStatement(const QString &fileName, const QString &indexName) const override;
    QString ownSchema() const override;
    QString textExtreme(const QString &function, const QString &expr) const override;
    QString blankAsNull(const QString &param, TFieldType type) const override;
    bool ordersTiesById() const override { return false; }
};

// One connection to a database file (closed with it).
class Database final : public storage::Database {
public:
    // Takes over `db`; `file` is the database file ("" for a private one).
    Database(sqlite3 *db, const QString &file);
    ~Database() override;
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *handle() const { return db_; }
    // Hands the connection over to the caller, who closes it (SqliteConnection.h).
    sqlite3 *release();
    // Moves everything the log holds into the file and empties the log: a file to carry away
    // holds everything itself.
    void truncateLog(const QString &path);

    const storage::Dialect &dialect() const override;
    std::unique_ptr<storage::Statement> prepare(const QString &sql, const QString &path) override;
    void exec(const QString &sql, const QString &path) override;
    qint64 changes() const override;
    qint64 lastInsertId() const override;
    void beginWrite(const QString &path) override;
    void beginSnapshot(const QString &path) override;
    void commit(const QString &path) override;
    void rollback() override;
    void savepoint(const QString &name, const QString &path) override;
    void releaseSavepoint(const QString &name, const QString &path) override;
    void undoToSavepoint(const QString &name, bool release) override;
    qint64 schemaVersion(const QString &path) override;
    QStringList columnNames(const QString &table, const QString &path) override;
    QStringList indexNames(const QString &table, const QString &path) override;
    std::optional<storage::IndexShape> indexShape(const QString &table, const QString &index,
                                                  const QString &path) override;
    QStringList integrityProblems(const QString &table, const QString &path) override;
    void attach(const QString &location, const QString &schema, bool readOnly) override;
    void detach(const QString &schema) override;
    void guardedWrite(const QString &schema, const QString &table, const QString &path, storage::LockService &locks,
                      const std::function<void()> &write) override;
    std::unique_ptr<storage::LockService> openLocks() override;

private:
    // Runs a statement without results that is run again and again (a savepoint, a guarded
    // write's look-ups), prepared once.
    storage::Statement &kept(const QString &sql, const QString &path);
    void runKept(const QString &sql, const QString &path);

    sqlite3 *db_;
    QString file_;
    std::map<QString, std::unique_ptr<storage::Statement>> kept_; // finalised before the connection closes
    storage::LockService *lockCheckLocks_ = nullptr; // whose locks zev_lock_check reads
};

// For tests: called by a guarded write that found no record of its table locked elsewhere,
// before it writes (a test takes a lock there).
std::function<void()> &afterTableLockCheck();

// A database file of table files. With `create` a missing one is made with its metadata
// tables and its lock file; an existing one is opened as openStore (SqliteConnection.h) does,
// read-only when it cannot be written (*readOnly set then), and gets its lock file again
// when that is missing and nobody has the database open.
std::unique_ptr<Database> openFolderDatabase(const QString &file, bool create, bool *readOnly);
// A new database file (a standalone table file being written).
std::unique_ptr<Database> createFile(const QString &file);
// A private temporary database of this connection alone.
std::unique_ptr<Database> openPrivate();

} // namespace zev::db::sqlite
