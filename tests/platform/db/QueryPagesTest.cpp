// A query's rows read a part at a time: the connection serves other statements between two
// rows, a reader given up early leaves the connection ready, inside a transaction too.
#include "EngineFixture.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTransaction.h"
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// Large enough that a reader given up after ten rows leaves nearly the whole result unread.
constexpr int kPagedRows = 3000;

// The folder is declared before the table, so the table is destroyed first, while the folder
// object still stands.
struct QueryPages : OnEveryStorage {
    Folder f{GetParam()};
    std::unique_ptr<TTable> t;
    void SetUp() override
    {
        OnEveryStorage::SetUp();
        // A skip in the base SetUp ends only that function, so this one has to look for it before
        // it makes the table.
        if (IsSkipped())
            return;
        f.make(lines());
        t = openTable(f.path(), "q72udmdt.DB");
        TTransaction tx({t.get()});
        for (int i = 1; i <= kPagedRows; ++i)
            add(*t, {i, i % 7, QStringLiteral("行%1").arg(i)});
        tx.Commit();
    }
    std::unique_ptr<TQueryReader> pagedReader(TQuery &q)
    {
        q.SetDatabaseName(f.path());
        // The tests expect the n-th row to be DID n, which only the ORDER BY promises.
        q.SQL().Add(QStringLiteral("SELECT DID, HNM FROM \"q72udmdt.DB\" ORDER BY DID"));
        return q.ReadForward();
    }
};

} // namespace

TEST_P(QueryPages, OtherStatementsRunBetweenTwoRowsOfAReader)
{
    TQuery q;
    auto rows = pagedReader(q);
    QVariantList row;
    qint64 sum = 0;
    int n = 0;
    while (rows->Next(row)) {
        ++n;
        sum += row.value(0).toLongLong();
        EXPECT_EQ(row.value(1).toString(), QStringLiteral("行%1").arg(n));
        // n is 1, 1001 and 2001 here, so the records DID 2, 1002 and 2002 get LNO 101, 1101 and
        // 2101. LNO is neither selected nor sorted by, so the posts leave the reader's rows as
        // they were.
        if (n % 1000 == 1) {
            // The same connection: a search and a post between two rows.
            EXPECT_TRUE(t->Locate("DID", QVariantList{n + 1}, 0));
            t->Edit();
            t->FieldByName("LNO")->SetAsInteger(100 + n);
            t->Post();
        }
    }
    EXPECT_EQ(n, kPagedRows);
    EXPECT_EQ(sum, qint64(kPagedRows) * (kPagedRows + 1) / 2);
    EXPECT_TRUE(t->Locate("DID", QVariantList{1002}, 0));
    EXPECT_EQ(t->FieldByName("LNO")->AsInteger(), 1101);
}

TEST_P(QueryPages, AReaderGivenUpEarlyLeavesTheConnectionReady)
{
    for (const bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "outside a transaction");
        std::unique_ptr<TTransaction> tx;
        if (inTransaction)
            tx = std::make_unique<TTransaction>(std::initializer_list<TTable *>{t.get()});
        {
            // Reader and query both end with this block, after 10 of 3000 rows and before the post
            // and the commit below.
            TQuery q;
            auto rows = pagedReader(q);
            QVariantList row;
            for (int i = 0; i < 10; ++i)
                ASSERT_TRUE(rows->Next(row));
        }
        add(*t, {kPagedRows + 1, 0, QStringLiteral("後")});
        if (tx)
            tx->Commit();
        TQuery count;
        count.SetDatabaseName(f.path());
        count.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM \"q72udmdt.DB\" WHERE DID = %1").arg(kPagedRows + 1));
        count.Open();
        // Both passes add DID 3001 to the same table, so the second one also counts the record of
        // the first.
        EXPECT_EQ(count.Fields(0)->AsInteger(), inTransaction ? 2 : 1);
        count.Close();
    }
}

TEST_P(QueryPages, AnOpenQueryHoldsEveryRow)
{
    TQuery q;
    q.SetDatabaseName(f.path());
    q.SQL().Add(QStringLiteral("SELECT DID, HNM FROM \"q72udmdt.DB\" WHERE LNO = 3 ORDER BY DID DESC"));
    q.Open();
    int expected = 0;
    for (int i = kPagedRows; i >= 1; --i)
        expected += i % 7 == 3 ? 1 : 0;
    EXPECT_EQ(q.RecordCount(), expected);
    q.First();
    // (3000 - 3) % 7 is 1, so the highest DID with remainder 3 is 2999, the first of 429 matching
    // records in descending order.
    EXPECT_EQ(q.Fields(0)->AsInteger(), kPagedRows - (kPagedRows - 3) % 7);
}

ZEV_ON_EVERY_STORAGE(QueryPages);
