// The data-folder tool on a schema of a database server: "create" makes the same tables as in
// a folder, "copy" moves a whole folder to a schema and back unchanged and refuses what would
// mix two firms' data or copy nothing.
#include "core/data/LayoutFiles.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "support/PgCluster.h"
#include "support/PasswordSpellings.h"
#include "support/HeldWriterTurn.h"
#include "support/SilentListener.h"
#include "support/TempFolder.h"
#include "tools/FolderCopy.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace zev;

namespace {

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList &args, const QString &workingFolder = QString())
{
    QProcess p;
    // The tool is named from the test's own folder, where the test runs.
    const QString tool = QFileInfo(QStringLiteral(ZEV_DATAFOLDER_TOOL)).absoluteFilePath();
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(tool, args);
    ToolRun r;
    if (::testing::AssertionResult done = test::ended(p, "the data-folder tool"); !done) {
        ADD_FAILURE() << done.message();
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

// A back-side pairing of the invoice's layouts, kept in the folder's PGFrm.DB.
void addPairing(const QString &backSide)
{
    db::TTable pairing;
    pairing.SetDatabaseName(backSide);
    pairing.SetTableName(QStringLiteral("PGFrm.DB"));
    pairing.Open();
    pairing.Append();
    pairing.FieldByName(QStringLiteral("APP"))->SetAsString(QStringLiteral("請求書"));
    pairing.FieldByName(QStringLiteral("FNO"))->SetAsInteger(40);
    pairing.FieldByName(QStringLiteral("PGF"))->SetAsInteger(41);
    pairing.Post();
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

// The back-side layouts beside a firm go with it both ways and are compared as its tables are:
// a round trip through a schema leaves them equal.
TEST_F(DataFolderTool, CopiesTheBackSideLayoutsBothWays)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    test::ScratchSchema schema(*cluster, QStringLiteral("dfback"));
    test::TempFolder tmp;
    const QString source = tmp.file(QStringLiteral("source")), back = tmp.file(QStringLiteral("back"));
    ASSERT_EQ(runTool({QStringLiteral("create"), source}).status, 0);
    const QString sourceBackSide = source + QStringLiteral("/PGFrm");
    addPairing(sourceBackSide);
    const QStringList backSideTables = tablesOf(sourceBackSide);
    ASSERT_EQ(backSideTables, (QStringList{"PFRML1.DB", "PFRMM1.DB", "PGFrm.DB"}));

    const ToolRun there = runTool({QStringLiteral("copy"), source, schema.location()});
    ASSERT_EQ(there.status, 0) << there.err.toStdString();
    const QString schemaBackSide = schema.location() + QStringLiteral("_pgfrm");
    EXPECT_TRUE(there.out.contains(QStringLiteral("複写: %1/PGFrm.DB").arg(db::shownFolder(schemaBackSide)))) << there.out.toStdString();
    const ToolRun home = runTool({QStringLiteral("copy"), schema.location(), back});
    ASSERT_EQ(home.status, 0) << home.err.toStdString();
    EXPECT_TRUE(home.out.contains(QStringLiteral("複写: PGFrm/PGFrm.DB"))) << home.out.toStdString();

    for (const QString &copy : {schemaBackSide, back + QStringLiteral("/PGFrm")}) {
        SCOPED_TRACE(copy.toStdString());
        EXPECT_EQ(tablesOf(copy), backSideTables);
        EXPECT_EQ(tools::differingTables(sourceBackSide, copy, backSideTables), QStringList());
        EXPECT_EQ(tools::sumTable(copy, QStringLiteral("PGFrm.DB")).rows, 1);
    }
    // The count of tables copied holds the back side's.
    const int tables = int(tablesOf(source).size() + backSideTables.size());
    EXPECT_TRUE(home.out.contains(QStringLiteral("テーブル %1 個").arg(tables))) << home.out.toStdString();

    // A back side with tables of its own in the target refuses the copy before anything is written.
    test::TempFolder other;
    const QString filledBackSide = other.file(QStringLiteral("data/PGFrm"));
    db::createDataFolder(filledBackSide);
    {
        db::TTable pairing;
        pairing.SetDatabaseName(sourceBackSide);
        pairing.SetTableName(QStringLiteral("PGFrm.DB"));
        pairing.Open();
        db::createTableFile(filledBackSide + QStringLiteral("/PGFrm.DB"), pairing.Definition());
    }
    const ToolRun refused = runTool({QStringLiteral("copy"), source, other.file(QStringLiteral("data"))});
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("複写先のフォルダには既にテーブルがあります"))) << refused.err.toStdString();
    EXPECT_EQ(tablesOf(other.file(QStringLiteral("data"))), QStringList());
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

// A copy into a folder whose database another program is writing waits for it without a
// cursor to show (it says once that it waits) and then copies the whole firm.
TEST_F(DataFolderTool, ACopyWaitsForAnotherProgramWritingItsTarget)
{
    test::TempFolder target;
    const QString to = target.file(QStringLiteral("data"));
    // The target's database without a table: another program has it open for its own writes.
    db::TableDef scratch;
    scratch.fileName = QStringLiteral("scratch.DB");
    scratch.fields = {db::FieldDef{QStringLiteral("NAM"), db::TFieldType::ftString, 10, false}};
    db::createDataFolder(to);
    db::createTableFile(QDir(to).filePath(scratch.fileName), scratch);
    db::deleteTableFile(QDir(to).filePath(scratch.fileName));
    QProcess copy;
    QString waited;
    {
        const test::HeldWriterTurn anotherProgram(to);
        copy.start(QStringLiteral(ZEV_DATAFOLDER_TOOL), {QStringLiteral("copy"), demoFolder(), to});
        ASSERT_TRUE(test::cameTrue(
            [&] {
                waited += QString::fromUtf8(copy.readAllStandardError());
                return !waited.isEmpty() || copy.state() == QProcess::NotRunning;
            },
            "the data-folder tool telling that it waits for the other program"));
    }
    ASSERT_TRUE(test::ended(copy, "the data-folder tool"));
    waited += QString::fromUtf8(copy.readAllStandardError());
    EXPECT_EQ(waited.toStdString(), "他のプログラムの書込みが終わるのを待っています…\n");
    ASSERT_EQ(copy.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(copy.exitCode(), 0);
    EXPECT_EQ(tablesOf(to), tablesOf(demoFolder()));
    EXPECT_EQ(tools::differingTables(demoFolder(), to, tablesOf(demoFolder())), QStringList());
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

// An address carrying a password under any spelling is refused by every command, and no
// message of the tool shows the password, also when the address is wrong in another way.
TEST_F(DataFolderTool, RefusesAnAddressWithAPasswordAndNeverShowsIt)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    test::ScratchSchema schema(*cluster, QStringLiteral("dfpw"));
    const QString secret = QStringLiteral("Secret123");
    const QString address = schema.location();
    const qsizetype at = address.indexOf(QLatin1String("schema="));
    QStringList addresses;
    for (const QString &key : {QStringLiteral("passw%6Frd"), QStringLiteral("pass%77ord"), QStringLiteral("%70assword")}) {
        addresses << address.left(at) + key + QLatin1Char('=') + secret + QLatin1Char('&') + address.mid(at);
        addresses << address.left(at) + key + QLatin1Char('=') + secret + QStringLiteral("&schema=1bad");
    }
    addresses << QStringLiteral("postgresql://zev:S3cr3t-pw'9@localhost:56544/zev?schema=firm1");
    QStringList secrets{secret, QStringLiteral("S3cr3t")};
    for (const test::AddressWithSecret &a : test::passwordSpellings(address)) {
        addresses << a.address;
        secrets << a.secret;
    }
    for (const QString &a : addresses) {
        SCOPED_TRACE(a.toStdString());
        for (const QStringList &args : {QStringList{QStringLiteral("create"), a, QStringLiteral("--demo")},
                                        QStringList{QStringLiteral("copy"), demoFolder(), a},
                                        QStringList{QStringLiteral("copy"), a, demoFolder()},
                                        QStringList{QStringLiteral("create"), demoFolder(), QStringLiteral("--backside"), a},
                                        QStringList{QStringLiteral("layouts"), a}}) {
            const ToolRun r = runTool(args);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.err.contains(QStringLiteral("ﾊﾟｽﾜｰﾄﾞは書けません"))) << r.err.toStdString();
            for (const QString &s : secrets)
                EXPECT_FALSE((r.out + r.err).contains(s, Qt::CaseInsensitive)) << (r.out + r.err).toStdString();
        }
    }
    EXPECT_FALSE(db::dataFolderExists(address));
}

// Connection settings in the client library's keyword form given where a folder goes name no
// folder: refused, naming none of their values and saying how a server is named, and nothing
// is made of them in the current folder (their password as a folder's name). A folder name
// that only holds "=" is a folder all the same.
TEST_F(DataFolderTool, RefusesConnectionSettingsAsAFolderAndNeverMakesOne)
{
    test::TempFolder here;
    const QString secret = QStringLiteral("Secret123");
    for (const QString &settings : {QStringLiteral("host=127.0.0.1 port=5432 password=") + secret + QStringLiteral(" dbname=zev"),
                                    QStringLiteral("dbname=zev user=zev password='") + secret + QStringLiteral("'"),
                                    QStringLiteral("service=office")}) {
        SCOPED_TRACE(settings.toStdString());
        for (const QStringList &args : {QStringList{QStringLiteral("create"), settings, QStringLiteral("--demo")},
                                        QStringList{QStringLiteral("create"), demoFolder(), QStringLiteral("--backside"), settings},
                                        QStringList{QStringLiteral("copy"), demoFolder(), settings},
                                        QStringList{QStringLiteral("layouts"), settings}}) {
            const ToolRun r = runTool(args, here.path());
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.err.contains(QStringLiteral("postgresql://"))) << r.err.toStdString();
            for (const QString &value : {secret, QStringLiteral("127.0.0.1"), QStringLiteral("office")})
                EXPECT_FALSE((r.out + r.err).contains(value)) << (r.out + r.err).toStdString();
        }
    }
    EXPECT_EQ(QDir(here.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    const ToolRun plain = runTool({QStringLiteral("create"), QStringLiteral("year=2026")}, here.path());
    EXPECT_EQ(plain.status, 0) << plain.err.toStdString();
    EXPECT_TRUE(QFileInfo(here.file(QStringLiteral("year=2026"))).isDir());
}

// A server that takes the connection and never answers: the tool gives up by its own time limit
// and says so, naming the address.
TEST_F(DataFolderTool, GivesUpOnAServerThatNeverAnswers)
{
    test::SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    const QString address = silent.location(QStringLiteral("firm1"));
    const ToolRun r = runTool({QStringLiteral("create"), address});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("応答しません"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(db::shownFolder(address))) << r.err.toStdString();
}

namespace {

// The relations of every schema named after `name` (itself, "<name>_…"), one line each
// ("schema: relations"), read straight from the server.
QStringList schemasNamedAfter(const test::PgCluster &cluster, const QString &name)
{
    QString out;
    cluster.run(QStringLiteral("psql"),
                {QStringLiteral("-X"), QStringLiteral("-tA"), QStringLiteral("-d"), cluster.conninfo(), QStringLiteral("-c"),
                 QStringLiteral("SELECT n.nspname || ': ' || count(c.oid) FROM pg_namespace n LEFT JOIN pg_class c "
                                "ON c.relnamespace = n.oid WHERE n.nspname = '%1' OR starts_with(n.nspname, '%1_') "
                                "GROUP BY n.nspname ORDER BY 1")
                     .arg(name)},
                &out);
    QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

} // namespace

// A firm is never made in another firm's schemas: a name that is, or could be, another firm's
// work or back-side schema is refused as every bad name is, and a schema of the name that the
// system did not make for this use is never taken over. Nothing is made in either case.
TEST_F(DataFolderTool, NeverMakesAFirmInAnotherFirmsSchemas)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    test::ScratchSchema firm(*cluster, QStringLiteral("dfown"));
    ASSERT_EQ(runTool({QStringLiteral("create"), firm.location()}).status, 0);
    const QStringList before = schemasNamedAfter(*cluster, firm.name());
    ASSERT_EQ(before.size(), 4) << before.join(u' ').toStdString(); // the firm, its back side and their work schemas
    const auto named = [&](const QString &schema) {
        return QString(firm.location()).replace(QStringLiteral("schema=") + firm.name(), QStringLiteral("schema=") + schema);
    };
    // The firm's own work and back-side schemas, and names whose firm is not there yet.
    for (const QString &schema : {firm.name() + QStringLiteral("_work"), firm.name() + QStringLiteral("_pgfrm"),
                                  firm.name() + QStringLiteral("_x_work"), firm.name() + QStringLiteral("_x_pgfrm"),
                                  firm.name() + QStringLiteral("_x_WORK")}) {
        SCOPED_TRACE(schema.toStdString());
        for (const QStringList &args : {QStringList{QStringLiteral("create"), named(schema), QStringLiteral("--demo")},
                                        QStringList{QStringLiteral("copy"), demoFolder(), named(schema)}}) {
            const ToolRun r = runTool(args);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.err.contains(QStringLiteral("ｽｷｰﾏ名 \"%1\" は使えません").arg(schema))) << r.err.toStdString();
        }
    }
    // A schema of the work schema's name that someone else made: the firm is not made.
    const QString other = firm.name() + QStringLiteral("_y");
    QString out;
    ASSERT_TRUE(cluster->sql(QStringLiteral("CREATE SCHEMA \"%1_work\"; CREATE TABLE \"%1_work\".notes (t text)").arg(other), &out))
        << out.toStdString();
    const ToolRun r = runTool({QStringLiteral("create"), named(other), QStringLiteral("--demo")});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("ｽｷｰﾏ \"%1_work\" はこのｼｽﾃﾑが作ったものではないｽｷｰﾏです").arg(other)))
        << r.err.toStdString();
    QStringList after = before;
    after << QStringLiteral("%1_work: 1").arg(other);
    after.sort();
    EXPECT_EQ(schemasNamedAfter(*cluster, firm.name()).join(u' ').toStdString(), after.join(u' ').toStdString());
}

} // namespace

namespace {

// Every table of a folder with its count and checksum: "name rows checksum" a line.
QStringList contentsOf(const QString &folder)
{
    QStringList out;
    for (const QString &name : tablesOf(folder)) {
        const tools::TableSum sum = tools::sumTable(folder, name);
        out << QStringLiteral("%1 %2 %3").arg(name).arg(sum.rows).arg(QString::fromLatin1(sum.checksum.toHex()));
    }
    return out;
}

// The version of a shipped layout whose detail list header printed the shared condition row's
// period rather than the one the list holds.
QString sharedPeriodVersion(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("\tSihFrm.ListPeriodQuery\t"), QStringLiteral("\tDatSih.TSHL\t"));
    out.replace(QStringLiteral("\tSeiFrm.ListPeriodQuery\t"), QStringLiteral("\tDatSei.TSSL\t"));
    return out;
}

// The version of a shipped layout that printed each page's own sum under its 合計 caption:
// its totals restarting on every page, printed on every page (and a detail list's header the
// shared period).
QString pageSumVersion(const QString &text)
{
    QStringList lines = sharedPeriodVersion(text).split(u'\n');
    for (QString &line : lines) {
        if (line == QLatin1String("RUK=1"))
            line = QStringLiteral("RUK=0");
        QStringList cells = line.split(u'\t');
        if (cells.size() > 8 && cells[8] == QLatin1String("L")) {
            cells[8].clear();
            line = cells.join(u'\t');
        }
    }
    return lines.join(u'\n');
}

QString layoutValue(const QString &folder, const char *file, int fno, const char *field)
{
    db::TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(QString::fromLatin1(file));
    t.Open();
    t.SetRange({fno}, {fno});
    t.Last();
    return t.FieldByName(QString::fromLatin1(field))->AsString();
}

} // namespace

// A back-side store aimed at another firm is refused before anything is written, with --force
// too, on both storages: its data folder, its own back side, or a back side given elsewhere that
// was made for it, however the store is written (relative, with "." or "..", a trailing "/", a
// link, another spelling of the server's address). The other firm's layouts stay whole and no
// table is added to it. A firm's own data folder is never its back side, written otherwise
// neither; its own back side written otherwise is its own.
TEST_F(DataFolderTool, NeverWritesTheBackSideIntoAnotherFirm)
{
    test::TempFolder tmp;
    struct Stores {
        const char *storage;
        QString victim, victimBackSide, victimForms, other, fresh;
        // The same store written otherwise, as the tool reads a --backside given to `other`.
        std::function<QStringList(const QString &)> otherwise;
    };
    ASSERT_TRUE(QFile::link(tmp.path(), tmp.file(QStringLiteral("link"))));
    const auto filesOtherwise = [&](const QString &store) {
        const QString name = QDir(tmp.path()).relativeFilePath(store);
        return QStringList{QStringLiteral("../") + name, store + QStringLiteral("/"), store + QStringLiteral("/."),
                           tmp.file(QStringLiteral("nowhere/../") + name), tmp.file(QStringLiteral("link/") + name)};
    };
    std::vector<Stores> storages{{"files", tmp.file(QStringLiteral("victim")), tmp.file(QStringLiteral("victim/PGFrm")),
                                  tmp.file(QStringLiteral("forms")), tmp.file(QStringLiteral("other")),
                                  tmp.file(QStringLiteral("fresh")), filesOtherwise}};
    QString why;
    test::PgCluster *cluster = test::PgCluster::shared(&why);
    std::unique_ptr<test::ScratchSchema> victimSchema, formsSchema, otherSchema, freshSchema;
    if (cluster) {
        victimSchema = std::make_unique<test::ScratchSchema>(*cluster, QStringLiteral("dfvictim"));
        formsSchema = std::make_unique<test::ScratchSchema>(*cluster, QStringLiteral("dfforms"));
        otherSchema = std::make_unique<test::ScratchSchema>(*cluster, QStringLiteral("dfother"));
        freshSchema = std::make_unique<test::ScratchSchema>(*cluster, QStringLiteral("dffresh"));
        // The server reached through its socket folder and port as parameters, not as host and port.
        const auto serverOtherwise = [cluster](const QString &store) {
            const QString schema = store.mid(store.lastIndexOf(QLatin1String("schema=")) + 7);
            return QStringList{QStringLiteral("postgresql:///%1?host=%2&port=%3&user=zev&schema=%4")
                                   .arg(QLatin1String(test::PgCluster::kTestDatabase), cluster->socketFolder())
                                   .arg(cluster->port())
                                   .arg(schema)};
        };
        storages.push_back({"server", victimSchema->location(), victimSchema->location() + QStringLiteral("_pgfrm"),
                            formsSchema->location(), otherSchema->location(), freshSchema->location(), serverOtherwise});
    } else if (!why.startsWith(QLatin1String("missing:"))) {
        FAIL() << why.toStdString();
    }
    for (const Stores &s : storages) {
        SCOPED_TRACE(s.storage);
        ASSERT_EQ(runTool({QStringLiteral("create"), s.victim}).status, 0);
        ASSERT_EQ(runTool({QStringLiteral("create"), s.victim, QStringLiteral("--backside"), s.victimForms}).status, 0);
        addPairing(s.victimBackSide);
        addPairing(s.victimForms);
        const QStringList data = contentsOf(s.victim), backSide = contentsOf(s.victimBackSide), forms = contentsOf(s.victimForms);
        ASSERT_TRUE(data.filter(QRegularExpression(QStringLiteral("^PFRMM1.DB [1-9]"), QRegularExpression::CaseInsensitiveOption))
                        .size() == 1)
            << data.join(u'\n').toStdString();
        QStringList aimedAt{s.victim, s.victimBackSide, s.victimForms};
        aimedAt << s.otherwise(s.victim) << s.otherwise(s.victimBackSide) << s.otherwise(s.victimForms);
        for (const QString &aimed : aimedAt) {
            for (const bool force : {false, true}) {
                SCOPED_TRACE((aimed + (force ? QStringLiteral(" --force") : QString())).toStdString());
                QStringList args{QStringLiteral("create"), s.other, QStringLiteral("--backside"), aimed};
                if (force)
                    args << QStringLiteral("--force");
                const ToolRun r = runTool(args);
                EXPECT_EQ(r.status, 2) << r.out.toStdString();
                EXPECT_TRUE(r.err.contains(QStringLiteral("他の会社のテーブルがあります"))) << r.err.toStdString();
                EXPECT_EQ(contentsOf(s.victim), data);
                EXPECT_EQ(contentsOf(s.victimBackSide), backSide);
                EXPECT_EQ(contentsOf(s.victimForms), forms);
                EXPECT_FALSE(db::dataFolderExists(s.other));
            }
        }
        // Its own data folder as its back side, --force too, written as it is or otherwise: refused
        // alike, also for a firm not made yet.
        for (const QString &own : QStringList{s.victim} + s.otherwise(s.victim)) {
            SCOPED_TRACE(own.toStdString());
            const ToolRun r = runTool({QStringLiteral("create"), s.victim, QStringLiteral("--backside"), own, QStringLiteral("--force")});
            EXPECT_EQ(r.status, 2) << r.out.toStdString();
            EXPECT_EQ(contentsOf(s.victim), data);
        }
        for (const QString &own : s.otherwise(s.fresh)) {
            SCOPED_TRACE(own.toStdString());
            const ToolRun r = runTool({QStringLiteral("create"), s.fresh, QStringLiteral("--backside"), own});
            EXPECT_EQ(r.status, 2) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("データフォルダそのものです"))) << r.err.toStdString();
            EXPECT_FALSE(db::dataFolderExists(s.fresh));
        }
        // Its own back side written otherwise is its own: made anew with --force.
        const QString ownBackSide = s.otherwise(s.victimBackSide).constLast();
        const ToolRun own = runTool({QStringLiteral("create"), s.victim, QStringLiteral("--backside"), ownBackSide,
                                     QStringLiteral("--force")});
        EXPECT_EQ(own.status, 0) << own.err.toStdString();
        EXPECT_EQ(tools::sumTable(s.victimBackSide, QStringLiteral("PGFrm.DB")).rows, 0);
    }
}

// The shipped layouts go only into a firm's data folder: a back-side store (which holds layout
// tables of the same names), a folder or schema that is not there and a schema this system did
// not make are refused with the reason, and nothing is written to them.
TEST_F(DataFolderTool, LoadsTheLayoutsIntoAFirmsDataFolderOnly)
{
    test::TempFolder tmp;
    const QString firm = tmp.file(QStringLiteral("firm"));
    ASSERT_EQ(runTool({QStringLiteral("create"), firm}).status, 0);
    struct Case {
        QString folder;
        const char *why;
        bool tables = false; // it holds tables of this system, which stay as they are
    };
    std::vector<Case> cases{{firm + QStringLiteral("/PGFrm"), "は会社のデータフォルダではありません", true},
                            {tmp.file(QStringLiteral("none")), "データフォルダがありません"}};
    QString why;
    test::PgCluster *cluster = test::PgCluster::shared(&why);
    std::unique_ptr<test::ScratchSchema> firmSchema, missing, foreign;
    if (cluster) {
        firmSchema = std::make_unique<test::ScratchSchema>(*cluster, QStringLiteral("dflay"));
        missing = std::make_unique<test::ScratchSchema>(*cluster, QStringLiteral("dflaynone"));
        foreign = std::make_unique<test::ScratchSchema>(*cluster, QStringLiteral("dflayforeign"));
        ASSERT_EQ(runTool({QStringLiteral("create"), firmSchema->location()}).status, 0);
        QString out;
        ASSERT_TRUE(cluster->sql(QStringLiteral("CREATE SCHEMA \"%1\"; CREATE TABLE \"%1\".notes (t text)").arg(foreign->name()), &out))
            << out.toStdString();
        cases.push_back({firmSchema->location() + QStringLiteral("_pgfrm"), "は会社のデータフォルダではありません", true});
        cases.push_back({missing->location(), "データフォルダがありません"});
        cases.push_back({foreign->location(), "はこのｼｽﾃﾑが作ったものではないｽｷｰﾏです"});
    } else if (!why.startsWith(QLatin1String("missing:"))) {
        FAIL() << why.toStdString();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QStringList before = c.tables ? contentsOf(c.folder) : QStringList();
        const ToolRun r = runTool({QStringLiteral("layouts"), c.folder});
        EXPECT_EQ(r.status, 2) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.why))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        if (c.tables) {
            EXPECT_EQ(contentsOf(c.folder), before);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("none"))));
    if (cluster) {
        EXPECT_EQ(schemasNamedAfter(*cluster, missing->name()), QStringList());
        EXPECT_EQ(schemasNamedAfter(*cluster, foreign->name()), QStringList{foreign->name() + QStringLiteral(": 1")});
    }
}

// A folder made while the payment lists printed a page's sum as their total, or while the
// receipt list's header printed the shared period: "layouts" brings the fixed versions into the
// layouts the firm has not edited, keeping the printer chosen for them, and names the edited
// ones, which it keeps.
TEST(DataFolderToolLayouts, AFolderMadeEarlierGetsTheFixedLayoutsWhereItsFirmHasNotEditedThem)
{
    test::TempFolder tmp;
    const QString folder = tmp.file(QStringLiteral("data"));
    ASSERT_EQ(runTool({QStringLiteral("create"), folder}).status, 0);
    const auto shipped = [](int fno) {
        QFile f(QStringLiteral(ZEV_DATA_DIR "/layouts/%1.lay").arg(fno, 4, 10, QLatin1Char('0')));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    };
    const auto earlier = [&](int fno) { return data::parseLayoutText(pageSumVersion(shipped(fno))); };
    data::writeLayout(folder, data::parseLayoutText(sharedPeriodVersion(shipped(450))), true);
    data::writeLayout(folder, earlier(460), true);
    data::writeLayout(folder, earlier(470), true);
    {
        db::TTable master;
        master.SetDatabaseName(folder);
        master.SetTableName(QStringLiteral("PFRMM1.DB"));
        master.Open();
        ASSERT_TRUE(master.FindKey({460}));
        master.Edit();
        master.FieldByName(QStringLiteral("PIX"))->SetAsInteger(3); // the printer the clerk chose
        master.Post();
        ASSERT_TRUE(master.FindKey({470}));
        master.Edit();
        master.FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("振込依頼書（当社用）")); // edited
        master.Post();
    }
    const ToolRun r = runTool({QStringLiteral("layouts"), folder});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("印刷フォームを新しい版に更新（印刷設定はそのまま）: 450, 460"))) << r.out.toStdString();
    EXPECT_EQ(data::storedLayoutFingerprint(folder, 450), data::layoutFingerprint(data::parseLayoutText(shipped(450))));
    EXPECT_TRUE(r.out.contains(QStringLiteral("編集されているため更新しなかった印刷フォーム（--force で置換）: 470"))) << r.out.toStdString();
    EXPECT_EQ(layoutValue(folder, "PFRMM1.DB", 460, "RUK"), QStringLiteral("1"));
    EXPECT_EQ(layoutValue(folder, "PFRMM1.DB", 460, "PIX"), QStringLiteral("3"));
    EXPECT_EQ(layoutValue(folder, "PFRML1.DB", 460, "TOP"), QStringLiteral("L")); // the total, last
    EXPECT_EQ(layoutValue(folder, "PFRMM1.DB", 470, "RUK"), QStringLiteral("0"));

    // Run again: nothing more to do.
    const ToolRun again = runTool({QStringLiteral("layouts"), folder});
    EXPECT_EQ(again.status, 1) << again.out.toStdString();
}
