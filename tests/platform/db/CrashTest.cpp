// A slip is a header, its lines and a counter in three tables: killed, out of space or cut
// inside a checkpoint, the folder keeps every slip whose commit returned and no part of any
// other.
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/TableRepair.h"
#include "platform/db/UTransaction.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

const QStringList kSlipTables{"q72udhdt.DB", "q72udmdt.DB", "ZevSeqNo.DB"};
const QString kCounterKey = QStringLiteral("売上明細");

struct SlipFolder {
    Folder f;
    SlipFolder()
    {
        TableDef header;
        header.fileName = kSlipTables[0];
        header.fields = {num("DID"), FieldDef{"MEMO", TFieldType::ftMemo, 0, false}};
        header.indexes = {IndexDef{QString(), {"DID"}, true, true, false, false}};
        TableDef lines;
        lines.fileName = kSlipTables[1];
        lines.fields = {num("DID"), num("LNO")};
        lines.indexes = {IndexDef{QString(), {"DID", "LNO"}, true, true, false, false}};
        TableDef counter;
        counter.fileName = kSlipTables[2];
        counter.fields = {str("KEY", 20), num("VAL")};
        counter.indexes = {IndexDef{QString(), {"KEY"}, true, true, false, false}};
        for (const TableDef &d : {header, lines, counter})
            f.make(d);
        auto c = openTable(path(), counter.fileName);
        add(*c, {kCounterKey, 0});
    }
    QString path() const { return f.tmp.path(); }
};

// What the folder holds: header ids, lines per id, the counter.
struct Slips {
    QSet<qint64> headers;
    QMap<qint64, int> lines;
    qint64 counter = -1;
    qint64 highest() const
    {
        qint64 h = 0;
        for (qint64 id : headers)
            h = std::max(h, id);
        return h;
    }
};

Slips readSlips(const QString &folder)
{
    Slips s;
    auto h = openTable(folder, kSlipTables[0]);
    for (h->First(); !h->Eof(); h->Next())
        s.headers.insert(h->FieldByName("DID")->AsInteger());
    auto l = openTable(folder, kSlipTables[1]);
    for (l->First(); !l->Eof(); l->Next())
        ++s.lines[l->FieldByName("DID")->AsInteger()];
    auto c = openTable(folder, kSlipTables[2]);
    if (c->FindKey({kCounterKey}))
        s.counter = c->FieldByName("VAL")->AsInteger();
    return s;
}

// Every slip in the folder is whole and the counter is the last one's; `returned` (whose
// commits returned) are all there, and nothing beyond the one commit that may have been cut.
void expectWholeSlips(const QString &folder, qint64 returned, qint64 first)
{
    for (const QString &t : kSlipTables) {
        const VerifyReport r = verifyTableFile(QDir(folder).filePath(t));
        EXPECT_TRUE(r.ok) << t.toStdString() << ": " << r.problems.join(u' ').toStdString();
    }
    const Slips s = readSlips(folder);
    for (qint64 id = first; id <= returned; ++id)
        EXPECT_TRUE(s.headers.contains(id)) << "slip " << id << " committed but missing";
    for (qint64 id : s.headers)
        EXPECT_EQ(s.lines.value(id), 3) << "slip " << id << " has lines of another count";
    for (auto it = s.lines.begin(); it != s.lines.end(); ++it)
        EXPECT_TRUE(s.headers.contains(it.key())) << "lines of slip " << it.key() << " without header";
    EXPECT_LE(s.highest(), returned + 1);
    EXPECT_EQ(s.counter, s.highest());
}

// The last slip a writer reported as committed (0 when none).
qint64 lastReported(QProcess &p)
{
    qint64 last = 0;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("C "))
            last = line.mid(2).toLongLong();
    }
    return last;
}

} // namespace

TEST(Crash, KilledWhileCommittingSlipsKeepsEachWholeOrNotAtAll)
{
    SlipFolder folder;
    qint64 next = 1;
    qint64 returned = 0;
    auto *rng = QRandomGenerator::global();
    constexpr int kKills = 50;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE(round);
        QProcess p;
        p.start(QStringLiteral(ZEV_DB_CRASH_WRITER), {"slips", folder.path(), QString::number(next)});
        // Once it commits, kill it at a random moment of its work.
        ASSERT_TRUE(p.waitForReadyRead(zev::test::kWorkDeadlineMs))
            << "no first commit from the slip writer\n" << p.readAllStandardError().toStdString();
        ::usleep(rng->bounded(30000));
        ::kill(pid_t(p.processId()), SIGKILL);
        ASSERT_TRUE(zev::test::ended(p, "the killed slip writer"));
        const qint64 reported = lastReported(p);
        if (reported > 0)
            returned = reported;
        expectWholeSlips(folder.path(), returned, 1);
        next = readSlips(folder.path()).highest() + 1;
        if (HasFailure())
            break;
    }
    EXPECT_GT(returned, kKills); // it did commit in between
}

TEST(Crash, ACommitWithoutSpaceLeavesNothingAndTheSessionGoesOn)
{
    SlipFolder folder;
    auto header = openTable(folder.path(), kSlipTables[0]);
    auto lines = openTable(folder.path(), kSlipTables[1]);
    auto counter = openTable(folder.path(), kSlipTables[2]);
    ASSERT_TRUE(counter->FindKey({kCounterKey}));
    auto slip = [&](qint64 did, int memoSize) {
        auto tx = std::make_unique<TTransaction>(std::vector<TTable *>{header.get(), lines.get(), counter.get()});
        add(*header, {did, QString(memoSize, QChar(u'x'))});
        for (int lno = 1; lno <= 3; ++lno)
            add(*lines, {did, lno});
        counter->Edit();
        counter->FieldByName("VAL")->SetValue(did);
        counter->Post();
        return tx;
    };
    slip(1, 10)->Commit();

    // Files may not grow past 64 KB while half a megabyte waits for its commit.
    auto big = slip(2, 500000);
    struct sigaction ignore {}, before {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &before);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        big->Commit();
    } catch (const EDatabaseError &e) {
        message = e.Message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_TRUE(message.startsWith(QStringLiteral("ﾃﾞｨｽｸに書き込めません"))) << message.toStdString();

    Slips s = readSlips(folder.path());
    EXPECT_EQ(s.headers, QSet<qint64>{1});
    EXPECT_EQ(s.counter, 1);
    EXPECT_EQ(header->RecordCount(), 1);
    EXPECT_EQ(counter->FieldByName("VAL")->AsInteger(), 1);

    // The same session goes on.
    slip(3, 10)->Commit();
    header.reset();
    lines.reset();
    counter.reset();
    expectWholeSlips(folder.path(), 3, 3);
    EXPECT_EQ(readSlips(folder.path()).headers, (QSet<qint64>{1, 3}));
}

TEST(Crash, KilledInsideACheckpointTheFolderOpensWithEveryCommittedRecord)
{
    // Kill on the first write of a checkpoint, a few in, and deep into it.
    for (const int writes : {1, 7, 120}) {
        SCOPED_TRACE(writes);
        SlipFolder folder;
        const QString db = folderDatabase(folder.path());
        QProcess p;
        p.start(QStringLiteral(ZEV_DB_CRASH_WRITER), {"checkpoint", folder.path(), "1", QString::number(writes)});
        ASSERT_TRUE(zev::test::ended(p, "the writer killed in its checkpoint"));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardError().toStdString();
        const qint64 returned = lastReported(p);
        ASSERT_GT(returned, 0);
        EXPECT_TRUE(QFile::exists(db + "-wal")); // the log was not yet all in the file
        expectWholeSlips(folder.path(), returned, 1);
    }
}

TEST(ReadOnlyFolder, ReadsAndSaysTheFolderCannotBeWritten)
{
    Folder f;
    f.make(customers());
    setWorkTableMasks(QStringLiteral("q73tmp*.DB"));
    f.make(lines(QStringLiteral("q73tmp01.DB"))); // the folder has a work database too
    setWorkTableMasks(QString());
    {
        auto t = openTable(f.tmp.path(), "q71tokdt.DB");
        add(*t, {"A1", "x"});
        add(*t, {"A2", "y"});
    }
    const QByteArray dir = QFile::encodeName(f.tmp.path());
    ::chmod(dir.constData(), 0555);
    for (const QString &file : QDir(f.tmp.path()).entryList(QDir::Files))
        ::chmod(QFile::encodeName(f.tmp.file(file)).constData(), 0444);
    QProcess p;
    p.start(QStringLiteral(ZEV_DB_CRASH_WRITER), {"readonly", f.tmp.path()});
    ASSERT_TRUE(zev::test::ended(p, "the writer in the read-only folder"));
    ::chmod(dir.constData(), 0755);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("READ 2"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("WRITE ﾌｫﾙﾀﾞに書き込めません"))) << out.toStdString();
}

TEST(SharedLog, OpeningTheFolderAgainNeverLetsAnotherProcessTakeTheLogAway)
{
    Folder f;
    f.make(customers());
    auto mine = openTable(f.tmp.path(), "q71tokdt.DB");
    add(*mine, {"M0", "mine"});
    int expected = 1;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        // Other connections of this process to the folder's database come and go.
        EXPECT_EQ(matchFiles(f.tmp.path(), "q71tokdt.DB").size(), 1);
        EXPECT_TRUE(verifyTableFile(f.tmp.file("q71tokdt.DB")).ok);
        // Another process writes and closes; then this session writes again.
        QProcess other;
        other.start(QStringLiteral(ZEV_DB_CRASH_WRITER), {"blank", f.tmp.path()});
        ASSERT_TRUE(zev::test::ended(other, "the other process's writer"));
        EXPECT_EQ(other.readAllStandardOutput().trimmed(), round == 1 ? "OK" : "KEYVIOL");
        expected += round == 1 ? 1 : 0;
        add(*mine, {QStringLiteral("M%1").arg(round), "mine"});
        ++expected;
    }
    mine.reset();
    EXPECT_EQ(openTable(f.tmp.path(), "q71tokdt.DB")->RecordCount(), expected);
    EXPECT_TRUE(verifyTableFile(f.tmp.file("q71tokdt.DB")).ok);
}
