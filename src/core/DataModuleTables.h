#pragma once
// Opening and closing the tables of a data module (or form) in the menu's session, as the
// menu does around every module window and the module windows do for one another.
#include <QString>

#include <functional>

class QObject;

namespace zev::db {
class TTable;
}

// What a table that still fails after the one retry does: stay closed (the window opens all
// the same) or end the opening with the engine's error. A store that cannot be reached
// (db::EServerUnreachable) ends the opening at once either way, without a retry.
enum class TableOpenFailure { Ignore, Raise };

// Every table component of owner (of exactly the table class, not a query or a derived
// class) that is not open gets the menu session's name and is opened. A table whose index is
// out of date is reported ("…のｲﾝﾃﾞｯｸｽが古くなっています。再生成します!"), handed to the
// rebuilder and tried once more; any other error is tried once more too.
void OpenDataModuleTables(QObject *owner, TableOpenFailure failure = TableOpenFailure::Ignore);
// Closes every open table component of owner (of exactly the table class).
void CloseDataModuleTables(QObject *owner);

namespace zev {
// The rebuild of a table file whose index is out of date (the rebuild dialog, with the menu's
// RebuildManual). Until one is set the warning is all the user sees before the retry.
using TableRebuilder = std::function<void(const QString &tablePath, int rebuildManual)>;
TableRebuilder setTableRebuilder(TableRebuilder rebuilder);
} // namespace zev
