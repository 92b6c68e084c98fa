/*
 * Fills closing work tables from queries over customers and sales slips, and checks that each
 * workstation replaces and sees its own rows alone. The fixture builds one temporary folder and
 * opens two sessions on it; a test binds a TTable to one session, scopes it to the workstation and
 * lets copyIntoWorkTable or emptyWorkTable change its rows. Further tests cover the names of
 * repeated query columns, failures that must keep the old rows, and work files and databases from
 * before a change of the model. The expected totals all come from the three slips written in
 * SetUp.
 */
#include "core/data/WorkTables.h"
#include "core/data/TableModel.h"
#include "core/data/UDatAte.h"
#include "platform/db/DbErrors.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageIndexes.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "support/TableRecords.h"
#include "support/TempFolder.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace zev;

namespace {

// A folder with customers, sales slips and the closing work tables, and two sessions that
// stand for two workstations.
class WorkTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The work tables are not among these files, so a test that uses one also shows that it
        // comes into being without being created by hand.
        for (const char *f : {"q71tokdt.DB", "q72udhdt.DB", "q72seidt.DB"})
            db::createTableFile(folder.file(QString::fromLatin1(f)), *data::findTable(QString::fromLatin1(f)));
        a.SetSessionName(QStringLiteral("WorkA"));
        b.SetSessionName(QStringLiteral("WorkB"));
        a.Open();
        b.Open();
        customer("A1", "甲");
        customer("B2", "乙");
        // A1 gets two slips, 1000 + 500 = 1500, and B2 one of 70; the sums and counts expected
        // below rest on these numbers.
        slip(1, "A1", 1000);
        slip(2, "A1", 500);
        slip(3, "B2", 70);
    }

    void customer(const char *code, const char *name)
    {
        // The same code goes into TCD, by which slips are joined, and STCD, by which the queries
        // group and sort.
        test::appendRecord(folder.path(), "q71tokdt.DB", "WorkA",
                           {{"TCD", code}, {"STCD", code}, {"NAM", QString::fromUtf8(name)}});
    }
    void slip(int id, const char *code, double amount)
    {
        // DP4 is set on slips but not on customers, so a query that selects both can tell the two
        // columns apart.
        test::appendRecord(folder.path(), "q72udhdt.DB", "WorkA",
                           {{"DID", id}, {"TCD", code}, {"DUK", amount}, {"DP4", 1}});
    }

    void onWorkTable(db::TTable &t, const db::TSession &s, const char *file)
    {
        // scopeToWorkstation is given the table and nothing else, so the session, folder and file
        // name have to be set before it is called.
        t.SetSessionName(s.SessionName());
        t.SetDatabaseName(folder.path());
        t.SetTableName(QString::fromLatin1(file));
        scopeToWorkstation(t);
    }
    void selectSums(db::TQuery &q, const db::TSession &s, const char *from)
    {
        q.SetSessionName(s.SessionName());
        q.SetDatabaseName(folder.path());
        q.SQL().Add(QStringLiteral("SELECT D.STCD, SUM(D1.DUK), COUNT(D1.DID), D.NAM"));
        q.SQL().Add(QStringLiteral("FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1"));
        q.SQL().Add(QStringLiteral("WHERE (D1.TCD = D.TCD) AND (D.STCD >= :F)"));
        q.SQL().Add(QStringLiteral("GROUP BY D.STCD, D.NAM"));
        q.SQL().Add(QStringLiteral("ORDER BY D.STCD"));
        // F is the lower bound of STCD: with "B" the customer A1 drops out, since "A1" sorts
        // before "B", and B2 stays.
        q.ParamByName(QStringLiteral("F"))->SetAsString(QString::fromLatin1(from));
    }
    // Gives one text per record with the fields joined by bars, in the table's present order and
    // scope. A blank field leaves nothing between its bars. The cursor ends behind the last
    // record.
    QStringList rows(db::TTable &t, const QStringList &fields)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList r;
            for (const QString &f : fields)
                r << t.FieldByName(f)->AsString();
            out << r.join(u'|');
        }
        return out;
    }

    test::TempFolder folder;
    db::TSession a, b;
};

TEST_F(WorkTables, QueryResultGoesIntoTheWorkTableUnderTheEngineNamesForThisWorkstationOnly)
{
    db::TTable onA, onB;
    onWorkTable(onA, a, "q73tmp02.DB");
    onWorkTable(onB, b, "q73tmp02.DB");
    db::TQuery qa, qb;
    selectSums(qa, a, "");
    selectSums(qb, b, "B");
    // An entry "DUG=DUKの合計" reads target=source: the column of SUM(D1.DUK) goes into DUG, and that
    // of COUNT(D1.DID) into DCT. A plain name is the same on both sides. The result is the number
    // of rows copied.
    EXPECT_EQ(copyIntoWorkTable(qa, onA, {"STCD", "DUG=DUKの合計", "DCT=DIDの数", "NAM"}), 2);
    EXPECT_EQ(copyIntoWorkTable(qb, onB, {"STCD", "DUG=DUKの合計", "DCT=DIDの数", "NAM"}), 1);

    const QStringList fields{"STCD", "DUG", "DCT", "NAM", "WKS"};
    // WKS is not in the query or the mapping; the copy itself stamps each row with the workstation
    // of the table's session.
    EXPECT_EQ(rows(onA, fields), (QStringList{"A1|1500|2|甲|" + workstationOf("WorkA"),
                                              "B2|70|1|乙|" + workstationOf("WorkA")}));
    EXPECT_EQ(rows(onB, fields), QStringList{"B2|70|1|乙|" + workstationOf("WorkB")});

    // A second run on A replaces A's rows and leaves B's alone; a filter joins the scope.
    db::TQuery again;
    selectSums(again, a, "B");
    copyIntoWorkTable(again, onA, {"STCD", "DUG=DUKの合計", "DCT=DIDの数", "NAM"});
    EXPECT_EQ(rows(onA, {"STCD"}), QStringList{"B2"});
    onB.Refresh();
    // Both workstations now hold a B2 row with DUG 70, so this filter by itself would match two
    // records. The count of 1 shows that the workstation scope still applies beside it.
    onB.SetFilter(QStringLiteral("DUG > 0"));
    onB.SetFiltered(true);
    EXPECT_EQ(onB.RecordCount(), 1);
}

TEST_F(WorkTables, ColumnsKeepTheEngineNamesOfRepeatedFields)
{
    db::TTable onA;
    onWorkTable(onA, a, "q73tmp01.DB");
    db::TQuery q;
    q.SetSessionName(a.SessionName());
    q.SetDatabaseName(folder.path());
    q.SQL().Add(QStringLiteral("SELECT D1.*, D.*"));
    q.SQL().Add(QStringLiteral("FROM \"q71tokdt.DB\" D, \"q72udhdt.DB\" D1"));
    q.SQL().Add(QStringLiteral("WHERE (D1.TCD = D.TCD)"));
    q.SQL().Add(QStringLiteral("ORDER BY D.STCD, D1.DID"));
    // Without a mapping, columns go to the fields of their own names. D1 is selected first, so its
    // TCD and DP4 keep their names and those of D become TCD_1 and DP4_1.
    EXPECT_EQ(copyIntoWorkTable(q, onA), 3);
    // The text after the last bar is the customer's blank DP4; the 1 before it is the slip's.
    EXPECT_EQ(rows(onA, {"DID", "TCD", "TCD_1", "STCD", "DP4", "DP4_1"}),
              (QStringList{"1|A1|A1|A1|1|", "2|A1|A1|A1|1|", "3|B2|B2|B2|1|"}));
}

TEST_F(WorkTables, AnEmptiedTableTakesRowsOneByOneInTheSameTransactionAndAFailureKeepsTheOldRows)
{
    db::TTable onA;
    onWorkTable(onA, a, "q73tmp02.DB");
    onA.Open();
    {
        // Emptying the table and appending the new row belong to one transaction, so the old rows
        // are given up only together with the arrival of the new one.
        db::TTransaction tx({&onA});
        // The second argument names the table whose records the work table is to take; its fields
        // are checked against the work table before any row is written.
        emptyWorkTable(onA, QStringLiteral("q72seidt.DB"));
        onA.Append();
        onA.FieldByName(QStringLiteral("STCD"))->SetAsString(QStringLiteral("OLD"));
        onA.Post();
        tx.Commit();
    }
    EXPECT_EQ(rows(onA, {"STCD", "WKS"}), QStringList{"OLD|" + workstationOf("WorkA")});

    db::TQuery bad;
    bad.SetSessionName(a.SessionName());
    bad.SetDatabaseName(folder.path());
    bad.SQL().Add(QStringLiteral("SELECT D.STCD, D.YMI FROM \"q71tokdt.DB\" D"));
    EXPECT_THROW(copyIntoWorkTable(bad, onA), db::EDatabaseError); // no field "YMI"
    // The row from the committed run must survive the failed copy, whose first step would
    // otherwise be to clear this workstation's rows.
    EXPECT_EQ(rows(onA, {"STCD"}), QStringList{"OLD"});
    // A table lacking a field of the table it copies is refused.
    db::TTable lines;
    onWorkTable(lines, a, "q73tmp01a.DB");
    EXPECT_THROW(emptyWorkTable(lines, QStringLiteral("q72seidt.DB")), db::EDatabaseError);
}

TEST_F(WorkTables, AFileFromBeforeTheWorkstationFieldIsMadeAnewFromTheModel)
{
    db::TableDef old;
    old.fileName = QStringLiteral("q73tmp02.DB");
    // The old file has no WKS, so there is nothing in it to scope rows by until it is replaced. It
    // is also empty, so this test says nothing about rows in an old file.
    old.fields = {{QStringLiteral("STCD"), db::TFieldType::ftString, 20}};
    db::createTableFile(folder.file(old.fileName), old);
    db::TTable onA;
    onWorkTable(onA, a, "q73tmp02.DB");
    onA.Open();
    EXPECT_NE(onA.FindField(QStringLiteral("WKS")), nullptr);
    EXPECT_NE(onA.FindField(QStringLiteral("KSK")), nullptr);
    EXPECT_NE(onA.FindField(QStringLiteral("DP3")), nullptr); // the payment notices' column too
}

// The speed-only indexes of the folder's work database.
QStringList workStorageIndexes(const QString &folder)
{
    const QString file = QDir(folder).filePath(QString::fromLatin1(db::layout::kWorkDatabase));
    sqlite3 *db = db::sqlite::openStore(file);
    QStringList out;
    {
        // An index name here begins with its table's file name and a slash, hence the leading % in
        // the pattern. The inner block ends the statement's life before close(), because SQLite
        // refuses to close a connection that still has an unfinalized statement.
        db::sqlite::Statement st(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%/zev_by_%'", file);
        while (st.step())
            out << st.columnText(0);
    }
    db::sqlite::close(db);
    return out;
}

// An issue run steps through every customer's totals row: a step searches by the workstation
// and the physical order, also in a work database made before that was declared.
TEST_F(WorkTables, TotalsAreSteppedByWorkstationAndOrderAlsoInAWorkDatabaseMadeBefore)
{
    const QString index = QStringLiteral("q73tmp02.db/zev_by_WKS_order");
    {
        // This first open makes the work database with its index; the block then lets the table go
        // before the index is dropped.
        db::TTable onA;
        onWorkTable(onA, a, "q73tmp02.DB");
        onA.Open();
    }
    EXPECT_TRUE(workStorageIndexes(folder.path()).contains(index));
    const QString file = QDir(folder.path()).filePath(QString::fromLatin1(db::layout::kWorkDatabase));
    sqlite3 *raw = db::sqlite::openStore(file);
    // Dropping the index leaves the database as it was before the index was declared. The name
    // holds a dot and a slash, so it must be quoted.
    db::sqlite::exec(raw, "DROP INDEX \"" + index + "\"", file);
    db::sqlite::close(raw);

    // A program that starts afresh.
    std::vector<db::TableDef> declared = data::dataFolderTables();
    // dataFolderTables() leaves the work tables out, so they are added by hand; otherwise their
    // storage indexes would not be declared.
    declared.insert(declared.end(), data::workTables().begin(), data::workTables().end());
    db::setStorageIndexes(declared);
    db::TSession later;
    later.SetSessionName(QStringLiteral("WorkLater"));
    later.Open();
    db::TTable onLater;
    onWorkTable(onLater, later, "q73tmp02.DB");
    onLater.Open();
    // Opening the table was enough to put the missing index back into an existing database.
    EXPECT_TRUE(workStorageIndexes(folder.path()).contains(index));
    // The storage index does not show among the table's own indexes, so code that lists or chooses
    // an index never meets it.
    EXPECT_EQ(onLater.IndexNames(), QStringList{QStringLiteral("WKS")});
}

} // namespace
