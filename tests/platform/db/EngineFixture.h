#pragma once
// Table files for the engine's tests: created straight from a definition.
#include "platform/db/FolderStore.h"
#include "platform/db/PgStorage.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableDef.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UTable.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"
#include <gtest/gtest.h>
#include <string>
#include <QDir>
#include <stdexcept>
#include <unistd.h>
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

// The storages every engine promise holds on; a test suite over both is a TEST_P of a fixture
// derived from OnEveryStorage, instantiated with ZEV_ON_EVERY_STORAGE (test names end in the
// storage's name).
enum class Storage { SQLite, PostgreSQL };
inline std::string storageName(const ::testing::TestParamInfo<Storage> &info)
{
    return info.param == Storage::SQLite ? "SQLite" : "PostgreSQL";
}
#define ZEV_ON_EVERY_STORAGE(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(, Suite, ::testing::Values(Storage::SQLite, Storage::PostgreSQL), storageName)

// A fresh folder: a temporary folder of the file system, or a fresh schema on the tests'
// PostgreSQL server (removed with its work schema afterwards).
struct Folder {
    zev::test::TempFolder tmp;
    QString location; // "" for the temporary folder

    Folder() = default;
    explicit Folder(Storage storage)
    {
        if (storage == Storage::SQLite)
            return;
        zev::test::PgCluster *cluster = zev::test::PgCluster::shared(nullptr);
        if (!cluster)
            return; // OnEveryStorage skips (or fails) the test saying why
        static int n = 0;
        schema_ = QStringLiteral("f%1_%2").arg(getpid()).arg(++n);
        location = cluster->location(schema_);
        conninfo_ = cluster->conninfo();
        dropSchemas();
        store::Connection(location, /*create=*/true);
    }
    ~Folder()
    {
        if (!location.isEmpty())
            dropSchemas();
    }
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;

    // The folder's name as the engine takes it (a table path is this + "/" + the file name).
    QString path() const { return location.isEmpty() ? tmp.path() : location; }
    QString file(const QString &name) const { return path() + QLatin1Char('/') + name; }
    QString make(const TableDef &d) const
    {
        const QString p = file(d.fileName);
        createTable(p, d);
        return p;
    }

    // Runs a statement straight on the folder's database, past the engine (to damage a table).
    void sql(const QString &statement) const
    {
        if (location.isEmpty()) {
            runSql(tmp.path(), statement);
            return;
        }
        pg::Database(conninfo_, schema_).exec(statement, schema_);
    }

private:
    void dropSchemas() const
    {
        pg::Database admin(conninfo_, QStringLiteral("public"));
        admin.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1, %2 CASCADE")
                       .arg(layout::quoted(schema_), layout::quoted(schema_ + QStringLiteral("_work"))),
                   schema_);
    }
    QString schema_;
    QString conninfo_;
};

// A test suite run on every storage: a PostgreSQL run skips when the server's programs are
// not installed.
struct OnEveryStorage : ::testing::TestWithParam<Storage> {
    void SetUp() override
    {
        if (GetParam() == Storage::PostgreSQL) {
            ZEV_REQUIRE_PG_CLUSTER(cluster);
        }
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
