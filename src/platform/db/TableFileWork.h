#pragma once
// Engine-internal helpers for the operations that write whole table files (copy, create,
// batch copy, rebuild): a new file is written beside the old one under a temporary name and
// then put in its place, so a failure never leaves half a table behind.
#include "platform/db/TableDef.h"
#include "platform/db/TableHandle.h"

#include <QString>
#include <memory>

struct sqlite3;

namespace zev::db::work {

// Marks the temporary files of these operations (never listed as table files).
inline constexpr const char *kTempMarker = ".zevtmp";

// Holds a table file for one operation alone: throws ETableInUse while any session (this
// one included) has it open.
class ExclusiveUse {
public:
    explicit ExclusiveUse(const QString &tablePath);
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse &) = delete;
    ExclusiveUse &operator=(const ExclusiveUse &) = delete;

private:
    std::unique_ptr<detail::LockFile> lock_;
};

// A temporary name beside path (any leftover of an earlier failure removed).
QString tempPathFor(const QString &path);
// Removes a database file with its journal files.
void removeWithSideFiles(const QString &path);
// Puts the finished file `temp` in place of `path` (replacing it).
void replaceFile(const QString &temp, const QString &path);
// Creates a table file with the definition's schema; returns the open connection when
// keepOpen is given (the caller closes it), else closes it.
void writeNewTableFile(const QString &path, const TableDef &def, sqlite3 **keepOpen);

// The definition a table file's metadata declares (fields and indexes).
TableDef readDefinition(sqlite3 *db, const QString &path);

} // namespace zev::db::work
