#pragma once
// Storage indexes: indexes the engine keeps on a table file for speed only (TableDef::
// storageIndexes). They are never named indexes: no cursor walks them, the file's index list
// does not show them and no statement names them; SQLite's planner alone uses them. The table
// model declares them with its tables and hands them to the engine, which makes them with every
// table of such a file name and adds them to a folder made before they were declared, when a
// session first opens the folder's database or its work database.
#include "platform/db/TableDef.h"

#include <QString>
#include <vector>

struct sqlite3;

namespace zev::db {

// The storage indexes of the table files the program knows, by file name (the table model
// sets them once, at start; a later call replaces them).
void setStorageIndexes(const std::vector<TableDef> &tables);

// The storage indexes a table of this definition gets: its own and those set for its file
// name (matched without case), each only when the table has all of its fields.
std::vector<IndexDef> storageIndexesFor(const TableDef &def);

namespace storage {
class LockService;
}

namespace store {

// Engine-internal: adds the storage indexes a folder's database lacks, once per database and
// process. Takes the database's writer lock only when it is free at once (a folder in use by a
// writer gains them at a later open); a read-only folder and any failure leave it as it is,
// which only costs speed.
void addMissingStorageIndexes(sqlite3 *db, const QString &absoluteFile, storage::LockService &locks);

} // namespace store

} // namespace zev::db
