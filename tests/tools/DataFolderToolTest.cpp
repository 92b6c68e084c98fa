// The data-folder tool on a schema of a database server: "create" makes the same tables as in
// a folder, "copy" moves a whole folder to a schema and back unchanged and refuses what would
// mix two firms' data or copy nothing.
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"
#include "tools/FolderCopy.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace zev;

namespace {

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(ZEV_DATAFOLDER_TOOL), args);
    ToolRun r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QStringList tablesOf(const QString &folder)
{
    return db::matchFiles(folder, QStringLiteral("*.*"));
}

// The demo firm in a folder, made once for every test here.
class DataFolderTool : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        demo_ = new test::TempFolder;
        const ToolRun r = runTool({QStringLiteral("create"), demoFolder(), QStringLiteral("--demo")});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete demo_;
        demo_ = nullptr;
    }
    static QString demoFolder() { return demo_->file(QStringLiteral("data")); }

    static test::TempFolder *demo_;
};

test::TempFolder *DataFolderTool::demo_ = nullptr;

TEST_F(DataFolderTool, CreatesOnASchemaTheTablesItCreatesInAFolder)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    test::ScratchSchema schema(*cluster, QStringLiteral("dfcreate"));
    const ToolRun r = runTool({QStringLiteral("create"), schema.location(), QStringLiteral("--demo")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    // The demo, the layouts, the payments and the settled open items alike, table by table.
    const QStringList tables = tablesOf(demoFolder());
    ASSERT_FALSE(tables.isEmpty());
    EXPECT_EQ(tablesOf(schema.location()), tables);
    EXPECT_EQ(tools::differingTables(demoFolder(), schema.location(), tables), QStringList());
    // The back-side layouts in the sibling schema, as in the folder's "PGFrm".
    const QString backSide = demoFolder() + QStringLiteral("/PGFrm");
    EXPECT_EQ(tablesOf(schema.location() + QStringLiteral("_pgfrm")), tablesOf(backSide));

    // Made once: a second run changes nothing and says so.
    const ToolRun again = runTool({QStringLiteral("create"), schema.location()});
    EXPECT_EQ(again.status, 1) << again.err.toStdString();
}

TEST_F(DataFolderTool, CopiesAFolderToASchemaAndBackUnchanged)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    test::ScratchSchema schema(*cluster, QStringLiteral("dfcopy"));
    test::TempFolder back;
    const QString folder = back.file(QStringLiteral("data"));

    const ToolRun there = runTool({QStringLiteral("copy"), demoFolder(), schema.location()});
    ASSERT_EQ(there.status, 0) << there.err.toStdString();
    const ToolRun home = runTool({QStringLiteral("copy"), schema.location(), folder});
    ASSERT_EQ(home.status, 0) << home.err.toStdString();
    EXPECT_TRUE(home.out.contains(QStringLiteral("件数とチェックサムが一致しました"))) << home.out.toStdString();

    const QStringList tables = tablesOf(demoFolder());
    EXPECT_EQ(tablesOf(schema.location()), tables);
    EXPECT_EQ(tablesOf(folder), tables);
    EXPECT_EQ(tools::differingTables(demoFolder(), folder, tables), QStringList());
    // Each table keeps its engine numbers: the next record goes on past the source's.
    EXPECT_EQ(tools::sumTable(demoFolder(), QStringLiteral("ZevSeqNo.DB")),
              tools::sumTable(folder, QStringLiteral("ZevSeqNo.DB")));
}

TEST_F(DataFolderTool, RefusesACopyWithoutASourceOrOntoTables)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    test::ScratchSchema filled(*cluster, QStringLiteral("dffull"));
    test::ScratchSchema missing(*cluster, QStringLiteral("dfnone"));
    db::TableDef def;
    def.fileName = QStringLiteral("q71jsadt.DB");
    def.fields = {db::FieldDef{QStringLiteral("NAM"), db::TFieldType::ftString, 40, false}};
    db::createDataFolder(filled.location());
    db::createTableFile(filled.location() + QStringLiteral("/q71jsadt.DB"), def);
    test::TempFolder empty;
    const QString before = tools::sumTable(filled.location(), QStringLiteral("q71jsadt.DB")).checksum.toHex();

    struct Case {
        const char *name;
        QString from, to;
        QString message;
    } cases[] = {
        {"no such folder", empty.file(QStringLiteral("none")), missing.location(), QStringLiteral("複写元のフォルダがありません")},
        {"no such schema", missing.location(), empty.file(QStringLiteral("x")), QStringLiteral("複写元のスキーマがありません")},
        {"a folder without tables", empty.path(), missing.location(), QStringLiteral("複写元のフォルダにテーブルがありません")},
        {"a schema with tables", demoFolder(), filled.location(),
         QStringLiteral("複写先のスキーマには既にテーブルがあります。空のスキーマを指定してください")},
        {"a folder with tables", filled.location(), demoFolder(),
         QStringLiteral("複写先のフォルダには既にテーブルがあります。空のフォルダを指定してください")},
        {"one store twice", filled.location(), filled.location(), QStringLiteral("複写元と複写先が同じです")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runTool({QStringLiteral("copy"), c.from, c.to});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
    // Nothing was written anywhere.
    EXPECT_EQ(tools::sumTable(filled.location(), QStringLiteral("q71jsadt.DB")).checksum.toHex(), before);
    EXPECT_FALSE(db::dataFolderExists(missing.location()));
    EXPECT_FALSE(db::dataFolderExists(empty.file(QStringLiteral("x"))));
}

TEST_F(DataFolderTool, NamesEachTableWhoseCopyDiffers)
{
    test::TempFolder copy;
    const QString folder = copy.file(QStringLiteral("data"));
    ASSERT_EQ(runTool({QStringLiteral("copy"), demoFolder(), folder}).status, 0);
    const QStringList tables = {QStringLiteral("q71jsadt.DB"), QStringLiteral("q71tokdt.DB"), QStringLiteral("q71shndt.DB")};
    ASSERT_EQ(tools::differingTables(demoFolder(), folder, tables), QStringList());

    db::TTable company;
    company.SetDatabaseName(folder);
    company.SetTableName(QStringLiteral("q71jsadt.DB"));
    company.Open();
    company.Edit();
    company.FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("別の会社"));
    company.Post();
    company.Close();
    db::TTable customers;
    customers.SetDatabaseName(folder);
    customers.SetTableName(QStringLiteral("q71tokdt.DB"));
    customers.Open();
    const int rows = customers.RecordCount();
    customers.Last();
    customers.Delete();
    customers.Close();

    EXPECT_EQ(tools::differingTables(demoFolder(), folder, tables),
              (QStringList{QStringLiteral("q71jsadt.DB: 件数 1 は同じで内容が違います"),
                           QStringLiteral("q71tokdt.DB: 件数 %1 / %2").arg(rows).arg(rows - 1)}));
}

} // namespace
