/*
 * Runs SQL through TQuery on small tables and checks the rows, field names, counts and errors that
 * come back, on each storage the fixture is given. Each test builds a QueryFolder, gets an
 * unopened query from it or makes its own, binds the parameters and then takes one of three ways:
 * Open for a result with a cursor, ReadForward or ReadForwardApart for one row after another, or
 * ExecSQL for a change. What a change left behind is read through a TTable on the same file; one
 * that was open before the statement is usually refreshed first.
 */
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UQuery.h"
#include "platform/db/TableFiles.h"
#include "platform/db/USession.h"
#include "platform/db/UTransaction.h"

#include <QDate>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zev;
using namespace zev::db;
using namespace zev::db::test;

namespace {

// Customers and slip lines with a few records.
struct QueryFolder : Folder {
    explicit QueryFolder(Storage storage) : Folder(storage)
    {
        make(customers());
        make(lines());
        // Both tables are closed again when the constructor ends. A test that changes an index
        // depends on that, since an open table refuses it.
        auto c = openTable(path(), "q71tokdt.DB");
        add(*c, {"A01", "青木", "ｱｵｷ", 100.0, dateToDateTime(QDate(2024, 4, 1))});
        add(*c, {"B01", "", "ﾊﾞﾝ", 0.0, dateToDateTime(QDate(2024, 4, 30))});
        add(*c, {"C01", "abc", "ｼｰ", QVariant(), QVariant()});
        auto l = openTable(path(), "q72udmdt.DB");
        add(*l, {1, 1, "ABC"});
        add(*l, {1, 2, "xbx"});
        add(*l, {2, 1, "Bcd"});
    }
    // Hands back a query that is not open yet, so the caller can still bind parameters or choose a
    // session. Each list item becomes one line of the SQL text.
    std::unique_ptr<TQuery> query(const QStringList &lines) const
    {
        auto q = std::make_unique<TQuery>();
        q->SetDatabaseName(path());
        for (const QString &l : lines)
            q->SQL().Add(l);
        return q;
    }
};

// Walks the cursor from the first record to the end and leaves it there, so a caller that wants a
// field afterwards has to call First again.
QStringList column(TDataSet &d, const QString &field)
{
    QStringList out;
    for (d.First(); !d.Eof(); d.Next())
        out << d.FieldByName(field)->AsString();
    return out;
}

struct Query : OnEveryStorage {};

} // namespace

TEST_P(Query, ResultColumnNamesSurviveACopy)
{
    QueryFolder f(GetParam());
    // Two tables without a join condition give 3 x 3 = 9 rows. D1.* already brings a field DID, so
    // the alias DID on KIN is a second one and comes out as DID_1.
    auto q = f.query({"SELECT", "D.TCD, D.NAM, D1.*, D.KIN AS DID", "FROM", "\"q71tokdt.DB\" D,", "\"q72udmdt.DB\" D1",
                      "ORDER BY", "D.TCD, D1.DID, D1.LNO"});
    q->Open();
    const QStringList names{"TCD", "NAM", "DID", "LNO", "HNM", "DID_1"};
    EXPECT_EQ(q->FieldNames(), names);
    EXPECT_EQ(q->RecordCount(), 9);

    TTable copy;
    copy.SetDatabaseName(f.path());
    copy.SetTableName("q73tmp01.DB");
    TBatchMove bm;
    bm.SetSource(q.get());
    bm.SetDestination(&copy);
    // batCopy makes the destination from the result's fields, so the names and the width of NAM
    // have to come through the query.
    bm.SetMode(batCopy);
    bm.Execute();
    EXPECT_EQ(bm.MovedCount(), 9);
    copy.Open();
    EXPECT_EQ(copy.FieldNames(), names);
    EXPECT_EQ(copy.FieldByName("NAM")->Size(), 20);
    EXPECT_EQ(column(copy, "TCD"), QStringList({"A01", "A01", "A01", "B01", "B01", "B01", "C01", "C01", "C01"}));
    // column() left the cursor at the end. The first row belongs to A01, whose amount is 100.
    copy.First();
    EXPECT_EQ(copy.FieldByName("DID_1")->AsFloat(), 100.0);
}

TEST_P(Query, AggregatesAreNamedAsTheEngineNamedThem)
{
    QueryFolder f(GetParam());
    auto q = f.query({"SELECT DID, SUM(LNO), COUNT(HNM) FROM \"q72udmdt.DB\" GROUP BY DID ORDER BY DID DESC"});
    q->Open();
    // A computed column without an alias is named after its field and the aggregate, in Japanese;
    // code that reads such a result asks for the fields by these names.
    EXPECT_EQ(q->FieldNames(), QStringList({"DID", "LNOの合計", "HNMの数"}));
    q->First();
    EXPECT_EQ(q->FieldByName("DID")->AsInteger(), 2);
    // In descending order the group DID 2 comes first. The second is DID 1, with LNO 1 + 2 = 3 and
    // two names.
    q->Next();
    EXPECT_EQ(q->FieldByName("LNOの合計")->AsInteger(), 3);
    EXPECT_EQ(q->FieldByName("HNMの数")->AsInteger(), 2);
}

TEST_P(Query, ParametersBindByNameWithDatesAndTexts)
{
    QueryFolder f(GetParam());
    auto q = f.query({"SELECT TCD FROM \"q71tokdt.DB\"", "WHERE (DTE >=:F) AND (DTE <= :T) AND (TCD >= :C)",
                      "ORDER BY TCD"});
    // The parameters are listed as soon as the text is there, before the query is prepared or
    // opened.
    ASSERT_EQ(q->Params().Count(), 3);
    EXPECT_EQ(q->Params()[0]->Name(), "F");
    EXPECT_THROW(q->Open(), EDatabaseError); // no values yet
    // The SQL says :F, so this also shows that a parameter is found whatever its case.
    q->ParamByName("f")->SetAsDate(QDate(2024, 4, 1));
    q->ParamByName("T")->SetAsString("2024/04/30"); // a text for a date field reads as a date
    q->ParamByName("C")->SetAsString("");
    q->Open();
    // Both ends of the date range are included: A01 lies on the first day, B01 on the last. C01
    // has no date, so no comparison with it holds.
    EXPECT_EQ(column(*q, "TCD"), QStringList({"A01", "B01"}));
    // New SQL closes the query and lists its own parameters.
    q->SQL().Clear();
    q->SQL().Add("SELECT TCD FROM \"q71tokdt.DB\" WHERE DTE = :F");
    EXPECT_FALSE(q->Active());
    ASSERT_EQ(q->Params().Count(), 1);
    // Half a day is added. Compared with its time, the value would miss A01, which is stored as
    // the bare date.
    q->Params()[0]->SetAsDateTime(dateToDateTime(QDate(2024, 4, 1)) + 0.5); // the time of day is dropped
    q->Open();
    EXPECT_EQ(column(*q, "TCD"), QStringList({"A01"}));
    EXPECT_THROW(q->ParamByName("X"), EDatabaseError);
}

TEST_P(Query, BlankIsNullAndLikeIsCaseSensitive)
{
    QueryFolder f(GetParam());
    // A where clause and the codes it should find, joined by commas in TCD order. The amount rows
    // keep null apart from zero: B01 is found by KIN = 0, C01 by KIN IS NULL. The first LIKE has
    // its pattern in double quotes, which here mark a text and not a name, and the underscore in
    // the third stands for exactly one character.
    struct Case {
        const char *where;
        const char *tcds;
    } cases[] = {
        {"NAM IS NULL", "B01"},
        {"NAM IS NOT NULL", "A01,C01"},
        {"KIN = 0", "B01"},
        {"KIN IS NULL", "C01"},
        {"NAM LIKE \"%b%\"", "C01"},
        {"NAM LIKE '%B%'", ""},
        {"YMI LIKE 'ｱ_ｷ'", "A01"},
        {"DTE >= '2024/04/15'", "B01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        auto q = f.query({"SELECT TCD FROM \"q71tokdt.DB\" WHERE " + QString::fromUtf8(c.where) + " ORDER BY TCD"});
        q->Open();
        EXPECT_EQ(column(*q, "TCD").join(u','), QString::fromUtf8(c.tcds));
    }
}

// A half-width kana is a single byte, B1 for ｱ. It therefore falls between the two-byte characters
// with a lower first byte, such as Ａ (82), ア (83) and 青 (90), and those with a higher one, such as
// 漾.
TEST_P(Query, TextsOrderAndCompareInCodePage932)
{
    // Unicode orders ア before Ａ and 漾 before ｱ; code page 932 the other way round.
    QueryFolder f(GetParam());
    auto c = openTable(f.path(), "q71tokdt.DB");
    add(*c, {"D01", "Ａ社"});
    add(*c, {"E01", "ア社"});
    add(*c, {"F01", "漾"});
    add(*c, {"G01", "ｱ"});
    // The same order has to hold wherever texts are compared: in ORDER BY, also through an alias,
    // with the literal on either side, in BETWEEN and in MIN and MAX. A blank name sorts first,
    // yet as a null it is in neither BETWEEN nor NOT BETWEEN, and MIN passes over it. The
    // aggregates are called TCD so that the loop can read every case by one field name.
    struct Case {
        const char *sql;
        const char *tcds;
    } cases[] = {
        {"SELECT TCD FROM \"q71tokdt.DB\" ORDER BY NAM", "B01,C01,D01,E01,A01,G01,F01"},
        {"SELECT TCD FROM \"q71tokdt.DB\" ORDER BY NAM DESC, TCD", "F01,G01,A01,E01,D01,C01,B01"},
        {"SELECT TCD, NAM AS N FROM \"q71tokdt.DB\" ORDER BY N", "B01,C01,D01,E01,A01,G01,F01"},
        {"SELECT TCD FROM \"q71tokdt.DB\" WHERE NAM > 'ｱ' ORDER BY TCD", "F01"},
        {"SELECT TCD FROM \"q71tokdt.DB\" D WHERE 'ｱ' <= D.NAM ORDER BY TCD", "F01,G01"},
        {"SELECT TCD FROM \"q71tokdt.DB\" D WHERE D.NAM BETWEEN 'Ａ' AND '青木' ORDER BY TCD", "A01,D01,E01"},
        {"SELECT TCD FROM \"q71tokdt.DB\" WHERE NAM NOT BETWEEN 'Ａ' AND '青木' ORDER BY TCD", "C01,F01,G01"},
        {"SELECT MIN(NAM) AS TCD FROM \"q71tokdt.DB\"", "abc"},
        {"SELECT MAX(NAM) AS TCD FROM \"q71tokdt.DB\"", "漾"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.sql);
        auto q = f.query({QString::fromUtf8(k.sql)});
        q->Open();
        EXPECT_EQ(column(*q, "TCD").join(u','), QString::fromUtf8(k.tcds));
    }
}

TEST_P(Query, FilterAppliesToTheResult)
{
    QueryFolder f(GetParam());
    auto q = f.query({"SELECT * FROM \"q72udmdt.DB\" ORDER BY HNM"});
    q->Open();
    // The filter works on the rows of the open result, without new SQL. ABC sorts below 'B' and
    // xbx above 'c', which leaves Bcd, and RecordCount follows the filter.
    q->SetFilter("(HNM>='B') and (HNM<'c')");
    q->SetFiltered(true);
    EXPECT_EQ(column(*q, "HNM"), QStringList({"Bcd"}));
    EXPECT_EQ(q->RecordCount(), 1);
}

TEST_P(Query, ChangesReachTheFileAndCountRows)
{
    QueryFolder f(GetParam());
    // Opened before the update, so the table shows the new names only after its Refresh is asked
    // for below.
    auto t = openTable(f.path(), "q71tokdt.DB");
    auto q = f.query({"UPDATE \"q71tokdt.DB\" SET NAM = :N WHERE NAM IS NULL OR NAM = 'abc'"});
    q->ParamByName("N")->SetAsString("*");
    q->ExecSQL();
    // B01 has a null name and C01 is 'abc'; A01 matches neither half of the condition.
    EXPECT_EQ(q->RowsAffected(), 2);
    t->Refresh();
    EXPECT_EQ(column(*t, "NAM"), QStringList({"青木", "*", "*"}));

    auto d = f.query({"DELETE FROM \"q72udmdt.DB\" WHERE DID = 1"});
    d->ExecSQL();
    EXPECT_EQ(d->RowsAffected(), 2);
    // A missing table and an unknown field are both reported as EDatabaseError when the statement
    // runs.
    EXPECT_THROW(f.query({"UPDATE \"nothere.DB\" SET A = 1"})->ExecSQL(), EDatabaseError);
    EXPECT_THROW(f.query({"SELECT NOPE FROM \"q72udmdt.DB\""})->Open(), EDatabaseError);
}

TEST_P(Query, CreateAndDropIndexKeepTheFileIndexList)
{
    QueryFolder f(GetParam());
    // No table is open at this point, as changing an index needs. The new index is descending, so
    // reading through it gives xbx, Bcd, ABC.
    auto q = f.query({"CREATE DESC INDEX IDX ON \"q72udmdt.DB\" (HNM) "});
    q->ExecSQL();
    auto t = openTable(f.path(), "q72udmdt.DB");
    EXPECT_TRUE(t->IndexNames().contains("IDX"));
    t->Close();
    t->SetIndexName("IDX");
    t->Open();
    EXPECT_EQ(column(*t, "HNM"), QStringList({"xbx", "Bcd", "ABC"}));

    // The index cannot change while the table is open.
    auto drop = f.query({"DROP INDEX \"q72udmdt.DB\".IDX "});
    // ETableInUse tells the caller that closing the table is enough: the same query object
    // succeeds once it is closed.
    EXPECT_THROW(drop->ExecSQL(), ETableInUse);
    t->Close();
    drop->ExecSQL();
    t->SetIndexName("");
    t->Open();
    EXPECT_FALSE(t->IndexNames().contains("IDX"));
    t->Close();
    EXPECT_THROW(drop->ExecSQL(), EDatabaseError); // gone already
}

TEST_P(Query, ChangedTextsAreCutToTheFieldWidthAndEmptyIsBlank)
{
    QueryFolder f(GetParam());
    TableDef copy = customers();
    copy.fileName = QStringLiteral("copy.DB");
    f.make(copy);
    const QString long30 = QStringLiteral("あいうえおかきくけこさしすせそ"); // 30 bytes; NAM holds 20
    // Three ways a text reaches a field: an update, an insert of values, and an insert from a
    // select that carries the parameter as a column. The last one writes to the second table,
    // which starts empty.
    const struct {
        const char *sql;
        const char *table;
        const char *key;
    } cases[] = {
        {"UPDATE \"q71tokdt.DB\" SET NAM = :T WHERE TCD = 'A01'", "q71tokdt.DB", "A01"},
        {"INSERT INTO \"q71tokdt.DB\" (TCD, NAM) VALUES ('D01', :T)", "q71tokdt.DB", "D01"},
        {"INSERT INTO \"copy.DB\" (TCD, NAM) SELECT TCD, :T FROM \"q71tokdt.DB\" WHERE TCD = 'B01'", "copy.DB", "B01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        auto q = f.query({QString::fromUtf8(c.sql)});
        q->ParamByName("T")->SetAsString(long30);
        q->ExecSQL();
        auto t = openTable(f.path(), QString::fromLatin1(c.table));
        ASSERT_TRUE(t->FindKey({QString::fromLatin1(c.key)}));
        // Each of these characters takes two bytes in code page 932, so the 20 bytes of NAM hold
        // the first ten of fifteen. The width counts bytes, not characters.
        EXPECT_EQ(t->FieldByName("NAM")->AsString(), long30.left(10));
    }
    // TRIM(' ') is an empty text: stored blank, so "IS NULL" finds it.
    f.query({"UPDATE \"q71tokdt.DB\" SET NAM = TRIM(' ') WHERE TCD = 'A01'"})->ExecSQL();
    auto n = f.query({"SELECT COUNT(*) FROM \"q71tokdt.DB\" WHERE NAM IS NULL AND TCD = 'A01'"});
    n->Open();
    EXPECT_EQ(n->Fields(0)->AsInteger(), 1);
}

TEST_P(Query, TextsTheCodePageCannotHoldAreRefusedByEveryWritePath)
{
    QueryFolder f(GetParam());
    // A conversion that put a question mark for the unknown character could turn the bad key into
    // this one and fail as a duplicate. The loop therefore looks at the message and not just at
    // the exception.
    f.query({"INSERT INTO \"q71tokdt.DB\" (TCD) VALUES ('A?')"})->ExecSQL();
    const QString bad = QStringLiteral("A😀");
    const struct {
        const char *sql;
        // Whether the bad text is bound as :T; otherwise it stands in the SQL itself. Both ways
        // are tried for key and name.
        bool param;
    } cases[] = {
        {"INSERT INTO \"q71tokdt.DB\" (TCD, NAM) VALUES ('A😀', 'x')", false},
        {"INSERT INTO \"q71tokdt.DB\" (TCD, NAM) VALUES (:T, 'x')", true},
        {"INSERT INTO \"q71tokdt.DB\" (TCD, NAM) VALUES ('D01', :T)", true},
        {"UPDATE \"q71tokdt.DB\" SET NAM = 'A😀' WHERE TCD = 'A01'", false},
        {"UPDATE \"q71tokdt.DB\" SET NAM = :T", true},
        {"UPDATE \"q71tokdt.DB\" SET TCD = :T WHERE TCD = 'C01'", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        auto q = f.query({QString::fromUtf8(c.sql)});
        if (c.param)
            q->ParamByName("T")->SetAsString(bad);
        try {
            q->ExecSQL();
            // Reached only when the statement went through, which is a failure here.
            ADD_FAILURE() << "stored";
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("使えない文字"))) << e.what();
        }
    }
    // A batch move from a result that holds such a text stores nothing either.
    auto src = f.query({"SELECT 'E01' AS TCD, 'A😀' AS NAM FROM \"q71tokdt.DB\" WHERE TCD = 'A01'"});
    src->Open();
    auto dst = openTable(f.path(), "q71tokdt.DB");
    TBatchMove bm;
    bm.SetSource(src.get());
    bm.SetDestination(dst.get());
    bm.SetMode(batAppend);
    EXPECT_THROW(bm.Execute(), EDatabaseError);

    auto t = openTable(f.path(), "q71tokdt.DB");
    // Exactly the records from before are left. A? sorts between A01 and B01 because the question
    // mark comes after the digits.
    EXPECT_EQ(column(*t, "TCD"), QStringList({"A01", "A?", "B01", "C01"}));
    EXPECT_EQ(column(*t, "NAM"), QStringList({"青木", "", "", "abc"}));
}

TEST_P(Query, AStatementIsJudgedWhenItRunsNeverWhileItsLinesAreAdded)
{
    QueryFolder f(GetParam());
    // Each text is added line by line; a guard around Open, ExecSQL and Prepare meets every
    // fault of it.
    const std::vector<QStringList> bad = {
        {"SELECT * FROM \"q71tokdt.DB\" WHERE NAM = 'abc"},
        {"SELECT * FROM \"q71tokdt.DB\" WHERE TCD @ 'A01'"},
        {"SELECT * FROM \"q71tokdt.DB\";", "SELECT * FROM \"q72udmdt.DB\""},
        {"SELECT * FROM \"q71tokdt"},
    };
    for (const QStringList &lines : bad) {
        SCOPED_TRACE(lines.join(u'|').toStdString());
        TQuery q;
        q.SetDatabaseName(f.path());
        for (const QString &l : lines)
            EXPECT_NO_THROW(q.SQL().Add(l));
        EXPECT_NO_THROW(q.SQL().SetText(lines.join(u'\n')));
        // The fault has to come back from each of the three calls, so an earlier failure must not
        // leave the query looking prepared or open.
        EXPECT_THROW(q.Prepare(), EDatabaseError);
        EXPECT_THROW(q.Open(), EDatabaseError);
        EXPECT_THROW(q.ExecSQL(), EDatabaseError);
        EXPECT_FALSE(q.Active());
    }
    // A text and a parameter whose lines only make sense together.
    TQuery q;
    q.SetDatabaseName(f.path());
    // The first line alone ends inside a text. The second closes it and brings the parameter K, so
    // the lines have to be read as one text with a line break inside the quotes.
    q.SQL().Add("SELECT TCD FROM \"q71tokdt.DB\" WHERE YMI <> 'a");
    q.SQL().Add("b' AND TCD >= :K");
    q.ParamByName("K")->SetAsString("B");
    q.Open();
    EXPECT_EQ(column(q, "TCD"), QStringList({"B01", "C01"}));
}

TEST_P(Query, RunsInsideTheSessionTransactionAndSeesItsChanges)
{
    QueryFolder f(GetParam());
    TableDef copy = customers();
    copy.fileName = QStringLiteral("copy.DB");
    f.make(copy);
    auto c = openTable(f.path(), "q71tokdt.DB");
    auto k = openTable(f.path(), "copy.DB");
    {
        // Both tables are named in the transaction, since the statements below read one and write
        // the other.
        TTransaction tx{c.get(), k.get()};
        add(*c, {"Z01", "未確定"});
        auto count = f.query({"SELECT COUNT(*) FROM \"q71tokdt.DB\""});
        count->Open();
        // Three records plus Z01, which is posted but not committed: the query runs inside the
        // same transaction.
        EXPECT_EQ(count->Fields(0)->AsInteger(), 4);
        auto copyAll = f.query({"INSERT INTO \"copy.DB\" SELECT * FROM \"q71tokdt.DB\""});
        copyAll->ExecSQL();
        EXPECT_EQ(copyAll->RowsAffected(), 4);
        tx.Rollback();
    }
    // Both cursors were open through the rollback. The rows inserted by SQL have to be gone just
    // like the posted record.
    k->Refresh();
    c->Refresh();
    EXPECT_EQ(k->RecordCount(), 0);
    EXPECT_EQ(c->RecordCount(), 3);
}

TEST_P(Query, ASecondStatementIsRefusedAndNothingRuns)
{
    QueryFolder f(GetParam());
    // The valid first statement must not run before the second is noticed. Had it run, A01 would
    // have lost its name in one case and two lines would be missing in the other.
    for (const char *sql : {"UPDATE \"q71tokdt.DB\" SET NAM = 'x'; DELETE FROM \"q71tokdt.DB\"",
                            "DELETE FROM \"q72udmdt.DB\" WHERE DID = 1; SELECT * FROM \"q71tokdt.DB\""}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(f.query({QString::fromUtf8(sql)})->ExecSQL(), EDatabaseError);
    }
    auto t = openTable(f.path(), "q71tokdt.DB");
    EXPECT_EQ(t->RecordCount(), 3);
    ASSERT_TRUE(t->FindKey({"A01"}));
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "青木");
    EXPECT_EQ(openTable(f.path(), "q72udmdt.DB")->RecordCount(), 3);
}

// A forward read hands the stored values in the statement's order, and a table of the same
// fields takes them as they are: through a cursor they read as the source's do.
TEST_P(Query, RowsReadForwardAreWrittenAsStoredAndReadBackAlike)
{
    QueryFolder f(GetParam());
    TableDef copyDef = customers();
    copyDef.fileName = QStringLiteral("q73tmp02.DB");
    // Without a key the copy keeps the order in which rows are placed. Under the key TCD, B01
    // would come before C01 and the order of the read would be lost.
    copyDef.indexes.clear();
    f.make(copyDef);
    auto q = f.query({"SELECT TCD, NAM, KIN, DTE FROM \"q71tokdt.DB\" WHERE TCD >= :C ORDER BY TCD DESC"});
    q->ParamByName("C")->SetAsString("B");
    auto rows = q->ReadForward();
    // Reading forward does not open the query as a dataset; the rows come from the reader alone.
    EXPECT_FALSE(q->Active());
    ASSERT_EQ(rows->Columns().size(), 4u);
    EXPECT_EQ(rows->Columns()[3].type, TFieldType::ftDate);

    auto copy = openTable(f.path(), "q73tmp02.DB");
    {
        TTransaction tx({copy.get()});
        PlacedRowWriter w(*copy);
        // The names stand in the order of the SELECT, because each row from the reader is handed
        // on as it is, and the four flags below follow the same order.
        w.prepareRows({"TCD", "NAM", "KIN", "DTE"});
        w.keepStoredValues({true, true, true, true});
        QVariantList v;
        qint64 pos = 0;
        while (rows->Next(v))
            w.insertRow(pos += placedRowStep(), v);
        EXPECT_FALSE(rows->Next(v)); // stays at its end
        tx.Commit();
    }
    copy->Refresh();
    struct Row {
        const char *code, *name;
        double amount;
        QDate date;
        bool blankName, blankAmount;
    };
    // C01 has a null amount and B01 a zero. AsFloat gives 0 for both, so only IsNull can tell them
    // apart.
    const Row expected[] = {{"C01", "abc", 0, QDate(), false, true}, {"B01", "", 0, QDate(2024, 4, 30), true, false}};
    copy->First();
    for (const Row &e : expected) {
        ASSERT_FALSE(copy->Eof());
        EXPECT_EQ(copy->FieldByName("TCD")->AsString(), e.code);
        EXPECT_EQ(copy->FieldByName("NAM")->AsString(), e.name);
        EXPECT_EQ(copy->FieldByName("NAM")->IsNull(), e.blankName);
        EXPECT_EQ(copy->FieldByName("KIN")->IsNull(), e.blankAmount);
        EXPECT_EQ(copy->FieldByName("KIN")->AsFloat(), e.amount);
        EXPECT_EQ(copy->FieldByName("DTE")->IsNull(), !e.date.isValid());
        if (e.date.isValid()) {
            EXPECT_EQ(dateTimeToDate(copy->FieldByName("DTE")->AsDateTime()), e.date);
        }
        copy->Next();
    }
    EXPECT_TRUE(copy->Eof());
}

// A reader apart reads on another thread what the session's reader reads, and its first step
// (the sort of the whole result) stops when interrupted from here. A server's tables are read
// on the session's connection: that reader is not apart.
TEST_P(Query, AReaderApartReadsOnAnotherThreadAndStopsWhenInterrupted)
{
    QueryFolder f(GetParam());
    const auto rowsOf = [](TQueryReader &r) {
        std::vector<QVariantList> out;
        for (QVariantList v; r.Next(v);)
            out.push_back(v);
        return out;
    };
    // Name and code together are different in all nine rows, so the sort leaves no ties and the
    // two readers can be compared row by row.
    const QStringList joined{"SELECT D.TCD, D1.DID, D1.LNO, D1.HNM FROM \"q71tokdt.DB\" D, \"q72udmdt.DB\" D1 ORDER BY D1.HNM DESC, D.TCD"};
    const std::vector<QVariantList> expected = rowsOf(*f.query(joined)->ReadForward());
    ASSERT_EQ(expected.size(), 9u);
    // The query is a temporary and gone after this line, so the reader has to work without it.
    auto apart = f.query(joined)->ReadForwardApart();
    ASSERT_EQ(apart->Apart(), GetParam() == Storage::SQLite);
    std::vector<QVariantList> read;
    // The join comes before the comparison, so the two threads never use the vector at the same
    // time.
    std::thread([&] { read = rowsOf(*apart); }).join();
    EXPECT_EQ(read, expected);
    if (GetParam() != Storage::SQLite)
        return;

    // 3^14 rows to sort: seconds, where the interrupt takes a moment.
    QStringList items, tables;
    // Fourteen copies of a table with three records make 4,782,969 combinations, and the sort has
    // to see them all before the first row comes out.
    for (int i = 0; i < 14; ++i) {
        items << QStringLiteral("T%1.TCD").arg(i);
        tables << QStringLiteral("\"q71tokdt.DB\" T%1").arg(i);
    }
    auto sorting = f.query({QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(items.join(", "), tables.join(", "))})->ReadForwardApart();
    std::atomic<bool> stopped = false, done = false;
    std::thread reader([&] {
        // An interrupted step ends as an EDatabaseError. done is set on both ways out, since the
        // loop below runs until it sees it; stopped is set before it.
        try {
            QVariantList v;
            sorting->Next(v);
        } catch (const EDatabaseError &) {
            stopped = true;
        }
        done = true;
    });
    while (!done) { // an interrupt before the step begins is forgotten: again until it ends
        sorting->Interrupt();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    reader.join();
    EXPECT_TRUE(stopped);
}

TEST_P(Query, AReportFillsItsWorkTableFromTheDataInsideItsTransaction)
{
    QueryFolder f(GetParam());
    // The mask fits q73tmp01.DB but not the data tables, which makes it the work table of this
    // test.
    setWorkTableMasks(QStringLiteral("q73tmp*.DB"));
    f.make(lines(QStringLiteral("q73tmp01.DB")));
    // The session needs its name before anything asks for it. It is declared ahead of the table,
    // so it also outlives it.
    TSession report;
    report.SetSessionName("Report");
    auto work = openTable(f.path(), "q73tmp01.DB", "Report");
    {
        TTransaction building{work.get()};
        add(*work, {9, 9, "own"});
        auto fill = f.query({"INSERT INTO \"q73tmp01.DB\" (DID, LNO, HNM) SELECT DID, LNO, HNM FROM \"q72udmdt.DB\" "
                             "WHERE DID = 1"});
        // Without this the statement would run in another session than the transaction that holds
        // the work table.
        fill->SetSessionName("Report");
        // Its own writer lock holds it up in no way: another's would end its wait with ETableInUse.
        EXPECT_NO_THROW(fill->ExecSQL());
        EXPECT_EQ(fill->RowsAffected(), 2);
        // A join of both databases sees the transaction's rows.
        auto both = f.query({"SELECT COUNT(*) FROM \"q73tmp01.DB\" W, \"q72udmdt.DB\" L WHERE W.DID = L.DID"});
        both->SetSessionName("Report");
        both->Open();
        // The work table holds DID 9, 1 and 1, the data 1, 1 and 2. Only DID 1 meets on both
        // sides, so there are 2 x 2 = 4 rows.
        EXPECT_EQ(both->Fields(0)->AsInteger(), 4);
        // Meanwhile another session posts to the data.
        add(*openTable(f.path(), "q72udmdt.DB"), {3, 1, "posted"});
        building.Rollback();
    }
    EXPECT_EQ(work->RecordCount(), 0);
    // The masks are set by a free function, not on the session, and are put back here. The checks
    // above are EXPECTs, so a failed one still reaches this line.
    setWorkTableMasks(QString());
}

ZEV_ON_EVERY_STORAGE(Query);
