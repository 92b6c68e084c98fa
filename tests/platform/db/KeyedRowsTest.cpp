#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/KeyedRows.h"
#include "platform/db/USession.h"
#include "platform/db/UTransaction.h"
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// A history: an engine-numbered DID key, a code, an amount and a date.
TableDef historyRows()
{
    TableDef d;
    d.fileName = QStringLiteral("q72ukkdt.DB");
    d.fields = {num("DID", TFieldType::ftAutoInc), str("COD", 4), num("KIN", TFieldType::ftFloat),
                num("DTE", TFieldType::ftDate)};
    d.indexes = {IndexDef{QString(), {"DID"}, true, true, false, false}};
    return d;
}

// DID:COD=KIN of every record, in key order.
QStringList shown(TTable &t)
{
    t.Refresh();
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName("DID")->AsString() + u':' + t.FieldByName("COD")->AsString() + u'=' +
                   t.FieldByName("KIN")->AsString();
    return out;
}

} // namespace

struct KeyedRows : OnEveryStorage {};

TEST_P(KeyedRows, NumbersAsPostDoesAndWritesOverAndDeletesByKey)
{
    Folder f(GetParam());
    f.make(historyRows());
    auto t = openTable(f.path(), "q72ukkdt.DB");
    add(*t, {QVariant(), "a"});
    add(*t, {QVariant(), "b"});
    t->Last();
    t->Delete(); // the number 2 is not given again
    {
        TTransaction tx({t.get()});
        KeyedRowWriter w(*t);
        EXPECT_EQ(w.insert({{"COD", "c"}, {"KIN", "5"}}).toLongLong(), 3);
        EXPECT_EQ(w.insert({{"COD", "長い名前"}, {"DTE", 36526.75}}).toLongLong(), 4); // cut to the field, the day only
        EXPECT_EQ(w.insert({{"DID", 10}, {"COD", "k"}}).toLongLong(), 10);
        w.update(1, {{"KIN", 7}, {"COD", ""}});
        w.update(3, {});
        w.remove(10);
        w.remove(99); // none: nothing happens
        EXPECT_THROW(w.update(10, {{"KIN", 1}}), EDatabaseError); // no longer there
        EXPECT_THROW(w.update(1, {{"DID", 5}}), EDatabaseError);  // a record keeps its key
        EXPECT_THROW(w.insert({{"XYZ", 1}}), EDatabaseError);
        EXPECT_THROW(w.insert({{"COD", QStringLiteral("\U0001F600")}}), EDatabaseError);
        tx.Commit();
    }
    EXPECT_EQ(shown(*t), (QStringList{"1:=7", "3:c=5", "4:長い="}));
    ASSERT_TRUE(t->Locate("DID", 4));
    EXPECT_EQ(t->FieldByName("DTE")->AsDateTime(), 36526.0);
    add(*t, {QVariant(), "p"}); // Post numbers past the writer's numbers (a given key is no number drawn)
    EXPECT_EQ(shown(*t).last(), QStringLiteral("5:p="));
}

// A run of inserts counts on from its own numbers; any other write of the table, an undone part
// or a new transaction has the next number read again, so no number is given twice.
TEST_P(KeyedRows, NumbersOfARunFollowEveryOtherWriteOfTheTable)
{
    Folder f(GetParam());
    f.make(historyRows());
    auto t = openTable(f.path(), "q72ukkdt.DB");
    add(*t, {QVariant(), "a"});
    KeyedRowWriter w(*t), other(*t);
    const auto number = [](KeyedRowWriter &writer, const char *code) {
        return writer.insert({{"COD", QString::fromLatin1(code)}}).toLongLong();
    };
    {
        TTransaction tx({t.get()});
        EXPECT_EQ(number(w, "b"), 2);
        EXPECT_EQ(number(w, "c"), 3);
        EXPECT_EQ(number(other, "d"), 4);
        EXPECT_EQ(number(w, "e"), 5);
        add(*t, {QVariant(), "f"}); // 6
        EXPECT_EQ(number(w, "g"), 7);
        {
            TSavepoint part({t.get()});
            EXPECT_EQ(number(w, "h"), 8);
            part.Rollback();
        }
        EXPECT_EQ(number(w, "i"), 8); // the number undone is given again, as Post gives it
        w.remove(8);
        EXPECT_EQ(number(w, "j"), 9); // a deleted last record's number is not
        tx.Commit();
    }
    add(*t, {QVariant(), "k"}); // 10, outside any transaction
    {
        TTransaction tx({t.get()});
        EXPECT_EQ(number(w, "l"), 11);
        tx.Commit();
    }
    EXPECT_EQ(shown(*t), (QStringList{"1:a=", "2:b=", "3:c=", "4:d=", "5:e=", "6:f=", "7:g=", "9:j=", "10:k=",
                                      "11:l="}));
}

TEST_P(KeyedRows, ARecordHeldElsewhereIsNeitherWrittenOverNorDeleted)
{
    Folder f(GetParam());
    f.make(historyRows());
    TSession s1, s2;
    s1.SetSessionName("KeyedA");
    s2.SetSessionName("KeyedB");
    auto t = openTable(f.path(), "q72ukkdt.DB", "KeyedA");
    for (const char *c : {"a", "b"})
        add(*t, {QVariant(), QString::fromLatin1(c), 1});
    auto other = openTable(f.path(), "q72ukkdt.DB", "KeyedB");
    ASSERT_TRUE(other->Locate("DID", 2));
    other->Edit();
    {
        TTransaction tx({t.get()});
        KeyedRowWriter w(*t);
        EXPECT_THROW(w.update(2, {{"KIN", 9}}), ERecordLocked);
        EXPECT_THROW(w.remove(2), ERecordLocked);
        w.update(1, {{"KIN", 9}}); // another record is free
        tx.Commit();
    }
    other->Cancel();
    EXPECT_EQ(shown(*t), (QStringList{"1:a=9", "2:b=1"}));
    KeyedRowWriter w(*t); // once released, without a transaction of the caller's
    w.update(2, {{"KIN", 3}});
    EXPECT_EQ(shown(*t), (QStringList{"1:a=9", "2:b=3"}));
}

TEST_P(KeyedRows, SeveralRecordsAreWrittenOverAllOrNone)
{
    Folder f(GetParam());
    f.make(historyRows());
    TSession s1, s2;
    s1.SetSessionName("KeyedA");
    s2.SetSessionName("KeyedB");
    auto t = openTable(f.path(), "q72ukkdt.DB", "KeyedA");
    for (const char *c : {"a", "b", "c"})
        add(*t, {QVariant(), QString::fromLatin1(c), 1});
    auto other = openTable(f.path(), "q72ukkdt.DB", "KeyedB");
    ASSERT_TRUE(other->Locate("DID", 2));
    other->Edit();
    {
        TTransaction tx({t.get()});
        KeyedRowWriter w(*t);
        EXPECT_THROW(w.updateAll({{1, {{"KIN", 9}}}, {2, {{"KIN", 9}}}}), ERecordLocked);
        EXPECT_THROW(w.updateAll({{1, {{"KIN", 8}}}, {99, {{"KIN", 8}}}}), EDatabaseError); // no longer there
        w.updateAll({{1, {{"KIN", 7}}}, {3, {{"KIN", 7}, {"COD", "z"}}}}); // each record its own fields
        tx.Commit();
    }
    other->Cancel();
    EXPECT_EQ(shown(*t), (QStringList{"1:a=7", "2:b=1", "3:z=7"}));
}

TEST_P(KeyedRows, RefusesATableWithoutAOneFieldKey)
{
    Folder f(GetParam());
    f.make(lines());
    auto t = openTable(f.path(), "q72udmdt.DB");
    EXPECT_THROW(KeyedRowWriter w(*t), EDatabaseError);
}

ZEV_ON_EVERY_STORAGE(KeyedRows);
