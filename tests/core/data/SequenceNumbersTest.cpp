/*
 * Draws numbers from real table files in temporary folders and checks both the numbers and the
 * counters left behind. Sequence numbers rest on two counters, a record in ZevSeqNo.DB in the data
 * folder and a value in the program folder's settings file; the higher one plus one is issued and
 * written to both. Document numbers use the table record and a lowest next number given by the
 * caller, and leave the settings file alone. Some tests start separate programs on one data
 * folder, collect the numbers these print and look for duplicates and gaps.
 */
#include "core/data/SequenceNumbers.h"
#include "core/data/TableModel.h"
#include "core/util/Func.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "support/HeldWriterTurn.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSet>

using namespace zev;

namespace {

const QString kSales = QStringLiteral("売上明細");

// A data folder holding the counter table and the detail files, under the alias "ZEV", and
// a program folder of its own for the settings file.
class SequenceNumbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(data.path());
        for (const char *f : {"ZevSeqNo.DB", "q72udmdt.DB", "q72jdmdt.DB", "q72seidt.DB", "q72shldt.DB"})
            createFile(QString::fromLatin1(f));
        // The draws are given a key but no folder, so the alias and the program folder must be set
        // before the first one.
        db::TSession::AddAlias(QStringLiteral("ZEV"), data.path());
        sys::setProgramFolder(program.path());
    }
    // The program folder is a process-wide setting, so it is reset before the temporary folder it
    // names goes away.
    void TearDown() override { sys::setProgramFolder(QString()); }

    void createFile(const QString &name)
    {
        // The result of findTable is dereferenced unchecked, so the name must be one the table
        // model knows.
        db::createTableFile(data.file(name), *data::findTable(name));
    }
    // Writes a detail record directly, past both counters, as the ground for seeding tests.
    void addId(const QString &file, const QString &field, double id)
    {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName(file);
        t.Open();
        t.Append();
        t.FieldByName(field)->SetAsFloat(id);
        t.Post();
    }
    // The counter record's value, -1 when there is none.
    qint64 folderCount(const QString &key)
    {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName(QStringLiteral("ZevSeqNo.DB"));
        t.Open();
        // LID is read as a double, which holds whole numbers exactly up to 2 to the 53rd, far
        // above the values used here.
        return t.FindKey({key}) ? qint64(t.FieldByName(QStringLiteral("LID"))->AsFloat()) : -1;
    }
    void setCounter(const QString &key, qint64 v)
    {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName(QStringLiteral("ZevSeqNo.DB"));
        t.Open();
        // An existing record is edited rather than a second one appended, so a key keeps a single
        // counter.
        if (t.FindKey({key})) {
            t.Edit();
        } else {
            t.Append();
            t.FieldByName(QStringLiteral("SKY"))->SetAsString(key);
        }
        t.FieldByName(QStringLiteral("LID"))->SetAsFloat(double(v));
        t.Post();
    }
    ini::IniFile settings() const { return ini::IniFile(program.file(QStringLiteral("Q7InpFrm.ini"))); }
    QString settingsValue(const QString &key) const
    {
        // The default tells a key that is absent from one stored with an empty value.
        return settings().ReadString(QStringLiteral("SequenceNo."), key, QStringLiteral("<none>"));
    }

    test::TempFolder data, program;
};

} // namespace

// Both counters hold the last number issued, not the next one: after 1 and 2 they read 2.
TEST_F(SequenceNumbers, FirstIdOfAnEmptyFolderIsOneAndIsWrittenToBothCounters)
{
    EXPECT_EQ(nextSequenceNumber(kSales), 1);
    EXPECT_EQ(nextSequenceNumber(kSales), 2);
    EXPECT_EQ(settingsValue(kSales), "2");
    EXPECT_EQ(folderCount(kSales), 2);
    // Each key counts on its own.
    EXPECT_EQ(nextSequenceNumber(QStringLiteral("受注明細")), 1);
}

TEST_F(SequenceNumbers, MissingRecordIsSeededOnceFromTheDetailFile)
{
    addId("q72udmdt.DB", "MID", 5);
    addId("q72udmdt.DB", "MID", 42);
    addId("q72seidt.DB", "DID", 7);
    // The highest id in the file counts: 5 and 42 give 43. The other key is seeded from its own
    // file and field, where DID 7 gives 8.
    EXPECT_EQ(nextSequenceNumber(kSales), 43);
    EXPECT_EQ(nextSequenceNumber(QStringLiteral("請求明細")), 8);
    // Once the record exists the file is no longer read.
    addId("q72udmdt.DB", "MID", 100);
    EXPECT_EQ(nextSequenceNumber(kSales), 44);
}

TEST_F(SequenceNumbers, TheHigherOfSettingsAndFolderWins)
{
    struct Case {
        qint64 settings, folder, expected;
    } cases[] = {{500, 3, 501}, {3, 900, 901}, {10, 10, 11}};
    // Each case overwrites both counters, so nothing carries over. With 500 in the settings and 3
    // in the folder, 501 is issued and the lagging folder counter is lifted to 501 too.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        settings().WriteString(QStringLiteral("SequenceNo."), kSales, QString::number(c.settings));
        setCounter(kSales, c.folder);
        EXPECT_EQ(nextSequenceNumber(kSales), c.expected);
        EXPECT_EQ(settingsValue(kSales), QString::number(c.expected));
        EXPECT_EQ(folderCount(kSales), c.expected);
    }
}

TEST_F(SequenceNumbers, ASettingsValueThatIsNoNumberFailsAndChangesNothing)
{
    setCounter(kSales, 9);
    // An empty value counts as bad too; it is not taken for a missing key. The number must be
    // parsed before either counter is written, or the folder would no longer read 9.
    for (const char *bad : {"abc", "", "12x"}) {
        SCOPED_TRACE(bad);
        settings().WriteString(QStringLiteral("SequenceNo."), kSales, QString::fromUtf8(bad));
        EXPECT_THROW(nextSequenceNumber(kSales), Func::EConvertError);
        EXPECT_EQ(settingsValue(kSales), QString::fromUtf8(bad));
        EXPECT_EQ(folderCount(kSales), 9);
    }
}

TEST_F(SequenceNumbers, AFolderWithoutTheCounterTableGetsOne)
{
    // SetUp has already created the table, so it is removed again here. The draw must then create
    // it and seed it from MID 30.
    db::deleteTableFile(data.file(QStringLiteral("ZevSeqNo.DB")));
    addId("q72udmdt.DB", "MID", 30);
    EXPECT_EQ(nextSequenceNumber(kSales), 31);
    EXPECT_EQ(folderCount(kSales), 31);
}

TEST_F(SequenceNumbers, ProgramsWithTheirOwnFoldersNeverShareAnId)
{
    addId("q72udmdt.DB", "MID", 1000);
    test::TempFolder otherProgram;
    const int each = 60;
    QProcess a, b;
    a.start(QStringLiteral(ZEV_SEQUENCE_PROBE), {data.path(), program.path(), kSales, QString::number(each)});
    // The second program has another settings file, so the counter in the shared data folder is
    // all that keeps the two apart. It starts without waiting for the first to end, so the draws
    // can overlap.
    b.start(QStringLiteral(ZEV_SEQUENCE_PROBE), {data.path(), otherProgram.path(), kSales, QString::number(each)});
    ASSERT_TRUE(test::ended(a, "the first numbering program"));
    ASSERT_TRUE(test::ended(b, "the second numbering program"));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    QSet<qint64> ids;
    for (QProcess *p : {&a, &b})
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                ids.insert(line.toLongLong());
    // A set drops duplicates, so 120 entries from two runs of 60 mean that no id came out twice.
    ASSERT_EQ(ids.size(), 2 * each);
    for (qint64 id : ids)
        EXPECT_GT(id, 1000);
    // The counter ends at 1000 + 120 = 1120, so no number was skipped either.
    EXPECT_EQ(folderCount(kSales), 1000 + 2 * each);
}

namespace {
const QString kNotices = QStringLiteral("支払通知No.");
}

TEST_F(SequenceNumbers, DocumentNumbersFollowTheHigherOfCounterAndSecondSource)
{
    struct Case {
        qint64 counter; // -1: no record yet
        qint64 lowestNext, expected;
    } cases[] = {{-1, 0, 1}, {-1, 8, 8}, {5, 1, 6}, {5, 6, 6}, {5, 40, 40}, {99, 12, 100}};
    // The number issued is the larger of counter + 1 and lowestNext: 5 with 6 gives 6, 5 with 40
    // gives 40, and 99 with 12 gives 100.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.counter >= 0)
            setCounter(kNotices, c.counter);
        else
            db::deleteTableFile(data.file(QStringLiteral("ZevSeqNo.DB"))), createFile(QStringLiteral("ZevSeqNo.DB"));
        // A missing record reads as 0, hence the max that turns -1 into 0.
        EXPECT_EQ(lastDocumentNumber(kNotices), std::max<qint64>(c.counter, 0));
        EXPECT_EQ(nextDocumentNumber(kNotices, c.lowestNext), c.expected);
        EXPECT_EQ(folderCount(kNotices), c.expected);
        EXPECT_EQ(lastDocumentNumber(kNotices), c.expected);
    }
    // Document keys never touch the settings file.
    EXPECT_EQ(settingsValue(kNotices), "<none>");
}

TEST_F(SequenceNumbers, ADocumentNumberDrawnInACallersTransactionGoesBackWithItsRollback)
{
    setCounter(kNotices, 10);
    db::TTable condition;
    condition.SetDatabaseName(QStringLiteral("ZEV"));
    condition.SetTableName(QStringLiteral("q72shldt.DB"));
    condition.Open();
    {
        // The transaction is given the condition table alone, yet the counter change made by the
        // draw inside it has to be undone as well.
        db::TTransaction tx({&condition});
        EXPECT_EQ(nextDocumentNumber(kNotices, 0), 11);
        condition.Append();
        condition.FieldByName(QStringLiteral("SNO"))->SetAsFloat(11);
        condition.Post();
        // Not committed: the caller fails after the draw.
    }
    EXPECT_EQ(condition.RecordCount(), 0);
    EXPECT_EQ(folderCount(kNotices), 10);
    {
        db::TTransaction tx({&condition});
        // 11 comes again because the rollback put the counter back to 10; this time the commit
        // keeps it.
        EXPECT_EQ(nextDocumentNumber(kNotices, 0), 11);
        tx.Commit();
    }
    EXPECT_EQ(folderCount(kNotices), 11);
}

TEST_F(SequenceNumbers, TwoProgramsIssuingAtOnceNeverShareADocumentNumber)
{
    {
        // The inner block closes this table before the programs start. SNO 200 is the second
        // source here, as no counter record exists yet.
        db::TTable condition;
        condition.SetDatabaseName(QStringLiteral("ZEV"));
        condition.SetTableName(QStringLiteral("q72shldt.DB"));
        condition.Open();
        condition.Append();
        condition.FieldByName(QStringLiteral("SNO"))->SetAsFloat(200);
        condition.Post();
    }
    const int each = 40;
    QProcess a, b;
    // Both programs get the same settings folder too. The "doc:" prefix belongs to the probe's
    // argument and not to the counter key, which is read below without it.
    const QStringList args{data.path(), program.path(), QStringLiteral("doc:") + kNotices, QString::number(each)};
    a.start(QStringLiteral(ZEV_SEQUENCE_PROBE), args);
    b.start(QStringLiteral(ZEV_SEQUENCE_PROBE), args);
    ASSERT_TRUE(test::ended(a, "the first numbering program"));
    ASSERT_TRUE(test::ended(b, "the second numbering program"));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    QSet<qint64> numbers;
    for (QProcess *p : {&a, &b})
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                numbers.insert(line.toLongLong());
    ASSERT_EQ(numbers.size(), 2 * each);
    // The second source and the counter stayed in step: the numbers run on without a gap.
    EXPECT_EQ(*std::min_element(numbers.begin(), numbers.end()), 201);
    // 80 different numbers running from 201 to 280 leave no room for a gap.
    EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), 200 + 2 * each);
    EXPECT_EQ(folderCount(kNotices), 200 + 2 * each);
}

// A program without windows (no cursor to show) whose write waits for another program's past
// the moment a window would show the hourglass says once that it waits, and goes on with its
// work when the other program is done.
TEST_F(SequenceNumbers, AProgramWithoutWindowsWaitsForAnotherProgramsWriteAndGoesOn)
{
    addId("q72udmdt.DB", "MID", 50);
    QProcess probe;
    QString waited;
    {
        // Holds the writer's turn until the block ends, so the probe cannot finish its first write
        // before its message was seen.
        const test::HeldWriterTurn anotherProgram(data.path());
        probe.start(QStringLiteral(ZEV_SEQUENCE_PROBE), {data.path(), program.path(), kSales, QStringLiteral("3")});
        ASSERT_TRUE(test::cameTrue(
            [&] {
                // Reading takes the text out of the process, so the pieces are gathered. The wait
                // also ends when the probe has stopped, so an early failure does not run into the
                // time limit.
                waited += QString::fromUtf8(probe.readAllStandardError());
                return !waited.isEmpty() || probe.state() == QProcess::NotRunning;
            },
            "the numbering program telling that it waits for the other program"));
    }
    ASSERT_TRUE(test::ended(probe, "the numbering program"));
    // Whatever came after the first message is added before the comparison, so a message told
    // twice would fail it.
    waited += QString::fromUtf8(probe.readAllStandardError());
    EXPECT_EQ(waited.toStdString(), "他のプログラムの書込みが終わるのを待っています…\n");
    // An exit code has meaning only after a normal exit, so that is checked first.
    ASSERT_EQ(probe.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput(), QByteArray("51\n52\n53\n"));
    EXPECT_EQ(folderCount(kSales), 53);
}
