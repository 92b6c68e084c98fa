#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PgLocks.h"
#include "platform/db/ServerLocation.h"
#include "platform/db/USession.h"
#include "support/Waiting.h"
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

struct TwoSessions : OnEveryStorage {
    Folder f{GetParam()};
    TSession s1, s2;
    std::unique_ptr<TTable> a, b;
    void SetUp() override
    {
        OnEveryStorage::SetUp();
        if (IsSkipped())
            return;
        f.make(customers());
        s1.SetSessionName("LockA");
        s2.SetSessionName("LockB");
        a = openTable(f.path(), "q71tokdt.DB", "LockA");
        for (const char *c : {"A", "B"})
            add(*a, {QString::fromLatin1(c)});
        b = openTable(f.path(), "q71tokdt.db", "LockB");
        a->First();
        b->First();
    }
};

// Starts the helper program holding the record with key `key` locked.
std::unique_ptr<QProcess> holdInOtherProcess(const QString &folder, const QString &key)
{
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(ZEV_DB_LOCK_HOLDER), {folder, QStringLiteral("q71tokdt.DB"), key});
    while (!p->canReadLine())
        if (!p->waitForReadyRead(zev::test::kWorkDeadlineMs))
            return nullptr;
    const QByteArray line = p->readLine().trimmed();
    if (line != "LOCKED")
        return nullptr;
    return p;
}

} // namespace

struct RecordLock : OnEveryStorage {};
struct TableUse : OnEveryStorage {};

TEST_P(TwoSessions, SecondEditFailsUntilTheFirstPostsOrCancels)
{
    a->Edit();
    EXPECT_TRUE(b->RecordLockedElsewhere());
    EXPECT_THROW(b->Edit(), ERecordLocked);
    EXPECT_EQ(b->State(), dsBrowse);
    try {
        b->Edit();
    } catch (const ERecordLocked &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによってﾛｯｸされています")));
        EXPECT_EQ(e.ErrorCode(), kErrRecordLocked);
    }
    // Another record is free.
    b->Next();
    EXPECT_FALSE(b->RecordLockedElsewhere());
    b->Edit();
    b->Cancel();
    b->First();
    a->FieldByName("NAM")->SetAsString("x");
    a->Post();
    EXPECT_FALSE(b->RecordLockedElsewhere());
    b->Edit();
    EXPECT_EQ(b->FieldByName("NAM")->AsString(), "x"); // Edit reads the record afresh
    EXPECT_THROW(a->Edit(), ERecordLocked);
    b->Cancel();
    a->Edit();
    a->Cancel();
}

// A record locked only while written: its edit holds nothing, so another session edits and
// posts it meanwhile; its post meets a lock held then (the edit kept), and writes only the
// fields it changed once the record is free.
TEST_P(TwoSessions, ARecordLockedOnlyWhileWrittenHoldsNothingWhileEdited)
{
    a->SetLockedOnlyWhileWriting(true);
    a->Edit();
    EXPECT_FALSE(b->RecordLockedElsewhere());
    a->FieldByName("NAM")->SetAsString("typed");
    b->Edit();
    b->FieldByName("YMI")->SetAsString("other");
    EXPECT_THROW(a->Post(), ERecordLocked);
    EXPECT_EQ(a->State(), dsEdit);
    EXPECT_EQ(a->FieldByName("NAM")->AsString(), "typed");
    b->Post();
    a->Post();
    EXPECT_EQ(a->State(), dsBrowse);
    EXPECT_FALSE(b->RecordLockedElsewhere());
    b->Refresh();
    EXPECT_EQ(b->FieldByName("NAM")->AsString(), "typed");
    EXPECT_EQ(b->FieldByName("YMI")->AsString(), "other"); // the other session's change kept
    // A post with nothing changed takes no lock at all.
    b->Edit();
    a->Edit();
    EXPECT_NO_THROW(a->Post());
    b->Cancel();
}

TEST_P(TwoSessions, CloseAndReleaseFreeTheLock)
{
    a->Edit();
    a->Close();
    b->Edit();
    EXPECT_EQ(b->ReleaseRecordLock(false), kOk);
    a->Open();
    a->Edit();
    a->Cancel();
    EXPECT_EQ(b->ReleaseRecordLock(false), kErrNotLocked);
    b->Edit();
    EXPECT_EQ(b->ReleaseRecordLock(true), kOk);
    EXPECT_FALSE(a->RecordLockedElsewhere());
    b->Cancel();
    b->Close();
    EXPECT_EQ(b->ReleaseRecordLock(true), kErrInvalidHandle);
}

TEST_P(TwoSessions, AHeldRecordStaysLockedThroughEditsUntilItIsGivenUp)
{
    const auto lockedForB = [&](int recNo) {
        b->SetRecNo(recNo);
        return b->RecordLockedElsewhere();
    };
    a->Edit();
    a->HoldCurrentRecord(); // taken during an edit
    for (const char *name : {"x", "y", "z"}) {
        a->FieldByName("NAM")->SetAsString(QString::fromLatin1(name));
        a->Post();
        EXPECT_TRUE(lockedForB(1)) << "free after the post of " << name;
        a->Edit();
    }
    a->Cancel();
    EXPECT_TRUE(lockedForB(1));

    // Holding the next record gives the first one up.
    a->Next();
    a->HoldCurrentRecord();
    EXPECT_FALSE(lockedForB(1));
    EXPECT_TRUE(lockedForB(2));

    // A record held elsewhere cannot be held; the record held before stays held.
    b->First();
    b->HoldCurrentRecord();
    a->First();
    EXPECT_THROW(a->HoldCurrentRecord(), ERecordLocked);
    EXPECT_TRUE(lockedForB(2));
    b->First();
    b->ReleaseHeldRecord();

    // Given up during an edit: the edit keeps its lock until its post.
    a->Last();
    a->Edit();
    a->ReleaseHeldRecord();
    EXPECT_TRUE(lockedForB(2));
    a->Post();
    EXPECT_FALSE(lockedForB(2));

    // A held record that is deleted leaves no lock behind.
    a->HoldCurrentRecord();
    a->Delete();
    EXPECT_FALSE(lockedForB(1));
    a->First();
    a->HoldCurrentRecord();
    a->Close();
    EXPECT_FALSE(lockedForB(1));
}

TEST_P(TwoSessions, ComponentsOfOneSessionShareItsLocks)
{
    auto a2 = openTable(f.path(), "q71tokdt.DB", "LockA");
    a->Edit();
    EXPECT_FALSE(a2->RecordLockedElsewhere());
    a2->Edit();
    a2->Cancel();
    EXPECT_TRUE(b->RecordLockedElsewhere()); // a still holds it
    a->Cancel();
    EXPECT_FALSE(b->RecordLockedElsewhere());
}

TEST_P(RecordLock, ReleaseOnEmptyTableReportsNoCurrentRecord)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    EXPECT_EQ(t->ReleaseRecordLock(false), kErrNoCurrentRecord);
}

TEST_P(TwoSessions, AnotherProcessHoldsTheLockUntilItEnds)
{
    auto p = holdInOtherProcess(f.path(), "A");
    ASSERT_TRUE(p) << "the lock holder never said LOCKED";
    EXPECT_TRUE(a->RecordLockedElsewhere());
    EXPECT_THROW(a->Edit(), ERecordLocked);
    a->Next();
    a->Edit(); // "B" is free
    a->Cancel();
    p->write("done\n");
    ASSERT_TRUE(zev::test::ended(*p, "the lock holder told to end"));
    EXPECT_EQ(p->exitCode(), 0);
    a->First();
    a->Edit();
    a->Cancel();
}

TEST_P(TwoSessions, LockOfAKilledProcessIsReclaimed)
{
    auto p = holdInOtherProcess(f.path(), "B");
    ASSERT_TRUE(p) << "the lock holder never said LOCKED";
    a->Last();
    EXPECT_THROW(a->Edit(), ERecordLocked);
    p->kill();
    ASSERT_TRUE(zev::test::ended(*p, "the killed lock holder"));
    // Freed once the holder is gone (by a server, once it has seen the connection close).
    EXPECT_TRUE(zev::test::cameTrue([&] { return !a->RecordLockedElsewhere(); }, "the killed holder's lock freed"));
    a->Edit();
    a->Cancel();
}

TEST_P(TableUse, ExclusiveOpenShutsOutOtherSessions)
{
    Folder f(GetParam());
    f.make(customers());
    TSession s1;
    s1.SetSessionName("Excl");
    TTable t;
    t.SetSessionName("Excl");
    t.SetDatabaseName(f.path());
    t.SetTableName("q71tokdt.DB");
    t.SetExclusive(true);
    t.Open();
    try {
        openTable(f.path(), "q71tokdt.DB");
        FAIL() << "opened an exclusively held table";
    } catch (const ETableInUse &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ﾃｰﾌﾞﾙは使用中")));
    }
    t.Close();
    EXPECT_NO_THROW(openTable(f.path(), "q71tokdt.DB"));
}

ZEV_ON_EVERY_STORAGE(RecordLock);
ZEV_ON_EVERY_STORAGE(TableUse);
// A server frees the locks of a lock session whose connection it lost; the session that
// counted them must not go on as if it held them.
struct LostLockSession : TwoSessions {
    // Ends the server process of the lock session holding a record lock of the folder's table
    // (session "LockA"'s; other test programs hold locks of their own on the same server) and
    // waits until it is gone.
    void endTheRecordLockHoldersSession()
    {
        const QString schema = store::serverLocation(f.path())->schema;
        pg::Database admin(zev::test::PgCluster::shared(nullptr)->conninfo(), schema);
        std::vector<pid_t> ended;
        const auto end = admin.prepare(
            QStringLiteral("SELECT l.pid, pg_terminate_backend(l.pid) FROM pg_locks l JOIN zev_tables t ON t.tbl = 'q71tokdt.db' "
                           "WHERE l.locktype = 'advisory' AND l.mode = 'ExclusiveLock' AND l.granted AND l.objsubid = 2 "
                           "AND l.database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
                           "AND l.classid = ((?::bigint + t.no) % 4294967296)::oid"),
            QStringLiteral("test"));
        end->bind(1, qint64(pg::schemaLockKey(schema)));
        while (end->step())
            ended.push_back(pid_t(end->columnInt64(0)));
        ASSERT_EQ(ended.size(), 1u);
        // The server's process runs on this machine (perhaps as another user: EPERM while it lives).
        const pid_t pid = ended.front();
        ASSERT_TRUE(zev::test::cameTrue([pid] { return kill(pid, 0) != 0 && errno == ESRCH; }, "the lock session's end"));
    }
};

TEST_P(LostLockSession, ItsRecordLocksNoLongerCountAndAnEditBegunUnderOneIsNotPosted)
{
    auto a2 = openTable(f.path(), "q71tokdt.DB", "LockA");
    a->Edit();
    ASSERT_NO_FATAL_FAILURE(endTheRecordLockHoldersSession());
    // Freed on the server: the other workstation edits and posts the record.
    b->Edit();
    b->FieldByName("NAM")->SetAsString("B");
    b->Post();
    // No other component of the first session edits under the lost lock ...
    EXPECT_THROW(a2->Edit(), ERecordLocked);
    // ... and the edit begun under it does not write over the other's post.
    a->FieldByName("NAM")->SetAsString("A");
    EXPECT_THROW(a->Post(), EDatabaseError);
    a->Cancel();
    // Once given up, a new edit takes the lock afresh and holds it against the other.
    a2->Refresh();
    a2->Edit();
    EXPECT_EQ(a2->FieldByName("NAM")->AsString(), QStringLiteral("B"));
    EXPECT_THROW(b->Edit(), ERecordLocked);
    a2->Cancel();
    b->Edit();
    b->Cancel();
}

INSTANTIATE_TEST_SUITE_P(, LostLockSession, ::testing::Values(Storage::PostgreSQL), storageName);
ZEV_ON_EVERY_STORAGE(TwoSessions);
