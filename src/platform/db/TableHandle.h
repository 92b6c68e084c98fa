#pragma once
// Engine-internal: one table file opened in one session. Components of the session on the
// same table share it: its statement cache and the session's record locks on the table. All
// tables of one database share the session's connection to it (so they share transactions).
#include "FolderStore.h"
#include "Storage.h"
#include "TableDef.h"
#include <QHash>
#include <QString>
#include <map>
#include <memory>

namespace zev::db::detail {

class TableHandle {
public:
    // Opens the table of the connection; throws EBadTableFile, EIndexOutOfDate or ETableInUse.
    TableHandle(std::shared_ptr<store::Connection> conn, const store::TableEntry &entry, const QString &path,
                bool exclusive);
    ~TableHandle();

    const QString &path() const { return path_; }
    storage::Database &db() const { return conn_->db(); }
    store::Connection &connection() const { return *conn_; }
    // The table's name in SQL, quoted ("\"q71tokdt.db\"").
    const QString &table() const { return table_; }
    // The table's name in SQL, unquoted ("q71tokdt.db").
    QString sqlName() const;
    const TableDef &def() const { return def_; }
    // Reads the definition again when another connection changed the file's schema (an
    // index created or dropped by local SQL while this session kept the file open).
    void refreshDefinition();
    bool keyed() const { return !def_.indexes.empty() && def_.indexes.front().primary; }
    bool exclusive() const { return exclusive_; }
    // A prepared statement of the cache (reset before it is handed out).
    storage::Statement &statement(const QString &sql);
    void exec(const QString &sql);

    // Unique indexes treat blank keys as equal (SQLite would let several null keys in):
    // throws EKeyViolation when another record has the same key with a blank part. `values`
    // in field order; selfId the record written over (-1 for a new one).
    void checkBlankKeys(const QVariantList &values, qint64 selfId);

    // Record locks of the session on this file (counted per holder component). lockRecord
    // throws when nothing can be written through the connection (Connection::checkWritable).
    bool lockRecord(qint64 id);
    void unlockRecord(qint64 id);
    bool lockedHere(qint64 id) const { return recordLocks_.count(id) > 0; }
    // True when the session counts a lock on the record that the storage no longer holds (the
    // server freed it with a lost lock session): no holder may write under it, and no new
    // holder joins it, until every holder has given it up.
    bool recordLockLost(qint64 id);
    bool lockedElsewhere(qint64 id);

    // Transactions (nesting counted; only the outermost begins and ends).
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return conn_->inTransaction(); }
    // Bumped by every write and rollback through this handle: cursors re-read when it moved.
    quint64 generation() const { return generation_ + conn_->rollbacks(); }
    void touch() { ++generation_; }

private:
    void loadDefinition();
    QString path_;
    std::shared_ptr<store::Connection> conn_;
    store::TableEntry entry_;
    QString table_;
    TableDef def_;
    std::map<qint64, int> recordLocks_;
    QHash<QString, std::shared_ptr<storage::Statement>> statements_;
    bool exclusive_ = false;
    quint64 generation_ = 0;
    qint64 schemaVersion_ = -1;
};

// The path of a table file name in a folder: a standalone file of that name (found without
// case) when there is one, else folder/name (a table of the folder's databases).
QString resolveTableFile(const QString &folder, const QString &name);

} // namespace zev::db::detail
