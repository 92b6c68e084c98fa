/*
 * Keeps a process-wide registry of table definitions that have storage indexes, and creates in a
 * database file those it lacks. setStorageIndexes fills the registry, storageIndexesFor merges it
 * with a definition's own indexes, and addMissingStorageIndexes compares it with a database's
 * catalogue and runs the statements for the difference. One mutex guards both the registry and the
 * set of databases already completed; it is not held while SQL runs. Replacing the registry
 * empties that set, so each database is compared again at its next call.
 */
#include "StorageIndexes.h"

#include "FolderStore.h"
#include "SqliteConnection.h"
#include "Storage.h"
#include "StorageLayout.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <algorithm>

#include <sqlite3.h>

namespace zev::db {

namespace {

QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

// Table files with storage indexes, by SQL name (the file name in lower case).
QHash<QString, TableDef> &registry()
{
    static QHash<QString, TableDef> tables;
    return tables;
}

// Databases this process has brought up to date.
QSet<QString> &completedDatabases()
{
    static QSet<QString> files;
    return files;
}

bool hasField(const TableDef &def, const QString &name)
{
    for (const FieldDef &f : def.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Every field of the index is the table's; the physical order only ends one, on a table
// without a key.
bool hasFields(const TableDef &def, const IndexDef &index)
{
    // A primary index counts only when it stands first. Without one, the fields (A, physical
    // order) pass and (physical order, A) fail; with one, both fail.
    const bool keyed = !def.indexes.empty() && def.indexes.front().primary;
    for (int i = 0; i < index.fields.size(); ++i) {
        const QString &f = index.fields[i];
        const bool physicalOrder = f == QLatin1String(kPhysicalOrder);
        if (physicalOrder ? keyed || i != index.fields.size() - 1 : !hasField(def, f))
            return false;
    }
    return !index.fields.isEmpty();
}

QStringList textColumn(sqlite3 *db, const QString &sql, const QString &file, const QString &param = QString())
{
    sqlite::Statement st(db, sql, file);
    // A null string means the SQL has no parameter; an empty but non-null one is still bound.
    if (!param.isNull())
        st.bind(1, param);
    QStringList out;
    while (st.step())
        out << st.columnText(0);
    return out;
}

// The statements that add what the database lacks.
QStringList missingStatements(sqlite3 *db, const QString &file)
{
    // Copied under the mutex, so that the catalogue queries below run without blocking other
    // threads.
    QHash<QString, TableDef> tables;
    {
        QMutexLocker hold(&registryMutex());
        tables = registry();
    }
    if (tables.isEmpty())
        return {};
    const QSet<QString> present = [&] {
        const QStringList names = textColumn(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"), file);
        return QSet<QString>(names.begin(), names.end());
    }();
    QStringList out;
    for (const QString &table : textColumn(db, QStringLiteral("SELECT tbl FROM zev_tables"), file)) {
        const auto t = tables.constFind(table);
        if (t == tables.constEnd())
            continue;
        // The fields as this folder's file has them.
        TableDef def;
        // The indexes come from the registry but the fields from this file's own catalogue: an
        // index on a field that an older table file lacks is then left out by hasFields instead of
        // failing the whole transaction.
        def.fileName = t->fileName;
        def.indexes = t->indexes;
        for (const QString &name :
             textColumn(db, QStringLiteral("SELECT name FROM zev_fields WHERE tbl = ?1 ORDER BY pos"), file, table)) {
            const auto model = std::find_if(t->fields.begin(), t->fields.end(),
                                            [&](const FieldDef &f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; });
            // A field the registered definition does not know is kept by its name alone, as
            // hasFields looks only at names.
            def.fields.push_back(model != t->fields.end() ? *model : FieldDef{name});
        }
        for (const IndexDef &ix : t->storageIndexes) {
            if (hasFields(def, ix) && !present.contains(layout::storageIndexSqlName(def.fileName, ix.name)))
                out << layout::createStorageIndexStatement(def, ix);
        }
    }
    return out;
}

} // namespace

void setStorageIndexes(const std::vector<TableDef> &tables)
{
    QMutexLocker hold(&registryMutex());
    registry().clear();
    for (const TableDef &t : tables) {
        if (t.storageIndexes.empty())
            continue;
        // Keyed by SQL name, so of two definitions whose file names give the same one, the later
        // replaces the earlier.
        registry().insert(layout::tableSqlName(t.fileName), t);
    }
    completedDatabases().clear(); // what is open now may lack the new ones
}

std::vector<IndexDef> storageIndexesFor(const TableDef &def)
{
    // The definition's own indexes go in first and win: a registered index whose name differs only
    // in case is not added.
    std::vector<IndexDef> all = def.storageIndexes;
    {
        QMutexLocker hold(&registryMutex());
        const auto t = registry().constFind(layout::tableSqlName(def.fileName));
        if (t != registry().constEnd()) {
            for (const IndexDef &ix : t->storageIndexes) {
                const bool named = std::any_of(all.begin(), all.end(), [&](const IndexDef &o) {
                    return o.name.compare(ix.name, Qt::CaseInsensitive) == 0;
                });
                if (!named)
                    all.push_back(ix);
            }
        }
    }
    // The field check covers the definition's own indexes as well as the registered ones.
    std::vector<IndexDef> out;
    for (const IndexDef &ix : all)
        if (hasFields(def, ix))
            out.push_back(ix);
    return out;
}

namespace store {

// Leaves the file unmarked whenever it gives up, whether the writer's lock is taken, a statement
// fails or the catalogue cannot be read, so a later call tries again. No standard exception leaves
// the part that reads and writes the database.
void addMissingStorageIndexes(sqlite3 *db, const QString &absoluteFile, storage::LockService &locks)
{
    {
        QMutexLocker hold(&registryMutex());
        if (registry().isEmpty() || completedDatabases().contains(absoluteFile))
            return;
    }
    try {
        const QStringList statements = missingStatements(db, absoluteFile);
        if (!statements.isEmpty()) {
            // Never waits for another writer: the folder is used as it is until a later open.
            if (!locks.writable() || !locks.tryLock(layout::kWriterByte, true))
                return;
            // The writer lock is taken before the transaction begins and given back on both ways
            // out. One transaction holds all the statements, so a failure at the third index also
            // undoes the first two.
            try {
                sqlite::exec(db, QStringLiteral("BEGIN IMMEDIATE"), absoluteFile);
                for (const QString &s : statements)
                    sqlite::exec(db, s, absoluteFile);
                sqlite::exec(db, QStringLiteral("COMMIT"), absoluteFile);
            } catch (...) {
                // Called directly with its result ignored, because BEGIN itself may have failed
                // and then there is nothing to roll back.
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                locks.unlock(layout::kWriterByte);
                return;
            }
            locks.unlock(layout::kWriterByte);
        }
    } catch (const std::exception &) {
        return; // an unreadable catalogue is the open's own problem, reported where it reads
    }
    // Reached only when nothing was missing or the commit succeeded; from then on calls for this
    // file return before any query, until the registry is replaced.
    QMutexLocker hold(&registryMutex());
    completedDatabases().insert(absoluteFile);
}

} // namespace store

} // namespace zev::db
