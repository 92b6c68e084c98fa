/*
 * Carries out operations on table files named by path, whether the folder is a directory or a
 * schema on a server. Paths are resolved through the store functions, and writing whole tables is
 * left to the work helpers, which get a fill callback for the rows. Copies read their source
 * inside a snapshot: copyTableFile opens one for each call, while a FolderSnapshot keeps one open
 * across many. Emptying and deleting take exclusive use of the table before they change it.
 */
#include "platform/db/TableFiles.h"
#include "platform/db/ServerLocation.h"

#include "platform/db/DbErrors.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/FolderStore.h"
#include "platform/db/PgStorage.h"
#include "platform/db/TableFileWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

namespace zev::db {

namespace {

// The columns a copy carries: the record identity, the physical order, the fields.
QStringList storedColumns(const TableDef &def)
{
    QStringList cols{QLatin1String(layout::kIdColumn)};
    // Without a primary index the row order lives in a column of its own, which loadDefinition
    // demands of such tables; a table with one is copied without it. The test relies on
    // readDefinition putting the primary index first.
    if (def.indexes.empty() || !def.indexes.front().primary)
        cols << QLatin1String(layout::kPosColumn);
    for (const FieldDef &f : def.fields)
        cols << layout::quoted(f.name);
    return cols;
}

// Copies every row of one table into another of the same columns. One statement reads the
// source: a consistent snapshot while its writers go on.
void copyRows(store::Connection &src, const QString &srcTable, storage::Database &dst, const QString &dstTable,
              const QStringList &cols, const QString &path)
{
    // The same column list builds the SELECT and goes to appendRows, so values and target columns
    // stay in step.
    const auto read = src.db().prepare(QStringLiteral("SELECT %1 FROM %2").arg(cols.join(QStringLiteral(", ")), layout::quoted(srcTable)),
                                       src.file());
    dst.appendRows(*read, layout::quoted(dstTable), cols, path);
    // Runs after the rows are in, since the next free id depends on the ids they brought.
    work::keepIdsGiven(dst, dstTable, path);
}

// Runs `change` as one write transaction on the database.
void inTransaction(store::Connection &conn, const std::function<void()> &change)
{
    // Begun outside the try block, so a begin that fails is not followed by a rollback of a
    // transaction that never started.
    conn.begin();
    try {
        change();
    } catch (...) {
        conn.rollback();
        throw;
    }
    conn.commit();
}

// A folder of files as the file system resolves it: "." and ".." taken out, then its nearest
// part that is there with every link followed, and the rest as written.
QString resolvedFolder(const QString &folder)
{
    // Example: with /data/link pointing to /srv/a and nothing below it, "/data/link/new/x" moves
    // "x" and then "new" into rest, resolves /data/link, and gives "/srv/a/new/x".
    QString there = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList rest;
    // canonicalFilePath gives an empty text for a path that does not exist, so the walk goes up
    // until it meets a part that does; the root ends it at the latest.
    while (!QFileInfo::exists(there)) {
        const QFileInfo part(there);
        rest.prepend(part.fileName());
        there = part.path();
    }
    rest.prepend(QFileInfo(there).canonicalFilePath());
    // If the part found is the root itself, the join yields a doubled slash, which cleanPath
    // reduces to one.
    return QDir::cleanPath(rest.join(QLatin1Char('/')));
}

// The owner mark of a folder: one row of one text in a table of the folder's own database
// that no listing of table files names.
constexpr const char *kOwnerTable = "zev_owner";

QString ownerTable(const storage::Database &db)
{
    return layout::quoted(db.dialect().ownSchema()) + QLatin1Char('.') + QLatin1String(kOwnerTable);
}

// The database of a folder's own tables (not its work tables).
QString folderDatabase(const QString &folder)
{
    // The argument selects between data and work tables; false is the data side, as in the loops
    // over both further down.
    if (const auto server = store::serverLocation(folder))
        return server->database(false);
    return QDir(folder).filePath(QLatin1String(layout::kFolderDatabase));
}

} // namespace

bool sameDataFolder(const QString &a, const QString &b)
{
    const auto serverA = store::serverLocation(a);
    const auto serverB = store::serverLocation(b);
    // One address and one directory can never be the same store.
    if (bool(serverA) != bool(serverB))
        return false;
    if (!serverA)
        return resolvedFolder(a) == resolvedFolder(b);
    // Comparing schema names needs no connection, so differing names settle the question before a
    // server is asked.
    if (serverA->schema != serverB->schema)
        return false;
    // Equal addresses end the comparison here; the database identities are fetched only when the
    // addresses are written differently.
    return serverA->address == serverB->address
           || pg::databaseIdentity(serverA->address, a) == pg::databaseIdentity(serverB->address, b);
}

QString folderOwner(const QString &folder)
{
    // Tested before connecting: a directory without a database cannot carry a mark, and the answer
    // is then an empty text instead of an error.
    if (!dataFolderExists(folder) || (!isServerFolder(folder) && !QFileInfo::exists(folderDatabase(folder))))
        return {};
    const store::FacadeConnection conn = store::facadeConnection(folderDatabase(folder), false);
    storage::Database &db = conn->db();
    // No columns means the owner table was never made here, and selecting from it would fail.
    if (db.columnNames(QLatin1String(kOwnerTable), folder).isEmpty())
        return {};
    const auto st = db.prepare(QStringLiteral("SELECT owner FROM %1").arg(ownerTable(db)), folder);
    return st->step() ? st->columnText(0) : QString();
}

void markFolderOwner(const QString &folder, const QString &owner)
{
    const store::FacadeConnection conn = store::facadeConnection(folderDatabase(folder), true);
    storage::Database &db = conn->db();
    // The delete before the insert keeps the mark at one row when a folder is marked again. As all
    // of it is one transaction, a failure leaves the earlier mark standing.
    inTransaction(*conn, [&] {
        db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (owner TEXT)").arg(ownerTable(db)), folder);
        db.exec(QStringLiteral("DELETE FROM %1").arg(ownerTable(db)), folder);
        const auto st = db.prepare(QStringLiteral("INSERT INTO %1 (owner) VALUES (?1)").arg(ownerTable(db)), folder);
        // Stored in the engine's own form, so a relative path is made absolute and does not depend
        // on the current directory when it is read later.
        st->bind(1, dataFolderName(owner));
        st->step();
    });
}

bool isTableSideFile(const QString &fileName)
{
    for (const char *suffix : {"-wal", "-shm", "-journal", layout::kLockFileSuffix}) {
        if (fileName.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    // The marker may stand anywhere in the name and is matched with case, whereas the suffixes
    // above must end the name and match in either case.
    return fileName.contains(QLatin1String(work::kTempMarker));
}

void setWorkTableMasks(const QString &masks)
{
    store::setWorkTableMasks(masks);
}

bool isWorkTableFile(const QString &fileName)
{
    return store::isWorkTable(fileName);
}

bool isServerFolder(const QString &folder)
{
    return store::isServerLocation(folder);
}

bool isServerKeywordSettings(const QString &folder)
{
    return store::isKeywordConnectionSettings(folder);
}

QString shownFolder(const QString &folder)
{
    return store::shownLocation(folder);
}

QString dataFolderName(const QString &folder)
{
    if (const auto server = store::serverLocation(folder))
        return server->folder();
    // Works on the text alone and follows no links, so one directory reached by two routes keeps
    // two names here; sameDataFolder is the comparison that resolves them.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

QString tableFilePath(const QString &folder, const QString &fileName)
{
    return store::tablePath(dataFolderName(folder), fileName);
}

QString tableFileFolder(const QString &path)
{
    return store::splitTablePath(path).folder;
}

QString tableFileName(const QString &path)
{
    return store::splitTablePath(path).name;
}

// Looks first, then creates without replace, so a table that appears in between makes the creation
// fail and is not overwritten.
void createMissingTableFile(const QString &path, const TableDef &def)
{
    const QString folder = tableFileFolder(path);
    const QString name = tableFileName(path);
    if (!matchFiles(folder, name).isEmpty())
        return;
    try {
        createTableFile(path, def);
    } catch (const std::exception &) {
        // The second look tells the two failures apart: if the table is there now, another session
        // made it and the error is dropped, otherwise the error goes to the caller.
        if (matchFiles(folder, name).isEmpty())
            throw; // not another session that made it first
    }
}

bool dataFolderExists(const QString &folder)
{
    const auto server = store::serverLocation(folder);
    if (!server)
        return QFileInfo(folder).isDir();
    try {
        // Connecting is the test itself and the connection is dropped at once. Only EBadTableFile
        // is read as absence; other errors pass to the caller.
        store::facadeConnection(server->database(false), false);
    } catch (const EBadTableFile &) {
        return false; // no such schema
    }
    return true;
}

void createDataFolder(const QString &folder)
{
    if (const auto server = store::serverLocation(folder)) {
        // Two schemas are made, the one for data first and then the one for work tables.
        for (const bool work : {false, true})
            store::facadeConnection(server->database(work), /*create=*/true);
        return;
    }
    // mkpath makes missing parents too and succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw EDatabaseError(QStringLiteral("ﾌｫﾙﾀﾞを作成できません。\n%1").arg(folder));
}

void checkFirmFolder(const QString &folder)
{
    store::checkFirmLocation(folder);
}

QStringList matchFiles(const QString &folder, const QString &masks)
{
    QStringList out;
    // Keeps the first spelling of a name and drops later ones that differ only in case. Databases
    // are read before the directory, so a name found in both is listed as the database spells it.
    auto add = [&](const QString &name) {
        if (!store::matchesMasks(name, masks))
            return;
        for (const QString &o : out) {
            if (o.compare(name, Qt::CaseInsensitive) == 0)
                return;
        }
        out << name;
    };
    if (const auto server = store::serverLocation(folder)) {
        for (const bool work : {false, true}) {
            try {
                const store::FacadeConnection conn = store::facadeConnection(server->database(work), false);
                for (const QString &name : conn->tableNames())
                    add(name);
            } catch (const EBadTableFile &e) {
                // A schema not made yet holds no table files, as a folder without its database.
                if (e.ErrorCode() != kErrFileNotFound)
                    throw;
                return {};
            }
        }
        std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return out;
    }
    const QDir dir(folder);
    for (const char *db : {layout::kFolderDatabase, layout::kWorkDatabase}) {
        const QString file = dir.filePath(QLatin1String(db));
        // Tested first because a folder may have either database, both or none, and listing it
        // must not make one.
        if (QFileInfo::exists(file)) {
            store::Connection conn(file, false);
            for (const QString &name : conn.tableNames())
                add(name);
        }
    }
    // Loose files are listed whether or not they are tables; just side files, temporary files and
    // the engine's own databases are left out.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTableSideFile(name) && !store::isStoreFile(name))
            add(name);
    }
    std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return out;
}

void copyTableFile(const QString &sourcePath, const QString &destPath)
{
    store::Located src = store::locate(sourcePath);
    // The definition is needed before writeTable is called, since the new table is created from it
    // before the fill runs.
    const TableDef def = work::readDefinition(src.conn->db(), src.entry.name, src.path);
    const QString srcTable = layout::tableSqlName(src.entry.name);
    // The fill runs inside the destination's write transaction, so an error while reading the
    // source also undoes the new table.
    work::writeTable(destPath, def, false, [&](storage::Database &db, const QString &table) {
        // Read in the snapshot the rows come from.
        src.conn->db().beginSnapshot(src.path);
        try {
            copyRows(*src.conn, srcTable, db, table, storedColumns(def), destPath);
            // Read from the source within the same snapshot as the rows, so the number cannot come
            // from a later state than the records.
            work::keepNumberGiven(db, table, work::highestNumberGiven(src.conn->db(), def, src.path), destPath);
        } catch (...) {
            src.conn->db().rollback();
            throw;
        }
        // Nothing was written to the source; this merely ends its snapshot.
        src.conn->db().commit(src.path);
    });
}

struct FolderSnapshot::Data {
    // Absolute and cleaned, because copyTableFile compares it as text with the folder of each
    // source path.
    QString folder;
    std::unique_ptr<store::Connection> conn; // the folder's database, inside a read transaction
};

FolderSnapshot::FolderSnapshot(const QString &folder) : d_(std::make_unique<Data>())
{
    d_->folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString file = QDir(d_->folder).filePath(QLatin1String(layout::kFolderDatabase));
    // conn then stays null, and copies made through this object go to the free function.
    if (!QFileInfo::exists(file))
        return;
    d_->conn = std::make_unique<store::Connection>(file, false);
    d_->conn->db().beginSnapshot(file);
}

FolderSnapshot::~FolderSnapshot()
{
    // The transaction has only read, so rolling it back loses nothing.
    if (d_->conn)
        d_->conn->db().rollback();
}

void FolderSnapshot::copyTableFile(const QString &sourcePath, const QString &destPath)
{
    const store::TablePath t = store::splitTablePath(sourcePath);
    store::TableEntry entry;
    // Falls back when the folder had no database, the source lies in another folder, or the
    // database does not know the table. Otherwise findTable has filled entry, whose spelling is
    // used from here on.
    if (!d_->conn || QDir::cleanPath(t.folder) != d_->folder || !d_->conn->findTable(t.name, &entry)) {
        // The qualified name is needed: a plain copyTableFile would find this member and call
        // itself without end.
        zev::db::copyTableFile(sourcePath, destPath);
        return;
    }
    const QString path = QDir(d_->folder).filePath(entry.name);
    const TableDef def = work::readDefinition(d_->conn->db(), entry.name, path);
    const QString srcTable = layout::tableSqlName(entry.name);
    work::writeTable(destPath, def, false, [&](storage::Database &db, const QString &table) {
        // No snapshot is begun here, because the connection has been inside one since the
        // constructor.
        copyRows(*d_->conn, srcTable, db, table, storedColumns(def), destPath);
    });
}

void createTableFile(const QString &path, const TableDef &def, bool replace)
{
    // The empty fill leaves the new table without rows.
    work::writeTable(path, def, true, {}, replace);
}

void emptyTableFile(const QString &path)
{
    store::Located l = store::locate(path);
    // Taken before the transaction begins and kept until the function returns, so no session can
    // open the table while its rows are going.
    work::ExclusiveUse use(*l.conn, l.entry.no, l.path);
    inTransaction(*l.conn, [&] {
        // Rows are deleted and the table is not dropped, so its definition can still be read
        // afterwards.
        l.conn->db().exec(QStringLiteral("DELETE FROM %1").arg(layout::quoted(layout::tableSqlName(l.entry.name))), l.path);
    });
}

void deleteTableFile(const QString &path)
{
    store::Located l = store::tryLocate(path);
    if (!l.conn)
        return;
    work::ExclusiveUse use(*l.conn, l.entry.no, l.path);
    if (l.conn->standalone()) {
        // The name is copied out first, because the connection has to be closed before its file is
        // removed; the exclusive hold stays until after the removal.
        const QString file = l.conn->file();
        l.conn.reset();
        work::removeWithSideFiles(file);
        return;
    }
    // The drop statements run one by one but in one transaction, so a failure between them leaves
    // the table as it was.
    inTransaction(*l.conn, [&] {
        for (const QString &s : l.conn->db().dialect().dropStatements(l.entry.name))
            l.conn->db().exec(s, l.path);
    });
}

} // namespace zev::db
