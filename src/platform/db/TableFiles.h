#pragma once
// Table files as files: listing a folder by masks, copying a file while it is in use,
// emptying, creating and deleting. Each table file has side files of its own (the SQLite
// journal "-wal"/"-shm" and the engine's lock file ".lck"), which these operations carry
// along or leave out as a user of the folder would expect.
#include "platform/db/TableDef.h"

#include <QString>
#include <QStringList>

namespace zev::db {

// Names of the files of a folder that match any of the masks, written the Windows way and
// matched without case: "Q71*.DB;Q70*.DB", "*.*", "*.PX;*.X*;*.Y*". Sorted by name, without
// case; the engine's side files are never listed.
QStringList matchFiles(const QString &folder, const QString &masks);

// True for the engine's own side files of a table file ("x.DB-wal", "x.DB.lck").
bool isTableSideFile(const QString &fileName);

// Copies a table file to destPath as one consistent snapshot, also while other sessions
// read and write it. An existing destination (not in use) is replaced.
void copyTableFile(const QString &sourcePath, const QString &destPath);

// Creates a table file from a definition. An existing file is an error unless replace is
// set; a file in use is never replaced (ETableInUse).
void createTableFile(const QString &path, const TableDef &def, bool replace = false);

// Deletes every record; the table must not be open elsewhere (ETableInUse).
void emptyTableFile(const QString &path);

// Deletes a table file with its side files; the table must not be open (ETableInUse).
// A missing file is no error.
void deleteTableFile(const QString &path);

} // namespace zev::db
