/*
 * Moves a table's cursor by value, key, range and filter and checks where it lands, and shows how
 * a database name leads to a folder. The Search tests work on five customers posted by SetUp,
 * while the other fixtures build their own tables. Index, range and filter belong to the open
 * table and decide which records later calls see and in what order, so a test resets or cancels
 * one before it tries the next. Most expected lists are read from the first record to the end,
 * which moves the cursor too.
 */
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UDatabase.h"
#include "platform/db/USession.h"
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// Reads under the index, range and filter now in force and leaves the cursor at the end.
QStringList searchColumn(TTable &t, const QString &field)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName(field)->AsString();
    return out;
}

struct Search : OnEveryStorage {
    Folder f{GetParam()};
    std::unique_ptr<TTable> t;
    void SetUp() override
    {
        OnEveryStorage::SetUp();
        if (IsSkipped())
            return;
        f.make(customers());
        t = openTable(f.path(), "q71tokdt.DB");
        // TCD, NAM, YMI, KIN, DTE
        add(*t, {"A01", "Alpha", QStringLiteral("ｱﾙﾌｧ"), 100, "2024/04/01"});
        add(*t, {"A02", "alpine", QStringLiteral("ｱﾙﾌﾟ"), 0, "2024/04/15"});
        // The record with nothing but code and name. A02 has an amount of zero, so the tests can
        // tell it from this null.
        add(*t, {"B01", "Beta", QString(), QVariant(), QVariant()});
        add(*t, {"B02", "beta2", QStringLiteral("ﾍﾞｰﾀ"), -5, "2024/05/01"});
        add(*t, {"C01", "Gamma", QStringLiteral("ｶﾞﾝﾏ"), 7, "2024/03/31"});
    }
};

} // namespace

// These three share no records: what they test depends on the folders, the indexes or the number
// of records, so each test makes its own.
struct DatabaseFolders : OnEveryStorage {};
struct FilteredSearch : OnEveryStorage {};
struct IndexChoice : OnEveryStorage {};

TEST_P(Search, LocateExactCaseInsensitiveAndPartial)
{
    struct Case {
        // Several fields are separated by semicolons and take one value each, in the same order.
        const char *fields;
        QVariantList values;
        TLocateOptions options;
        const char *found; // TCD, or nullptr when not found
    };
    const Case cases[] = {
        {"NAM", {"Beta"}, 0, "B01"},
        {"NAM", {"beta"}, 0, nullptr},
        {"NAM", {"BETA"}, loCaseInsensitive, "B01"},
        {"NAM", {"al"}, loPartialKey, "A02"},
        {"NAM", {"AL"}, loPartialKey | loCaseInsensitive, "A01"},
        {"TCD;KIN", {"B02", -5}, 0, "B02"},
        {"TCD;KIN", {"B02", 5}, 0, nullptr},
        {"YMI", {QVariant()}, 0, "B01"},
        {"YMI", {""}, 0, "B01"},
        {"KIN", {0}, 0, "A02"},
    };
    for (const Case &c : cases) {
        // Starting on C01 shows two things: a search finds records that lie before the cursor, and
        // a failed one has a place to stay. Partial 'al' passes Alpha and stops at alpine unless
        // case is ignored.
        t->Last();
        const bool ok = t->Locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(ok, c.found != nullptr) << c.fields << " " << c.values.front().toString().toStdString();
        const QString expected = c.found ? QString::fromLatin1(c.found) : QStringLiteral("C01"); // a failed search stays put
        EXPECT_EQ(t->FieldByName("TCD")->AsString(), expected) << c.fields;
    }
    EXPECT_EQ(t->Lookup("TCD", {"C01"}, "NAM").toString(), "Gamma");
}

TEST_P(Search, FindKeyFindNearestAndTheLastWithAPrefix)
{
    EXPECT_TRUE(t->FindKey({"B01"}));
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "Beta");
    EXPECT_FALSE(t->FindKey({"B03"}));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "B01");
    // The nearest record is the first at or after the value: 'B' gives B01, and 'B015' lies
    // between B01 and B02 and gives B02. Past the last key the cursor goes to the last record.
    t->FindNearest({"B"});
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "B01");
    t->FindNearest({"B015"});
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "B02");
    t->FindNearest({"Z"});
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C01");
    EXPECT_TRUE(t->FindLastWithPrefix("A"));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "A02");
    EXPECT_TRUE(t->FindLastWithPrefix("B0"));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "B02");
    EXPECT_FALSE(t->FindLastWithPrefix("AB"));
    // The search key buffer works like FindKey.
    t->SetKey();
    t->FieldByName("TCD")->SetAsString("C01");
    EXPECT_TRUE(t->GotoKey());
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "Gamma");
    // On a secondary index (blank first).
    t->SetIndexName("YMI");
    EXPECT_EQ(t->IndexFields(), QStringList{"YMI"});
    EXPECT_EQ(searchColumn(*t, "TCD"), (QStringList{"B01", "A01", "A02", "C01", "B02"}));
    // FindKey searches the fields of the current index, so the same call now takes a value of YMI
    // and not of TCD.
    EXPECT_TRUE(t->FindKey({QStringLiteral("ｶﾞﾝﾏ")}));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C01");
    t->SetIndexFieldNames("TCD");
    EXPECT_EQ(searchColumn(*t, "TCD").front(), "A01");
    EXPECT_THROW(t->SetIndexName("NOPE"), EDatabaseError);
}

TEST_P(Search, RangesCountAndNumberUnderTheRange)
{
    // As with SetKey, the assignments go to the two bounds, and nothing is limited until
    // ApplyRange. Both bounds belong to the range.
    t->SetRangeStart();
    t->FieldByName("TCD")->SetAsString("A02");
    t->SetRangeEnd();
    t->FieldByName("TCD")->SetAsString("B02");
    t->ApplyRange();
    EXPECT_EQ(searchColumn(*t, "TCD"), (QStringList{"A02", "B01", "B02"}));
    EXPECT_EQ(t->RecordCount(), 3);
    t->Last();
    // Records are numbered within the range: B02 is third here, though it is fourth in the table.
    EXPECT_EQ(t->RecNo(), 3);
    t->CancelRange();
    EXPECT_EQ(t->RecordCount(), 5);
}

TEST_P(Search, FilterTextWithBlanksAndNulls)
{
    // A filter treats nulls otherwise than SQL does: YMI<>'ｱﾙﾌｧ' also accepts B01, which has no
    // YMI. Null can be compared with = and <>, and a star at the end of a text makes it a prefix.
    // In the last case A01 gets in by its amount of 100 alone.
    struct Case {
        const char *filter;
        QStringList codes;
    };
    const Case cases[] = {
        {"(KIN<>0) and (KIN<>Null)", {"A01", "B02", "C01"}},
        {"(YMI=Null)", {"B01"}},
        {"(YMI<>'ｱﾙﾌｧ')", {"A02", "B01", "B02", "C01"}},
        {"(TCD='A*')", {"A01", "A02"}},
        {"(DTE>='2024/04/01') AND (DTE<'2024/05/01')", {"A01", "A02"}},
        {"(TCD>='B') or (KIN>50)", {"A01", "B01", "B02", "C01"}},
    };
    for (const Case &c : cases) {
        t->SetFilter(QString::fromUtf8(c.filter));
        t->SetFiltered(true);
        EXPECT_EQ(searchColumn(*t, "TCD"), c.codes) << c.filter;
        EXPECT_EQ(t->RecordCount(), c.codes.size()) << c.filter;
        t->SetFiltered(false);
    }
    t->SetFilter("(TCD='B*')");
    t->SetFiltered(true);
    t->Last();
    EXPECT_EQ(t->RecNo(), 2);
    // The record exists but the filter hides it, so the search must not find it.
    EXPECT_FALSE(t->Locate("TCD", "A01"));
    t->SetFiltered(false);
    // Setting the text is accepted while the filter is off; the unknown field is reported when it
    // is switched on.
    t->SetFilter("(NOFIELD=1)");
    EXPECT_THROW(t->SetFiltered(true), EDatabaseError);
}

TEST_P(Search, TextsOfEveryScriptCompareInCodePage932Order)
{
    // Unicode orders ア before Ａ and 漾 before ｱ; code page 932 the other way round.
    add(*t, {"D01", "d", QStringLiteral("Ａ")});
    add(*t, {"E01", "e", QStringLiteral("ア")});
    add(*t, {"F01", "f", QStringLiteral("漾")});
    add(*t, {"G01", "g", QStringLiteral("ｱ")});
    t->SetIndexName("YMI");
    EXPECT_EQ(searchColumn(*t, "TCD"), (QStringList{"B01", "D01", "E01", "G01", "A01", "A02", "C01", "B02", "F01"}));
    // ｲ directly follows ｱ, so everything that begins with ｱ is below it and the next record is
    // C01 with ｶﾞﾝﾏ.
    t->FindNearest({QStringLiteral("ｲ")});
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C01");
    // G01 holds just ｱ, which is shorter than the prefix, so the first match is A01.
    ASSERT_TRUE(t->Locate("YMI", QVariantList{QStringLiteral("ｱﾙ")}, loPartialKey));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "A01");
    t->SetRange({QStringLiteral("ア")}, {QStringLiteral("ｶﾞﾝﾏ")});
    EXPECT_EQ(searchColumn(*t, "TCD"), (QStringList{"E01", "G01", "A01", "A02", "C01"}));
    t->CancelRange();

    t->SetIndexName("");
    // The same order as in the index has to hold in filters. <> with a star excludes whatever
    // begins with the prefix, and a blank YMI counts as below ア.
    const struct {
        const char *filter;
        QStringList codes;
    } cases[] = {
        {"(YMI>'ｱﾙﾌﾟ')", {"B02", "C01", "F01"}},
        {"(YMI<='ア')", {"B01", "D01", "E01"}},
        {"(YMI='ｱ*')", {"A01", "A02", "G01"}},
        {"(YMI<>'ｱ*')", {"B01", "B02", "C01", "D01", "E01", "F01"}},
    };
    for (const auto &c : cases) {
        t->SetFilter(QString::fromUtf8(c.filter));
        t->SetFiltered(true);
        EXPECT_EQ(searchColumn(*t, "TCD"), c.codes) << c.filter;
        t->SetFiltered(false);
    }
}

TEST_P(Search, LocateAndFindKeyMatchTextsAsCodePage932HoldsThem)
{
    // 〜 (U+301C) and ～ (U+FF5E) are one code of code page 932, as are − and －.
    add(*t, {QStringLiteral("W～1"), QStringLiteral("波～"), QStringLiteral("－")});
    // The stored record has the other form of the character each time. A found case must land on
    // it, a failed one stay on A01, where First puts the cursor. Were the unknown character simply
    // dropped, the partial search would have an empty prefix and match any record.
    struct Case {
        QString field, value;
        TLocateOptions options;
        bool found;
    };
    const Case cases[] = {
        {"NAM", QStringLiteral("波〜"), 0, true},
        {"NAM", QStringLiteral("波〜"), loCaseInsensitive, true},
        {"YMI", QStringLiteral("−"), 0, true},
        {"TCD", QStringLiteral("W〜1"), 0, true},
        // A character the code page lacks is in no stored text.
        {"NAM", QStringLiteral("波😀"), 0, false},
        {"NAM", QStringLiteral("😀"), loPartialKey, false},
        {"NAM", QStringLiteral("😀"), loCaseInsensitive, false},
    };
    for (const Case &c : cases) {
        t->First();
        EXPECT_EQ(t->Locate(c.field, QVariant(c.value), c.options), c.found) << c.field.toStdString() << " " << c.value.toStdString();
        EXPECT_EQ(t->FieldByName("TCD")->AsString(), c.found ? QStringLiteral("W～1") : QStringLiteral("A01"));
    }
    t->First();
    EXPECT_TRUE(t->FindKey({QStringLiteral("W〜1")}));
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), QStringLiteral("波～"));
    // A failed FindKey leaves the cursor on the record found before.
    EXPECT_FALSE(t->FindKey({QStringLiteral("W😀1")}));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), QStringLiteral("W～1"));
}

TEST_P(Search, OnFilterRecordSkipsRecordsEverywhere)
{
    // B01 has no amount and reads as 0, so it is rejected together with A02 and B02. Counting,
    // numbering, Locate and FindKey all have to respect the handler.
    t->OnFilterRecord = [](TDataSet *ds, bool &accept) { accept = ds->FieldByName("KIN")->AsFloat() > 0; };
    t->SetFiltered(true);
    EXPECT_EQ(searchColumn(*t, "TCD"), (QStringList{"A01", "C01"}));
    EXPECT_EQ(t->RecordCount(), 2);
    t->Last();
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_FALSE(t->Locate("TCD", "B01"));
    EXPECT_TRUE(t->FindKey({"A01"}));
    EXPECT_FALSE(t->FindKey({"A02"}));
}

TEST_P(DatabaseFolders, AliasesFoldersAndTheSameFileNameInTwoFolders)
{
    Folder one(GetParam()), two(GetParam());
    one.make(customers());
    two.make(customers());
    TSession::AddAlias("ZEVTEST", one.path());
    auto a = openTable("zevtest", "q71tokdt.DB"); // alias names without case
    // The file name is found whatever its case, and the folder keeps it apart from the table of
    // the same name in the other one.
    auto b = openTable(two.path(), "Q71TOKDT.DB");
    add(*a, {"A"});
    add(*b, {"B"});
    add(*b, {"C"});
    EXPECT_EQ(a->RecordCount(), 1);
    EXPECT_EQ(b->RecordCount(), 2);
    EXPECT_NE(a->TablePath(), b->TablePath());
    // Aliases are kept by static calls and not by a session object, so this one would otherwise
    // stay for later tests.
    TSession::DeleteAlias("ZEVTEST");
}

TEST_P(DatabaseFolders, DatabaseComponentNamesAFolderForItsSession)
{
    Folder f(GetParam());
    f.make(customers());
    TSession s;
    s.SetSessionName("SessionRBTest");
    // The name MainDB stands for the PATH folder in the session of the same name, and only while
    // the component is open: the last call fails because it has been closed.
    TDatabase db;
    db.SetDatabaseName("MainDB");
    db.SetSessionName("SessionRBTest");
    db.SetParams({"PATH=" + f.path()});
    db.Open();
    EXPECT_EQ(db.Directory(), GetParam() == Storage::SQLite ? QDir::cleanPath(f.path()) : f.path());
    auto t = openTable("MainDB", "q71tokdt.DB", "SessionRBTest");
    EXPECT_TRUE(t->Active());
    t->Close();
    db.Close();
    EXPECT_THROW(openTable("MainDB", "q71tokdt.DB", "SessionRBTest"), EDatabaseError);
}

TEST_P(IndexChoice, AnotherIndexOnTheSameFieldsNeverChangesThePrimaryOrder)
{
    Folder f(GetParam());
    TableDef d;
    // Three indexes on the same two fields: the primary one, a descending one and one that ignores
    // case. The last names its fields in small letters, so field names have to match whatever
    // their case.
    d.fileName = QStringLiteral("keys.DB");
    d.fields = {str("K1", 5), num("K2")};
    d.indexes = {IndexDef{QString(), {"K1", "K2"}, true, true, false, false},
                 IndexDef{"KD", {"K1", "K2"}, false, false, true, false},
                 IndexDef{"KI", {"k1", "k2"}, false, false, false, true}};
    f.make(d);
    auto t = openTable(f.path(), "keys.DB");
    // Added out of order, so no index can pass by returning the records as they were stored.
    for (const auto &[k1, k2] : {std::pair{"b", 1}, {"a", 2}, {"a", 1}, {"C", 1}})
        add(*t, {k1, k2});
    auto keys = [&] {
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName("K1")->AsString() + t->FieldByName("K2")->AsString();
        return out;
    };
    // Capital C comes before small a in the primary order but after b when case is ignored.
    // FindKey follows the index too: {"A", 2} finds a2 only under KI.
    const struct {
        const char *index;
        QStringList order;
        bool findsOtherCase; // FindKey({"A", 2})
    } cases[] = {
        {"", {"C1", "a1", "a2", "b1"}, false},
        {"KD", {"b1", "a2", "a1", "C1"}, false},
        {"KI", {"a1", "a2", "b1", "C1"}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        t->SetIndexName(QString::fromLatin1(c.index));
        EXPECT_EQ(keys(), c.order);
        EXPECT_TRUE(t->FindKey({"a", 2}));
        EXPECT_EQ(t->FieldByName("K2")->AsInteger(), 2);
        EXPECT_EQ(t->FindKey({"A", 2}), c.findsOtherCase);
    }
}

TEST_P(FilteredSearch, FindNearestAndThePrefixSearchSkipAnyNumberOfRejectedRecords)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    // K0000 to K0299, of which the filter below accepts two, so each search has to pass long runs
    // of rejected records.
    for (int i = 0; i < 300; ++i)
        add(*t, {QString::asprintf("K%04d", i)});
    t->OnFilterRecord = [](TDataSet *ds, bool &accept) {
        const QString k = ds->FieldByName("TCD")->AsString();
        accept = k == u"K0150" || k == u"K0201";
    };
    t->SetFiltered(true);
    t->FindNearest({"K0000"}); // 150 rejected before the first accepted
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "K0150");
    ASSERT_TRUE(t->FindLastWithPrefix("K02")); // 98 rejected after the last accepted
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "K0201");
    // All hundred records from K0000 to K0099 are rejected, so the search has to stop at the end
    // of the prefix and not go on to K0150.
    EXPECT_FALSE(t->FindLastWithPrefix("K00"));
}

// A TEST_P suite runs only when it is instantiated, so a new fixture needs a line here as well.
ZEV_ON_EVERY_STORAGE(DatabaseFolders);
ZEV_ON_EVERY_STORAGE(FilteredSearch);
ZEV_ON_EVERY_STORAGE(IndexChoice);
ZEV_ON_EVERY_STORAGE(Search);
