/*
 * Opens connections to a folder's databases, SQLite files or schemas on a server, finds the table
 * a path names in them, and lets writers in by turns. A path is split, turned into an ordered list
 * of candidate databases and tried until one holds the table; the connection that found it is
 * handed back with the result. Transactions nest by depth: the outermost begin takes the
 * database's writer turn, and the end of the whole transaction gives it up. The process shares the
 * set of held turns, the count of open writes, the work-table masks and the idle server
 * connections.
 */
#include "FolderStore.h"
#include "DbErrors.h"
#include "SqliteConnection.h"
#include "SqliteStorage.h"
#include "PgStorage.h"
#include "ServerLocation.h"
#include "EngineWait.h"
#include "StorageLayout.h"
#include "StorageIndexes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <functional>
#include <utility>
#include <vector>

#include <unistd.h>

namespace zev::db::store {

// ---------------------------------------------------------------- waits and writes

std::function<void(bool)> &writeWaitHook()
{
    static std::function<void(bool)> hook;
    return hook;
}

std::function<bool(qint64)> &writerWaitWatch()
{
    // One watch per thread, so a wait consults only the watch set on the thread that is waiting.
    thread_local std::function<bool(qint64)> watch;
    return watch;
}

namespace {

std::atomic<int> &openWrites()
{
    static std::atomic<int> n{0};
    return n;
}

// Databases whose writer turn a connection of this process holds.
QSet<QString> &writersHere()
{
    static QSet<QString> names;
    return names;
}

} // namespace

// Tries at once, then again after pauses of 1, 2, 4, 8 and from then on 10 ms. The name is
// recorded only after a successful try, so a caller that gets an exception has no turn to give up.
void takeWriterTurn(const QString &name, const std::function<bool()> &tryTake)
{
    // Refusals are "in use" (callers that wait and retry recognise them) and name the reason.
    if (writersHere().contains(name))
        throw ETableInUse(QStringLiteral("%1\nこの端末の別の処理が更新中のため、書き込めません。").arg(name));
    QElapsedTimer since;
    since.start();
    bool shown = false;
    bool taken = false;
    int pause = 1;
    while (!(taken = tryTake())) {
        const qint64 waited = since.elapsed();
        // A watch replaces the engine's limit altogether: while it answers true the wait goes on,
        // even past kWriterWaitLimitMs.
        if (const auto &watch = writerWaitWatch()) {
            if (!watch(waited))
                break;
        } else if (waited >= layout::kWriterWaitLimitMs) {
            break;
        }
        // The hook hears true once per wait at most, and false after the loop only if it heard
        // true, so short waits show nothing.
        if (!shown && waited >= layout::kWriterWaitShownMs && writeWaitHook()) {
            shown = true;
            writeWaitHook()(true);
        }
        ::usleep(useconds_t(pause) * 1000);
        pause = std::min(pause * 2, 10);
    }
    if (shown)
        writeWaitHook()(false);
    if (!taken && writerWaitWatch())
        throw ETableInUse(QStringLiteral("%1\n他の端末の更新を待つのをやめました。").arg(name));
    if (!taken)
        throw ETableInUse(QStringLiteral("%1\n他の端末が更新を続けているため、書き込めませんでした（%2秒待ちました）。"
                                         "しばらくしてからやり直してください。")
                              .arg(name)
                              .arg(layout::kWriterWaitLimitMs / 1000));
    writersHere().insert(name);
}

void writerTurnGivenUp(const QString &name)
{
    // Until the name is removed, every further attempt in this process to take its turn is refused
    // without waiting.
    writersHere().remove(name);
}

qint64 useLockOffset(qint64 no)
{
    // Each table number owns a region of 2^kLockRegionBits keys, starting at its number times that
    // size; the use lock sits at a fixed place within it.
    return (no << layout::kLockRegionBits) + layout::kUseLockByte;
}

qint64 recordLockOffset(qint64 no, qint64 id)
{
    // The base plus the id must stay below the region size, or the key would fall among those of
    // the next table number.
    return (no << layout::kLockRegionBits) + layout::kRecordLockBase + id;
}

// ---------------------------------------------------------------- connection

Connection::Connection(const QString &file, bool create) : file_(file)
{
    if (const auto server = serverLocation(file)) {
        // A schema on a server: its sibling (data or work) is searched too, one connection
        // sees both.
        absoluteFile_ = file;
        auto db = std::make_unique<pg::Database>(server->address, server->tablesSchema(),
                                                 QStringList{ServerLocation{server->address, server->schema, {}, !server->work}.tablesSchema()},
                                                 server->work);
        db_ = std::move(db);
        checkServerSchema(create);
        auto &pgDb = static_cast<pg::Database &>(*db_);
        locks_ = pgDb.openLocks();
        // Every table of a schema carries the record-lock guard: name this connection's lock
        // session as its own.
        pgDb.guardRecordLocks(QString(), QString(), file, *locks_);
        return;
    }
    // The writer turn is taken under this absolute path, so a relative and an absolute spelling of
    // one file contend for the same turn.
    absoluteFile_ = QFileInfo(file).absoluteFilePath();
    const QString base = QFileInfo(file).fileName();
    standalone_ = base != QLatin1String(layout::kFolderDatabase) && base != QLatin1String(layout::kWorkDatabase);
    db_ = sqlite::openFolderDatabase(file, create, &readOnly_);
    locks_ = db_->openLocks();
    // Adding an index is itself a write, so connections that cannot write skip it, as do
    // standalone table files.
    if (!standalone_ && canWrite())
        addMissingStorageIndexes(static_cast<sqlite::Database &>(*db_).handle(), absoluteFile_, *locks_);
}

void Connection::checkServerSchema(bool create)
{
    const auto server = serverLocation(file_);
    if (!server)
        return;
    // The data schema must be there; the work schema is made when missing.
    auto &db = static_cast<pg::Database &>(*db_);
    if (create && !server->work) // its work schema is made next: neither is made when that one is another's
        db.checkSchemaMayBeMade(ServerLocation{server->address, server->schema, {}, true}.tablesSchema(), true, file_);
    if (create || server->work) {
        db.createSchema(file_);
        return;
    }
    db.openSchema(file_);
}

Connection::~Connection()
{
    if (txDepth_ > 0)
        rollback();
    db_.reset(); // closed before its locks are let go
}

// Fills entry only when it returns true.
bool Connection::findTable(const QString &fileName, TableEntry *entry)
{
    {
        const auto st = db_->prepare(QStringLiteral("SELECT no, name FROM zev_tables WHERE tbl = ?1"), file_);
        st->bind(1, layout::tableSqlName(fileName));
        if (st->step()) {
            entry->no = st->columnInt64(0);
            entry->name = st->columnText(1);
            return true;
        }
    }
    if (!standalone_)
        return false;
    // A standalone file renamed after it was copied out still holds its one table.
    const auto st = db_->prepare(QStringLiteral("SELECT no, name, (SELECT count(*) FROM zev_tables) FROM zev_tables"), file_);
    // With two or more tables inside, nothing tells which one the new file name means, so only a
    // count of exactly 1 is accepted.
    if (st->step() && st->columnInt64(2) == 1) {
        entry->no = st->columnInt64(0);
        entry->name = st->columnText(1);
        return true;
    }
    return false;
}

QStringList Connection::tableNames()
{
    QStringList out;
    const auto st = db_->prepare(QStringLiteral("SELECT name FROM zev_tables"), file_);
    while (st->step())
        out << st->columnText(0);
    return out;
}

bool Connection::attachForReading(const QString &file)
{
    // Its own database or one already attached needs no further step, so this succeeds even inside
    // a transaction.
    if (file == file_ || attached_.contains(file))
        return true;
    const auto own = serverLocation(file_);
    if (const auto server = serverLocation(file)) {
        // A connection to the same database sees every schema of it: read by its own name.
        if (!own || own->address != server->address)
            return false;
        attached_.insert(file, server->tablesSchema());
        return true;
    }
    if (own)
        return false; // a file is not read by the server
    if (inTransaction())
        return false;
    // Numbers follow the count of attached files (zev_r1, then zev_r2). Entries are never removed,
    // so a name is not used twice, and one is recorded only after the attach succeeded.
    const QString schema = QStringLiteral("zev_r%1").arg(attached_.size() + 1);
    db_->attach(file, schema, true);
    attached_.insert(file, schema);
    return true;
}

void Connection::checkWritable() const
{
    if (readOnly_)
        throw sqlite::readOnlyError(file_);
    if (!locks_->writable())
        throw EDatabaseError(locks_->problem());
}

void Connection::guardedWrite(const QString &tableSqlName, const QString &path, const std::function<void()> &write)
{
    db_->guardedWrite(QString(), tableSqlName, path, *locks_, write);
}

namespace {

QString savepointName(size_t n)
{
    // Savepoints are named by position, so the size of savepoints_ gives the name of the innermost
    // one.
    return QStringLiteral("zev_sp") + QString::number(qulonglong(n));
}

} // namespace

void Connection::begin()
{
    if (txDepth_ == 0) {
        checkWritable();
        // The turn comes before the database's own write lock, so waiting for another writer
        // happens in the polling loop. If beginWrite then fails, the depth is still 0 and no later
        // rollback would return the turn, so it is released here.
        locks_->takeWriterTurn(absoluteFile_);
        try {
            db_->beginWrite(file_);
        } catch (...) {
            locks_->releaseWriterTurn(absoluteFile_);
            throw;
        }
        ++openWrites();
        ++transactionsBegun_;
    }
    ++txDepth_;
}

// Called after the database has committed or rolled back, so the next writer gets its turn only
// once this transaction is over.
void Connection::endTransaction()
{
    --openWrites();
    locks_->releaseWriterTurn(absoluteFile_);
}

void Connection::commit()
{
    if (txDepth_ == 0)
        return;
    // An inner commit only lowers the depth: after two begins the first commit goes from 2 to 1
    // and writes nothing, the second reaches 0 and commits. As the depth is 0 before the database
    // commits, a rollback called after a failed commit does nothing.
    if (--txDepth_ > 0)
        return;
    savepoints_.clear();
    try {
        db_->commit(file_);
    } catch (...) {
        // A commit that failed (no space, an I/O error) leaves nothing of the transaction.
        db_->rollback();
        ++rollbacks_;
        endTransaction();
        throw;
    }
    endTransaction();
}

void Connection::rollback()
{
    if (txDepth_ == 0)
        return;
    // With a savepoint made at depth 1 and one more begin, the depth is 2 and a rollback returns
    // to the savepoint and depth 1. A second rollback finds 1 equal to 1 and undoes the whole
    // transaction.
    if (!savepoints_.empty() && txDepth_ > savepoints_.back()) {
        // A transaction nested in a savepoint: undone back to the savepoint, which stays open
        // for its owner to end.
        db_->undoToSavepoint(savepointName(savepoints_.size()), false);
        txDepth_ = savepoints_.back();
        ++rollbacks_;
        return;
    }
    // Without such a savepoint the whole transaction ends at any depth; commits the outer callers
    // still make find depth 0 and return.
    txDepth_ = 0;
    savepoints_.clear();
    db_->rollback();
    ++rollbacks_;
    endTransaction();
}

void Connection::savepoint()
{
    if (txDepth_ == 0)
        throw EDatabaseError(QStringLiteral("ﾄﾗﾝｻﾞｸｼｮﾝの外でｾｰﾌﾞﾎﾟｲﾝﾄは作れません。\n%1").arg(file_));
    // Recorded only after the database has made it, so a failure leaves the list matching the
    // savepoints that exist.
    db_->savepoint(savepointName(savepoints_.size() + 1), file_);
    savepoints_.push_back(txDepth_);
}

void Connection::releaseSavepoint()
{
    if (savepoints_.empty())
        return;
    // The changes stay part of the open transaction and the depth is untouched; only the chance to
    // undo them alone is gone.
    db_->releaseSavepoint(savepointName(savepoints_.size()), file_);
    savepoints_.pop_back();
}

void Connection::rollbackToSavepoint()
{
    if (savepoints_.empty())
        return;
    // Unlike the undo in rollback(), this one ends the savepoint too, hence the pop. Resetting the
    // depth also drops transactions begun since the savepoint and not yet ended.
    db_->undoToSavepoint(savepointName(savepoints_.size()), true);
    txDepth_ = savepoints_.back();
    savepoints_.pop_back();
    ++rollbacks_;
}

// ---------------------------------------------------------------- names and places

namespace {

QString &workMasks()
{
    static QString masks;
    return masks;
}

// A Windows mask as a pattern over the whole name: "*" any run, "?" one character; "*.*"
// also matches names without an extension, as it does on Windows.
QRegularExpression maskPattern(const QString &mask)
{
    QString m = mask.trimmed();
    if (m == u"*.*")
        m = QStringLiteral("*");
    QString rx;
    for (const QChar c : m) {
        if (c == u'*')
            rx += QStringLiteral(".*");
        else if (c == u'?')
            rx += u'.';
        else
            rx += QRegularExpression::escape(QString(c));
    }
    // Anchoring makes the mask cover the whole name, since a plain match would accept any part of
    // it. "Q7?*.DB" becomes "Q7", one character, any run, then a literal ".DB", so "q71tokdt.db"
    // matches.
    return QRegularExpression(QRegularExpression::anchoredPattern(rx), QRegularExpression::CaseInsensitiveOption);
}

} // namespace

bool matchesMasks(const QString &name, const QString &masks)
{
    for (const QString &m : masks.split(u';', Qt::SkipEmptyParts)) {
        if (!m.trimmed().isEmpty() && maskPattern(m).match(name).hasMatch())
            return true;
    }
    return false;
}

TablePath splitTablePath(const QString &path)
{
    if (const auto server = serverLocation(path))
        return {server->folder(), server->table};
    const QFileInfo fi(path);
    return {fi.absolutePath(), fi.fileName()};
}

QString tablePath(const QString &folder, const QString &name)
{
    if (isServerLocation(folder))
        return folder + QLatin1Char('/') + name;
    return QDir(folder).filePath(name);
}

bool isStoreFile(const QString &fileName)
{
    for (const char *db : {layout::kFolderDatabase, layout::kWorkDatabase}) {
        // Comparing only the beginning also catches the side files, whose names are the database
        // name plus a suffix such as "-wal".
        if (fileName.startsWith(QLatin1String(db), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool isWorkTable(const QString &fileName)
{
    return !workMasks().isEmpty() && matchesMasks(fileName, workMasks());
}

void setWorkTableMasks(const QString &masks)
{
    // The masks are read afresh at each lookup, so a change applies at once to the search order
    // and to where new tables go.
    workMasks() = masks;
}

QStringList candidateDatabases(const TablePath &t)
{
    if (const auto server = serverLocation(t.folder)) {
        // Both schemas are listed without asking whether they exist; tryLocate passes over one
        // that is not there.
        QStringList order{server->database(false), server->database(true)};
        // The masks change only the order. Both databases are still searched, so a table is found
        // even when it lies in the other one.
        if (isWorkTable(t.name))
            order.swapItemsAt(0, 1);
        return order;
    }
    const QDir dir(t.folder);
    QStringList order{dir.filePath(QLatin1String(layout::kFolderDatabase)), dir.filePath(QLatin1String(layout::kWorkDatabase))};
    if (isWorkTable(t.name))
        order.swapItemsAt(0, 1);
    QStringList out;
    for (const QString &f : order) {
        if (QFileInfo::exists(f))
            out << f;
    }
    return out;
}

QString databaseForNewTable(const TablePath &t)
{
    if (const auto server = serverLocation(t.folder))
        return server->database(isWorkTable(t.name));
    return QDir(t.folder).filePath(QLatin1String(isWorkTable(t.name) ? layout::kWorkDatabase : layout::kFolderDatabase));
}

QString standaloneFile(const TablePath &t)
{
    if (isServerLocation(t.folder))
        return {}; // a schema holds no files
    const QDir dir(t.folder);
    if (isStoreFile(t.name))
        return {};
    // The exact spelling is tried first, which spares listing the folder; the scan after it
    // returns the name as spelled on disk.
    const QString direct = dir.filePath(t.name);
    if (QFileInfo(direct).isFile())
        return direct;
    for (const QString &e : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (e.compare(t.name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    }
    return {};
}

namespace {

// Idle façade connections to server databases, the most recently given back first.
struct IdleConnections {
    static constexpr size_t kMax = 8; // a folder's data, work and back-side schemas, and a second folder's
    std::mutex mutex;
    std::vector<std::unique_ptr<Connection>> list;
};

IdleConnections &idleConnections()
{
    static IdleConnections idle;
    return idle;
}

} // namespace

void ReturnConnection::operator()(Connection *conn) const
{
    // Owned from the first line, so each early return deletes the connection; one still in a
    // transaction is rolled back by its destructor instead of being kept.
    std::unique_ptr<Connection> owned(conn);
    if (!conn || !isServerLocation(conn->file()) || conn->inTransaction())
        return;
    IdleConnections &idle = idleConnections();
    // Declared before the lock guard and so destroyed after it: the surplus connection closes with
    // the mutex already free.
    std::unique_ptr<Connection> dropped;
    const std::lock_guard<std::mutex> hold(idle.mutex);
    // New entries go to the front, so when a ninth arrives the one at the back, idle longest, is
    // dropped.
    idle.list.insert(idle.list.begin(), std::move(owned));
    if (idle.list.size() > IdleConnections::kMax) {
        dropped = std::move(idle.list.back());
        idle.list.pop_back();
    }
}

FacadeConnection facadeConnection(const QString &file, bool create)
{
    if (isServerLocation(file)) {
        std::unique_ptr<Connection> found;
        {
            IdleConnections &idle = idleConnections();
            const std::lock_guard<std::mutex> hold(idle.mutex);
            const auto it = std::find_if(idle.list.begin(), idle.list.end(), [&](const auto &c) { return c->file() == file; });
            if (it != idle.list.end()) {
                // Taken out of the list under the mutex, so no other caller can get the same
                // connection; the schema check then runs without holding it.
                found = std::move(*it);
                idle.list.erase(it);
            }
        }
        if (found) {
            try {
                found->checkServerSchema(create);
                return FacadeConnection(found.release());
            } catch (const EBadTableFile &) {
                throw; // no such schema (any more)
            } catch (const EDatabaseError &) {
                // Lost while idle (the server restarted): a new connection instead.
            }
        }
    }
    return FacadeConnection(new Connection(file, create));
}

void closeIdleConnections()
{
    // The swap empties the list under the mutex, and the connections close after it is released.
    // Those in use are not in the list and stay open.
    std::vector<std::unique_ptr<Connection>> closing;
    IdleConnections &idle = idleConnections();
    const std::lock_guard<std::mutex> hold(idle.mutex);
    closing.swap(idle.list);
}

Located tryLocate(const QString &path)
{
    const TablePath t = splitTablePath(path);
    Located out;
    QStringList files = candidateDatabases(t);
    const QString single = standaloneFile(t);
    // The standalone file comes last, so a table of that name in either database wins over it.
    if (!single.isEmpty())
        files << single;
    for (const QString &f : files) {
        FacadeConnection conn;
        try {
            conn = facadeConnection(f, false);
        } catch (const EBadTableFile &e) {
            // A schema not made yet holds no tables, as a folder without its database.
            if (e.ErrorCode() != kErrFileNotFound || !isServerLocation(f))
                throw;
            continue;
        }
        if (conn->findTable(t.name, &out.entry)) {
            // A standalone file may have been renamed since its table was created, so its path
            // takes the name on disk, not the one stored inside.
            out.path = tablePath(t.folder, f == single ? QFileInfo(single).fileName() : out.entry.name);
            out.conn = std::move(conn);
            return out;
        }
    }
    return out;
}

Located locate(const QString &path)
{
    Located l = tryLocate(path);
    if (!l.conn)
        throw EBadTableFile(path, QStringLiteral("ﾌｧｲﾙがありません"), kErrFileNotFound);
    return l;
}

} // namespace zev::db::store

namespace zev::db {

void setWriteWaitHook(std::function<void(bool)> hook)
{
    store::writeWaitHook() = std::move(hook);
}

int openWriteTransactions()
{
    return store::openWrites().load();
}

// Keeps the watch it replaces and puts it back on destruction, so watches nest; each must end on
// the thread that made it, innermost first.
WriterWaitWatch::WriterWaitWatch(std::function<bool(qint64)> goOn)
    : previous_(std::exchange(store::writerWaitWatch(), std::move(goOn)))
{
}

WriterWaitWatch::~WriterWaitWatch() { store::writerWaitWatch() = std::move(previous_); }

} // namespace zev::db
