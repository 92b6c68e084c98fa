/*
 * Drives table cursors over small known tables and compares the order, count and position they
 * report with values worked out beforehand. Most tests run once for each storage: they make a
 * folder, add records out of order, choose an index or a range, and collect one field with walk
 * and walkBack. Walking back must give the exact reverse of walking forward, which catches records
 * lost or repeated where one read ends and the next begins. Two plain tests stand apart, one for
 * aliases kept in the configuration file and one for a table without a key that changes while it
 * is read.
 */
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UDataSource.h"
#include "platform/db/USession.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// Follows the index and range set at the time of the call, and starts with First, so the earlier
// position does not matter. It leaves the cursor at the end; an empty table gives an empty list.
QStringList walk(TTable &t, const QString &field)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName(field)->AsString();
    return out;
}

// The mirror of walk: starts at the last record, stops at Bof and leaves the cursor at the
// beginning.
QStringList walkBack(TTable &t, const QString &field)
{
    QStringList out;
    for (t.Last(); !t.Bof(); t.Prior())
        out << t.FieldByName(field)->AsString();
    return out;
}

struct TableCursor : OnEveryStorage {};

} // namespace

TEST_P(TableCursor, OpensByNameWithoutCaseAndWalksThePrimaryKey)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "Q71TOKDT.db");
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->Eof());
    for (const char *c : {"C", "A", "B"})
        add(*t, {QString::fromLatin1(c), QStringLiteral("名前") + c});
    EXPECT_EQ(walk(*t, "TCD"), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(walkBack(*t, "TCD"), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(t->RecordCount(), 3);
    t->First();
    t->Next();
    EXPECT_EQ(t->RecNo(), 2);
    // From record 2 of 3 only one step is possible, so MoveBy returns 1 and not 5. The cursor
    // reports Eof but still stands on the last record, C.
    EXPECT_EQ(t->MoveBy(5), 1);
    EXPECT_TRUE(t->Eof());
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C");
}

TEST_P(TableCursor, UnknownFieldThrowsAndFindFieldGivesNull)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    EXPECT_EQ(t->FindField("XXX"), nullptr);
    EXPECT_THROW(t->FieldByName("XXX"), EDatabaseError);
    EXPECT_EQ(t->FieldCount(), 5);
    // Fields are numbered from zero, so 1 is the second field.
    EXPECT_EQ(t->Fields(1)->FieldName(), "NAM");
}

TEST_P(TableCursor, ManyRecordsWalkInBatchesBothWays)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    // 7919 shares no factor with 3000, so the product runs through every number from 0 to 2999
    // once, in scattered order: record 1 gets K01919. YMI takes ten values, 300 records each.
    for (int i = 0; i < 3000; ++i)
        add(*t, {QString::asprintf("K%05d", (i * 7919) % 3000), QString(), QString::number(i % 10)});
    const QStringList fwd = walk(*t, "TCD");
    ASSERT_EQ(fwd.size(), 3000);
    EXPECT_TRUE(std::is_sorted(fwd.begin(), fwd.end()));
    QStringList back = walkBack(*t, "TCD");
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(back, fwd);
    // A secondary index with many equal (and some blank) keys keeps every record once.
    t->SetIndexName("YMI");
    const QStringList byYmi = walk(*t, "TCD");
    EXPECT_EQ(byYmi.size(), 3000);
    // The size alone would miss one record shown twice in place of another, so the different codes
    // are counted as well.
    EXPECT_EQ(QSet<QString>(byYmi.begin(), byYmi.end()).size(), 3000);
    t->Last();
    EXPECT_EQ(t->RecNo(), 3000);
}

TEST_P(TableCursor, BlankIsEmpty)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    t->Append();
    t->FieldByName("TCD")->SetAsString("A");
    t->FieldByName("NAM")->SetAsString("");
    t->Post();
    // An empty text is stored as blank, not as a text of length zero. Blank fields read as zero
    // through the number getters, but a blank date must display as nothing and not as day zero.
    EXPECT_TRUE(t->FieldByName("NAM")->IsNull());
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "");
    EXPECT_EQ(t->FieldByName("KIN")->AsFloat(), 0.0);
    EXPECT_EQ(t->FieldByName("KIN")->AsInteger(), 0);
    EXPECT_EQ(t->FieldByName("DTE")->AsDateTime(), 0.0);
    EXPECT_EQ(t->FieldByName("DTE")->DisplayText(), "");
}

TEST_P(TableCursor, TextIsCutAtItsWidthInCp932Bytes)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    t->Append();
    t->FieldByName("TCD")->SetAsString("A");
    t->FieldByName("YMI")->SetAsString(QStringLiteral("ｱｲｳ漢字かな"));  // 3 + 8 bytes into 10
    t->Post();
    // The text needs 11 bytes. After "か" 9 are used, and the one left cannot hold the two of "な",
    // so that character is dropped whole.
    EXPECT_EQ(t->FieldByName("YMI")->AsString(), QStringLiteral("ｱｲｳ漢字か"));
    t->Edit();
    t->FieldByName("YMI")->SetAsString(QStringLiteral("ｱ漢字かなカ")); // 1 + 10: "カ" would split
    // Here 9 bytes are used before "カ", which needs two. The check comes before any Post, so the
    // cut happens when the value is set.
    EXPECT_EQ(t->FieldByName("YMI")->AsString(), QStringLiteral("ｱ漢字かな"));
    t->Cancel();
}

TEST_P(TableCursor, Cp932OrderAcrossAsciiKatakanaAndKanji)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    const QString fc4b = zev::sjis::decode(QByteArray("\xFC\x4B", 2));
    // Code page 932 byte order: ASCII, then hiragana and kanji (lead bytes 0x82-0x9F), then
    // half-width katakana (0xA1-0xDF), then the last kanji block up to 0xFC4B.
    for (const QString &c : {QStringLiteral("ZZZZZ"), QStringLiteral("ｱ"), QStringLiteral("ﾝ"), QStringLiteral("亜"),
                             QStringLiteral("A1"), QStringLiteral("あ"), QStringLiteral("123"), fc4b})
        add(*t, {c});
    const QStringList order = walk(*t, "TCD");
    EXPECT_EQ(order, (QStringList{"123", "A1", "ZZZZZ", QStringLiteral("あ"), QStringLiteral("亜"), QStringLiteral("ｱ"),
                                  QStringLiteral("ﾝ"), fc4b}));
    // Ranges with the customary upper bounds.
    t->SetRange({"A"}, {"ZZZZZ"});
    // "123" sorts below "A" and every Japanese code above "ZZZZZ", so only two records are left.
    EXPECT_EQ(walk(*t, "TCD"), (QStringList{"A1", "ZZZZZ"}));
    t->SetRange({QStringLiteral("ｱ")}, {QStringLiteral("ﾝ")});
    EXPECT_EQ(walk(*t, "TCD"), (QStringList{QStringLiteral("ｱ"), QStringLiteral("ﾝ")}));
    t->SetRange({""}, {fc4b});
    EXPECT_EQ(t->RecordCount(), 8);
    t->CancelRange();
    EXPECT_TRUE(t->Locate("TCD", QStringLiteral("ｱ")));
    // Counted over the whole table, since the range has been cancelled: three ASCII codes, "あ" and
    // "亜" come before it.
    EXPECT_EQ(t->RecNo(), 6);
}

TEST_P(TableCursor, DescendingAndCaseInsensitiveIndexes)
{
    Folder f(GetParam());
    TableDef d = customers();
    // The four flags after the fields are primary, unique, descending and case-insensitive.
    d.indexes.push_back(IndexDef{"IDX", {"KIN", "TCD"}, false, false, true, false});
    d.indexes.push_back(IndexDef{"NAMCI", {"NAM"}, false, false, false, true});
    f.make(d);
    auto t = openTable(f.path(), "q71tokdt.DB");
    add(*t, {"A", "beta", QString(), 10});
    add(*t, {"B", "Alpha", QString(), 30});
    add(*t, {"C", "alpha", QString(), QVariant()});
    add(*t, {"D", "Gamma", QString(), 30});
    add(*t, {"E", "delta", QString(), 20});
    t->SetIndexName("IDX");
    // Descending on every key field; blank last.
    EXPECT_EQ(walk(*t, "TCD"), (QStringList{"D", "B", "E", "A", "C"}));
    EXPECT_EQ(walkBack(*t, "TCD"), (QStringList{"C", "A", "E", "B", "D"}));
    // "Nearest" follows the index order: no record has 25, and going down the next key is 20,
    // record E.
    t->FindNearest({25});
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "E");
    t->Last();
    EXPECT_EQ(t->RecNo(), 5);
    // A range on a descending index is given in index order, so the larger value comes first.
    t->SetRange({30}, {20});
    EXPECT_EQ(walk(*t, "TCD"), (QStringList{"D", "B", "E"}));
    t->SetIndexName("NAMCI");
    const QStringList names = walk(*t, "NAM");
    // The first two are "Alpha" and "alpha", equal in this index, so their order between
    // themselves is left open. "Gamma" after "delta" shows that capitals do not sort first.
    EXPECT_EQ(names.mid(2), (QStringList{"beta", "delta", "Gamma"}));
    EXPECT_TRUE(t->FindKey({"GAMMA"}));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "D");
}

TEST_P(TableCursor, AscendingAndDescendingIndexesOnOneFieldKeepTheirOrder)
{
    Folder f(GetParam());
    TableDef d = customers();
    // Both indexes use the primary key's own field and differ only in direction, so each must be
    // told apart from the other and from the key.
    d.indexes.push_back(IndexDef{"COD", {"TCD"}, false, false, false, false});
    d.indexes.push_back(IndexDef{"CODR", {"TCD"}, false, false, true, false});
    f.make(d);
    auto t = openTable(f.path(), "q71tokdt.DB");
    for (const char *code : {"B", "A", "C"})
        add(*t, {code, "n", QString(), 1});
    EXPECT_EQ(walk(*t, "TCD"), (QStringList{"A", "B", "C"}));
    t->SetIndexName("COD");
    EXPECT_EQ(walk(*t, "TCD"), (QStringList{"A", "B", "C"}));
    t->SetIndexName("CODR");
    EXPECT_EQ(walk(*t, "TCD"), (QStringList{"C", "B", "A"}));
}

// A unique index may hold a blank key (once per the other fields' values): past a key that is
// not blank the cursor reads no more records of that key, so the blank ones must still come,
// each once and in order.
TEST_P(TableCursor, UniqueIndexesWithBlankKeysWalkEveryRecordOnceBothWays)
{
    struct Case {
        const char *name;
        IndexDef index;
        QList<int> blank; // records whose YMI is blank
    };
    const Case cases[] = {
        {"one field", IndexDef{"U1", {"YMI"}, false, true, false, false}, {1301}},
        {"descending", IndexDef{"U1", {"YMI"}, false, true, true, false}, {1301}},
        {"case-insensitive", IndexDef{"U1", {"YMI"}, false, true, false, true}, {1301}},
        {"two fields", IndexDef{"U1", {"KIN", "YMI"}, false, true, false, false}, {3, 652, 1301, 1950}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f(GetParam());
        TableDef d = customers();
        d.indexes.push_back(c.index);
        f.make(d);
        auto t = openTable(f.path(), "q71tokdt.DB");
        // More records than the largest read; the key of record 10 is "Y01190".
        const int n = 2600;
        for (int i = 0; i < n; ++i) {
            // 7919 and 2600 share no factor, so no number comes up twice and the unique index
            // accepts every record.
            const QString ymi = c.blank.contains(i) ? QString() : QString::asprintf("Y%05d", (i * 7919) % n);
            add(*t, {QString::asprintf("K%05d", i), QString(), ymi, (i % 4) * 10});
        }
        t->SetIndexName("U1");
        const QStringList fwd = walk(*t, "TCD");
        EXPECT_EQ(QSet<QString>(fwd.begin(), fwd.end()).size(), n);
        QStringList back = walkBack(*t, "TCD");
        std::reverse(back.begin(), back.end());
        EXPECT_EQ(back, fwd);
        // The checks below take YMI alone as the order, which does not hold when KIN comes first.
        if (c.index.fields.size() > 1)
            continue;
        // The index order: the blank key first going up (last going down).
        QStringList ymis = walk(*t, "YMI");
        if (c.index.descending)
            std::reverse(ymis.begin(), ymis.end());
        EXPECT_TRUE(std::is_sorted(ymis.begin(), ymis.end()));
        EXPECT_EQ(ymis.front(), QString());
        // Found from its key alone, then on to its neighbour.
        EXPECT_EQ(t->FindKey({QStringLiteral("y01190")}), c.index.caseInsensitive);
        ASSERT_TRUE(t->FindKey({QStringLiteral("Y01190")}));
        t->Next();
        EXPECT_EQ(t->FieldByName("YMI")->AsString(), c.index.descending ? "Y01189" : "Y01191");
    }
}

TEST(Databases, AliasesPersistInTheConfigurationFile)
{
    zev::test::TempFolder home;
    const QString saved = zev::sys::programFolder();
    // Set before anything is saved, so the test writes its configuration into a temporary folder
    // and not into the real one.
    zev::sys::setProgramFolder(home.path());
    TSession::AddAlias("ZEVCFG", "/data/zev");
    TSession::SaveConfigFile();
    // Removed from memory after saving, so the alias found below can only have come from the file.
    TSession::DeleteAlias("ZEVCFG");
    EXPECT_FALSE(TSession::IsAlias("zevcfg"));
    TSession::LoadConfigFile();
    EXPECT_EQ(TSession::AliasPath("zevcfg"), "/data/zev");
    // Removed from memory and saved once more, so later tests do not meet the alias; the program
    // folder is put back last.
    TSession::DeleteAlias("ZEVCFG");
    TSession::SaveConfigFile();
    zev::sys::setProgramFolder(saved);
}

TEST(UnkeyedTable, ACursorShowsEachRecordOnceWhileAnotherSessionInsertsBeforeOneRecordAgainAndAgain)
{
    Folder f;
    f.make(lines("work.DB"));
    {
        auto w = openTable(f.path(), "work.DB");
        for (int i = 1; i <= 3000; ++i)
            add(*w, {1, i, "row"});
    }
    TSession other;
    other.SetSessionName("Other");
    auto writer = openTable(f.path(), "work.DB", "Other");
    auto reader = openTable(f.path(), "work.DB");
    // Counts how often each LNO is shown. A missed record reads as 0 and a repeated one as 2 or
    // more.
    QMap<int, int> seen;
    int step = 0;
    for (reader->First(); !reader->Eof(); reader->Next(), ++step) {
        ++seen[reader->FieldByName("LNO")->AsInteger()];
        // Step 0 shows record 1, so the reader now stands on 1501 and the writer goes to 1500,
        // just before it.
        if (step == 1500) {
            // Before the record the reader stands on, many times: the physical order is renumbered.
            ASSERT_TRUE(writer->Locate("LNO", 1500));
            for (int k = 0; k < 40; ++k) {
                writer->Insert();
                // The new rows carry -1, so they never add to the counts checked at the end,
                // whether the reader meets them or not.
                writer->FieldByName("LNO")->SetValue(-1);
                writer->Post();
            }
        }
    }
    for (int i = 1; i <= 3000; ++i)
        EXPECT_EQ(seen.value(i), 1) << "record " << i;
}

ZEV_ON_EVERY_STORAGE(TableCursor);
