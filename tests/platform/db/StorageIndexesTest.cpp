#include "EngineFixture.h"
#include "platform/db/StorageIndexes.h"
#include "platform/db/TableRepair.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTransaction.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zev;
using namespace zev::db;
using namespace zev::db::test;

namespace {

// Slips: DID key, a partner code and a date, a named index "NAM"; kept for speed: by partner
// and date. Named for these tests alone, so no other test's table meets the declaration.
TableDef slips(bool withStorageIndexes)
{
    TableDef d;
    d.fileName = QStringLiteral("q79slips.DB");
    d.fields = {num("DID", TFieldType::ftFloat), str("TCD", 10), num("DTE", TFieldType::ftDate), str("NAM", 20)};
    d.indexes = {IndexDef{QString(), {"DID"}, true, true, false, false}, IndexDef{"NAM", {"NAM"}, false, false, false, false}};
    if (withStorageIndexes)
        d.storageIndexes = {IndexDef{"TCD", {"TCD", "DTE"}}};
    return d;
}

// Rows of several workstations without a key, a named index on the workstation; kept for
// speed: one workstation's rows in physical order.
TableDef workRows(bool withStorageIndexes)
{
    TableDef d;
    d.fileName = QStringLiteral("q79work.DB");
    d.fields = {str("WKS", 10), str("NAM", 20)};
    d.indexes = {IndexDef{"WKS", {"WKS"}, false, false, false, false}};
    if (withStorageIndexes)
        d.storageIndexes = {IndexDef{"WKS_order", {"WKS", kPhysicalOrder}}};
    return d;
}

QStringList sqliteIndexes(const QString &folder, const QString &table = QStringLiteral("q79slips.db"))
{
    const QString file = folderDatabase(folder);
    sqlite3 *db = sqlite::openStore(file);
    sqlite::Statement st(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ?1 ORDER BY name"),
                         file);
    st.bind(1, table);
    QStringList out;
    while (st.step())
        out << st.columnText(0);
    st = {};
    sqlite::close(db);
    return out;
}

// The plan SQLite makes for a statement (its detail column, one line per step), and the
// first column of its rows.
struct StatementRun {
    QStringList plan;
    QStringList rows;
};
StatementRun runStatement(const QString &folder, const QString &sql)
{
    const QString file = folderDatabase(folder);
    sqlite3 *db = sqlite::openStore(file);
    StatementRun r;
    {
        sqlite::Statement p(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql, file);
        while (p.step())
            r.plan << p.columnText(3);
        sqlite::Statement st(db, sql, file);
        while (st.step())
            r.rows << st.columnText(0);
    }
    sqlite::close(db);
    return r;
}

void fill(const QString &folder)
{
    auto t = openTable(folder, "q79slips.DB");
    add(*t, {1, "Ａ01", 46000, "山田"});
    add(*t, {2, "亜01", 46010, "青木"});
    add(*t, {3, "Ａ01", 46020, "佐藤"});
    add(*t, {4, "ｱ01", 46030, "伊藤"});
}

QStringList namesInIndexOrder(const QString &folder, const QString &session)
{
    auto t = openTable(folder, "q79slips.DB", session);
    t->SetIndexName("NAM");
    QStringList out;
    for (t->First(); !t->Eof(); t->Next())
        out << t->FieldByName("NAM")->AsString();
    return out;
}

} // namespace

TEST(StorageIndexes, MadeWithTheTableNeverNamedAndReadInCodePageOrder)
{
    Folder f;
    f.make(slips(true));
    fill(f.tmp.path());
    EXPECT_TRUE(sqliteIndexes(f.tmp.path()).contains("q79slips.db/zev_by_TCD"));
    auto t = openTable(f.tmp.path(), "q79slips.DB");
    EXPECT_EQ(t->IndexNames(), QStringList{"NAM"}) << "never a named index";
    EXPECT_TRUE(verifyTableFile(f.tmp.file("q79slips.DB")).ok);

    // One partner's slips of a period are searched, not scanned; a range over the partner
    // codes through the index keeps code page 932 order: full-width "Ａ", kanji, half-width
    // kana (Unicode order would leave the kanji out and put it first).
    const StatementRun one = runStatement(f.tmp.path(), "SELECT CAST(DID AS INTEGER) FROM \"q79slips.db\" WHERE TCD = 'Ａ01' AND DTE >= 46010 AND DTE <= 46030");
    EXPECT_EQ(one.rows, QStringList{"3"});
    EXPECT_TRUE(one.plan.join(u'|').contains("SEARCH q79slips.db USING INDEX q79slips.db/zev_by_TCD (TCD=? AND DTE>? AND DTE<?)"))
        << one.plan.join(u'|').toStdString();
    const StatementRun range = runStatement(
        f.tmp.path(), "SELECT TCD FROM \"q79slips.db\" INDEXED BY \"q79slips.db/zev_by_TCD\" WHERE TCD >= 'Ａ' ORDER BY TCD, DTE");
    EXPECT_EQ(range.rows, (QStringList{"Ａ01", "Ａ01", "亜01", "ｱ01"}));
}

TEST(StorageIndexes, AFolderMadeBeforeTheyWereDeclaredGainsThemWhenOpenedAndWorksAsBefore)
{
    Folder f;
    f.make(slips(false));
    fill(f.tmp.path());
    EXPECT_EQ(sqliteIndexes(f.tmp.path()).filter("zev_by_").size(), 0);
    TSession before, writer, reader, after;
    before.SetSessionName("StorageBefore");
    writer.SetSessionName("StorageWriter");
    reader.SetSessionName("StorageReader");
    after.SetSessionName("StorageAfter");
    const QStringList names = namesInIndexOrder(f.tmp.path(), "StorageBefore");
    auto held = openTable(f.tmp.path(), "q79slips.DB", "StorageWriter");

    setStorageIndexes({slips(true)});
    // A session that finds another writing never waits for it: the folder stays as it is.
    {
        TTransaction tx({held.get()});
        held->First();
        held->Edit();
        held->FieldByName("NAM")->SetAsString("山田");
        held->Post();
        auto other = openTable(f.tmp.path(), "q79slips.DB", "StorageReader");
        EXPECT_EQ(other->RecordCount(), 4);
        EXPECT_EQ(sqliteIndexes(f.tmp.path()).filter("zev_by_").size(), 0);
        tx.Commit();
    }
    held.reset();
    // The next open adds them; named orders, the definition and every record stay.
    EXPECT_EQ(namesInIndexOrder(f.tmp.path(), "StorageAfter"), names);
    EXPECT_TRUE(sqliteIndexes(f.tmp.path()).contains("q79slips.db/zev_by_TCD"));
    auto t = openTable(f.tmp.path(), "q79slips.DB", "StorageAfter");
    EXPECT_EQ(t->IndexNames(), QStringList{"NAM"});
    EXPECT_EQ(t->RecordCount(), 4);
    t.reset();
    EXPECT_TRUE(verifyTableFile(f.tmp.file("q79slips.DB")).ok);
    // A rebuild makes the table anew from its file's definition: it keeps them.
    ASSERT_TRUE(rebuildTableFile(f.tmp.file("q79slips.DB")));
    EXPECT_TRUE(sqliteIndexes(f.tmp.path()).contains("q79slips.db/zev_by_TCD"));
    setStorageIndexes({});
}

TEST(StorageIndexes, OneWorkstationsRowsAreSteppedThroughAnIndexEndingInThePhysicalOrder)
{
    Folder f;
    f.make(workRows(false));
    {
        auto t = openTable(f.tmp.path(), "q79work.DB");
        for (const auto &[wks, name] : {std::pair{"A", "a1"}, {"B", "b1"}, {"A", "a2"}, {"B", "b2"}, {"A", "a3"}})
            add(*t, {wks, name});
    }
    // A folder made before gains it on the next open, as the table is unkeyed.
    setStorageIndexes({workRows(true)});
    TSession later;
    later.SetSessionName("StorageWorkLater");
    auto t = openTable(f.tmp.path(), "q79work.DB", "StorageWorkLater");
    EXPECT_TRUE(sqliteIndexes(f.tmp.path(), "q79work.db").contains("q79work.db/zev_by_WKS_order"));
    EXPECT_EQ(t->IndexNames(), QStringList{"WKS"});

    // A cursor's next step: searched from the row it stands on, never all of the workstation's
    // rows sorted again.
    const StatementRun step = runStatement(
        f.tmp.path(), "SELECT NAM FROM \"q79work.db\" WHERE WKS = 'A' AND zev_pos > 1024 ORDER BY zev_pos, zev_id LIMIT 5");
    EXPECT_EQ(step.rows, (QStringList{"a2", "a3"}));
    EXPECT_EQ(step.plan.join(u'|'), "SEARCH q79work.db USING INDEX q79work.db/zev_by_WKS_order (WKS=? AND zev_pos>?)");
    t->SetScope("WKS", "A");
    QStringList walked;
    for (t->First(); !t->Eof(); t->Next())
        walked << t->FieldByName("NAM")->AsString();
    EXPECT_EQ(walked, (QStringList{"a1", "a2", "a3"}));
    t.reset();
    EXPECT_TRUE(verifyTableFile(f.tmp.file("q79work.DB")).ok);

    // The physical order ends such an index, on a table without a key only.
    setStorageIndexes({});
    TableDef keyed = slips(false);
    keyed.storageIndexes = {IndexDef{"TCD_order", {"TCD", kPhysicalOrder}}};
    EXPECT_TRUE(storageIndexesFor(keyed).empty());
    TableDef first = workRows(false);
    first.storageIndexes = {IndexDef{"order_WKS", {kPhysicalOrder, "WKS"}}};
    EXPECT_TRUE(storageIndexesFor(first).empty());
    EXPECT_EQ(storageIndexesFor(workRows(true)).size(), 1u);
}
