#pragma once
// The structure of one table file: its fields in order, with types and widths, and its
// named indexes. The table model declares every file of the system with these, and the
// engine creates, checks and rebuilds files from them.
#include <QString>
#include <QStringList>
#include <vector>

namespace zev::db {

enum class TFieldType {
    ftString,   // text of at most `size` code-page-932 bytes
    ftSmallint, // 16-bit signed integer
    ftInteger,  // 32-bit signed integer
    ftFloat,    // double
    ftCurrency, // double shown as money
    ftDate,     // date without time (day number from 30 Dec 1899)
    ftTime,     // time of day
    ftDateTime, // date and time
    ftBoolean,
    ftAutoInc,  // 32-bit integer numbered by the engine
    ftMemo,     // text of any length
    ftBlob,     // bytes (pictures, formatted memos)
};

struct FieldDef {
    QString name;
    TFieldType type = TFieldType::ftString;
    int size = 0; // ftString: width in code-page-932 bytes; otherwise 0
    bool required = false;
};

struct IndexDef {
    QString name;        // empty for the primary key
    QStringList fields;  // in key order
    bool primary = false;
    bool unique = false;
    bool descending = false;
    bool caseInsensitive = false;
};

struct TableDef {
    QString fileName;    // "q71tokdt.DB"
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes; // the primary key, when there is one, comes first
    // Indexes kept for speed only (a slip file read by date or by partner): never a named
    // index, so no cursor order, no entry in the file's index list and no name a statement
    // could use. Made with the table; an existing folder's table gains them when the folder
    // is opened (StorageIndexes.h). `name` only tells them apart. On a table without a key the
    // last field may be `kPhysicalOrder`: one value's rows in the order a cursor walks them.
    std::vector<IndexDef> storageIndexes;
};

// The physical order of a table without a key, as a storage index's last field.
inline constexpr const char *kPhysicalOrder = "zev_pos";

} // namespace zev::db
