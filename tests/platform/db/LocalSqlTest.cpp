/*
 * Feeds local SQL statements to translateLocalSql and compares what comes back: the SQL text
 * written for SQLite or for the server, the result columns, the parameters, the databases to
 * attach and the index commands. No statement is run and no database is opened. The tables come
 * from a resolver callback that answers from fixed field lists, so the expected texts depend on
 * the names, sizes, order and database paths given there. Most tests go through a short helper
 * that names no connection of its own; the last two pass a database path, and the final one also a
 * server dialect.
 */
#include "platform/db/LocalSql.h"
#include "platform/db/PgStorage.h"
#include "platform/sys/DateTime.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace zev;
using namespace zev::db;

namespace {

// The expected texts of the changes carry these sizes: NAM is fitted to 40 and TCD to 10, so a new
// size here must be followed there.
std::vector<FieldDef> customerFields()
{
    return {{"TCD", TFieldType::ftString, 10}, {"STCD", TFieldType::ftString, 10}, {"NAM", TFieldType::ftString, 40},
            {"KSZ", TFieldType::ftCurrency}, {"SME", TFieldType::ftSmallint}};
}
// DTE is the one date field of the three tables; the tests on date parameters and date texts rest
// on its type. TCD also stands in the other two tables, which makes it ambiguous in a join.
std::vector<FieldDef> headerFields()
{
    return {{"DID", TFieldType::ftInteger}, {"DNO", TFieldType::ftInteger}, {"DTE", TFieldType::ftDate},
            {"TCD", TFieldType::ftString, 10}, {"TNA", TFieldType::ftString, 40}, {"DUK", TFieldType::ftCurrency},
            {"DP4", TFieldType::ftSmallint}};
}
// The order counts: a "*" gives the columns in this order. DID and TCD repeat names of the header
// table, so a join of the two with both stars must number the later ones.
std::vector<FieldDef> lineFields()
{
    return {{"DID", TFieldType::ftInteger}, {"MID", TFieldType::ftInteger}, {"HCD", TFieldType::ftString, 20},
            {"NAM", TFieldType::ftString, 40}, {"KIN", TFieldType::ftCurrency}, {"TCD", TFieldType::ftString, 10}};
}

// Stands in for the lookup of tables. The result holds the table's path, its fields, the path of
// its database and the lower-case name that the translated SQL uses.
ResolvedTable resolve(const QString &written)
{
    // Keeps what follows the last colon, in lower case: ":ZEV:q72udhdt.DB" and "Q72UDHDT.db" both
    // become "q72udhdt.db", so different spellings reach one table.
    const QString name = written.section(u':', -1).toLower();
    // The lines stand in another database, as a work table would.
    if (name == u"q71tokdt.db")
        return {QStringLiteral("/data/q71tokdt.DB"), customerFields(), QStringLiteral("/data/zev.zdb"), name};
    if (name == u"q72udhdt.db")
        return {QStringLiteral("/data/q72udhdt.DB"), headerFields(), QStringLiteral("/data/zev.zdb"), name};
    if (name == u"q72udmdt.db")
        return {QStringLiteral("/data/q72udmdt.DB"), lineFields(), QStringLiteral("/data/zevwork.zdb"), name};
    throw LocalSqlError(QStringLiteral("表が見つかりません: ") + written);
}

// Translates without a database of the connection's own, so each table's database has to be
// attached under a schema name (s0, s1). The texts are read as UTF-8 because some cases hold
// Japanese.
LocalSqlStatement tr(const char *sql) { return translateLocalSql(QString::fromUtf8(sql), resolve); }

QStringList names(const LocalSqlStatement &s)
{
    QStringList out;
    for (const FieldDef &f : s.columns)
        out << f.name;
    return out;
}

} // namespace

// A name met again gets "_1": in the first case D1.* gives DID and TCD, so those of D2.* become
// DID_1 and TCD_1. An aggregate without an alias is named after its field and function, and
// COUNT(*) is plain COUNT.
TEST(LocalSql, ResultColumnsKeepTheEngineNames)
{
    struct Case {
        const char *sql;
        const char *columns; // joined by ","
    } cases[] = {
        {"SELECT D.STCD,D.KSZ,D1.*, D2.* FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1, \"q72udmdt.DB\" D2 "
         "WHERE (D.TCD = D1.TCD) AND (D1.DID = D2.DID)",
         "STCD,KSZ,DID,DNO,DTE,TCD,TNA,DUK,DP4,DID_1,MID,HCD,NAM,KIN,TCD_1"},
        {"SELECT D.TNA,D.DTE,D1.*,D1.* FROM \"q72udhdt.DB\" D, \"q72udmdt.DB\" D1 WHERE D.DID = D1.DID",
         "TNA,DTE,DID,MID,HCD,NAM,KIN,TCD,DID_1,MID_1,HCD_1,NAM_1,KIN_1,TCD_1"},
        {"SELECT D1.STCD,SUM(D.DUK),SUM(D1.KSZ),D.TNA FROM \"q72udhdt.DB\" D, \"q71tokdt.DB\" D1 "
         "WHERE D.TCD = D1.TCD GROUP BY D1.STCD,D.TNA",
         "STCD,DUKの合計,KSZの合計,TNA"},
        {"SELECT D.STCD, COUNT(DID) FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1 WHERE D1.TCD = D.TCD GROUP BY D.STCD",
         "STCD,DIDの数"},
        {"SELECT 'ALL' AS TCD, '全得意先'AS TNA ,' 'AS SME, SUM(KIN) AS KIN, MIN(KIN), MAX(HCD), COUNT(*) "
         "FROM \"q72udmdt.DB\"",
         "TCD,TNA,SME,KIN,KINの最小,HCDの最大,COUNT"},
        {"SELECT * FROM q72udmdt.DB ORDER BY DID", "DID,MID,HCD,NAM,KIN,TCD"},
        {"SELECT D.NAM AS TNA, D1.TNA FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1", "TNA,TNA_1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const LocalSqlStatement s = tr(c.sql);
        EXPECT_EQ(names(s).join(u','), QString::fromUtf8(c.columns));
        // The server's form orders by a zev_id column of each table; here it must not slip in, not
        // even where "*" is written out.
        EXPECT_FALSE(s.sql.contains(QStringLiteral("zev_id")));
    }
}

TEST(LocalSql, ResultColumnTypesFollowTheirSources)
{
    // Double quotes hold texts here as well as file names. "04/01/2024" is read month first, as 1
    // April, and becomes a date column; the 20 blanks stay a text of size 20. A written number and
    // a SUM over a currency field are both ftFloat, while a COUNT is an integer.
    const LocalSqlStatement s = tr("SELECT \"04/01/2024\" AS MTH1, \"                    \" AS BUC1, 0 AS SGS, "
                                   "D.TNA, SUM(D.DUK) AS UDG, COUNT(D.DID) FROM \"q72udhdt.DB\" D");
    ASSERT_EQ(s.columns.size(), 6u);
    EXPECT_EQ(s.columns[0].type, TFieldType::ftDate);
    // The date goes into the SQL as its day number, not as text.
    EXPECT_TRUE(s.sql.startsWith(QStringLiteral("SELECT %1 AS \"MTH1\"").arg(dateToDateTime(QDate(2024, 4, 1)))))
        << s.sql.toStdString();
    EXPECT_EQ(s.columns[1].type, TFieldType::ftString);
    EXPECT_EQ(s.columns[1].size, 20);
    EXPECT_EQ(s.columns[2].type, TFieldType::ftFloat);
    EXPECT_EQ(s.columns[3].type, TFieldType::ftString);
    EXPECT_EQ(s.columns[3].size, 40);
    EXPECT_EQ(s.columns[4].type, TFieldType::ftFloat);
    EXPECT_EQ(s.columns[5].type, TFieldType::ftInteger);
}

TEST(LocalSql, ParametersAreNumberedByFirstAppearance)
{
    // The fourth mark, :msdtf, is the first parameter in another case: it reuses ?1 and adds no
    // name, so three names remain. A parameter takes the type of the field it is compared with,
    // which gives ftDate for ?1 and ftString for ?3.
    const LocalSqlStatement s = tr("SELECT * FROM \"q72udhdt.DB\" WHERE (DTE >=:MSDTF ) AND (DTE <=:MSDTT) "
                                   "AND (TCD >= :MTCDF) AND (DTE <> :msdtf)");
    EXPECT_EQ(s.paramNames, QStringList({"MSDTF", "MSDTT", "MTCDF"}));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("\"DTE\" >= ?1")));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("\"DTE\" <> ?1")));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("\"TCD\" >= ?3")));
    ASSERT_EQ(s.paramTypes.size(), 3u);
    EXPECT_EQ(s.paramTypes[0], TFieldType::ftDate);
    EXPECT_EQ(s.paramTypes[2], TFieldType::ftString);
}

TEST(LocalSql, DatabasesAreAttachedOnceUnderSchemaNames)
{
    const LocalSqlStatement s = tr("SELECT D.DID FROM \":ZEV:q72udhdt.DB\" D, \"Q72UDHDT.db\" D1, q72udmdt.DB D2, "
                                   "\"q71tokdt.DB\" D3 WHERE D.DID = D1.DID AND D2.DID = D.DID AND D3.TCD = D.TCD");
    // Four tables but two database files: schemas are handed out in order of first use, so the
    // header's file is s0 and the lines' file s1.
    ASSERT_EQ(s.attach.size(), 2u);
    EXPECT_EQ(s.attach[0].schema, QStringLiteral("s0"));
    EXPECT_EQ(s.attach[0].path, QStringLiteral("/data/zev.zdb"));
    EXPECT_EQ(s.attach[1].path, QStringLiteral("/data/zevwork.zdb"));
    EXPECT_TRUE(s.sql.contains(QStringLiteral("FROM s0.\"q72udhdt.db\" AS \"D\", s0.\"q72udhdt.db\" AS \"D1\", "
                                              "s1.\"q72udmdt.db\" AS \"D2\", s0.\"q71tokdt.db\" AS \"D3\"")))
        << s.sql.toStdString();
}

TEST(LocalSql, TextsLikeAndNullAreWrittenForSqlite)
{
    // The pattern is written in double quotes, which SQLite would take for a name first, so it
    // must come out in single quotes with its apostrophe doubled. With one table the alias before
    // a field is dropped.
    const LocalSqlStatement s = tr("SELECT D2.HCD FROM \"q72udmdt.DB\" D2 WHERE ((D2.HCD LIKE \"%a'b%\") "
                                   "OR (D2.NAM IS NULL)) AND D2.TCD = 'x' AND D2.KIN <> 0 ORDER BY D2.HCD DESC, D2.MID");
    EXPECT_TRUE(s.sql.contains(QStringLiteral("\"HCD\" LIKE '%a''b%'"))) << s.sql.toStdString();
    EXPECT_TRUE(s.sql.contains(QStringLiteral("\"NAM\" IS NULL")));
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("ORDER BY \"HCD\" DESC, \"MID\""))) << s.sql.toStdString();
}

TEST(LocalSql, AnAmbiguousFieldMeansTheFirstTable)
{
    // Both tables have TCD. The header table is written first in FROM, so D is meant in the select
    // list, in GROUP BY and in ORDER BY alike.
    const LocalSqlStatement s = tr("SELECT TCD, SUM(DUK) FROM \"q72udhdt.DB\" D, \"q71tokdt.DB\" D1 "
                                   "WHERE D.TCD = D1.TCD GROUP BY TCD ORDER BY TCD");
    EXPECT_TRUE(s.sql.startsWith(QStringLiteral("SELECT \"D\".\"TCD\" AS \"TCD\"")));
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("GROUP BY \"D\".\"TCD\" ORDER BY \"D\".\"TCD\"")));
}

TEST(LocalSql, DateTextsComparedWithDateFieldsAreDates)
{
    const LocalSqlStatement s = tr("SELECT DID FROM \"q72udhdt.DB\" WHERE DTE >= '2024/04/01'");
    EXPECT_TRUE(s.sql.endsWith(QStringLiteral("\"DTE\" >= %1").arg(dateToDateTime(QDate(2024, 4, 1)))));
}

TEST(LocalSql, ChangesNameTheirFile)
{
    // An empty text is stored as NULL, whether written as '' or given by a parameter, hence
    // NULLIF. Values for text fields pass through zev_fit with the field's size and name; number
    // fields such as KSZ are set directly.
    struct Case {
        const char *sql;
        LocalSqlKind kind;
        const char *expected;
    } cases[] = {
        {"UPDATE \"q71tokdt.DB\" SET NAM = '' , KSZ = KSZ + 1 WHERE SME IS NULL", LocalSqlKind::Update,
         "UPDATE s0.\"q71tokdt.db\" SET \"NAM\" = zev_fit(NULL, 40, 'NAM'), \"KSZ\" = \"KSZ\" + 1 WHERE \"SME\" IS NULL"},
        {"UPDATE q71tokdt.DB SET NAM = :N", LocalSqlKind::Update, "UPDATE s0.\"q71tokdt.db\" SET \"NAM\" = zev_fit(NULLIF(?1,''), 40, 'NAM')"},
        {"DELETE FROM \"q72udmdt.DB\" WHERE KIN = 0", LocalSqlKind::Delete,
         "DELETE FROM s0.\"q72udmdt.db\" WHERE \"KIN\" = 0"},
        {"DELETE FROM \"q72udmdt.DB\"", LocalSqlKind::Delete, "DELETE FROM s0.\"q72udmdt.db\""},
        {"INSERT INTO \"q71tokdt.DB\" (TCD, NAM) VALUES ('A', :N)", LocalSqlKind::Insert,
         "INSERT INTO s0.\"q71tokdt.db\" (\"TCD\", \"NAM\") VALUES (zev_fit('A', 10, 'TCD'), zev_fit(NULLIF(?1,''), 40, 'NAM'))"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const LocalSqlStatement s = tr(c.sql);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.sql, QString::fromUtf8(c.expected));
        EXPECT_FALSE(s.targetPath.isEmpty());
    }
}

TEST(LocalSql, IndexStatementsBecomeCommands)
{
    // The field is written "kin" and comes back as KIN, the spelling of the table's definition.
    LocalSqlStatement s = tr("CREATE DESC INDEX IDX ON \"q72udmdt.DB\" (kin) ");
    EXPECT_EQ(s.kind, LocalSqlKind::CreateIndex);
    EXPECT_EQ(s.index.tablePath, QStringLiteral("/data/q72udmdt.DB"));
    EXPECT_EQ(s.index.index.name, QStringLiteral("IDX"));
    EXPECT_EQ(s.index.index.fields, QStringList{"KIN"});
    EXPECT_TRUE(s.index.index.descending);

    s = tr("CREATE INDEX IDX ON \"q72udmdt.DB\" (HCD,MID) ");
    EXPECT_EQ(s.index.index.fields, QStringList({"HCD", "MID"}));
    EXPECT_FALSE(s.index.index.descending);

    s = tr("DROP INDEX \"q72udmdt.DB\".IDX ");
    EXPECT_EQ(s.kind, LocalSqlKind::DropIndex);
    EXPECT_EQ(s.index.tablePath, QStringLiteral("/data/q72udmdt.DB"));
    EXPECT_EQ(s.index.index.name, QStringLiteral("IDX"));
}

TEST(LocalSql, BadStatementsAreRefused)
{
    const char *bad[] = {
        "SELEC * FROM \"q72udmdt.DB\"",
        "SELECT * FROM \"nothere.DB\"",
        "SELECT D.XYZ FROM \"q72udmdt.DB\" D",
        "SELECT XYZ FROM \"q72udmdt.DB\"",
        "SELECT * FROM \"q72udmdt.DB\" WHERE HCD = 'open",
        "SELECT *",
        "CREATE INDEX IDX ON \"q72udmdt.DB\" (NOPE)",
        "INSERT INTO \"q71tokdt.DB\" (TCD) VALUES ('A', 'B')",
    };
    // Any std::exception counts, so the kind of error is not fixed here; "nothere.DB" fails in the
    // resolver itself.
    for (const char *sql : bad) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(tr(sql), std::exception);
    }
}

TEST(LocalSql, AStatementRunsOnTheConnectionOfItsDatabase)
{
    // The third argument is the database already open on the connection: its tables are addressed
    // as main and nothing is attached.
    const LocalSqlStatement s = translateLocalSql(QStringLiteral("UPDATE \"q71tokdt.DB\" SET KSZ = 0"), resolve,
                                                  QStringLiteral("/data/zev.zdb"));
    EXPECT_EQ(s.sql, QStringLiteral("UPDATE main.\"q71tokdt.db\" SET \"KSZ\" = 0"));
    EXPECT_TRUE(s.attach.empty());
    // Listing the names needs no resolver, so the unknown table x does no harm. ':NOT' lies inside
    // a text and is passed over, and :p1 repeats P1.
    EXPECT_EQ(localSqlParamNames(QStringLiteral("SELECT * FROM x WHERE A=:P1 AND B=':NOT' AND C=:p1 OR D=:P2")),
              QStringList({"P1", "P2"}));
}

TEST(LocalSql, OnTheServerTextsOrderInTheCodePageAndBlankParametersAreNull)
{
    // A connection to schema "firm1" that reads the work schema too.
    const pg::Dialect server(QStringLiteral("firm1"));
    // Maps a database path to its schema: the lines are read from firm1_work, the other tables
    // from firm1.
    const QHash<QString, QString> work{{QStringLiteral("/data/zevwork.zdb"), QStringLiteral("firm1_work")}};
    // Texts are wrapped in zev_cp932 for ordering and range comparisons, on both sides; equality
    // and numbers stay bare. PostgreSQL sorts nulls as the highest values, so NULLS FIRST, or LAST
    // when descending, is written out to keep blanks lowest. ORDER BY N repeats the aggregate,
    // since PostgreSQL accepts an output name there only by itself, not inside a call. A blank for
    // KSZ must become NULL before the cast, as '' is no double precision.
    struct Case {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"SELECT TCD FROM \"q71tokdt.DB\" WHERE TCD >= :F AND NAM NOT BETWEEN 'a' AND :T AND SME < 3 AND NAM = 'x' "
         "ORDER BY NAM DESC, SME",
         "SELECT \"TCD\" AS \"TCD\" FROM firm1.\"q71tokdt.db\" AS \"zev_t0\" WHERE zev_cp932(\"TCD\") >= zev_cp932(?1) "
         "AND zev_cp932(\"NAM\") NOT BETWEEN zev_cp932('a') AND zev_cp932(?2) AND \"SME\" < 3 AND \"NAM\" = 'x' "
         "ORDER BY zev_cp932(\"NAM\") DESC NULLS LAST, \"SME\" NULLS FIRST, \"zev_t0\".zev_id"},
        // Rows of equal keys in the order they were written, every table's; not where the
        // rows are groups or distinct values.
        {"SELECT D.HCD FROM \"q72udmdt.DB\" D, \"q71tokdt.DB\" C WHERE D.TCD = C.TCD ORDER BY D.HCD",
         "SELECT \"D\".\"HCD\" AS \"HCD\" FROM firm1_work.\"q72udmdt.db\" AS \"D\", firm1.\"q71tokdt.db\" AS \"C\" "
         "WHERE \"D\".\"TCD\" = \"C\".\"TCD\" ORDER BY zev_cp932(\"D\".\"HCD\") NULLS FIRST, \"D\".zev_id, \"C\".zev_id"},
        {"SELECT DISTINCT SME FROM q71tokdt.DB ORDER BY SME",
         "SELECT DISTINCT \"SME\" AS \"SME\" FROM firm1.\"q71tokdt.db\" AS \"zev_t0\" ORDER BY \"SME\" NULLS FIRST"},
        {"SELECT STCD, MIN(NAM) AS N FROM q71tokdt.DB GROUP BY STCD ORDER BY N",
         "SELECT \"STCD\" AS \"STCD\", zev_cp932_min(\"NAM\") AS \"N\" FROM firm1.\"q71tokdt.db\" AS \"zev_t0\" "
         "GROUP BY \"STCD\" ORDER BY zev_cp932(zev_cp932_min(\"NAM\")) NULLS FIRST"},
        {"SELECT D.HCD FROM \"q72udmdt.DB\" D, \"q71tokdt.DB\" C WHERE D.TCD = C.TCD AND 'B' < D.HCD",
         "SELECT \"D\".\"HCD\" AS \"HCD\" FROM firm1_work.\"q72udmdt.db\" AS \"D\", firm1.\"q71tokdt.db\" AS \"C\" "
         "WHERE \"D\".\"TCD\" = \"C\".\"TCD\" AND zev_cp932('B') < zev_cp932(\"D\".\"HCD\")"},
        {"UPDATE q71tokdt.DB SET NAM = :N, KSZ = :K WHERE SME > :S",
         "UPDATE firm1.\"q71tokdt.db\" SET \"NAM\" = zev_fit(NULLIF(?1::text, ''), 40, 'NAM'), "
         "\"KSZ\" = NULLIF(?2::text, '')::double precision WHERE \"SME\" > ?3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        const LocalSqlStatement s = translateLocalSql(QString::fromUtf8(c.sql), resolve, QStringLiteral("/data/zev.zdb"), work, &server);
        EXPECT_EQ(s.sql, QString::fromUtf8(c.expected));
        // One server connection reaches both schemas by name, so even the join across the two
        // databases attaches nothing.
        EXPECT_TRUE(s.attach.empty());
    }
}
