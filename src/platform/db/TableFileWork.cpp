/*
 * Writes whole tables, either into a folder's database or as a file that holds one table, and
 * reads a table's definition back from its zev_fields and zev_indexes rows. writeTable chooses the
 * target: it locates the table, takes exclusive use of an existing one, then hands over to
 * writeStandaloneFile or runs createTable and the caller's fill in one transaction. The smaller
 * helpers work on a database the caller has already opened, so a copy can carry over numbers and
 * record ids inside the caller's transaction.
 */
#include "platform/db/TableFileWork.h"
#include "platform/db/ServerLocation.h"

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteStorage.h"
#include "platform/db/StorageLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

namespace zev::db::work {

// Uses a lock service opened for this object, at the same offset a TableHandle locks while it has
// the table open, so the two exclude each other.
ExclusiveUse::ExclusiveUse(store::Connection &conn, qint64 tableNo, const QString &tablePath)
    : lock_(conn.db().openLocks()), offset_(store::useLockOffset(tableNo))
{
    conn.checkWritable(); // a read-only folder says so, never "in use"
    // A table number of 0 or below skips the attempt, and the object then holds no lock.
    if (tableNo > 0 && !lock_->tryLock(offset_, true))
        throw ETableInUse(tablePath);
}

// There is no unlock call: the hold lasts as long as the lock service that lock_ owns.
ExclusiveUse::~ExclusiveUse() = default;

void removeWithSideFiles(const QString &path)
{
    // QFile::remove reports a missing file through its result, which is dropped, so this also
    // serves when just some of the files exist.
    for (const char *suffix : {"", "-wal", "-shm", "-journal", layout::kLockFileSuffix})
        QFile::remove(path + QLatin1String(suffix));
}

void createTable(storage::Database &db, const TableDef &def, const QString &path)
{
    // One run of statements: on a server, one round trip.
    const storage::Dialect &dialect = db.dialect();
    // The order counts: the drop stands before the create, as the other way round it would take
    // away the table just made.
    db.exec((dialect.metadataStatements() + dialect.dropStatements(def.fileName) + dialect.createStatements(def))
                .join(QStringLiteral(";\n")),
            path);
}

void writeStandaloneFile(const QString &path, const TableDef &def, const std::function<void(storage::Database &)> &fill)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The folder is tested, not the file, because both making the temporary file and renaming it
    // change the folder's entries.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        throw sqlite::readOnlyError(folder);
    const QString temp = path + QLatin1String(kTempMarker);
    // Clears what an interrupted run may have left under the same temporary name, so the new
    // database starts empty.
    removeWithSideFiles(temp);
    std::unique_ptr<sqlite::Database> db = sqlite::createFile(temp);
    try {
        db->beginWrite(path);
        createTable(*db, def, path);
        if (fill)
            fill(*db);
        db->commit(path);
        // A file to carry away holds everything itself, without a log beside it.
        db->truncateLog(path);
    } catch (...) {
        // The database is closed before its files are removed, and the file at path has not been
        // touched yet at this point.
        db->rollback();
        db.reset();
        removeWithSideFiles(temp);
        throw;
    }
    // Closed before the rename, so that SQLite no longer has the file open under its temporary
    // name.
    db.reset();
    // SQLite pairs a log or journal with a database by name, so one left from the old file would
    // be applied to the new one. The lock file is not in this list.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        removeWithSideFiles(temp);
        throw EDatabaseError(QStringLiteral("ﾌｧｲﾙを置き換えられません。\n%1").arg(path));
    }
}

void writeTable(const QString &path, TableDef def, bool makeDatabase,
                const std::function<void(storage::Database &db, const QString &table)> &fill, bool replace)
{
    const store::TablePath t = store::splitTablePath(path);
    // The name in the path wins over whatever name the caller's definition carries; def is a copy,
    // so the caller's stays as it was.
    def.fileName = t.name;
    store::Located old = store::tryLocate(path);
    // Checked here, where the table is found, so that one another session made a moment ago is
    // never taken for exclusive use (its users would be refused meanwhile).
    if (old.conn && !replace)
        throw EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙは既に存在します。\n%1").arg(path));
    // Declared outside the branch so that the hold lasts until the function returns, past the
    // point where old.conn is let go.
    std::unique_ptr<ExclusiveUse> hold;
    if (old.conn)
        hold = std::make_unique<ExclusiveUse>(*old.conn, old.entry.no, old.path);
    const bool hasDatabase = store::isServerLocation(t.folder)
                             || QFileInfo::exists(QDir(t.folder).filePath(QLatin1String(layout::kFolderDatabase)));
    // A standalone table stays standalone. A new one becomes standalone when the folder has no
    // database and none may be made: copyTableFile passes false for makeDatabase and gets a file
    // there, createTableFile passes true and gets a table in a database.
    if ((old.conn && old.conn->standalone()) || (!old.conn && !hasDatabase && !makeDatabase)) {
        const QString file = old.conn ? old.conn->file() : QDir(t.folder).filePath(t.name);
        old.conn.reset();
        // The wrapper itself is never an empty function, so the caller's fill has to be tested
        // inside it.
        writeStandaloneFile(file, def, [&](storage::Database &db) {
            if (fill)
                fill(db, layout::tableSqlName(def.fileName));
        });
        return;
    }
    if (old.conn)
        def.fileName = old.entry.name; // keeps the spelling the folder knows
    // The file name has to be read before the next line lets the connection go.
    const QString dbFile = old.conn ? old.conn->file() : store::databaseForNewTable(t);
    old.conn.reset();
    const store::FacadeConnection conn = store::facadeConnection(dbFile, true);
    conn->begin();
    try {
        createTable(conn->db(), def, path);
        if (fill)
            fill(conn->db(), layout::tableSqlName(def.fileName));
    } catch (...) {
        conn->rollback();
        throw;
    }
    conn->commit();
}

// Takes the larger of two sources: a kept number of 12 with a highest record of 9 gives 12, with a
// highest record of 15 it gives 15. A table with neither gives 0.
qint64 highestNumberGiven(storage::Database &db, const TableDef &def, const QString &path)
{
    const QString table = layout::tableSqlName(def.fileName);
    qint64 given = 0;
    {
        const auto st = db.prepare(QStringLiteral("SELECT seq FROM zev_tables WHERE tbl = ?1"), path);
        st->bind(1, table);
        if (st->step())
            given = st->columnInt64(0);
    }
    for (const FieldDef &f : def.fields) {
        if (f.type != TFieldType::ftAutoInc)
            continue;
        // max() over no rows is NULL, which coalesce turns into 0.
        const auto st = db.prepare(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(layout::quoted(f.name), layout::quoted(table)),
                                   path);
        if (st->step())
            given = std::max(given, st->columnInt64(0));
    }
    return given;
}

void keepNumberGiven(storage::Database &db, const QString &tableSqlName, qint64 given, const QString &path)
{
    // The condition on seq keeps the number from falling: with 20 kept, a given 15 changes
    // nothing.
    const auto st = db.prepare(QStringLiteral("UPDATE zev_tables SET seq = ?1 WHERE tbl = ?2 AND seq < ?1"), path);
    st->bind(1, given);
    st->bind(2, tableSqlName);
    st->step();
}

void keepIdsGiven(storage::Database &db, const QString &tableSqlName, const QString &path)
{
    const QString sql = db.dialect().idsTakenStatement(tableSqlName);
    if (!sql.isEmpty())
        db.exec(sql, path);
}

// The sort orders matter to callers: fields come in position order, and a primary index comes
// first, which is why storedColumns and TableHandle::loadDefinition look only at the front index.
TableDef readDefinition(storage::Database &db, const QString &tableFileName, const QString &path)
{
    TableDef def;
    def.fileName = tableFileName;
    const QString table = layout::tableSqlName(tableFileName);
    const auto fsp = db.prepare(QStringLiteral("SELECT name, type, size, required FROM zev_fields WHERE tbl = ?1 ORDER BY pos"),
                                path);
    storage::Statement &fs = *fsp;
    fs.bind(1, table);
    while (fs.step()) {
        FieldDef f;
        f.name = fs.columnText(0);
        // An unknown type name ends the read, as leaving the field out would give a definition
        // that does not match the table.
        if (!layout::fieldTypeFromName(fs.columnText(1), &f.type))
            throw EBadTableFile(path, QStringLiteral("ﾌｨｰﾙﾄﾞ %1 の型が不明です").arg(f.name));
        f.size = int(fs.columnInt64(2));
        f.required = fs.columnInt64(3) != 0;
        def.fields.push_back(f);
    }
    const auto isp = db.prepare(QStringLiteral("SELECT name, fields, \"primary\", \"unique\", descending, caseInsensitive "
                                               "FROM zev_indexes WHERE tbl = ?1 ORDER BY \"primary\" DESC, name"),
                                path);
    storage::Statement &is = *isp;
    is.bind(1, table);
    while (is.step()) {
        IndexDef ix;
        ix.name = is.columnText(0);
        // Field names are held in one text: "A;B" gives two names, and a trailing semicolon adds
        // no empty one.
        ix.fields = is.columnText(1).split(u';', Qt::SkipEmptyParts);
        ix.primary = is.columnInt64(2) != 0;
        ix.unique = is.columnInt64(3) != 0;
        ix.descending = is.columnInt64(4) != 0;
        ix.caseInsensitive = is.columnInt64(5) != 0;
        def.indexes.push_back(ix);
    }
    return def;
}

} // namespace zev::db::work
