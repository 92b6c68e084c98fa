#pragma once
// How a table file is laid out on disk. Every component of the engine that reads or writes
// table files directly (cursors, local SQL, batch moves, verify and rebuild) follows this.
//
// A table file ("q71tokdt.DB") is one SQLite database file:
//   data          the rows; columns are the fields in their order, named exactly like them,
//                 text columns declared COLLATE CP932; plus the engine's own columns:
//                   zev_id   INTEGER PRIMARY KEY  (record identity: bookmarks and record locks)
//                   zev_pos  INTEGER              (physical order, unkeyed tables only)
//   zev_fields    (pos, name, type, size, required)     type = the TFieldType name ("ftString")
//   zev_indexes   (name, fields, primary, unique, descending, caseInsensitive)
//                 fields joined by ";"; the primary key has name "" and primary = 1
//   zev_meta      (key, value): "level" = table level (kTableLevel)
// Every SQLite index of a named index X is "idx_X"; the primary key is "idx_zev_primary";
// the physical order of an unkeyed table is "idx_zev_pos". Names beginning "zev_" are never
// fields. Indexes list their columns in key order, each "COLLATE CP932" for text
// ("COLLATE CP932_NOCASE" when the index ignores case) and "DESC" when descending.
//
// Every connection: journal_mode=WAL, busy_timeout kBusyTimeoutMs, case_sensitive_like=ON,
// collations CP932 and CP932_NOCASE (zev::sjis::compareUtf8). Open connections through
// SqliteConnection.h (engine-internal) so that all of this is in place.
//
// Next to each table file lies its lock file ("q71tokdt.DB.lck"), on which sessions hold
// open-file-description locks: byte kUseLockByte shared while a session has the table open
// (exclusive for operations that need the table to themselves), byte
// kRecordLockBase + zev_id while a record is locked for editing.
#include "TableDef.h"
#include <QString>
#include <QStringList>

namespace zev::db::layout {

inline constexpr const char *kDataTable = "data";
inline constexpr const char *kIdColumn = "zev_id";
inline constexpr const char *kPosColumn = "zev_pos";
inline constexpr const char *kFieldsTable = "zev_fields";
inline constexpr const char *kIndexesTable = "zev_indexes";
inline constexpr const char *kMetaTable = "zev_meta";
inline constexpr const char *kCollation = "CP932";
inline constexpr const char *kCollationNoCase = "CP932_NOCASE";
inline constexpr const char *kPrimaryIndex = "idx_zev_primary";
inline constexpr const char *kPosIndex = "idx_zev_pos";
inline constexpr const char *kInternalPrefix = "zev_";
inline constexpr const char *kLockFileSuffix = ".lck";
inline constexpr int kBusyTimeoutMs = 5000;
inline constexpr int kTableLevel = 7; // level of files this engine creates
inline constexpr qint64 kUseLockByte = 0;
inline constexpr qint64 kRecordLockBase = 16;
// Gap between physical positions of appended rows of unkeyed tables.
inline constexpr qint64 kPosStep = 1024;

// SQLite name of a named index ("DID" -> "idx_DID"); "" (the primary key) -> kPrimaryIndex.
QString indexSqlName(const QString &indexName);
// Column declaration type of a field type: TEXT, INTEGER, REAL or BLOB.
QString columnType(TFieldType type);
bool isTextType(TFieldType type);
QString fieldTypeName(TFieldType type);          // "ftString"
bool fieldTypeFromName(const QString &name, TFieldType *type);
// A name quoted for SQL ("TCD" -> "\"TCD\"").
QString quoted(const QString &name);
// The statements that create a table file's schema (data, metadata, indexes, triggers).
QStringList createStatements(const TableDef &def);
// The statement that creates one named index (and the one inserting its metadata row).
QStringList createIndexStatements(const TableDef &def, const IndexDef &index);
// True when a name is the engine's own (never shown as a field).
bool isInternalName(const QString &name);

} // namespace zev::db::layout
