/*
 * Checks the operations that treat a table as a file (list by mask, copy, create, empty, delete,
 * verify, rebuild), and does so on the storage each test is given. A test makes tables in a
 * Folder, fills them through openTable and add, lets the components go out of scope, runs an
 * operation on the path, then reads the result through a fresh open. That scope matters: emptying,
 * deleting or rebuilding a table that is still open raises ETableInUse. The work-table masks are
 * set by a call tied to no Folder, so tests that set them clear them again at the end.
 */
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/TableRepair.h"
#include "platform/db/USession.h"
#include "platform/db/UTransaction.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zev;
using namespace zev::db;
using namespace zev::db::test;

namespace {

// WriteOnly creates the file, or cuts an existing one to nothing; the temporary QFile closes it at
// the end of the statement.
void touch(const QString &path) { QFile(path).open(QIODevice::WriteOnly); }

// Takes what follows the last "schema=", so a location ending in "schema=abc" gives "abc". Text
// without that marker comes back whole.
QString serverSchema(const QString &location) { return location.section(QStringLiteral("schema="), -1); }

// The component is local, so counting does not leave the table in use for the file operation that
// follows.
qint64 count(const QString &folder, const QString &name)
{
    auto t = openTable(folder, name);
    return t->RecordCount();
}

} // namespace

struct FolderDatabase : OnEveryStorage {};
struct TableFiles : OnEveryStorage {};
struct TableRepair : OnEveryStorage {};

TEST(FileMasks, MatchFilesByWindowsMasksWithoutCase)
{
    zev::test::TempFolder tmp;
    for (const char *n : {"q71tokdt.DB", "Q70BNKDT.db", "q72udhdt.DB", "q71tokdt.PX", "q71tokdt.X02", "Q7MenFrm.ini",
                          "README", "q71tokdt.DB-wal", "q71tokdt.DB.lck"})
        touch(tmp.file(n));
    // The names are expected sorted without regard to case and not in mask order:
    // "Q71*.DB;Q70*.DB" still lists Q70BNKDT first. "*.*" follows the Windows rule and takes
    // README, which has no dot, yet the "-wal" and ".lck" files beside a table stay out. An empty
    // mask matches nothing.
    struct Case {
        const char *masks;
        const char *names;
    } cases[] = {
        {"Q71*.DB;Q70*.DB", "Q70BNKDT.db,q71tokdt.DB"},
        {"Q72*.DB", "q72udhdt.DB"},
        {"*.PX;*.X*;*.Y*", "q71tokdt.PX,q71tokdt.X02"},
        {"*.INI", "Q7MenFrm.ini"},
        {"*.*", "Q70BNKDT.db,q71tokdt.DB,q71tokdt.PX,q71tokdt.X02,q72udhdt.DB,Q7MenFrm.ini,README"},
        {"q7?tokdt.db", "q71tokdt.DB"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.masks);
        EXPECT_EQ(matchFiles(tmp.path(), QString::fromUtf8(c.masks)).join(u','), QString::fromUtf8(c.names));
    }
}

TEST_P(TableFiles, CopyWhileOpenEmptyCreateDelete)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    add(*t, {"A01", "青木"});
    t->Append();
    t->FieldByName("TCD")->SetAsString("B01");
    // A copy taken while the table is open and a record is being added holds what was posted.
    copyTableFile(f.file("q71tokdt.DB"), f.file("backup.DB"));
    t->Post();
    // The source has two records by now, A01 and B01; B01 was still unposted when the copy was
    // taken, so the copy has only A01.
    EXPECT_EQ(count(f.path(), "backup.DB"), 1);

    EXPECT_THROW(emptyTableFile(f.file("q71tokdt.DB")), ETableInUse);
    EXPECT_THROW(deleteTableFile(f.file("q71tokdt.DB")), ETableInUse);
    t->Close();
    emptyTableFile(f.file("q71tokdt.DB"));
    EXPECT_EQ(count(f.path(), "q71tokdt.DB"), 0);

    // Creating over an existing table is refused unless the third argument is true. The field
    // names read back afterwards show that the new definition replaced the old one.
    EXPECT_THROW(createTableFile(f.file("backup.DB"), customers()), EDatabaseError);
    createTableFile(f.file("backup.DB"), lines(), true);
    EXPECT_EQ(openTable(f.path(), "backup.DB")->FieldNames(), QStringList({"DID", "LNO", "HNM"}));

    deleteTableFile(f.file("backup.DB"));
    EXPECT_TRUE(matchFiles(f.path(), "backup*").isEmpty());
    EXPECT_THROW(copyTableFile(f.file("none.DB"), f.file("x.DB")), EBadTableFile);
}

TEST_P(TableRepair, RebuildMendsADamagedIndexAndKeepsEveryRecord)
{
    Folder f(GetParam());
    const QString path = f.make(customers());
    {
        auto t = openTable(f.path(), "q71tokdt.DB");
        // Codes are padded to four digits, C0000 to C0499, so that key order equals the order of
        // entry and Last() below lands on record 499. Unpadded, C99 would sort after C499.
        for (int i = 0; i < 500; ++i)
            add(*t, {QStringLiteral("C%1").arg(i, 4, 10, QChar(u'0')), QStringLiteral("名前%1").arg(i), "ﾖﾐ"});
    }
    EXPECT_TRUE(verifyTableFile(path).ok);

    // The SQLite index of "YMI" goes missing: the engine finds the index out of date.
    f.sql("DROP INDEX \"q71tokdt.db/YMI\"");
    EXPECT_THROW(openTable(f.path(), "q71tokdt.DB"), EIndexOutOfDate);

    const VerifyReport bad = verifyTableFile(path);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.recordCount, 500);
    // An ASSERT, because the next line reads problems[0] and must not run on an empty list.
    ASSERT_EQ(bad.problems.size(), 1);
    EXPECT_TRUE(bad.problems[0].contains("YMI"));

    std::vector<std::pair<RepairPhase, int>> phases;
    EXPECT_TRUE(rebuildTableFile(path, [&](RepairPhase p, int pct) { phases.push_back({p, pct}); }));
    EXPECT_TRUE(verifyTableFile(path).ok);
    EXPECT_EQ(phases.front(), std::make_pair(RepairPhase::Header, 0));
    EXPECT_EQ(phases.back(), std::make_pair(RepairPhase::Rebuild, 100));

    auto t = openTable(f.path(), "q71tokdt.DB");
    EXPECT_EQ(t->RecordCount(), 500);
    t->Last();
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "名前499");
    t->Close();
    // Reading through YMI and still counting 500 shows that the index was made again over the
    // whole table, not merely declared.
    t->SetIndexName("YMI");
    t->Open();
    EXPECT_EQ(t->RecordCount(), 500);

    // t is still open here, which is what makes the rebuild refuse.
    EXPECT_THROW(rebuildTableFile(path), ETableInUse);
}

// A table already open in the session shares its file with the next open: an index lost behind
// the session's back is reported on every later open, not only the first one.
TEST_P(TableRepair, DamagedIndexUnderAnOpenTableIsReportedOnEveryOpen)
{
    Folder f(GetParam());
    f.make(customers());
    auto held = openTable(f.path(), "q71tokdt.DB");
    add(*held, {"C0001", "名前", "ﾖﾐ"});
    f.sql("DROP INDEX \"q71tokdt.db/YMI\"");
    for (int attempt = 1; attempt <= 2; ++attempt)
        EXPECT_THROW(openTable(f.path(), "q71tokdt.DB"), EIndexOutOfDate) << attempt;
}

TEST_P(TableRepair, AnUnkeyedTableKeepsItsOrderAndABadFileIsNamed)
{
    Folder f(GetParam());
    const QString path = f.make(lines("work.DB"));
    {
        auto t = openTable(f.path(), "work.DB");
        add(*t, {1, 1, "first"});
        add(*t, {1, 2, "third"});
        t->First();
        t->Next();
        // The cursor stands on "third", so the records are entered as first, third, second but
        // read as first, second, third. A rebuild that followed the order of entry would swap the
        // last two.
        t->Insert(); // before the current record
        t->FieldByName("HNM")->SetAsString("second");
        t->Post();
    }
    EXPECT_TRUE(rebuildTableFile(path));
    auto t = openTable(f.path(), "work.DB");
    QStringList names;
    for (t->First(); !t->Eof(); t->Next())
        names << t->FieldByName("HNM")->AsString();
    EXPECT_EQ(names, QStringList({"first", "second", "third"}));

    QFile junk(f.file("junk.DB"));
    junk.open(QIODevice::WriteOnly);
    junk.write("not a table");
    junk.close();
    try {
        // A file that is no table raises an error instead of returning a report with ok false.
        verifyTableFile(f.file("junk.DB"));
        FAIL();
    } catch (const EBadTableFile &e) {
        EXPECT_TRUE(e.Message().contains("junk.DB"));
    }
}

TEST_P(TableRepair, IndexFieldsDeclaredInAnotherLetterCaseVerifyClean)
{
    Folder f(GetParam());
    TableDef d = customers();
    // The field names are spelled "tcd", "Ymi" and "nam", while records are read elsewhere by
    // "TCD" and "NAM"; verifying must match them regardless of case.
    d.indexes = {IndexDef{QString(), {"tcd"}, true, true, false, false}, IndexDef{"YMI", {"Ymi", "nam"}, false, false, false, false}};
    const QString path = f.make(d);
    const VerifyReport r = verifyTableFile(path);
    EXPECT_TRUE(r.ok) << r.problems.join(u' ').toStdString();
}

// The folder's two database files (a schema on a server holds only tables).
TEST(FolderDatabaseFiles, TablesOfBothDatabasesAndStandaloneFilesAreListedNeverTheDatabases)
{
    Folder f;
    // Set before the tables are made, so that q73tmp01.DB is created in the work database.
    setWorkTableMasks(QStringLiteral("q73tmp*.DB"));
    f.make(customers());
    f.make(lines(QStringLiteral("q73tmp01.DB")));
    touch(f.tmp.file("Q7MenFrm.ini"));
    EXPECT_EQ(matchFiles(f.tmp.path(), "*.*").join(u','), QStringLiteral("q71tokdt.DB,q73tmp01.DB,Q7MenFrm.ini"));
    EXPECT_EQ(matchFiles(f.tmp.path(), "Q73*.DB").join(u','), QStringLiteral("q73tmp01.DB"));
    // The work table is in the second database; the data folder's database holds the data.
    EXPECT_TRUE(QFile::exists(f.tmp.file(layout::kWorkDatabase)));
    // Opened under another letter case, the table still reports the path as it was spelled when
    // made.
    EXPECT_EQ(openTable(f.tmp.path(), "Q73TMP01.db")->TablePath(), f.tmp.file("q73tmp01.DB"));
    setWorkTableMasks(QString());
}

// A folder (or schema) its first table has not made yet is no error: it holds no files.
TEST_P(FolderDatabase, ListsNothingUntilItsFirstTableMakesIt)
{
    Folder f(GetParam());
    // On the server the fixture's schema already exists, so it is dropped first to reach the state
    // before any table was made.
    if (GetParam() == Storage::PostgreSQL)
        f.sql(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(layout::quoted(serverSchema(f.path()))));
    EXPECT_TRUE(matchFiles(f.path(), "*.*").isEmpty());
    f.make(customers());
    EXPECT_EQ(matchFiles(f.path(), "*.*").join(u','), QStringLiteral("q71tokdt.DB"));
}

// A folder's databases removed by another program (its schemas dropped, its files deleted)
// after the file façade used them: the next listing finds nothing, the next table makes them
// again.
TEST_P(FolderDatabase, RemovedByAnotherProgramListsNothingAndIsMadeAgain)
{
    Folder f(GetParam());
    setWorkTableMasks(QStringLiteral("q73tmp*.DB"));
    // The second round repeats the first on databases that have just been removed, which proves
    // they are made again in full.
    for (int round = 1; round <= 2; ++round) {
        f.make(customers());
        f.make(lines(QStringLiteral("q73tmp01.DB")));
        EXPECT_THROW(createTableFile(f.file("q71tokdt.DB"), customers()), EDatabaseError) << round;
        EXPECT_EQ(matchFiles(f.path(), "*.*").join(u','), QStringLiteral("q71tokdt.DB,q73tmp01.DB")) << round;
        if (GetParam() == Storage::PostgreSQL) {
            const QString schema = serverSchema(f.path());
            // On a server the work tables have a schema of their own, named after the folder's
            // with "_work" added, so both must go.
            f.sql(QStringLiteral("DROP SCHEMA %1, %2 CASCADE")
                      .arg(layout::quoted(schema), layout::quoted(schema + QStringLiteral("_work"))));
        } else {
            const QDir dir(f.path());
            // The trailing star also takes files with a suffix after the name, such as SQLite's
            // "-wal" and "-shm".
            for (const QString &name : dir.entryList({QStringLiteral("zev*.zdb*")}, QDir::Files))
                QFile::remove(dir.filePath(name));
        }
        EXPECT_TRUE(matchFiles(f.path(), "*.*").isEmpty()) << round;
        EXPECT_THROW(emptyTableFile(f.file("q71tokdt.DB")), EBadTableFile) << round;
    }
    setWorkTableMasks(QString());
}

TEST_P(FolderDatabase, BuildingAWorkTableInOneTransactionNeverHoldsUpAPost)
{
    Folder f(GetParam());
    setWorkTableMasks(QStringLiteral("q73tmp*.DB"));
    f.make(customers());
    f.make(lines(QStringLiteral("q73tmp01.DB")));
    // A second session gives the work table a connection apart from the customers' one. It is
    // declared before the table, so it is destroyed after it.
    TSession report;
    report.SetSessionName("Report");
    auto work = openTable(f.path(), "q73tmp01.DB", "Report");
    auto customers = openTable(f.path(), "q71tokdt.DB");
    {
        TTransaction building{work.get()};
        for (int i = 0; i < 100; ++i)
            add(*work, {1, i, "row"});
        // Held up by the writer lock, the post would give up after its wait with ETableInUse.
        EXPECT_NO_THROW(add(*customers, {"A01", "posted meanwhile"}));
        building.Commit();
    }
    EXPECT_EQ(work->RecordCount(), 100);
    EXPECT_EQ(count(f.path(), "q71tokdt.DB"), 1);
    setWorkTableMasks(QString());
}

TEST_P(FolderDatabase, ATableCopiedOutIsAStandaloneFileWithEveryRecordAndFieldAndCopiesBackIn)
{
    Folder f(GetParam());
    f.make(customers());
    {
        auto t = openTable(f.path(), "q71tokdt.DB");
        add(*t, {"A01", "青木", "ｱｵｷ", 12.5, 45000});
        add(*t, {"B01", QVariant(), "ﾊﾞﾝ", QVariant(), QVariant()});
    }
    zev::test::TempFolder exchange;
    copyTableFile(f.file("q71tokdt.DB"), exchange.file("q71tokdt.DB"));
    // The copy must be complete in one file, with no companion file left beside it.
    EXPECT_EQ(QDir(exchange.path()).entryList(QDir::Files), QStringList{"q71tokdt.DB"});

    // Turns each record into one string of its fields joined by "/", so that two tables compare by
    // content and order.
    auto rows = [](const QString &folder, const QString &name) {
        auto t = openTable(folder, name);
        QStringList out;
        for (t->First(); !t->Eof(); t->Next()) {
            QStringList r;
            for (int i = 0; i < t->FieldCount(); ++i)
                r << t->Fields(i)->AsString();
            out << r.join(u'/');
        }
        return out;
    };
    const QStringList original = rows(f.path(), "q71tokdt.DB");
    // Without this check, two empty lists would compare equal and prove nothing.
    ASSERT_EQ(original.size(), 2);
    EXPECT_EQ(rows(exchange.path(), "q71tokdt.DB"), original);
    EXPECT_EQ(openTable(exchange.path(), "q71tokdt.DB")->FieldNames(), openTable(f.path(), "q71tokdt.DB")->FieldNames());
    EXPECT_TRUE(verifyTableFile(exchange.file("q71tokdt.DB")).ok);

    // Back into the folder under another name, and over the original.
    copyTableFile(exchange.file("q71tokdt.DB"), f.file("Clienttok.DB"));
    EXPECT_EQ(rows(f.path(), "Clienttok.DB"), original);
    // Copying over an existing table replaces its records: two remain, not four.
    copyTableFile(exchange.file("q71tokdt.DB"), f.file("q71tokdt.DB"));
    EXPECT_EQ(rows(f.path(), "q71tokdt.DB"), original);
    EXPECT_EQ(QDir(f.path()).entryList({"*.DB"}, QDir::Files), QStringList());
}

// A table copied into another folder, or rebuilt, keeps its records' ids: records added to it
// afterwards take ids past them.
TEST_P(FolderDatabase, ACopiedOrRebuiltTableAddsRecordsPastTheIdsItKept)
{
    const struct {
        TableDef def;
        QVariantList row;
    } tables[] = {{customers(), {"A01", "keyed"}}, {lines(), {1, 1, "unkeyed"}}};
    for (const auto &c : tables) {
        Folder f(GetParam());
        Folder g(GetParam());
        const QString name = c.def.fileName;
        f.make(c.def);
        {
            auto t = openTable(f.path(), name);
            for (int i = 0; i < 3; ++i) {
                QVariantList row = c.row;
                // The digit makes the first values A010, A011, A012, or 10, 11, 12 for the unkeyed
                // table. The plain A01 or 1 added later is therefore new, and only a clash of
                // record ids could make that add fail.
                row[0] = row[0].toString() + QString::number(i);
                add(*t, row);
            }
        }
        copyTableFile(f.file(name), g.file(name));
        ASSERT_TRUE(rebuildTableFile(f.file(name))) << qPrintable(name);
        // f holds the rebuilt table and g the copy taken before the rebuild; each has three
        // records and must reach four.
        for (const Folder *folder : {&f, &g}) {
            auto t = openTable(folder->path(), name);
            EXPECT_NO_THROW(add(*t, c.row)) << qPrintable(name);
            EXPECT_EQ(t->RecordCount(), 4) << qPrintable(name);
        }
    }
}

// A TEST_P suite runs only for the parameter values it is instantiated with, so a new fixture
// needs its own line here.
ZEV_ON_EVERY_STORAGE(FolderDatabase);
ZEV_ON_EVERY_STORAGE(TableFiles);
ZEV_ON_EVERY_STORAGE(TableRepair);
