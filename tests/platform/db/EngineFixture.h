#pragma once
// Table files for the engine's tests: created straight from a definition.
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableDef.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UTable.h"
#include "support/TempFolder.h"
#include <QDir>
#include <memory>

namespace zev::db::test {

// A table of the folder's database.
inline void createTable(const QString &path, const TableDef &def)
{
    createTableFile(path, def, /*replace=*/true);
}

// The database file of a folder, and a statement run on it straight (to damage a table).
inline QString folderDatabase(const QString &folder) { return QDir(folder).filePath(layout::kFolderDatabase); }
inline void runSql(const QString &folder, const QString &sql)
{
    const QString file = folderDatabase(folder);
    sqlite3 *db = sqlite::openDatabase(file, false);
    sqlite::exec(db, sql, file);
    sqlite::close(db);
}

inline FieldDef str(const QString &name, int size) { return FieldDef{name, TFieldType::ftString, size, false}; }
inline FieldDef num(const QString &name, TFieldType t = TFieldType::ftInteger) { return FieldDef{name, t, 0, false}; }

// Customers: TCD key, NAM, YMI (index "YMI"), KIN amount, DTE date.
inline TableDef customers()
{
    TableDef d;
    d.fileName = QStringLiteral("q71tokdt.DB");
    d.fields = {str("TCD", 10), str("NAM", 20), str("YMI", 10), num("KIN", TFieldType::ftFloat), num("DTE", TFieldType::ftDate)};
    d.indexes = {IndexDef{QString(), {"TCD"}, true, true, false, false}, IndexDef{"YMI", {"YMI"}, false, false, false, false}};
    return d;
}

// Slip lines: unkeyed work table with DID (index "DID") and LNO.
inline TableDef lines(const QString &file = QStringLiteral("q72udmdt.DB"))
{
    TableDef d;
    d.fileName = file;
    d.fields = {num("DID"), num("LNO"), str("HNM", 20)};
    d.indexes = {IndexDef{"DID", {"DID", "LNO"}, false, false, false, false}};
    return d;
}

struct Folder {
    zev::test::TempFolder tmp;
    QString make(const TableDef &d) const
    {
        const QString p = tmp.file(d.fileName);
        createTable(p, d);
        return p;
    }
};

inline std::unique_ptr<TTable> openTable(const QString &folder, const QString &name, const QString &session = QString())
{
    auto t = std::make_unique<TTable>();
    t->SetDatabaseName(folder);
    t->SetTableName(name);
    t->SetSessionName(session);
    t->Open();
    return t;
}

inline void add(TTable &t, const QVariantList &values)
{
    t.Append();
    for (int i = 0; i < values.size(); ++i)
        t.Fields(i)->SetValue(values[i]);
    t.Post();
}

} // namespace zev::db::test
