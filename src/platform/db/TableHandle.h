#pragma once
// Engine-internal: one table file opened in one session. Components of the session on the
// same file share it: its connection (so they share transactions), its statement cache and
// the session's record locks on the file.
#include "SqliteConnection.h"
#include "TableDef.h"
#include <QHash>
#include <QString>
#include <map>
#include <memory>

namespace zev::db::detail {

// Open-file-description locks on a table's lock file: per handle, released by the kernel
// when the process ends.
class LockFile {
public:
    explicit LockFile(const QString &tablePath);
    ~LockFile();
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;
    // Shared (false) or exclusive (true) hold of byte `offset`; false when another holds it.
    bool tryLock(qint64 offset, bool exclusive);
    void unlock(qint64 offset);
    // True when another open file description holds a lock that conflicts with a write lock.
    bool heldElsewhere(qint64 offset);

private:
    int fd_ = -1;
    QString path_;
};

class TableHandle {
public:
    // Opens the file; throws EBadTableFile, EIndexOutOfDate or ETableInUse.
    TableHandle(const QString &path, bool exclusive);
    ~TableHandle();

    const QString &path() const { return path_; }
    sqlite3 *db() const { return db_; }
    const TableDef &def() const { return def_; }
    // Reads the definition again when another connection changed the file's schema (an
    // index created or dropped by local SQL while this session kept the file open).
    void refreshDefinition();
    bool keyed() const { return !def_.indexes.empty() && def_.indexes.front().primary; }
    bool exclusive() const { return exclusive_; }
    // A prepared statement of the cache (reset before it is handed out).
    sqlite::Statement &statement(const QString &sql);
    void exec(const QString &sql);

    // Record locks of the session on this file (counted per holder component).
    bool lockRecord(qint64 id);
    void unlockRecord(qint64 id);
    bool lockedHere(qint64 id) const { return recordLocks_.count(id) > 0; }
    bool lockedElsewhere(qint64 id);

    // Transactions (nesting counted; only the outermost begins and ends).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return txDepth_ > 0; }
    // Bumped by every write and rollback through this handle: cursors re-read when it moved.
    quint64 generation() const { return generation_; }
    void touch() { ++generation_; }

private:
    void loadDefinition();
    QString path_;
    sqlite3 *db_ = nullptr;
    TableDef def_;
    std::unique_ptr<LockFile> lockFile_;
    std::map<qint64, int> recordLocks_;
    QHash<QString, std::shared_ptr<sqlite::Statement>> statements_;
    int txDepth_ = 0;
    bool exclusive_ = false;
    quint64 generation_ = 0;
    qint64 schemaVersion_ = -1;
};

// Resolves a table file name in a folder without regard to case: the existing file's path,
// or folder/name when there is none.
QString resolveTableFile(const QString &folder, const QString &name);

} // namespace zev::db::detail
