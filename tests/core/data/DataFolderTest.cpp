/*
 * Builds data folders in temporary directories and reads them back through the table engine, and
 * for the storage indexes through SQLite itself. The tests follow a folder's life: its table
 * definitions and first records, a second build that keeps, adds or replaces files, the sums of
 * the demo slips, and indexes that come back in an older folder. buildDataFolder takes its choices
 * (today, force, demo) from DataFolderOptions and reports in DataFolderResult what it created,
 * kept or replaced, which the tests compare with what the folder really holds.
 */
#include "core/data/DataFolderBuilder.h"
#include "core/data/TableModel.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageIndexes.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "support/TempFolder.h"

#include "ExpectedTables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <cmath>

using namespace zev;

namespace {

// An open table file of a folder, closed again when the helper goes.
struct OpenTable {
    OpenTable(const QString &folder, const QString &file)
    {
        t.SetDatabaseName(folder);
        t.SetTableName(file);
        t.Open();
    }
    db::TTable t;
};

// Opens and closes the table for each count, so no open table is left to disturb a later build.
int recordCount(const QString &folder, const QString &file)
{
    OpenTable o(folder, file);
    return o.t.RecordCount();
}

// A fixed day, so that the business year and the range of demo dates do not change with the day of
// the run.
const QDate kToday(2026, 12, 14);

} // namespace

TEST(DataFolder, EveryFileHasTheDocumentedFieldsTypesAndIndexes)
{
    test::TempFolder dir;
    const data::DataFolderResult r = data::buildDataFolder(dir.path());
    EXPECT_TRUE(r.kept.isEmpty());
    EXPECT_TRUE(r.replaced.isEmpty());
    for (const test::ExpectedTable &e : test::expectedDataFolder()) {
        SCOPED_TRACE(e.file);
        // One match exactly: a file that is missing or present twice stops the test before the
        // table is opened.
        ASSERT_EQ(db::matchFiles(dir.path(), QString::fromLatin1(e.file)).size(), 1);
        OpenTable o(dir.path(), QString::fromLatin1(e.file));
        test::checkTable(o.t.Definition(), e);
    }
    const QString backSide = dir.file("PGFrm");
    for (const char *f : {"PFRMM1.DB", "PFRML1.DB", "PGFrm.DB"})
        EXPECT_EQ(db::matchFiles(backSide, QString::fromLatin1(f)).size(), 1) << f;
    // Work tables rebuilt by their screens are not part of a new folder.
    EXPECT_TRUE(db::matchFiles(dir.path(), "q73tmp01.DB").isEmpty());
    // Each folder is one database (with its lock file) and nothing else.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // QDir::Files leaves out subfolders, so PGFrm does not appear here, and the default order by
    // name puts the database before its lock file.
    EXPECT_EQ(files, QStringList({QString::fromLatin1(db::layout::kFolderDatabase),
                                  QString::fromLatin1(db::layout::kFolderDatabase) + ".lck"}));
}

TEST(DataFolder, SalesLinesHaveTheOpenItemColumnOrder)
{
    // The open-item work table and the reports join header and line files and show the line's
    // columns in file order: `DID` first, the billing and reconciliation columns, `MID` last.
    const QStringList expected = QString("DID HCD NAM KIK IRI HKO QTY TNI UTK KIN GKN ARK ARR BIK SKQ ZKB MNQ "
                                         "KND KNS SHZ SGK STK TTK THC TQT UK2 KN2 SH2 SG2 DP3 JMID FS1 FS2 FS3 "
                                         "FS4 FS5 FF1 FF2 FF3 FF4 FF5 SMI TCD TNA DNO DTE JTC JTN NNO NDT KNC "
                                         "KSN NKK NKG ZNK ZDK SZK TNKK TZDK TZNK TNKG SDT SNO CCL FF6 MJN MJT MID")
                                     .split(' ');
    test::TempFolder dir;
    data::buildDataFolder(dir.path());
    OpenTable sales(dir.path(), "q72udmdt.DB");
    QStringList names;
    for (const db::FieldDef &f : sales.t.Definition().fields)
        names << f.name;
    EXPECT_EQ(names, expected);
    // For the production lines just the presence of the column counts, not its place; FindField
    // gives null for an unknown name.
    OpenTable production(dir.path(), "q72ssmdt.DB");
    EXPECT_NE(production.t.FindField("MJN"), nullptr);
}

TEST(DataFolder, NewFirmGetsItsCompanyRecordAndCodeLists)
{
    test::TempFolder dir;
    data::DataFolderOptions o;
    o.today = kToday;
    data::buildDataFolder(dir.path(), o);

    OpenTable company(dir.path(), "q71jsadt.DB");
    ASSERT_EQ(company.t.RecordCount(), 1);
    EXPECT_EQ(company.t.FieldByName("SZ2")->AsFloat(), 10.0);
    EXPECT_EQ(company.t.FieldByName("SME")->AsInteger(), 99);
    // The business year runs from April to March and must contain the given day: 14 December 2026
    // lies between 1 April 2026 and 31 March 2027.
    EXPECT_EQ(dateTimeToDate(company.t.FieldByName("KKF")->AsDateTime()), QDate(2026, 4, 1));
    EXPECT_EQ(dateTimeToDate(company.t.FieldByName("KKT")->AsDateTime()), QDate(2027, 3, 31));
    EXPECT_GT(company.t.FieldByName("InpUriFN")->AsInteger(), 0);
    EXPECT_TRUE(company.t.FieldByName("NAM")->IsNull()); // the firm types its own name

    // The money kinds that the receipt and payment screens take as defaults.
    OpenTable kinds(dir.path(), "q70knsdt.DB");
    // The code is not the kind plus a constant: code 5 stands for kind 1 but code 8 for kind 3, so
    // each pair is looked up by its code.
    const struct {
        const char *code;
        int kind;
    } expected[] = {{"1", 0}, {"5", 1}, {"6", 2}, {"8", 3}};
    for (const auto &e : expected) {
        ASSERT_TRUE(kinds.t.Locate("KNC", QString::fromLatin1(e.code))) << e.code;
        EXPECT_EQ(kinds.t.FieldByName("KNB")->AsInteger(), e.kind) << e.code;
    }
    // A code list arrives filled, while customers and sales slips start empty because no demo data
    // was asked for.
    EXPECT_GT(recordCount(dir.path(), "q70tnidt.DB"), 0);
    EXPECT_EQ(recordCount(dir.path(), "q71tokdt.DB"), 0);
    EXPECT_EQ(recordCount(dir.path(), "q72udhdt.DB"), 0);
}

TEST(DataFolder, ExistingFilesAreKeptUnlessForced)
{
    test::TempFolder dir;
    data::buildDataFolder(dir.path());
    {
        // The block closes the table before the folder is built again.
        OpenTable customers(dir.path(), "q71tokdt.DB");
        customers.t.Append();
        customers.t.FieldByName("TCD")->SetAsString("X001");
        customers.t.Post();
    }

    const data::DataFolderResult again = data::buildDataFolder(dir.path());
    EXPECT_FALSE(again.changedAnything());
    EXPECT_EQ(again.records, 0);
    // The result covers both the folder and its back side, so the number kept is the sum of the
    // two table lists.
    EXPECT_EQ(again.kept.size(), qsizetype(data::dataFolderTables().size() + data::backSideFolderTables().size()));
    EXPECT_EQ(recordCount(dir.path(), "q71tokdt.DB"), 1);
    // Still one: the second build must not add another company record to a kept table.
    EXPECT_EQ(recordCount(dir.path(), "q71jsadt.DB"), 1);

    data::DataFolderOptions force;
    force.force = true;
    const data::DataFolderResult forced = data::buildDataFolder(dir.path(), force);
    // Force replaces as many files as the unforced run kept. The customer X001 is gone after it,
    // but the company record is there again, because replaced tables get their first records like
    // new ones.
    EXPECT_EQ(forced.replaced.size(), again.kept.size());
    EXPECT_EQ(recordCount(dir.path(), "q71tokdt.DB"), 0);
    EXPECT_EQ(recordCount(dir.path(), "q71jsadt.DB"), 1);
}

TEST(DataFolder, MissingFilesAreAddedBesideKeptOnesWithoutDemoData)
{
    test::TempFolder dir;
    data::buildDataFolder(dir.path());
    db::deleteTableFile(dir.file("q72okrdt.DB"));
    // A file spelled in another case counts as present.
    db::deleteTableFile(dir.file("q71tokdt.DB"));
    // The same definition under another spelling. If names were compared with case, the build
    // would create a second customer table, and created below would hold two names instead of one.
    db::createTableFile(dir.file("Q71TOKDT.db"), *data::findTable("q71tokdt.DB"));

    data::DataFolderOptions demo;
    demo.demo = true;
    const data::DataFolderResult r = data::buildDataFolder(dir.path(), demo);
    EXPECT_EQ(r.created, QStringList{"q72okrdt.DB"});
    // Demo slips were asked for but are refused as the folder already has tables; otherwise they
    // would mix with the firm's own records.
    EXPECT_FALSE(r.demoWritten);
    // Reported under the model's spelling, not the one given when the file was made.
    EXPECT_TRUE(r.kept.contains("q71tokdt.DB"));
    EXPECT_EQ(recordCount(dir.path(), "q72udhdt.DB"), 0);
}

TEST(DataFolder, DemoSlipsHaveConsistentAmountsAndTotals)
{
    test::TempFolder dir;
    data::DataFolderOptions o;
    o.demo = true;
    o.today = kToday;
    const data::DataFolderResult r = data::buildDataFolder(dir.path(), o);
    ASSERT_TRUE(r.demoWritten);
    EXPECT_GE(recordCount(dir.path(), "q71tokdt.DB"), 24);
    EXPECT_GE(recordCount(dir.path(), "q71shndt.DB"), 24);
    EXPECT_GE(recordCount(dir.path(), "q71jtndt.DB"), 3);
    // Every project names the customer it is built for.
    {
        OpenTable projects(dir.path(), "q71nhndt.DB");
        OpenTable customers(dir.path(), "q71tokdt.DB");
        ASSERT_GT(projects.t.RecordCount(), 0);
        for (projects.t.First(); !projects.t.Eof(); projects.t.Next()) {
            SCOPED_TRACE(projects.t.FieldByName("NCD")->AsString().toStdString());
            // Moves the customer table to the project's customer; the name comparison below reads
            // that record, so a failed search must end the test.
            ASSERT_TRUE(customers.t.Locate("TCD", projects.t.FieldByName("KTCD")->AsString()));
            EXPECT_EQ(projects.t.FieldByName("KTNA")->AsString(), customers.t.FieldByName("NAM")->AsString());
        }
    }

    // Every order names an orderee the folder knows: the order list shows an order with its orderee only.
    {
        OpenTable orders(dir.path(), "q72jdhdt.DB");
        OpenTable orderees(dir.path(), "q71gaidt.DB");
        ASSERT_GT(orders.t.RecordCount(), 0);
        for (orders.t.First(); !orders.t.Eof(); orders.t.Next())
            EXPECT_TRUE(orderees.t.Locate("GCD", orders.t.FieldByName("GCD")->AsString()))
                << orders.t.FieldByName("DID")->AsFloat();
    }

    // Line ids continue after the demo's: its last ids are the folder's counters.
    OpenTable counters(dir.path(), "ZevSeqNo.DB");
    for (const auto &[key, last] : {std::pair{"売上明細", r.counters.salesLines}, {"受注明細", r.counters.orderLines},
                                     {"見積明細", r.counters.estimateLines}}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(counters.t.FindKey({QString::fromUtf8(key)}));
        // Without this, a counter that was never set would pass, since 0 equals 0.
        EXPECT_GT(last, 0);
        EXPECT_EQ(counters.t.FieldByName("LID")->AsFloat(), double(last));
    }

    for (const auto &[header, lines] : {std::pair{"q72udhdt.DB", "q72udmdt.DB"}, {"q72jdhdt.DB", "q72jdmdt.DB"},
                                        {"q72sdhdt.DB", "q72sdmdt.DB"}, {"q72mdhdt.DB", "q72mdmdt.DB"},
                                        {"q72sshdt.DB", "q72ssmdt.DB"}}) {
        SCOPED_TRACE(header);
        // Sum of KIN per slip, keyed by DID. The lines are read first, because the header loop
        // below compares its totals with these sums.
        QMap<double, double> goods;
        OpenTable l(dir.path(), lines);
        ASSERT_GT(l.t.RecordCount(), 0);
        for (l.t.First(); !l.t.Eof(); l.t.Next()) {
            const double qty = l.t.FieldByName("QTY")->AsFloat();
            const double kin = l.t.FieldByName("KIN")->AsFloat();
            // For example, 3 pieces at 200 give KIN 600, and with SHZ 60 the line total SGK is
            // 660.
            EXPECT_DOUBLE_EQ(kin, qty * l.t.FieldByName("UTK")->AsFloat());
            EXPECT_DOUBLE_EQ(l.t.FieldByName("SGK")->AsFloat(), kin + l.t.FieldByName("SHZ")->AsFloat());
            goods[l.t.FieldByName("DID")->AsFloat()] += kin;
        }
        OpenTable h(dir.path(), header);
        ASSERT_GT(h.t.RecordCount(), 0);
        for (h.t.First(); !h.t.Eof(); h.t.Next()) {
            const double did = h.t.FieldByName("DID")->AsFloat();
            const double duk = h.t.FieldByName("DUK")->AsFloat();
            const double dsz = h.t.FieldByName("DSZ")->AsFloat();
            // value() gives 0 for a slip without lines, so such a header passes only with a total
            // of 0.
            EXPECT_DOUBLE_EQ(duk, goods.value(did)) << did;
            EXPECT_DOUBLE_EQ(h.t.FieldByName("DGK")->AsFloat(), duk + dsz) << did;
            // Tax at 10 percent at most, rounded down.
            EXPECT_LE(dsz, std::floor(duk * 0.10 + 1e-9)) << did;
            const QDate d = dateTimeToDate(h.t.FieldByName("DTE")->AsDateTime());
            // The day one year back is excluded and today included: from 15 December 2025 to 14
            // December 2026.
            EXPECT_TRUE(d <= kToday && d > kToday.addYears(-1)) << did;
        }
    }
}

namespace {

// The engine's speed-only indexes a folder's database holds, one "table/index" a line.
QStringList storageIndexesOf(const QString &folder)
{
    const QString file = QDir(folder).filePath(QString::fromLatin1(db::layout::kFolderDatabase));
    sqlite3 *db = db::sqlite::openStore(file);
    QStringList out;
    {
        // The test compares whole lists, so the order has to be fixed. The statement lives in its
        // own block to be finalised before the connection is closed, as SQLite does not fully
        // close a connection that still has statements.
        db::sqlite::Statement st(db, "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE '%/zev_by_%' "
                                     "ORDER BY name",
                                 file);
        while (st.step())
            out << st.columnText(0);
    }
    db::sqlite::close(db);
    return out;
}

} // namespace

TEST(DataFolder, SlipsAndHistoryAreKeptByPeriodAndPartnerAlsoInAFolderMadeBefore)
{
    // Sorted by name as the query returns them; a new index must be entered at its sorted place,
    // not at the end.
    const QStringList expected = {"knkndt.db/zev_by_STCD",   "kseidt.db/zev_by_NCD",    "q72kkkdt.db/zev_by_STCD",
                                  "q72nkndt.db/zev_by_STCD", "q72sdhdt.db/zev_by_DP4",  "q72sdhdt.db/zev_by_DTE",
                                  "q72sdhdt.db/zev_by_GCD_sums", "q72sdhdt.db/zev_by_SCD_sums", "q72sdmdt.db/zev_by_DID_ZKB",
                                  "q72seidt.db/zev_by_STCD", "q72sihdt.db/zev_by_STCD", "q72skndt.db/zev_by_STCD_sums",
                                  "q72udhdt.db/zev_by_DP4",  "q72udhdt.db/zev_by_DTE",  "q72udhdt.db/zev_by_NCD",
                                  "q72udhdt.db/zev_by_TCD",  "q72udmdt.db/zev_by_DID_ZKB", "q72ukkdt.db/zev_by_STCD"};
    test::TempFolder dir;
    data::buildDataFolder(dir.path());
    EXPECT_EQ(storageIndexesOf(dir.path()), expected);
    {
        OpenTable sales(dir.path(), "q72udhdt.DB");
        // The storage indexes must not show up among the table's own index names, which programs
        // can choose as an order.
        EXPECT_EQ(sales.t.IndexNames(), QStringList()) << "the slips' named orders stay as they were";
        // One slip, so that the indexes are later restored over a table with data, and the record
        // can be checked afterwards.
        sales.t.Append();
        sales.t.FieldByName("DID")->SetAsFloat(1);
        sales.t.FieldByName("TCD")->SetAsString("A01");
        sales.t.Post();
    }

    // A folder made before they were declared: the same folder without them, opened by a
    // program that starts afresh.
    {
        const QString file = QDir(dir.path()).filePath(QString::fromLatin1(db::layout::kFolderDatabase));
        sqlite3 *db = db::sqlite::openStore(file);
        for (const QString &ix : expected)
            db::sqlite::exec(db, "DROP INDEX \"" + ix + "\"", file);
        db::sqlite::close(db);
    }
    EXPECT_EQ(storageIndexesOf(dir.path()), QStringList());
    // Declares the model's storage indexes again, as at a program start. It has to come before the
    // open below: no build runs in between, so declaring them and opening this one table must
    // bring back the whole list, including the indexes of tables that were not opened.
    db::setStorageIndexes(data::dataFolderTables());
    OpenTable sales(dir.path(), "q72udhdt.DB");
    EXPECT_EQ(sales.t.RecordCount(), 1);
    EXPECT_EQ(sales.t.FieldByName("TCD")->AsString(), "A01");
    EXPECT_EQ(storageIndexesOf(dir.path()), expected);
}
