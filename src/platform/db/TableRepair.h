#pragma once
// Verify and rebuild of a table file (the table utility of the rebuild dialog).
//
// A file is sound when its SQLite structure passes the integrity check, its field list
// matches the columns of its rows, and every index its metadata declares exists in SQLite
// with exactly the declared fields, order, uniqueness and collation. An index the metadata
// declares but SQLite lacks is what the engine reports on opening as "ｲﾝﾃﾞｯｸｽが古く…";
// a mismatched one is found here. Rebuilding writes a new file from the metadata (fields and
// indexes), moves every record across with its identity and physical position, and puts it
// in place of the old one; when any record cannot be moved the old file stays untouched.
#include "platform/db/TableDef.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zev::db {

// The phases the progress reports name (the rebuild dialog has a bar for each).
enum class RepairPhase : int { Header = 0, Indexes = 1, Data = 2, Rebuild = 8 };
using RepairProgress = std::function<void(RepairPhase phase, int percent)>;

struct VerifyReport {
    bool ok = true;
    QStringList problems; // one line each, in Japanese
    TableDef def;         // as the file's metadata declares it
    qint64 recordCount = 0;
};

// Checks a table file. A file that is missing or not a table file throws EBadTableFile.
VerifyReport verifyTableFile(const QString &path, const RepairProgress &progress = {});

// Rebuilds a table file in place; needs the table to itself (ETableInUse otherwise).
// Returns false (the file unchanged) when a record could not be moved, for example two
// records with one key of a unique index; failure then gets the engine's message.
bool rebuildTableFile(const QString &path, const RepairProgress &progress = {}, QString *failure = nullptr);

} // namespace zev::db
