#include "SqliteStorage.h"

#include "DbErrors.h"
#include "FolderStore.h"
#include "SqliteConnection.h"
#include "SqliteLocks.h"
#include "StorageLayout.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <stdexcept>
#include <utility>
#include <sys/stat.h>
#include <sqlite3.h>

namespace zev::db::sqlite {

// ---------------------------------------------------------------- dialect

QString Dialect::ordered(const QString &expr, bool caseInsensitive) const
{
    // Text columns are declared COLLATE CP932 already.
    return caseInsensitive ? expr + QStringLiteral(" COLLATE ") + QLatin1String(layout::kCollationNoCase) : expr;
}

QString Dialect::direction(bool descending) const
{
    return descending ? QStringLiteral(" DESC") : QString(); // null is the smallest value here
}

QString Dialect::columnType(TFieldType type) const
{
    return layout::columnType(type);
}

QString Dialect::sameValue(const QString &left, const QString &right) const
{
    return left + QStringLiteral(" IS ") + right;
}

QStringList Dialect::metadataStatements() const
{
    return layout::metadataStatements();
}

QStringList Dialect::createStatements(const TableDef &def) const
{
    return layout::createStatements(def);
}

QStringList Dialect::createIndexStatements(const TableDef &def, const IndexDef &index) const
{
    return layout::createIndexStatements(def, index);
}

QStringList Dialect::dropStatements(const QString &fileName) const
{
    return layout::dropStatements(fileName);
}

QString Dialect::dropIndexStatement(const QString &fileName, const QString &indexName) const
{
    return QStringLiteral("DROP INDEX IF EXISTS ") + layout::quoted(layout::indexSqlName(fileName, indexName));
}

QString Dialect::ownSchema() const
{
    return QStringLiteral("main");
}

QString Dialect::textExtreme(const QString &function, const QString &expr) const
{
    return function + QLatin1Char('(') + expr + QLatin1Char(')'); // the column's collation orders it
}

QString Dialect::blankAsNull(const QString &param, TFieldType) const
{
    return QStringLiteral("NULLIF(%1,'')").arg(param);
}

// ---------------------------------------------------------------- record-lock guard

namespace {

// zev_lock_check(table no, record id, path): fails the statement when another holds the lock.
void lockCheck(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *locks = static_cast<storage::LockService *>(sqlite3_user_data(ctx));
    const qint64 no = sqlite3_value_int64(argv[0]);
    const qint64 id = sqlite3_value_int64(argv[1]);
    if (locks->heldElsewhere(store::recordLockOffset(no, id))) {
        const QString path = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[2])));
        raiseFromFunction(ctx, std::make_exception_ptr(ERecordLocked(path)));
        return;
    }
    sqlite3_result_null(ctx);
}

QString sqlText(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

const char *const kGuardedKinds[] = {"UPDATE", "DELETE"};

QString guardTrigger(const char *kind, const QString &schema, const QString &tableSqlName)
{
    return layout::quoted(QStringLiteral("zev_guard_%1_%2/%3").arg(QLatin1String(kind), schema, tableSqlName));
}

} // namespace

std::function<void()> &afterTableLockCheck()
{
    static std::function<void()> hook;
    return hook;
}

void Database::guardedWrite(const QString &schemaName, const QString &tableSqlName, const QString &path,
                            storage::LockService &locks, const std::function<void()> &write)
{
    const QString schema = schemaName.isEmpty() ? QStringLiteral("main") : schemaName;
    qint64 no = 0;
    {
        storage::Statement &st = kept(QStringLiteral("SELECT no FROM %1.zev_tables WHERE tbl = ?1").arg(schema), path);
        st.resetAfter([&] {
            st.bind(1, tableSqlName);
            if (st.step())
                no = st.columnInt64(0);
        });
    }
    // Most writes meet no record lock of their table at all: one look at the table's whole
    // range of record locks spares each row its own. A lock taken after that look is seen by
    // a second look once the rows are written, before anything is committed (a record locked
    // later is locked after this write, as with a look per row): then the write is undone and
    // run again looking at every row.
    auto *file = dynamic_cast<LockFile *>(&locks);
    const qint64 first = store::recordLockOffset(no, 0);
    const qint64 count = (qint64(1) << layout::kLockRegionBits) - layout::kRecordLockBase;
    const auto anyHeld = [&] { return !file || no == 0 || file->anyHeldElsewhere(first, count); };
    if (!anyHeld()) {
        const auto undo = [&] {
            sqlite3_exec(db_, "ROLLBACK TO zev_guard", nullptr, nullptr, nullptr);
            sqlite3_exec(db_, "RELEASE zev_guard", nullptr, nullptr, nullptr);
        };
        runKept(QStringLiteral("SAVEPOINT zev_guard"), path);
        bool clear = false;
        try {
            if (afterTableLockCheck())
                afterTableLockCheck()();
            write();
            clear = !anyHeld();
            if (clear)
                runKept(QStringLiteral("RELEASE zev_guard"), path);
        } catch (...) {
            undo();
            throw;
        }
        if (clear)
            return;
        undo();
    }
    // A look per row, by triggers that live only while this write runs.
    if (lockCheckLocks_ != &locks) {
        const int rc = sqlite3_create_function(db_, "zev_lock_check", 3, SQLITE_UTF8, &locks, lockCheck, nullptr, nullptr);
        if (rc != SQLITE_OK)
            fail(db_, rc, path);
        lockCheckLocks_ = &locks;
    }
    const auto dropTriggers = [&] {
        for (const char *kind : kGuardedKinds) {
            const QString drop = QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(guardTrigger(kind, schema, tableSqlName));
            sqlite3_exec(db_, drop.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    };
    try {
        for (const char *kind : kGuardedKinds)
            sqlite::exec(db_,
                         QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE %2 ON %3.%4 BEGIN SELECT zev_lock_check("
                                        "%5, OLD.zev_id, %6); END")
                             .arg(guardTrigger(kind, schema, tableSqlName), QLatin1String(kind), schema,
                                  layout::quoted(tableSqlName), QString::number(no), sqlText(path)),
                         path);
        write();
    } catch (...) {
        dropTriggers();
        throw;
    }
    dropTriggers();
}

// ---------------------------------------------------------------- database

Database::Database(sqlite3 *db, const QString &file) : db_(db), file_(file) {}

Database::~Database()
{
    kept_.clear();
    close(db_);
}

sqlite3 *Database::release()
{
    kept_.clear();
    return std::exchange(db_, nullptr);
}

storage::Statement &Database::kept(const QString &sql, const QString &path)
{
    // Per path too: its errors name the table they are for.
    const QString key = sql + QLatin1Char('\n') + path;
    auto at = kept_.find(key);
    if (at == kept_.end())
        at = kept_.emplace(key, std::make_unique<Statement>(db_, sql, path)).first;
    return *at->second;
}

void Database::runKept(const QString &sql, const QString &path)
{
    storage::Statement &st = kept(sql, path);
    st.resetAfter([&] { st.step(); });
}

const storage::Dialect &Database::dialect() const
{
    static const Dialect d;
    return d;
}

std::unique_ptr<storage::Statement> Database::prepare(const QString &sql, const QString &path)
{
    return std::make_unique<Statement>(db_, sql, path);
}

void Database::exec(const QString &sql, const QString &path)
{
    sqlite::exec(db_, sql, path);
}

qint64 Database::changes() const
{
    return sqlite3_changes(db_);
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

void Database::beginWrite(const QString &path)
{
    sqlite::exec(db_, QStringLiteral("BEGIN IMMEDIATE"), path);
}

void Database::beginSnapshot(const QString &path)
{
    // A deferred transaction takes its snapshot at its first read: read at once.
    sqlite::exec(db_, QStringLiteral("BEGIN DEFERRED"), path);
    sqlite::exec(db_, QStringLiteral("SELECT count(*) FROM sqlite_schema"), path);
}

void Database::commit(const QString &path)
{
    sqlite::exec(db_, QStringLiteral("COMMIT"), path);
}

void Database::rollback()
{
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Database::savepoint(const QString &name, const QString &path)
{
    runKept(QStringLiteral("SAVEPOINT ") + name, path);
}

void Database::releaseSavepoint(const QString &name, const QString &path)
{
    runKept(QStringLiteral("RELEASE ") + name, path);
}

void Database::undoToSavepoint(const QString &name, bool release)
{
    sqlite3_exec(db_, (QStringLiteral("ROLLBACK TO ") + name).toUtf8().constData(), nullptr, nullptr, nullptr);
    if (release)
        sqlite3_exec(db_, (QStringLiteral("RELEASE ") + name).toUtf8().constData(), nullptr, nullptr, nullptr);
}

void Database::truncateLog(const QString &path)
{
    sqlite::exec(db_, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), path);
}

qint64 Database::schemaVersion(const QString &path)
{
    Statement st(db_, QStringLiteral("PRAGMA schema_version"), path);
    return st.step() ? st.columnInt64(0) : -1;
}

QStringList Database::columnNames(const QString &table, const QString &path)
{
    QStringList out;
    Statement st(db_, QStringLiteral("SELECT name FROM pragma_table_info(?1)"), path);
    st.bind(1, table);
    while (st.step())
        out << st.columnText(0);
    return out;
}

QStringList Database::indexNames(const QString &table, const QString &path)
{
    QStringList out;
    Statement st(db_, QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=?1"), path);
    st.bind(1, table);
    while (st.step())
        out << st.columnText(0);
    return out;
}

std::optional<storage::IndexShape> Database::indexShape(const QString &table, const QString &index, const QString &path)
{
    storage::IndexShape shape;
    bool found = false;
    {
        Statement st(db_, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(?1)"), path);
        st.bind(1, table);
        while (st.step()) {
            if (st.columnText(0) == index) {
                found = true;
                shape.unique = st.columnInt64(1) != 0;
            }
        }
    }
    if (!found)
        return std::nullopt;
    Statement st(db_, QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"),
                 path);
    st.bind(1, index);
    while (st.step())
        shape.keys.push_back({st.columnText(0), st.columnInt64(1) != 0, st.columnText(2)});
    return shape;
}

QStringList Database::integrityProblems(const QString &table, const QString &path)
{
    // The table's own pages and those of its indexes.
    QStringList out;
    Statement st(db_, QStringLiteral("PRAGMA integrity_check(%1)").arg(layout::quoted(table)), path);
    while (st.step()) {
        const QString line = st.columnText(0);
        if (line != u"ok")
            out << line;
    }
    return out;
}

void Database::attach(const QString &location, const QString &schema, bool readOnly)
{
    QString name = location;
    if (readOnly) {
        // Read-only, so that a write transaction here never takes the other's writer lock.
        QUrl url = QUrl::fromLocalFile(location);
        url.setQuery(QStringLiteral("mode=ro"));
        name = url.toString(QUrl::FullyEncoded);
    }
    Statement st(db_, QStringLiteral("ATTACH DATABASE ?1 AS %1").arg(schema), location);
    st.bind(1, name);
    st.step();
}

void Database::detach(const QString &schema)
{
    sqlite3_exec(db_, QStringLiteral("DETACH DATABASE %1").arg(schema).toUtf8().constData(), nullptr, nullptr, nullptr);
}

std::unique_ptr<storage::LockService> Database::openLocks()
{
    if (file_.isEmpty())
        throw std::logic_error("a private database has no locks");
    return std::make_unique<LockFile>(file_ + QLatin1String(layout::kLockFileSuffix));
}

// ---------------------------------------------------------------- opening

namespace {

QString lockPathOf(const QString &file)
{
    return file + QLatin1String(layout::kLockFileSuffix);
}

int permissionsOf(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : 0644;
}

// A database whose lock file is missing gets it again only when nobody has the database open:
// a lock file made while others use the one that was removed would not meet their locks. SQLite
// holds a shared lock on a database in WAL mode while it is open, so an exclusive open proves
// that nobody does; a second process coming at the same moment finds the new file afterwards.
void makeLockFileWhenUnused(const QString &file)
{
    sqlite3 *probe = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &probe, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr)
        == SQLITE_OK) {
        sqlite3_busy_timeout(probe, 2000);
        if (sqlite3_exec(probe, "PRAGMA locking_mode = EXCLUSIVE; SELECT count(*) FROM sqlite_master", nullptr,
                         nullptr, nullptr)
            == SQLITE_OK)
            LockFile made(lockPathOf(file), true, permissionsOf(file));
    }
    sqlite3_close(probe);
}

} // namespace

std::unique_ptr<Database> openFolderDatabase(const QString &file, bool create, bool *readOnly)
{
    sqlite3 *db = nullptr;
    *readOnly = false;
    if (create && !QFileInfo::exists(file)) {
        db = openDatabase(file, true);
        try {
            exec(db, QStringLiteral("BEGIN IMMEDIATE"), file);
            for (const QString &s : layout::metadataStatements())
                exec(db, s, file);
            exec(db, QStringLiteral("COMMIT"), file);
        } catch (...) {
            close(db);
            throw;
        }
        LockFile made(lockPathOf(file), true, permissionsOf(file));
    } else {
        db = openStore(file, readOnly);
        if (!*readOnly && !QFileInfo::exists(lockPathOf(file))) {
            close(db); // this connection's own hold would hide whether others have it open
            db = nullptr;
            makeLockFileWhenUnused(file);
            db = openStore(file, readOnly);
        }
    }
    // Work tables are rebuilt from the slips: their commits need not wait for the disk
    // (a report posts them row by row). The data keeps synchronous FULL. A list's load
    // rewrites up to a million rows in one transaction (a ranking moves every row): with the
    // default cache of 2 MB their index pages went out to the log again and again; 128 MB
    // holds them (taken only as a load needs it).
    if (QFileInfo(file).fileName() == QLatin1String(layout::kWorkDatabase)) {
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size = -131072", nullptr, nullptr, nullptr);
    }
    return std::make_unique<Database>(db, file);
}

std::unique_ptr<Database> createFile(const QString &file)
{
    return std::make_unique<Database>(openDatabase(file, true), file);
}

std::unique_ptr<Database> openPrivate()
{
    // "" opens a private temporary database that SQLite keeps in a file: big results page
    // through its cache instead of filling memory.
    return std::make_unique<Database>(openDatabase(QString(), true), QString());
}

} // namespace zev::db::sqlite
