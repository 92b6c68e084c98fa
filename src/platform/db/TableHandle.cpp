/*
 * Keeps one table open for its lifetime: a use lock, a definition checked against the real table,
 * prepared statements kept by their SQL text, and counted record locks. The constructor takes the
 * use lock before it reads the definition, and refreshDefinition reads it again once the schema
 * version has moved. Transactions go straight to the connection, so handles that share a
 * connection share its transactions too.
 */
#include "TableHandle.h"
#include "DbErrors.h"
#include "StorageLayout.h"
#include "TableFileWork.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace zev::db::detail {

TableHandle::TableHandle(std::shared_ptr<store::Connection> conn, const store::TableEntry &entry, const QString &path,
                         bool exclusive)
    : path_(path), conn_(std::move(conn)), entry_(entry), table_(layout::quoted(layout::tableSqlName(entry.name))),
      exclusive_(exclusive)
{
    // Non-exclusive opens can share the table, but any of them blocks an ExclusiveUse on it, as
    // both lock the same offset.
    if (!conn_->locks().tryLock(store::useLockOffset(entry_.no), exclusive))
        throw ETableInUse(path_);
    try {
        loadDefinition();
    } catch (...) {
        // A constructor that throws never gets its destructor run, so the lock has to be given
        // back by hand.
        conn_->locks().unlock(store::useLockOffset(entry_.no));
        throw;
    }
}

TableHandle::~TableHandle()
{
    // Statements go first, while the connection they were prepared on is certainly still there.
    statements_.clear();
    // Each record is unlocked once whatever its count, since repeated locking by this handle takes
    // just one real lock.
    for (const auto &[id, n] : recordLocks_)
        conn_->locks().unlock(store::recordLockOffset(entry_.no, id));
    conn_->locks().unlock(store::useLockOffset(entry_.no));
}

void TableHandle::refreshDefinition()
{
    // Comparing one number avoids rereading the definition on each call. After a failed load the
    // old number stays, so the next call tries again.
    if (db().schemaVersion(path_) != schemaVersion_)
        loadDefinition();
}

void TableHandle::loadDefinition()
{
    // Taken now, kept only when the checks below pass: a table found out of date stays so
    // for the next open instead of passing unchecked.
    const qint64 version = db().schemaVersion(path_);
    def_ = work::readDefinition(db(), entry_.name, path_);
    const QString table = layout::tableSqlName(entry_.name);
    const QStringList names = db().indexNames(table, path_);
    const QSet<QString> present(names.begin(), names.end());
    // An index the file declares but does not hold is out of date.
    for (const IndexDef &ix : def_.indexes) {
        // The primary index is looked up under a name built without its declared one.
        if (!present.contains(layout::indexSqlName(entry_.name, ix.primary ? QString() : ix.name)))
            throw EIndexOutOfDate(path_);
    }
    // The columns of the table must be the declared fields.
    const QStringList columnList = db().columnNames(table, path_);
    const QSet<QString> columns(columnList.begin(), columnList.end());
    if (columns.isEmpty())
        throw EBadTableFile(path_, QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙではありません"));
    // The check goes one way: extra columns, such as the record id, are no error.
    for (const FieldDef &f : def_.fields)
        if (!columns.contains(f.name))
            throw EBadTableFile(path_, QStringLiteral("ﾌｨｰﾙﾄﾞ %1 がありません").arg(f.name));
    // A table without a primary index needs the position column, the same rule by which
    // storedColumns decides what to copy.
    const bool keyedFile = !def_.indexes.empty() && def_.indexes.front().primary;
    if (!keyedFile && !columns.contains(QLatin1String(layout::kPosColumn)))
        throw EBadTableFile(path_, QStringLiteral("ﾃｰﾌﾞﾙﾌｧｲﾙではありません"));
    schemaVersion_ = version;
}

// One statement is kept for each SQL text and reset on every request, so asking for the same text
// again ends a read still running on it.
storage::Statement &TableHandle::statement(const QString &sql)
{
    auto it = statements_.find(sql);
    if (it == statements_.end())
        it = statements_.insert(sql, std::shared_ptr<storage::Statement>(db().prepare(sql, path_)));
    storage::Statement &st = *it.value();
    st.reset();
    return st;
}

void TableHandle::exec(const QString &sql)
{
    db().exec(sql, path_);
}

// A unique index in SQL treats NULLs as different from each other, so keys with a blank part need
// this query. For a unique index on A and B with A = 5 and B blank, it looks for a row where A =
// 5, B IS NULL and the id is not selfId.
void TableHandle::checkBlankKeys(const QVariantList &values, qint64 selfId)
{
    for (const IndexDef &ix : def_.indexes) {
        if (!(ix.primary || ix.unique))
            continue;
        bool anyNull = false;
        QStringList conds;
        QVariantList params;
        for (const QString &name : ix.fields) {
            int fi = -1;
            for (int i = 0; i < int(def_.fields.size()) && fi < 0; ++i) {
                if (def_.fields[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
                    fi = i;
            }
            if (fi < 0)
                continue;
            // A value list shorter than the field list counts as blank for the fields it does not
            // reach.
            const QVariant v = fi < values.size() ? values[fi] : QVariant();
            const QString column = layout::quoted(def_.fields[size_t(fi)].name);
            if (!v.isValid() || v.isNull()) {
                anyNull = true;
                conds << column + QStringLiteral(" IS NULL");
            } else {
                conds << column + QStringLiteral(" = ?");
                params << v;
            }
        }
        // Keys without a blank part are left to the index itself.
        if (!anyNull)
            continue;
        // Leaves out the record being saved, which would otherwise collide with its own stored
        // key.
        conds << QLatin1String(layout::kIdColumn) + QStringLiteral(" <> ?");
        params << selfId;
        storage::Statement &st = statement(QStringLiteral("SELECT 1 FROM ") + table_ + QStringLiteral(" WHERE ")
                                          + conds.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"));
        st.bindAll(params);
        const bool dup = st.step();
        // Reset before the throw, so the cached statement does not keep its read open.
        st.reset();
        if (dup)
            throw EKeyViolation(path_);
    }
}

// Locks are counted by record: two calls raise the count to 2, the first unlockRecord lowers it to
// 1, and the second releases the lock. A held lock that has been lost gives false and leaves the
// count alone.
bool TableHandle::lockRecord(qint64 id)
{
    auto it = recordLocks_.find(id);
    if (it != recordLocks_.end()) {
        if (recordLockLost(id))
            return false;
        ++it->second;
        return true;
    }
    conn_->checkWritable();
    if (!conn_->locks().tryLock(store::recordLockOffset(entry_.no, id), true))
        return false;
    recordLocks_[id] = 1;
    return true;
}

void TableHandle::unlockRecord(qint64 id)
{
    auto it = recordLocks_.find(id);
    if (it == recordLocks_.end())
        return;
    if (--it->second <= 0) {
        recordLocks_.erase(it);
        conn_->locks().unlock(store::recordLockOffset(entry_.no, id));
    }
}

bool TableHandle::recordLockLost(qint64 id)
{
    // False for a record this handle never locked, so losing a lock differs from not having one.
    return recordLocks_.count(id) > 0 && !conn_->locks().stillHeld(store::recordLockOffset(entry_.no, id));
}

bool TableHandle::lockedElsewhere(qint64 id)
{
    return conn_->locks().heldElsewhere(store::recordLockOffset(entry_.no, id));
}

QString TableHandle::sqlName() const
{
    return layout::tableSqlName(entry_.name);
}

void TableHandle::begin()
{
    conn_->begin();
}

void TableHandle::commit()
{
    try {
        conn_->commit();
    } catch (...) {
        // The count moves only when a commit fails; a successful commit and a rollback leave it as
        // it is.
        ++generation_;
        throw;
    }
}

void TableHandle::rollback()
{
    conn_->rollback();
}

QString resolveTableFile(const QString &folder, const QString &name)
{
    const store::TablePath t = store::splitTablePath(store::tablePath(folder, name));
    // A standalone file found for the path takes precedence; an empty result means there is none,
    // and the path is then put together from folder and name.
    const QString single = store::standaloneFile(t);
    return single.isEmpty() ? store::tablePath(t.folder, t.name) : QFileInfo(single).absoluteFilePath();
}

} // namespace zev::db::detail
