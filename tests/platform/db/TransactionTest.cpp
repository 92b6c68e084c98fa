#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UTransaction.h"
#include "platform/text/Sjis.h"
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zev::db;
using namespace zev::db::test;

struct Transaction : OnEveryStorage {};

TEST_P(Transaction, RolledBackLeavesEveryFileAsItWas)
{
    Folder f(GetParam());
    f.make(customers());
    f.make(lines());
    auto c = openTable(f.path(), "q71tokdt.DB");
    auto l = openTable(f.path(), "q72udmdt.DB");
    add(*c, {"A", "before"});
    add(*l, {1, 1, "x"});
    {
        TTransaction tx({c.get(), l.get()});
        c->Edit();
        c->FieldByName("NAM")->SetAsString("during");
        c->Post();
        add(*c, {"B"});
        add(*l, {1, 2, "y"});
        l->First();
        l->Delete();
        EXPECT_EQ(c->RecordCount(), 2);
        // leaving without Commit rolls back
    }
    EXPECT_EQ(c->RecordCount(), 1);
    c->First();
    EXPECT_EQ(c->FieldByName("NAM")->AsString(), "before");
    EXPECT_EQ(l->RecordCount(), 1);
    l->First();
    EXPECT_EQ(l->FieldByName("HNM")->AsString(), "x");
    // A fresh component sees the files as they were too.
    auto again = openTable(f.path(), "q72udmdt.DB");
    EXPECT_EQ(again->RecordCount(), 1);
}

TEST_P(Transaction, CommittedChangesStay)
{
    Folder f(GetParam());
    f.make(customers());
    auto c = openTable(f.path(), "q71tokdt.DB");
    {
        TTransaction tx({c.get()});
        add(*c, {"A"});
        add(*c, {"B"});
        tx.Commit();
    }
    auto other = openTable(f.path(), "q71tokdt.DB", QString());
    EXPECT_EQ(other->RecordCount(), 2);
}

// Parts of one transaction undone alone: a part left without Release, or one whose nested
// transaction rolled back, is undone; the parts before and after it stay with the commit.
TEST_P(Transaction, ASavepointUndoesItsOwnPartOnly)
{
    Folder f(GetParam());
    f.make(customers());
    auto c = openTable(f.path(), "q71tokdt.DB");
    EXPECT_THROW(TSavepoint({c.get()}), EDatabaseError); // outside a transaction
    {
        TTransaction run({c.get()});
        {
            TSavepoint one({c.get()});
            add(*c, {"A"});
            one.Release();
        }
        {
            TSavepoint two({c.get()});
            add(*c, {"B"});
        }
        {
            TSavepoint three({c.get()});
            add(*c, {"C"});
            {
                TTransaction nested({c.get()});
                add(*c, {"D"});
            }
            EXPECT_EQ(c->RecordCount(), 1); // back to the savepoint: only A
        }
        {
            TSavepoint four({c.get()});
            add(*c, {"E"});
            four.Release();
        }
        run.Commit();
    }
    auto other = openTable(f.path(), "q71tokdt.DB", QString());
    QStringList codes;
    for (other->First(); !other->Eof(); other->Next())
        codes << other->Fields(0)->AsString();
    EXPECT_EQ(codes.join(u' '), QStringLiteral("A E"));
}

TEST_P(Transaction, OverTwoDatabasesIsRefusedBeforeAnythingBegins)
{
    setWorkTableMasks(QStringLiteral("q73tmp*.DB"));
    Folder f(GetParam()), other(GetParam());
    f.make(customers());
    f.make(lines(QStringLiteral("q73tmp01.DB")));
    other.make(lines());
    auto c = openTable(f.path(), "q71tokdt.DB");
    auto work = openTable(f.path(), "q73tmp01.DB");
    auto elsewhere = openTable(other.path(), "q72udmdt.DB");
    const struct {
        const char *name;
        TTable *second;
    } cases[] = {{"a work table of the folder", work.get()}, {"a table of another folder", elsewhere.get()}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        try {
            TTransaction tx({c.get(), k.second});
            ADD_FAILURE() << "began";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("二つのﾃﾞｰﾀﾍﾞｰｽ"))) << e.what();
        }
        // Nothing was left begun: each table posts on its own at once.
        add(*c, {QStringLiteral("K%1").arg(c->RecordCount())});
        add(*k.second, {1, 1, "x"});
    }
    EXPECT_EQ(openTable(f.path(), "q71tokdt.DB")->RecordCount(), 2);
    setWorkTableMasks(QString());
}

// The server's connection is lost while a slip posts (its server process ended from outside,
// as a restart of the server or a broken network would): the transaction is undone whole, the
// engine's error is raised, and the session's next operation connects again.
TEST(PostgreSQLConnection, LostDuringATransactionOverSeveralTablesUndoesItWholeAndTheSessionGoesOn)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    Folder f(Storage::PostgreSQL);
    f.make(customers());
    f.make(lines());
    auto slips = openTable(f.path(), "q71tokdt.DB");
    auto slipLines = openTable(f.path(), "q72udmdt.DB");
    add(*slips, {"A01", "before"});
    // Ends the server process of every connection writing to the folder's tables.
    const QString endWriters = QStringLiteral(
        "SELECT pg_terminate_backend(l.pid) FROM pg_locks l JOIN pg_class r ON r.oid = l.relation "
        "WHERE r.relnamespace = to_regnamespace(current_schema()) AND l.mode = 'RowExclusiveLock' "
        "AND l.pid <> pg_backend_pid()");
    for (const bool atCommit : {false, true}) {
        SCOPED_TRACE(atCommit ? "lost before the commit" : "lost between two lines");
        {
            TTransaction tx({slips.get(), slipLines.get()});
            add(*slips, {"S01", "slip"});
            add(*slipLines, {1, 1, "first line"});
            f.sql(endWriters);
            try {
                if (atCommit)
                    tx.Commit();
                else
                    add(*slipLines, {1, 2, "second line"});
                ADD_FAILURE() << "posted";
            } catch (const EDatabaseError &e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("接続が切れました"))) << e.what();
            }
        }
        // Nothing of the slip; the same components read and post again at once.
        EXPECT_EQ(slipLines->RecordCount(), 0);
        EXPECT_EQ(slips->RecordCount(), 1);
        EXPECT_FALSE(slips->FindKey({"S01"}));
        add(*slips, {"S02", "after"});
        EXPECT_EQ(openTable(f.path(), "q71tokdt.DB")->RecordCount(), 2);
        ASSERT_TRUE(slips->FindKey({"S02"}));
        slips->Delete();
    }
}

// Damaged database files: the SQLite storage's own.
TEST(BadTableFile, MissingNotADatabaseTruncatedAndOutOfDateIndex)
{
    Folder f;
    const QString good = f.make(customers());
    {
        auto t = openTable(f.tmp.path(), "q71tokdt.DB");
        for (int i = 0; i < 500; ++i)
            add(*t, {QString::asprintf("K%04d", i), QStringLiteral("名前%1").arg(i)});
    }
    f.tmp.write("notadb.DB", QByteArray("This is not a table file at all, just text.\n").repeated(50));
    QFile::copy(folderDatabase(f.tmp.path()), f.tmp.file("cut.DB"));
    {
        QFile cut(f.tmp.file("cut.DB"));
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cut.resize(cut.size() / 2 + 100));
    }
    f.tmp.write("empty.DB", QByteArray());
    struct Case {
        const char *file;
        int code;
    };
    for (const Case &c : {Case{"missing.DB", kErrFileNotFound}, Case{"notadb.DB", kErrBadTableFile},
                          Case{"cut.DB", kErrBadTableFile}, Case{"empty.DB", kErrBadTableFile}}) {
        const QByteArray before = f.tmp.read(QString::fromLatin1(c.file));
        try {
            openTable(f.tmp.path(), QString::fromLatin1(c.file));
            ADD_FAILURE() << c.file << " opened";
        } catch (const EDatabaseError &e) {
            EXPECT_EQ(e.ErrorCode(), c.code) << c.file;
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.file))) << e.what();
        }
        EXPECT_EQ(f.tmp.read(QString::fromLatin1(c.file)), before) << c.file << " was changed";
    }
    // A declared index the file does not hold: out of date, with the path from byte 36.
    runSql(f.tmp.path(), "DROP INDEX \"q71tokdt.db/YMI\"");
    try {
        openTable(f.tmp.path(), "q71tokdt.DB");
        ADD_FAILURE() << "opened with a missing index";
    } catch (const EIndexOutOfDate &e) {
        const QByteArray bytes = zev::sjis::encode(e.Message());
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ｲﾝﾃﾞｯｸｽが古く")));
        EXPECT_EQ(zev::sjis::decode(bytes.mid(35)), e.TablePath());
        EXPECT_TRUE(e.TablePath().endsWith("q71tokdt.DB"));
    }
    // The good file kept every record.
    const QString file = folderDatabase(f.tmp.path());
    sqlite3 *db = sqlite::openDatabase(file, false);
    sqlite::Statement st(db, "SELECT count(*) FROM \"q71tokdt.db\"", file);
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnInt64(0), 500);
    st = sqlite::Statement();
    sqlite::close(db);
}

ZEV_ON_EVERY_STORAGE(Transaction);
