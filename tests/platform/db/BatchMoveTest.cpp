/*
 * Moves records between two customer tables with TBatchMove and checks both its counters and what
 * the tables then hold. The fixture gives the two files one key in common and one key each of
 * their own, which is what makes append, update, delete and copy end differently. Every test sets
 * source, destination and mode before Execute, and mappings only where fields are to be renamed or
 * left out. The later tests make the move fail and read the destination again to see that its
 * records are unchanged.
 */
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/USession.h"

#include <gtest/gtest.h>

using namespace zev;
using namespace zev::db;
using namespace zev::db::test;

namespace {

QStringList rows(TTable &t, const QStringList &fields)
{
    // Walks the table from its first record and leaves the cursor at the end. A blank field
    // becomes an empty piece, as in "B01/伴商店//250".
    QStringList out;
    for (t.First(); !t.Eof(); t.Next()) {
        QStringList r;
        for (const QString &f : fields)
            r << t.FieldByName(f)->AsString();
        out << r.join(u'/');
    }
    return out;
}

// The customers and a second customer file of the same structure, as the disk exchange has.
struct TwoCustomerFiles : Folder {
    explicit TwoCustomerFiles(Storage storage) : Folder(storage)
    {
        make(customers());
        TableDef client = customers();
        client.fileName = QStringLiteral("Clienttok.DB");
        make(client);
        auto c = openTable(path(), "q71tokdt.DB");
        // B01 is in both files, A01 only in the customers and C01 only in the second file, so each
        // mode meets one matching key and one without a counterpart.
        add(*c, {"A01", "青木", "ｱｵｷ", 100.0});
        add(*c, {"B01", "伴", "ﾊﾞﾝ", 200.0});
        auto k = openTable(path(), "Clienttok.DB");
        add(*k, {"B01", "伴商店", QVariant(), 250.0});
        add(*k, {"C01", "千葉", "ﾁﾊﾞ", 300.0});
    }
};

} // namespace

struct BatchMove : OnEveryStorage {};

TEST_P(BatchMove, AppendUpdateOverwritesByKeyAndAddsTheRest)
{
    TwoCustomerFiles f(GetParam());
    auto src = openTable(f.path(), "Clienttok.DB");
    TTable dst;
    dst.SetDatabaseName(f.path());
    dst.SetTableName("q71tokdt.DB");
    std::vector<std::pair<qint64, qint64>> progress;
    TBatchMove bm;
    bm.SetSource(src.get());
    bm.SetDestination(&dst);
    bm.SetMode(batAppendUpdate);
    bm.OnProgress = [&](qint64 done, qint64 total) { progress.push_back({done, total}); };
    src->Last(); // the move starts at the first record whatever the position
    bm.Execute();
    // One record overwritten (B01) and one added (C01); both count as moved.
    EXPECT_EQ(bm.MovedCount(), 2);
    EXPECT_EQ(bm.KeyViolCount(), 0);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(qint64(2), qint64(2)));
    EXPECT_EQ(src->FieldByName("TCD")->AsString(), "C01"); // the source keeps its place
    dst.Open();
    // The blank YMI of the source's B01 also overwrites: ﾊﾞﾝ is gone from the destination.
    EXPECT_EQ(rows(dst, {"TCD", "NAM", "YMI", "KIN"}),
              QStringList({"A01/青木/ｱｵｷ/100", "B01/伴商店//250", "C01/千葉/ﾁﾊﾞ/300"}));
}

TEST_P(BatchMove, ModesAndMappings)
{
    struct Case {
        TBatchMode mode;
        QStringList mappings;
        qint64 moved, keyViol, problems;
        // The source brings B01 and C01 each time. Append adds C01 and counts B01 as a key
        // violation; update and delete act on B01 and count C01 as a problem. In the last case NAM
        // is not mapped, so B01 keeps its old name and C01 gets a blank one.
        QStringList result;
    } cases[] = {
        {batAppend, {}, 1, 1, 0, {"A01/青木/100", "B01/伴/200", "C01/千葉/300"}},
        {batUpdate, {}, 1, 0, 1, {"A01/青木/100", "B01/伴商店/250"}},
        {batDelete, {"TCD"}, 1, 0, 1, {"A01/青木/100"}},
        {batAppendUpdate, {"TCD", "KIN=KIN"}, 2, 0, 0, {"A01/青木/100", "B01/伴/250", "C01//300"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.mode));
        TwoCustomerFiles f(GetParam());
        auto src = openTable(f.path(), "Clienttok.DB");
        auto dst = openTable(f.path(), "q71tokdt.DB"); // open: the move reaches it too
        TBatchMove bm;
        bm.SetSource(src.get());
        bm.SetDestination(dst.get());
        bm.SetMode(c.mode);
        bm.SetMappings(c.mappings);
        bm.Execute();
        EXPECT_EQ(bm.MovedCount(), c.moved);
        EXPECT_EQ(bm.KeyViolCount(), c.keyViol);
        EXPECT_EQ(bm.ProblemCount(), c.problems);
        // The destination stayed open during the move and shows the result without being opened
        // again.
        EXPECT_EQ(rows(*dst, {"TCD", "NAM", "KIN"}), c.result);
    }
}

TEST_P(BatchMove, CopyMakesAnUnkeyedFileInTheSourceOrder)
{
    TwoCustomerFiles f(GetParam());
    auto src = openTable(f.path(), "q71tokdt.DB");
    // Only B01 with 200 passes the filter; A01 with 100 is not copied.
    src->SetFilter("KIN>=150");
    src->SetFiltered(true);
    TTable dst;
    dst.SetDatabaseName(f.path());
    dst.SetTableName("Clienttok.DB");
    TBatchMove bm;
    bm.SetSource(src.get());
    bm.SetDestination(&dst);
    bm.SetMode(batCopy);
    // The destination's name stands left of the equals sign: TCD arrives as CODE. A copy builds
    // the table from the mapped fields, so the old structure and its indexes are gone.
    bm.SetMappings({"CODE=TCD", "KIN"});
    bm.Execute();
    EXPECT_EQ(bm.MovedCount(), 1);
    dst.Open();
    EXPECT_EQ(dst.FieldNames(), QStringList({"CODE", "KIN"}));
    EXPECT_TRUE(dst.IndexNames().isEmpty());
    EXPECT_EQ(rows(dst, {"CODE", "KIN"}), QStringList({"B01/200"}));

    // A destination open in another component cannot be replaced.
    auto other = openTable(f.path(), "Clienttok.DB");
    // With dst closed, the other component is the only thing left that can stand in the way of the
    // copy.
    dst.Close();
    EXPECT_THROW(bm.Execute(), ETableInUse);
    other->Close();
    EXPECT_EQ(rows(*openTable(f.path(), "Clienttok.DB"), {"CODE"}), QStringList({"B01"}));
}

TEST_P(BatchMove, AFailureLeavesTheDestinationAsItWas)
{
    TwoCustomerFiles f(GetParam());
    auto src = openTable(f.path(), "Clienttok.DB");
    auto dst = openTable(f.path(), "q71tokdt.DB");
    TBatchMove bm;
    bm.SetSource(src.get());
    bm.SetDestination(dst.get());
    bm.SetMode(batAppendUpdate);
    // The first mapping is good and the second names a field the destination does not have; the
    // call must fail before any record changes.
    bm.SetMappings({"TCD", "NOPE=NAM"});
    EXPECT_THROW(bm.Execute(), EDatabaseError);
    bm.SetMappings({"NAM"}); // the key is not moved
    EXPECT_THROW(bm.Execute(), EDatabaseError);
    EXPECT_EQ(rows(*dst, {"TCD", "NAM"}), QStringList({"A01/青木", "B01/伴"}));
}

TEST_P(BatchMove, AnAppendCountsASecondBlankUniqueKeyAsAViolation)
{
    TwoCustomerFiles f(GetParam());
    TableDef plain = customers();
    plain.fileName = QStringLiteral("plain.DB");
    // Without its indexes this file accepts two records with a blank key, which the destination's
    // unique key does not.
    plain.indexes.clear();
    f.make(plain);
    auto src = openTable(f.path(), "plain.DB");
    add(*src, {QVariant(), "blank"});
    add(*src, {"C01", "千葉"});
    add(*src, {QVariant(), "blank again"});
    auto dst = openTable(f.path(), "q71tokdt.DB");
    TBatchMove bm;
    bm.SetSource(src.get());
    bm.SetDestination(dst.get());
    bm.SetMode(batAppend);
    bm.Execute();
    // The first blank key goes in and the second is counted, without an exception: 2 records
    // before, 2 added.
    EXPECT_EQ(bm.KeyViolCount(), 1);
    EXPECT_EQ(dst->RecordCount(), 4); // A01, B01, C01 and one blank key
}

TEST_P(BatchMove, ACopyOntoATableInUseLeavesTheDestinationAsItWas)
{
    TwoCustomerFiles f(GetParam());
    TSession other;
    other.SetSessionName("Other");
    // A second session holds the destination open, so the copy cannot replace the table even
    // though dst belongs to the caller.
    auto inUse = openTable(f.path(), "q71tokdt.DB", "Other");
    auto src = openTable(f.path(), "Clienttok.DB");
    auto dst = openTable(f.path(), "q71tokdt.DB");
    TBatchMove bm;
    bm.SetSource(src.get());
    bm.SetDestination(dst.get());
    bm.SetMode(batCopy);
    EXPECT_THROW(bm.Execute(), ETableInUse);
    // The refused copy must leave dst open; the rows below could not be read otherwise.
    ASSERT_TRUE(dst->Active());
    EXPECT_EQ(rows(*dst, {"TCD", "NAM"}), QStringList({"A01/青木", "B01/伴"}));
}

ZEV_ON_EVERY_STORAGE(BatchMove);
