/*
 * Turns key ranges into filter text and sort-index statements, and hands out numbers to sessions
 * that work on the same folder. The filter tests compare the built text literally, then pass it
 * through db::translateFilter to see which values reach the engine as bound parameters. The
 * reservation tests depend on call order, since what one holder gets follows from what earlier
 * holders in the same folder still hold. One shared set of expectations runs against both a folder
 * of files and a schema on a database server, so both kinds of storage must behave alike.
 */
#include "core/util/DatasetText.h"
#include "core/util/NumberReservations.h"
#include "core/util/Func.h"
#include "platform/db/FilterText.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UQuery.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QSet>
#include <thread>

using namespace zev;

TEST(DatasetText, RangeFiltersAsTheCallersWriteThem)
{
    struct Case {
        const char *from, *to;
        // In these cases 0 and 1 both put the values in single quotes, 2 writes them bare, and 3
        // is refused.
        int quoting;
        const char *expected; // "" when refused
    } cases[] = {
        {"12", "12", 2, "((FNO >= 12) and (FNO <= 12))"},
        {"A01", "B99", 1, "((FNO >= 'A01') and (FNO <= 'B99'))"},
        {"2024/04/01", "2024/04/30", 0, "((FNO >= '2024/04/01') and (FNO <= '2024/04/30'))"},
        {"O'Neil", "O'Neil", 1, "((FNO >= 'O''Neil') and (FNO <= 'O''Neil'))"},
        {"-5", "3.5", 2, "((FNO >= -5) and (FNO <= 3.5))"},
        {"1) or (1=1", "9", 2, ""},  // bare values must be numbers
        {"", "9", 2, ""},
        {"1", "9", 3, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        const auto text = util::rangeFilterText("FNO", QString::fromUtf8(c.from), QString::fromUtf8(c.to), c.quoting);
        // A refusal comes back as an empty optional; value_or makes it a null string, which
        // compares equal to the empty expected text.
        EXPECT_EQ(text.value_or(QString()), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(util::combineFilter("", "R", 1), "R");
    // The last argument picks the join: 1 gives "and", 2 gives "or". The existing filter is
    // wrapped in parentheses so that an "or" inside it cannot bind across the join.
    EXPECT_EQ(util::combineFilter("TCD = 'A'", "((FNO >= 12) and (FNO <= 12))", 2),
              "(TCD = 'A') or ((FNO >= 12) and (FNO <= 12))");
    EXPECT_EQ(util::combineFilter("X=1", "R", 1), "(X=1) and R");
    // With 0 the existing filter is dropped and the range stands alone.
    EXPECT_EQ(util::combineFilter("X=1", "R", 0), "R");
}

// Whatever a typed code holds, the engine sees exactly the two values as bound values.
TEST(DatasetText, TypedValuesNeverChangeTheFilter)
{
    const std::vector<db::FieldDef> fields{{"TCD", db::TFieldType::ftString, 20}};
    const char *values[] = {"O'Neil", "A'*", "A*", "*", "50%", "%", "_", "' or TCD<>'", "'')--", "ﾝ黑", "a\"b"};
    for (const char *v : values) {
        SCOPED_TRACE(v);
        const QString value = QString::fromUtf8(v);
        // The added z makes the upper value differ from the lower one, so swapped or merged
        // parameters would show up.
        const auto text = util::rangeFilterText("TCD", value, value + u'z', 1);
        ASSERT_TRUE(text);
        const db::FilterSql sql = db::translateFilter(*text, fields);
        // O'Neil is doubled to O''Neil in the filter text and must come back here as O'Neil.
        EXPECT_EQ(sql.params, (QVariantList{value, value + u'z'}));
        EXPECT_EQ(sql.where.count(u'?'), 2);
    }
}

TEST(DatasetText, NamesAndStatements)
{
    EXPECT_TRUE(util::isPlainName("FS2_1"));
    // Field names go into the filter text without quotes, so one holding a bracket or a blank
    // could alter the condition.
    EXPECT_FALSE(util::isPlainName("TCD) or (1"));
    EXPECT_FALSE(util::isPlainName(""));
    EXPECT_TRUE(util::isPlainFileName("q72udmdt.DB"));
    EXPECT_FALSE(util::isPlainFileName("a\".IDX; DROP"));
    EXPECT_FALSE(util::isPlainFileName("../x.DB"));
    EXPECT_EQ(util::dropSortIndexStatement("q72udmdt.DB"), "DROP INDEX \"q72udmdt.DB\".IDX");
    EXPECT_EQ(util::createSortIndexStatement("q72udmdt.DB", "IDX", {"DTE", "STCD"}, false),
              "CREATE INDEX IDX ON \"q72udmdt.DB\" (DTE,STCD)");
    EXPECT_EQ(util::createSortIndexStatement("q71tokdt.DB", "IDX", {"TCD"}, true),
              "CREATE DESC INDEX IDX ON \"q71tokdt.DB\" (TCD)");
}

TEST(NumberReservations, SessionsAskingAtOnceGetDifferentValues)
{
    test::TempFolder folder;
    constexpr int kSessions = 12;
    const QStringList fields{"TCD", "DNO", "NNO"};
    // Sized before any thread starts, so each thread appends to its own element and the vector
    // never moves under them.
    std::vector<QStringList> got(kSessions);
    std::vector<std::thread> threads;
    for (int t = 0; t < kSessions; ++t) {
        // The loop variable t is copied because it changes while the threads run; the rest is
        // captured by reference and outlives the joins.
        threads.emplace_back([&, t] {
            // Each session opens its own store, so no store object is shared between the threads.
            util::NumberReservations store(folder.path());
            for (const QString &f : fields)
                got[t] << f + ':' + store.reserve("q71tokdt.DB", f, "A0100", Func::IncCode, QString("session%1").arg(t)).value_or("Error");
        });
    }
    for (auto &th : threads)
        th.join();
    QSet<QString> all;
    for (const QStringList &l : got)
        for (const QString &v : l)
            all.insert(v);
    // The field prefix keeps equal codes of different fields apart, so 12 sessions times 3 fields
    // must leave 36 entries; a code given twice within a field would shrink the set.
    EXPECT_EQ(all.size(), kSessions * fields.size());
    EXPECT_TRUE(all.contains("DNO:A0100"));
    // Twelve codes counted from A0100 without a gap end at A0111.
    EXPECT_TRUE(all.contains("DNO:A0111"));
}

namespace {
// Each series of a table and field on its own; a holder gets its own value back.
void expectKeptPerTableAndField(const QString &folder)
{
    util::NumberReservations store(folder);
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "0001", Func::IncCode, "S1"), "0001");
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "0001", Func::IncCode, "S1"), "0001"); // its own again
    // Table and field names match whatever their case, so S2 meets the 0001 that S1 holds and
    // steps on to 0002.
    EXPECT_EQ(store.reserve("Q71TOKDT.db", "tcd", "0001", Func::IncCode, "S2"), "0002");
    EXPECT_EQ(store.reserve("q71shndt.DB", "TCD", "0001", Func::IncCode, "S1"), "0001");
    EXPECT_EQ(store.reserve("q71tokdt.DB", "STCD", "0001", Func::IncCode, "S1"), "0001");
    // A series of its own is not pushed on by another series' reservations.
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "B0001", Func::IncCode, "S1"), "B0001");
    // A code that cannot step on is handed out as it is.
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "AB?", Func::IncCode, "S1"), "AB?");
    // S2 gets the same text S1 already has, so such codes are not unique between holders.
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "AB?", Func::IncCode, "S2"), "AB?");
}
} // namespace

TEST(NumberReservations, KeptPerTableAndField)
{
    test::TempFolder folder;
    expectKeptPerTableAndField(folder.path());
}

// A folder on a database server has no files: its list is a table of the folder.
TEST(NumberReservations, KeptOnADatabaseServer)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    test::ScratchSchema schema(*cluster, QStringLiteral("numbers"));
    db::createDataFolder(schema.location());
    expectKeptPerTableAndField(schema.location());
    EXPECT_EQ(db::matchFiles(schema.location(), QStringLiteral("ZevNextValues.*")), QStringList{"ZevNextValues.DB"});
}

// On a server the rows of reservations that ran out are taken for new ones: they hold nothing,
// and the list stays as long as what is held at once.
TEST(NumberReservations, ExpiredOnesOnADatabaseServerHoldNothingAndAreTakenAgain)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    test::ScratchSchema schema(*cluster, QStringLiteral("numbers_old"));
    db::createDataFolder(schema.location());
    util::NumberReservations store(schema.location());
    for (const char *holder : {"S1", "S2", "S3"})
        store.reserve("q71tokdt.DB", "TCD", "0001", Func::IncCode, holder);
    const auto run = [&](const QString &sql) {
        db::TQuery q;
        q.SetDatabaseName(schema.location());
        q.SQL().Add(sql);
        q.ExecSQL();
    };
    const auto rows = [&] {
        db::TQuery q;
        q.SetDatabaseName(schema.location());
        q.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM \"ZevNextValues.DB\""));
        q.Open();
        return q.Fields(0)->AsInteger();
    };
    ASSERT_EQ(rows(), 3);
    // Ages all three reservations at once, so the test need not wait for them to run out.
    run(QStringLiteral("UPDATE \"ZevNextValues.DB\" SET AT = 0"));
    // If the old rows still counted, S4 would get 0004 here.
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "0001", Func::IncCode, "S4"), "0001");
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "0001", Func::IncCode, "S5"), "0002");
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "0001", Func::IncCode, "S6"), "0003");
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "0001", Func::IncCode, "S4"), "0001"); // its own again
    // S4, S5 and S6 took over the three old rows, and S4 asking again added none.
    EXPECT_EQ(rows(), 3);
    // No expired row is left to take, so S7 needs a fourth.
    EXPECT_EQ(store.reserve("q71tokdt.DB", "TCD", "0001", Func::IncCode, "S7"), "0004");
    EXPECT_EQ(rows(), 4);
}
