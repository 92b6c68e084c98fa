// The folder shared by several processes and users: its lock file, a folder that cannot be
// written, local SQL against records held elsewhere, and posts that meet long transactions.
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/EngineWait.h"
#include "platform/db/FolderSharing.h"
#include "platform/db/TableFiles.h"
#include "platform/db/SqliteStorage.h"
#include "platform/db/TableRepair.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTransaction.h"
#include "support/Waiting.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zev;
using namespace zev::db;
using namespace zev::db::test;

namespace {

// A record held by another process: the helper's first line ("LOCKED", or "ERROR ..." with
// everything it said).
struct OtherProcess {
    // Each object has its own process, so a test can hold several records at once and end the
    // holders one by one.
    std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
    QString said;
    // Returns only once the helper has answered, so the next line of a test can rely on the record
    // being held or refused. With asGroup left at -1 the helper inherits this process's
    // environment unchanged.
    OtherProcess(const QString &folder, const QString &key, const QString &mode = QStringLiteral("edit"),
                 int asGroup = -1)
    {
        if (asGroup >= 0) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Added to a copy of the whole system environment, because setProcessEnvironment
            // replaces everything the child would otherwise inherit.
            env.insert(QStringLiteral("ZEV_RUN_AS_GROUP"), QString::number(asGroup));
            p->setProcessEnvironment(env);
        }
        p->start(QStringLiteral(ZEV_DB_LOCK_HOLDER), {folder, QStringLiteral("q71tokdt.DB"), key, mode});
        p->waitForStarted(zev::test::kWorkDeadlineMs);
        // waitForReadyRead returns for any new bytes, which may be half a line, so the loop goes
        // on until a full line is there. It gives up when the helper ends or a wait runs past the
        // deadline; said is then whatever had arrived.
        while (!p->canReadLine() && p->waitForReadyRead(zev::test::kWorkDeadlineMs)) {
        }
        said = QString::fromUtf8(p->readLine()).trimmed();
        // A helper that holds its record keeps running, so only a refused one is waited for.
        // Waiting for its end first lets readAll pick up the whole message, which the tests search
        // for the reason and the file name.
        if (said != u"LOCKED") {
            p->waitForFinished(zev::test::kWorkDeadlineMs);
            said += u' ' + QString::fromUtf8(p->readAll()).trimmed();
        }
    }
    bool locked() const { return said == u"LOCKED"; }
    ~OtherProcess()
    {
        // A line and the end of its input tell the helper to let go, and it is killed only if it
        // misses the deadline. A helper the test has already ended is left alone.
        if (p->state() == QProcess::Running) {
            p->write("\n");
            p->closeWriteChannel();
            if (!p->waitForFinished(zev::test::kWorkDeadlineMs))
                p->kill();
        }
    }
};

// A folder of customers A01, B01, C01.
struct Customers : Folder {
    // The table object lives only inside the constructor, so each test opens its own.
    explicit Customers(Storage storage = Storage::SQLite) : Folder(storage)
    {
        make(customers());
        auto t = openTable(path(), "q71tokdt.DB");
        for (const char *k : {"A01", "B01", "C01"})
            add(*t, {QString::fromLatin1(k), QStringLiteral("before")});
    }
    QString lockFile() const { return tmp.file(QStringLiteral("zev.zdb.lck")); }
    // Lists the files at the time of the call, hidden ones included, so a file made later keeps
    // the mode it was made with. A test that wants another mode for the lock file sets it after
    // this call.
    void chmodAll(mode_t dir, mode_t files) const
    {
        ::chmod(QFile::encodeName(tmp.path()).constData(), dir);
        for (const QString &f : QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden))
            ::chmod(QFile::encodeName(tmp.file(f)).constData(), files);
    }
};

bool runningAsRoot() { return ::geteuid() == 0; }

} // namespace

// ---- the lock file (the SQLite storage's own: a server keeps its locks itself)

struct LocalSqlLocks : OnEveryStorage {};

TEST(LockFile, RemovedWhileInUseRefusesEveryNewWriterUntilNobodyUsesTheFolder)
{
    // Process a stays alive through the first half and still holds A01 through a file that no
    // longer has a name. A new file at the same path would be a different file, and locks taken in
    // it would never meet those of a.
    Customers f;
    OtherProcess a(f.tmp.path(), "A01");
    ASSERT_TRUE(a.locked()) << a.said.toStdString();
    ASSERT_TRUE(QFile::remove(f.lockFile()));
    // A later process must never take A01 as well: it cannot meet A's locks, so it writes nothing.
    OtherProcess b(f.tmp.path(), "A01");
    EXPECT_FALSE(b.locked());
    EXPECT_TRUE(b.said.contains(QStringLiteral("ﾛｯｸﾌｧｲﾙ"))) << b.said.toStdString();
    EXPECT_TRUE(b.said.contains(f.lockFile())) << b.said.toStdString();
    // Nobody holds B01, yet it is refused too: the refusal is about the folder and not about one
    // record.
    OtherProcess c(f.tmp.path(), "B01");
    EXPECT_FALSE(c.locked()) << c.said.toStdString();
    // Once nobody has the folder open, the next one makes the lock file again and works.
    a.p->write("\n");
    a.p->closeWriteChannel();
    // Ended here and not by its destructor, because d may start only when no process uses the
    // folder any more.
    ASSERT_TRUE(zev::test::ended(*a.p, "the first lock holder told to end"));
    OtherProcess d(f.tmp.path(), "A01");
    EXPECT_TRUE(d.locked()) << d.said.toStdString();
    EXPECT_TRUE(QFile::exists(f.lockFile()));
    // This process must meet d's lock as well, which shows that the lock file made again is the
    // one both of them use.
    auto t = openTable(f.tmp.path(), "q71tokdt.DB");
    ASSERT_TRUE(t->FindKey({"A01"}));
    EXPECT_THROW(t->Edit(), ERecordLocked);
}

TEST(LockFile, AnotherUsersLockFileThatCannotBeWrittenRefusesEditsWithItsName)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "needs a second user";
    // Mode 0600 keeps the other user from even reading the lock file, while 0644 lets it read but
    // not write. Both must give the same refusal.
    const struct {
        const char *name;
        mode_t lockMode;
    } cases[] = {{"0600", 0600}, {"0644", 0644}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Customers f;
        // Everything is opened to everybody first, so that the narrowed lock file is the only
        // thing left in the other user's way.
        f.chmodAll(0777, 0666);
        ::chmod(QFile::encodeName(f.lockFile()).constData(), c.lockMode);
        auto mine = openTable(f.tmp.path(), "q71tokdt.DB");
        ASSERT_TRUE(mine->FindKey({"A01"}));
        mine->Edit();
        // A01 is being edited here and B01 is free, but both must report the lock file: without it
        // the other process cannot tell a held record from a free one.
        for (const char *key : {"A01", "B01"}) {
            OtherProcess other(f.tmp.path(), QString::fromLatin1(key), QStringLiteral("edit"), 65534);
            EXPECT_FALSE(other.locked()) << key;
            EXPECT_TRUE(other.said.contains(QStringLiteral("ﾛｯｸﾌｧｲﾙを使えない"))) << other.said.toStdString();
            EXPECT_TRUE(other.said.contains(f.lockFile())) << other.said.toStdString();
        }
        mine->Cancel();
    }
}

TEST(LockFile, AFolderSharedWithItsGroupLetsEveryUserOfTheGroupLockAndWrite)
{
    if (!runningAsRoot())
        GTEST_SKIP() << "needs a second user";
    Customers f;
    // These modes give the group no right to write, so whatever the group can do below comes from
    // shareFolderWithGroup.
    f.chmodAll(0755, 0644);
    shareFolderWithGroup(f.tmp.path());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f.tmp.path()).constData(), &st), 0);
    // Besides full rights for the group, the set-group-ID bit must be on: files made later in the
    // folder then take the folder's group and not that of the user who made them.
    EXPECT_EQ(st.st_mode & (S_IRWXG | S_ISGID), S_IRWXG | S_ISGID);
    // Read from the folder itself, so the helpers run with whichever group the folder really has.
    const int group = int(st.st_gid);
    auto mine = openTable(f.tmp.path(), "q71tokdt.DB");
    ASSERT_TRUE(mine->FindKey({"A01"}));
    mine->Edit();
    {
        OtherProcess taken(f.tmp.path(), "A01", QStringLiteral("edit"), group);
        // The message must name the record's lock and not the lock file: the other user could use
        // the file and found A01 taken in it.
        EXPECT_TRUE(taken.said.contains(QStringLiteral("ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによってﾛｯｸされています"))) << taken.said.toStdString();
        OtherProcess free(f.tmp.path(), "B01", QStringLiteral("edit"), group);
        EXPECT_TRUE(free.locked()) << free.said.toStdString();
        // Now the other way round. The helper called free holds B01 until the end of this block,
        // and this process must be refused by it. The edit of A01 is cancelled before the cursor
        // moves on.
        mine->Cancel();
        ASSERT_TRUE(mine->FindKey({"B01"}));
        EXPECT_THROW(mine->Edit(), ERecordLocked);
    }
}

// ---- a folder that cannot be written (a folder of files)

TEST(ReadOnlyFolder, EveryWayOfWritingSaysTheFolderCannotBeWrittenAlsoWithItsLockFile)
{
    // An edit that is cancelled leaves a used lock file behind without changing a record, so the
    // writer below meets an existing file and not just a folder where none can be made.
    Customers f;
    {
        auto t = openTable(f.tmp.path(), "q71tokdt.DB");
        t->FindKey({"A01"});
        t->Edit(); // a lock file that has been used
        t->Cancel();
    }
    ASSERT_TRUE(QFile::exists(f.lockFile()));
    f.chmodAll(0555, 0444);
    QProcess p;
    p.start(QStringLiteral(ZEV_DB_CRASH_WRITER), {"writes", f.tmp.path()});
    ASSERT_TRUE(zev::test::ended(p, "the writer in the read-only folder"));
    // The modes go back before the output is checked, so that a failed assertion below still
    // leaves a folder that can be cleaned up.
    f.chmodAll(0755, 0644);
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Empty pieces are skipped, so the last line break does not count as a report. The exact count
    // catches an attempt that says nothing, which the loop below would miss.
    ASSERT_EQ(lines.size(), 9) << lines.join(u'\n').toStdString();
    for (const QString &line : lines)
        EXPECT_TRUE(line.contains(QStringLiteral(": ﾌｫﾙﾀﾞに書き込めません（読み取り専用です）。"))) << line.toStdString();
    // The three records of the fixture are still there, so no attempt added or removed one.
    EXPECT_EQ(openTable(f.tmp.path(), "q71tokdt.DB")->RecordCount(), 3);
}

// ---- local SQL and records held elsewhere

TEST_P(LocalSqlLocks, AChangeTouchingARecordHeldByAnotherProcessFailsWhole)
{
    for (const char *mode : {"edit", "hold"}) {
        SCOPED_TRACE(mode);
        Customers f(GetParam());
        OtherProcess holder(f.path(), "B01", QString::fromLatin1(mode));
        ASSERT_TRUE(holder.locked()) << holder.said.toStdString();
        // Each statement reaches B01 along with records nobody holds. The DELETE, for example,
        // covers A01 and B01, and A01 must survive although it is free.
        const char *refused[] = {
            "UPDATE \"q71tokdt.DB\" SET NAM = 'after'",
            "UPDATE \"q71tokdt.DB\" SET NAM = 'after' WHERE TCD >= 'A'",
            "DELETE FROM \"q71tokdt.DB\" WHERE TCD <> 'C01'",
        };
        for (const char *sql : refused) {
            SCOPED_TRACE(sql);
            TQuery q;
            q.SetDatabaseName(f.path());
            q.SQL().Add(QString::fromUtf8(sql));
            EXPECT_THROW(q.ExecSQL(), ERecordLocked);
        }
        // Records nobody holds change as before.
        TQuery q;
        q.SetDatabaseName(f.path());
        q.SQL().Add("UPDATE \"q71tokdt.DB\" SET NAM = 'after' WHERE TCD <> 'B01'");
        q.ExecSQL();
        EXPECT_EQ(q.RowsAffected(), 2);
        auto t = openTable(f.path(), "q71tokdt.DB");
        QStringList names;
        for (t->First(); !t->Eof(); t->Next())
            names << t->FieldByName("NAM")->AsString();
        // Three names show that the refused DELETE took nothing, and "before" in the middle that
        // B01 kept its value through every statement.
        EXPECT_EQ(names, QStringList({"after", "before", "after"}));
    }
}

TEST_P(LocalSqlLocks, ASessionsOwnLockNeverStopsItsOwnChangeAndARefusalKeepsTheTransaction)
{
    Customers f(GetParam());
    TSession other;
    other.SetSessionName("Other");
    auto mine = openTable(f.path(), "q71tokdt.DB");
    auto theirs = openTable(f.path(), "q71tokdt.DB", "Other");
    ASSERT_TRUE(mine->FindKey({"A01"}));
    mine->HoldCurrentRecord();
    // The query names no session, so it runs in the default one, the same as mine, while theirs
    // belongs to "Other".
    auto run = [&](const char *sql) {
        TQuery q;
        q.SetDatabaseName(f.path());
        q.SQL().Add(QString::fromUtf8(sql));
        q.ExecSQL();
        return q.RowsAffected();
    };
    // A01 is held by the session that changes it, so its own lock must not count against it.
    EXPECT_EQ(run("UPDATE \"q71tokdt.DB\" SET NAM = 'mine' WHERE TCD = 'A01'"), 1);
    ASSERT_TRUE(theirs->FindKey({"C01"}));
    theirs->HoldCurrentRecord();
    {
        // The DELETE meets C01, held by the other session, in the middle of an open transaction.
        // Only the statement may be undone: D01, posted before it, must still be there to commit.
        TTransaction tx({mine.get()});
        add(*mine, {"D01", "in the transaction"});
        EXPECT_THROW(run("DELETE FROM \"q71tokdt.DB\""), ERecordLocked);
        tx.Commit();
    }
    mine->ReleaseHeldRecord();
    theirs->ReleaseHeldRecord();
    // The three records of the fixture and D01. Three would mean the refusal had taken the
    // transaction with it, and fewer that the DELETE had removed rows.
    EXPECT_EQ(openTable(f.path(), "q71tokdt.DB")->RecordCount(), 4);
}

TEST(LocalSqlLocksOnFiles, ARecordLockedWhileAChangeRunsIsMetAsOneLockedBeforeIt)
{
    // A change that found no record of its table locked writes its rows without looking at
    // each; another session locks a record after that look, before the rows are written.
    const struct {
        const char *sql;
        const char *lockedThen;
        bool refused;
        const char *names; // afterwards, in key order
    } cases[] = {
        {"UPDATE \"q71tokdt.DB\" SET NAM = 'after'", "B01", true, "before before before"},
        {"DELETE FROM \"q71tokdt.DB\" WHERE TCD >= 'B'", "C01", true, "before before before"},
        {"UPDATE \"q71tokdt.DB\" SET NAM = 'after' WHERE TCD <> 'C01'", "C01", false, "after after before"},
        {"DELETE FROM \"q71tokdt.DB\" WHERE TCD = 'A01'", "B01", false, "before before"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        Customers f;
        TSession other;
        other.SetSessionName("Other");
        auto theirs = openTable(f.path(), "q71tokdt.DB", "Other");
        int looks = 0;
        // This hook runs in the gap between the look at the table's locks and the writing of the
        // rows, so the other session's lock falls there every time without threads or timing.
        sqlite::afterTableLockCheck() = [&] {
            ++looks;
            ASSERT_TRUE(theirs->FindKey({QString::fromLatin1(c.lockedThen)}));
            theirs->HoldCurrentRecord();
        };
        TQuery q;
        q.SetDatabaseName(f.path());
        q.SQL().Add(QString::fromUtf8(c.sql));
        if (c.refused)
            EXPECT_THROW(q.ExecSQL(), ERecordLocked);
        else
            EXPECT_NO_THROW(q.ExecSQL());
        // The hook refers to local variables of this round, so it has to be cleared before they
        // go.
        sqlite::afterTableLockCheck() = nullptr;
        // Without this count, the cases that expect no refusal would also pass if the hook had
        // never run and nothing had been locked.
        EXPECT_EQ(looks, 1);
        theirs->ReleaseHeldRecord();
        auto t = openTable(f.path(), "q71tokdt.DB");
        QStringList names;
        for (t->First(); !t->Eof(); t->Next())
            names << t->FieldByName("NAM")->AsString();
        EXPECT_EQ(names.join(u' '), QString::fromLatin1(c.names));
    }
}

// ---- posts meeting long transactions (SQLite's one writer per database; a server lets
// several write at once)

namespace {

// The key numbers itself, so a record can be posted with WHO alone and no two posts compete for a
// key.
TableDef numberedTable()
{
    TableDef d;
    d.fileName = QStringLiteral("numbered.DB");
    d.fields = {FieldDef{"NO", TFieldType::ftAutoInc, 0, false}, num("WHO")};
    d.indexes = {IndexDef{QString(), {"NO"}, true, true, false, false}};
    return d;
}

} // namespace

TEST(LongTransactions, APostOfAnotherProcessWaitsForEveryLongOperationAndIsNeverRefused)
{
    Folder f;
    f.make(numberedTable());
    f.make(customers());
    f.make(lines());
    QProcess poster;
    poster.start(QStringLiteral(ZEV_DB_CRASH_WRITER), {"poster", f.tmp.path()});
    QByteArray first;
    // Waits until the poster reports that it is posting, so that the long operations below really
    // run against its posts.
    ASSERT_TRUE(zev::test::lineFrom(poster, "the poster", &first));
    ASSERT_EQ(first, "POSTING");

    auto slipLines = openTable(f.tmp.path(), "q72udmdt.DB");
    auto slips = openTable(f.tmp.path(), "q71tokdt.DB");
    // A slip with many lines.
    {
        // All 3001 records go into one transaction, so a post of the other process that comes
        // meanwhile has to wait for the commit.
        TTransaction tx({slips.get(), slipLines.get()});
        add(*slips, {"S001", "many lines"});
        for (int i = 1; i <= 3000; ++i)
            add(*slipLines, {1, i, QStringLiteral("line %1").arg(i)});
        tx.Commit();
    }
    // An import: many records in one statement, and a batch move of them.
    TQuery copy;
    copy.SetDatabaseName(f.tmp.path());
    // Copies the 3000 lines of DID 1 to DID 2, which makes 6000 in the table, the number the batch
    // move must report.
    copy.SQL().Add("INSERT INTO \"q72udmdt.DB\" (DID, LNO, HNM) SELECT 2, LNO, HNM FROM \"q72udmdt.DB\" WHERE DID = 1");
    copy.ExecSQL();
    {
        TableDef target = lines(QStringLiteral("moved.DB"));
        f.make(target);
        auto dest = openTable(f.tmp.path(), "moved.DB");
        TBatchMove bm;
        bm.SetSource(slipLines.get());
        bm.SetDestination(dest.get());
        bm.SetMode(batAppend);
        bm.Execute();
        EXPECT_EQ(bm.MovedCount(), 6000);
    }
    // A rebuild.
    slipLines->Close();
    ASSERT_TRUE(rebuildTableFile(f.tmp.file("q72udmdt.DB")));
    // A transaction that stays open longer than SQLite's own wait for its writer lock.
    {
        TTransaction tx({slips.get()});
        // Posted before the sleep, so the transaction already has a write to keep back while it
        // stays open.
        add(*slips, {"S002", "slow"});
        QThread::msleep(6500);
        tx.Commit();
    }
    // The poster is told to end by a file named "stop" in the shared folder; its content does not
    // matter.
    QFile(f.tmp.file("stop")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(zev::test::ended(poster, "the poster told to stop"));
    const QString said = QString::fromUtf8(poster.readAllStandardOutput()).trimmed();
    // The line "POSTING" has been read already, so the rest must begin with the poster's closing
    // report.
    EXPECT_TRUE(said.startsWith(QStringLiteral("DONE"))) << said.toStdString();
    EXPECT_EQ(openWriteTransactions(), 0);
}

struct OneWriter : OnEveryStorage {};

TEST_P(OneWriter, TwoSessionsOfOneProcessAreToldAtOnceWhyTheSecondCannotWrite)
{
    Folder f(GetParam());
    f.make(customers());
    TSession other;
    other.SetSessionName("Second");
    auto first = openTable(f.path(), "q71tokdt.DB");
    auto second = openTable(f.path(), "q71tokdt.DB", "Second");
    TTransaction tx({first.get()});
    add(*first, {"A01"});
    EXPECT_EQ(openWriteTransactions(), 1);
    try {
        // The refusal has to come at once: the transaction in the way belongs to this same thread,
        // so waiting for it to end would never finish.
        add(*second, {"B01"});
        ADD_FAILURE() << "posted";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("別の処理が更新中"))) << e.what();
    }
    // The refused record is still being entered in second, so it is dropped before the same key is
    // posted again after the commit.
    second->Cancel();
    tx.Commit();
    EXPECT_EQ(openWriteTransactions(), 0);
    add(*second, {"B01"});
    EXPECT_EQ(second->RecordCount(), 2);
}

// GoogleTest runs a TEST_P suite only once it has been given parameters; the plain TEST cases
// above need none.
ZEV_ON_EVERY_STORAGE(LocalSqlLocks);
ZEV_ON_EVERY_STORAGE(OneWriter);
