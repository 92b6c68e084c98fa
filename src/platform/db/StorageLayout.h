#pragma once
// How table files are laid out on disk. Every component of the engine that reads or writes
// tables directly (cursors, local SQL, batch moves, verify and rebuild) follows this.
//
// A folder is one SQLite database of our own name (kFolderDatabase) holding every table file
// of the folder as a table, so that a transaction over several of them is one SQLite
// transaction. Work tables (rebuilt at run time, marked by the table model) live in a second
// database of the folder (kWorkDatabase), so building one never holds the writer lock that
// posting needs. A table copied out of its folder is a standalone database file named like the
// table file, holding that one table in the same layout.
//
// In every such database:
//   zev_tables    (no, name, tbl, level, seq): one row per table file; `name` as created
//                 ("q71tokdt.DB"), `tbl` its SQL name (found by it, so without case); `no`
//                 never reused (it places the table's locks); `seq` the highest number the
//                 engine gave an auto-increment field
//   zev_fields    (tbl, pos, name, type, size, required)   tbl = the table's SQL name
//                 type = the TFieldType name ("ftString")
//   zev_indexes   (tbl, name, fields, primary, unique, descending, caseInsensitive)
//                 fields joined by ";"; the primary key has name "" and primary = 1
//   each table    named by its file name in lower case ("q71tokdt.db"); columns are the fields
//                 in their order, named exactly like them, text columns COLLATE CP932; plus
//                   zev_id   INTEGER PRIMARY KEY  (record identity: bookmarks and record locks)
//                   zev_pos  INTEGER              (physical order, unkeyed tables only)
// The SQLite index of a named index X of table t is "t/X"; the primary key is
// "t/zev_primary"; the physical order of an unkeyed table is "t/zev_pos"; a storage index S
// (StorageIndexes.h: speed only, in no metadata table) is "t/zev_by_S". Names beginning
// "zev_" are never fields. Indexes list their columns in key order, each "COLLATE CP932" for
// text ("COLLATE CP932_NOCASE" when the index ignores case) and "DESC" when descending.
//
// Every connection: journal_mode=WAL, synchronous=FULL (NORMAL for the work database, whose
// tables are rebuilt from the slips), busy_timeout kBusyTimeoutMs,
// case_sensitive_like=ON, collations CP932 and CP932_NOCASE (zev::sjis::compareUtf8). Open
// connections through SqliteConnection.h (engine-internal) so that all of this is in place.
//
// Beside each database lies its lock file (database name + ".lck"), on which sessions hold
// open-file-description locks in the region of each table (no << kLockRegionBits): byte
// kUseLockByte shared while a session has the table open (exclusive for operations that need
// the table to themselves), byte kRecordLockBase + zev_id while a record is locked. Region 0
// (no table has number 0) holds the database's writer lock: byte kWriterByte while a write
// transaction is open, byte kTurnstileByte while a writer waits for it (so the writer that just
// finished queues behind the one waiting instead of taking it again at once). The lock file
// is made with the database and never made anew while the database is in use.
#include "TableDef.h"
#include <QString>
#include <QStringList>

namespace zev::db::layout {

inline constexpr const char *kFolderDatabase = "zev.zdb";
inline constexpr const char *kWorkDatabase = "zevwork.zdb";
inline constexpr const char *kTablesTable = "zev_tables";
inline constexpr const char *kIdColumn = "zev_id";
inline constexpr const char *kPosColumn = kPhysicalOrder;
inline constexpr const char *kFieldsTable = "zev_fields";
inline constexpr const char *kIndexesTable = "zev_indexes";
inline constexpr const char *kCollation = "CP932";
inline constexpr const char *kCollationNoCase = "CP932_NOCASE";
// SQL function zev_fit(value, width[, field]): a text cut to `width` code-page-932 bytes (0:
// any length), an empty text null; other values as they are. Given the field's name, a text
// code page 932 cannot hold fails the statement (StorableText.h).
inline constexpr const char *kFitFunction = "zev_fit";
inline constexpr const char *kPrimaryIndex = "zev_primary";
inline constexpr const char *kPosIndex = "zev_pos";
inline constexpr const char *kInternalPrefix = "zev_";
inline constexpr const char *kLockFileSuffix = ".lck";
inline constexpr int kBusyTimeoutMs = 5000;
inline constexpr int kTableLevel = 7; // level of files this engine creates
inline constexpr qint64 kUseLockByte = 0;
inline constexpr qint64 kRecordLockBase = 16;
inline constexpr qint64 kWriterByte = 1;
inline constexpr qint64 kTurnstileByte = 2;
// How long a write waits for another process's write transaction before it is refused.
inline constexpr int kWriterWaitLimitMs = 120000;
// After this long a waiting write shows that it waits (the hook of EngineWait.h).
inline constexpr int kWriterWaitShownMs = 300;
inline constexpr int kLockRegionBits = 40;
// Gap between physical positions of appended rows of unkeyed tables.
inline constexpr qint64 kPosStep = 1024;

// SQL name of a table file's table ("Q71TOKDT.DB" -> "q71tokdt.db").
QString tableSqlName(const QString &fileName);
// SQLite name of a named index of a table file ("q71tokdt.DB", "DID" -> "q71tokdt.db/DID");
// "" (the primary key) -> "q71tokdt.db/zev_primary".
QString indexSqlName(const QString &fileName, const QString &indexName);
// The statements that create the metadata tables of a database (when missing).
QStringList metadataStatements();
// Column declaration type of a field type: TEXT, INTEGER, REAL or BLOB.
QString columnType(TFieldType type);
bool isTextType(TFieldType type);
// A field stored as a number (an INTEGER or REAL column): dates and times too.
bool isStoredAsNumber(TFieldType type);
QString fieldTypeName(TFieldType type);          // "ftString"
bool fieldTypeFromName(const QString &name, TFieldType *type);
// A name quoted for SQL ("TCD" -> "\"TCD\"").
QString quoted(const QString &name);
// The statements that create a table file's table with its metadata, indexes and triggers
// (the metadata tables included, when missing).
QStringList createStatements(const TableDef &def);
// The rows describing a table file in the metadata tables (zev_tables, zev_fields), and an index
// (zev_indexes): the same on every storage.
QStringList tableMetadataRows(const TableDef &def);
QString indexMetadataRow(const TableDef &def, const IndexDef &index);
// An index's columns in key order, each as `form` writes a key column (text compared in code
// page 932 order, ignoring case when the index does; its direction).
using KeyColumnForm = QString (*)(const QString &quotedColumn, bool text, bool caseInsensitive, bool descending);
QString indexColumns(const TableDef &def, const IndexDef &index, KeyColumnForm form);
// The statement that creates one named index (and the one inserting its metadata row).
QStringList createIndexStatements(const TableDef &def, const IndexDef &index);
// SQLite name of a storage index ("q72udhdt.DB", "TCD" -> "q72udhdt.db/zev_by_TCD").
QString storageIndexSqlName(const QString &fileName, const QString &name);
// The statement that makes a storage index when the table lacks it.
QString createStorageIndexStatement(const TableDef &def, const IndexDef &index);
// The statements that remove a table file's table and its metadata.
QStringList dropStatements(const QString &fileName);
// True when a name is the engine's own (never shown as a field).
bool isInternalName(const QString &name);

} // namespace zev::db::layout
