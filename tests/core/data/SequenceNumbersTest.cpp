#include "core/data/SequenceNumbers.h"
#include "core/data/TableModel.h"
#include "core/util/Func.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "support/TempFolder.h"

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
        for (const char *f : {"ZevSeqNo.DB", "q72udmdt.DB", "q72jdmdt.DB", "q72seidt.DB"})
            createFile(QString::fromLatin1(f));
        db::TSession::AddAlias(QStringLiteral("ZEV"), data.path());
        sys::setProgramFolder(program.path());
    }
    void TearDown() override { sys::setProgramFolder(QString()); }

    void createFile(const QString &name)
    {
        db::createTableFile(data.file(name), *data::findTable(name));
    }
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
        return t.FindKey({key}) ? qint64(t.FieldByName(QStringLiteral("LID"))->AsFloat()) : -1;
    }
    void setCounter(const QString &key, qint64 v)
    {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName(QStringLiteral("ZevSeqNo.DB"));
        t.Open();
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
        return settings().ReadString(QStringLiteral("SequenceNo."), key, QStringLiteral("<none>"));
    }

    test::TempFolder data, program;
};

} // namespace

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
    b.start(QStringLiteral(ZEV_SEQUENCE_PROBE), {data.path(), otherProgram.path(), kSales, QString::number(each)});
    ASSERT_TRUE(a.waitForFinished(60000));
    ASSERT_TRUE(b.waitForFinished(60000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    QSet<qint64> ids;
    for (QProcess *p : {&a, &b})
        for (const QByteArray &line : p->readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                ids.insert(line.toLongLong());
    ASSERT_EQ(ids.size(), 2 * each);
    for (qint64 id : ids)
        EXPECT_GT(id, 1000);
    EXPECT_EQ(folderCount(kSales), 1000 + 2 * each);
}
