#pragma once
// Engine-internal helpers for the operations that write whole tables (copy, create, batch
// copy, rebuild): each runs as one transaction on the table's database, so a failure never
// leaves half a table behind.
#include "platform/db/FolderStore.h"
#include "platform/db/Storage.h"
#include "platform/db/TableDef.h"

#include <QString>
#include <functional>
#include <memory>

namespace zev::db::work {

// Marks the temporary files of these operations (never listed as table files).
inline constexpr const char *kTempMarker = ".zevtmp";

// Holds a table for one operation alone: throws ETableInUse while any session (this one
// included) has it open, and what Connection::checkWritable throws when nothing can be written
// there. A table that does not exist is held by nobody.
class ExclusiveUse {
public:
    ExclusiveUse(store::Connection &conn, qint64 tableNo, const QString &tablePath);
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse &) = delete;
    ExclusiveUse &operator=(const ExclusiveUse &) = delete;

private:
    std::unique_ptr<storage::LockService> lock_;
    qint64 offset_ = 0;
};

// Removes a database file with its journal and lock files.
void removeWithSideFiles(const QString &path);
// Creates a table from the definition (table named after def.fileName) inside the open
// transaction of the connection; an existing table of that name is dropped first.
void createTable(storage::Database &db, const TableDef &def, const QString &path);
// Writes a new standalone table file: a database holding the one table, written under a
// temporary name and put in place of `path` when `fill` (run inside the transaction on the
// new database) succeeded.
void writeStandaloneFile(const QString &path, const TableDef &def, const std::function<void(storage::Database &)> &fill);

// Writes the table at `path` anew from `def` (named after the path) and fills it, as one
// transaction: in place of an existing table (unless `replace` is off: an error, and the table
// is left alone; it must not be in use: ETableInUse), else
// in the folder's database (made when the folder has none and `makeDatabase` is set), else as
// a standalone file. `fill` gets the database and the table's SQL name.
void writeTable(const QString &path, TableDef def, bool makeDatabase,
                const std::function<void(storage::Database &db, const QString &table)> &fill, bool replace = true);

// The highest number the engine gave an auto-increment field of a table: the one it keeps
// (which outlives a deleted last record) or a higher one a record holds.
qint64 highestNumberGiven(storage::Database &db, const TableDef &def, const QString &path);
// Makes the table keep `given` as given, never lowering what it keeps: a rebuilt or copied
// table goes on past every number its original gave.
void keepNumberGiven(storage::Database &db, const QString &tableSqlName, qint64 given, const QString &path);

// After rows were written into the table with the record ids they had (a copy, a rebuild): its
// next new record takes an id past theirs.
void keepIdsGiven(storage::Database &db, const QString &tableSqlName, const QString &path);

// The definition a table's metadata declares (fields and indexes).
TableDef readDefinition(storage::Database &db, const QString &tableFileName, const QString &path);

} // namespace zev::db::work
