#include "platform/db/TableFileWork.h"

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageLayout.h"

#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace zev::db::work {

ExclusiveUse::ExclusiveUse(const QString &tablePath) : lock_(std::make_unique<detail::LockFile>(tablePath))
{
    if (!lock_->tryLock(layout::kUseLockByte, true))
        throw ETableInUse(tablePath);
}

ExclusiveUse::~ExclusiveUse() = default;

QString tempPathFor(const QString &path)
{
    const QString temp = path + QLatin1String(kTempMarker);
    removeWithSideFiles(temp);
    return temp;
}

void removeWithSideFiles(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void replaceFile(const QString &temp, const QString &path)
{
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    // rename() replaces the old file in one step.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        removeWithSideFiles(temp);
        throw EDatabaseError(QStringLiteral("ﾌｧｲﾙを置き換えられません。\n%1").arg(path));
    }
}

void writeNewTableFile(const QString &path, const TableDef &def, sqlite3 **keepOpen)
{
    sqlite3 *db = sqlite::openDatabase(path, true);
    try {
        sqlite::exec(db, QStringLiteral("BEGIN"), path);
        for (const QString &stmt : layout::createStatements(def))
            sqlite::exec(db, stmt, path);
        sqlite::exec(db, QStringLiteral("COMMIT"), path);
    } catch (...) {
        sqlite::close(db);
        removeWithSideFiles(path);
        throw;
    }
    if (keepOpen)
        *keepOpen = db;
    else
        sqlite::close(db);
}

// The definition the file's metadata declares.
TableDef readDefinition(sqlite3 *db, const QString &path)
{
    TableDef def;
    def.fileName = path.section(u'/', -1);
    sqlite::Statement fs(db, QStringLiteral("SELECT name, type, size, required FROM zev_fields ORDER BY pos"), path);
    while (fs.step()) {
        FieldDef f;
        f.name = fs.columnText(0);
        if (!layout::fieldTypeFromName(fs.columnText(1), &f.type))
            throw EBadTableFile(path, QStringLiteral("ﾌｨｰﾙﾄﾞ %1 の型が不明です").arg(f.name));
        f.size = int(fs.columnInt64(2));
        f.required = fs.columnInt64(3) != 0;
        def.fields.push_back(f);
    }
    sqlite::Statement is(db,
                         QStringLiteral("SELECT name, fields, \"primary\", \"unique\", descending, caseInsensitive "
                                        "FROM zev_indexes ORDER BY \"primary\" DESC, name"),
                         path);
    while (is.step()) {
        IndexDef ix;
        ix.name = is.columnText(0);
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
