/*
 * Opens the data modules on real table files and checks their links, filters, visible fields and
 * record events. The suite builds two folders once, one with demo content and one without; a test
 * points the aliases at one of them with use(), creates its modules, opens their tables through
 * data::openComponentTables and then moves through the records. The aliases, the NamedObjects
 * registry and the detail event handler are shared by the whole process, so use() has to come
 * before the tables are opened, and the registry is cleared after each test.
 */
#include "core/data/DataFolderBuilder.h"
#include "core/data/DataModuleSupport.h"
#include "core/data/DetailRecordEvents.h"
#include "core/data/NamedObjects.h"
#include "core/data/UDatAte.h"
#include "core/data/UDatDai.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatKan.h"
#include "core/data/UDatKky.h"
#include "core/data/UDatMit.h"
#include "core/data/UDatSei.h"
#include "core/data/UDatSih.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatTor.h"
#include "core/data/UDatUri.h"
#include "core/data/UMain.h"
#include "platform/db/UDataSource.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zev;

namespace {

// Each openComponentTables call in these tests gets the default session's name, so the tables of
// several modules open in one session.
QString sessionName() { return db::TSession::Default()->SessionName(); }

// Every data module and the back-side holder, as start-up creates them.
struct AllModules {
    // The modules are children of owner, which deletes them; the list keeps plain pointers in
    // order of creation.
    AllModules()
    {
        for (QObject *m : std::initializer_list<QObject *>{
                 new TDatUri(&owner), new TDatJty(&owner), new TDatSir(&owner), new TDatSsn(&owner),
                 new TDatTor(&owner), new TDatSei(&owner), new TDatSih(&owner), new TDatKan(&owner),
                 new TDatAte(&owner), new TDatMit(&owner), new TDatKky(&owner), new TDatDai(&owner),
                 new TFMain(&owner)})
            modules << m;
    }
    // The body runs before the members are destroyed, so the tables are closed while the modules
    // still exist. Closing must accept tables that are already closed or were never opened,
    // because some tests leave them so.
    ~AllModules()
    {
        for (QObject *m : modules)
            data::closeComponentTables(m);
    }
    QObject owner;
    QList<QObject *> modules;
};

// Both folders are shared by the tests of the suite, so a record posted by one test would still be
// there for the next. A test that inserts has to cancel or remove what it added.
class DataModulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        demo = new test::TempFolder;
        data::DataFolderOptions o;
        o.demo = true;
        data::buildDataFolder(demo->path(), o);
        empty = new test::TempFolder;
        data::buildDataFolder(empty->path());
    }
    static void TearDownTestSuite()
    {
        delete demo;
        delete empty;
    }
    // Call this before opening tables. The aliases outlast the test, so each test that opens
    // tables chooses its folder itself, and a second AddAlias for the same name has to take the
    // new path.
    void use(const test::TempFolder *folder)
    {
        db::TSession::AddAlias("ZEV", folder->path());
        db::TSession::AddAlias("PGFrm", folder->file("PGFrm"));
    }
    // Runs after the test's own modules are gone. Their constructors put them in the registry, so
    // it is emptied before the next test registers the same names.
    void TearDown() override { data::NamedObjects::clear(); }

    static test::TempFolder *demo;
    static test::TempFolder *empty;
};

test::TempFolder *DataModulesTest::demo = nullptr;
test::TempFolder *DataModulesTest::empty = nullptr;

// Keeps the events in order of arrival, so a test can check the sequence and not just that
// something was called.
class Recorder : public data::DetailRecordEvents {
public:
    void handle(data::DetailTable table, data::DetailEvent event, db::TDataSet *) override
    {
        seen.push_back({table, event});
    }
    std::vector<std::pair<data::DetailTable, data::DetailEvent>> seen;
};

} // namespace

TEST_F(DataModulesTest, EveryModuleOpensAndClosesAsAGroup)
{
    use(demo);
    AllModules all;
    for (QObject *m : all.modules) {
        SCOPED_TRACE(m->objectName().toStdString());
        const auto tables = m->findChildren<db::TTable *>();
        // A module without tables would pass the loops below without checking anything.
        ASSERT_FALSE(tables.isEmpty());
        // If a table fails to open, the test ends here, and the destructor of AllModules still
        // closes those that did open.
        ASSERT_NO_THROW(data::openComponentTables(m, sessionName()));
        for (db::TTable *t : tables)
            EXPECT_TRUE(t->Active()) << t->objectName().toStdString();
        data::closeComponentTables(m);
        for (db::TTable *t : tables)
            EXPECT_FALSE(t->Active()) << t->objectName().toStdString();
    }
}

TEST_F(DataModulesTest, ModulesAreFoundByTheirNames)
{
    // No folder is chosen because nothing is opened: creating the modules is enough for their
    // components to be found.
    AllModules all;
    for (const char *name : {"DatUri", "DatJty", "DatSir", "DatSsn", "DatTor", "DatSei", "DatSih", "DatKan",
                             "DatAte", "DatMit", "DatKky", "DatDai"})
        EXPECT_NE(data::NamedObjects::findDataModule(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_NE(data::NamedObjects::resolve("FMain.TPGF"), nullptr);
    EXPECT_NE(data::NamedObjects::resolve("DatUri.TUDM"), nullptr);
    EXPECT_NE(data::NamedObjects::resolve("daturi.shnh2"), nullptr);
    EXPECT_EQ(data::NamedObjects::resolve("DatUri.SNHN2"), nullptr); // the one irregular name
}

TEST_F(DataModulesTest, SalesLinksFollowTheCurrentSlip)
{
    use(demo);
    TDatUri uri;
    data::openComponentTables(&uri, sessionName());
    auto *shipFrom = qobject_cast<db::TDataSource *>(data::NamedObjects::resolve("DatUri.SHNH2"));
    ASSERT_NE(shipFrom, nullptr);

    int shipFromSeen = 0;
    // Moving TUDH is the sole action here. The customer, ship-from and line tables have to follow
    // through their links, with no refresh by the caller.
    for (uri.TUDH->First(); !uri.TUDH->Eof(); uri.TUDH->Next()) {
        const QString did = uri.TUDH->FieldByName("DID")->AsString();
        EXPECT_EQ(uri.TTOK->FieldByName("TCD")->AsString(), uri.TUDH->FieldByName("TCD")->AsString());
        EXPECT_EQ(uri.TTOK->FieldByName("NAM")->AsString(), uri.TUDH->FieldByName("TNA")->AsString());
        const QString mcd = uri.TUDH->FieldByName("MCD")->AsString();
        // A slip without a ship-from code must show no record at all, rather than keep the one of
        // the slip before.
        if (mcd.isEmpty()) {
            EXPECT_TRUE(shipFrom->DataSet()->IsEmpty());
        } else {
            ++shipFromSeen;
            EXPECT_EQ(shipFrom->DataSet()->FieldByName("NCD")->AsString(), mcd);
            EXPECT_EQ(shipFrom->DataSet()->FieldByName("NAM")->AsString(), uri.TUDH->FieldByName("MNA")->AsString());
        }
        ASSERT_GT(uri.TUDM->RecordCount(), 0);
        for (uri.TUDM->First(); !uri.TUDM->Eof(); uri.TUDM->Next()) {
            EXPECT_EQ(uri.TUDM->FieldByName("DID")->AsString(), did);
            EXPECT_EQ(uri.TSHN->FieldByName("HCD")->AsString(), uri.TUDM->FieldByName("HCD")->AsString());
        }
    }
    // Without this check, a demo in which each MCD is empty would never run the comparison of
    // codes and names above.
    EXPECT_GT(shipFromSeen, 0); // some slips of the demo name a ship-from place
    ASSERT_FALSE(uri.TJSA->IsEmpty());
    // The bank table follows the company record in the same way: its BKC has to equal the first
    // bank number, BC1.
    EXPECT_EQ(uri.TBNK1->FieldByName("BKC")->AsInteger(), uri.TJSA->FieldByName("BC1")->AsInteger());
}

TEST_F(DataModulesTest, EmptySalesFileLeavesEveryLookupEmpty)
{
    use(empty);
    TDatUri uri;
    ASSERT_NO_THROW(data::openComponentTables(&uri, sessionName()));
    EXPECT_TRUE(uri.TUDH->IsEmpty());
    // With no current slip there is no value to link by, so these tables must show nothing, not
    // their whole content.
    for (db::TTable *t : {uri.TUDM, uri.TTOK, uri.TGAI, uri.TNHN, uri.TNHN2, uri.TJTN, uri.TSHN})
        EXPECT_TRUE(t->IsEmpty()) << t->objectName().toStdString();
    // Reading a field while there is no record has to give empty text and not throw.
    EXPECT_TRUE(uri.SHNH2->DataSet()->FieldByName("NAM")->AsString().isEmpty());
}

TEST_F(DataModulesTest, DeclaredComponentsReachOnlyTheirFields)
{
    use(demo);
    TDatUri uri;
    TDatJty jty;
    TDatSsn ssn;
    TDatSei sei;
    for (QObject *m : std::initializer_list<QObject *>{&uri, &jty, &ssn, &sei})
        data::openComponentTables(m, sessionName());
    EXPECT_NE(uri.TUDM->FindField("NKG"), nullptr);
    EXPECT_NE(uri.TUDM->FindField("DTE"), nullptr);
    // ZNK and CCL are in the expected layout of the sales line file; they are missing here because
    // this component does not declare them.
    EXPECT_EQ(uri.TUDM->FindField("ZNK"), nullptr); // the reconciliation's own component reaches it
    EXPECT_EQ(uri.TUDM->FindField("CCL"), nullptr);
    EXPECT_NE(uri.TUDH->FindField("AZK"), nullptr);
    // This one is missing for another reason: the expected order line layout has no NKG.
    EXPECT_EQ(jty.TJDM->FindField("NKG"), nullptr);
    EXPECT_NE(jty.TJDM->FindField("MJN"), nullptr);
    // Production components declare nothing and see the whole file.
    EXPECT_EQ(ssn.TSSM->FieldCount(), int(uri.TUDM->FieldCount() - 1 - 2)); // no DTE, NKG/ZDK
    EXPECT_NE(ssn.TSSM->FindField("MJN"), nullptr); // order lines are taken over by their number
    // Number formats belong to the component's field and not to the file, so a field declared
    // without one, such as GKN below, has an empty format.
    EXPECT_EQ(uri.TUDM->FieldByName("KIN")->DisplayFormat(), "###,###,###.##");
    EXPECT_EQ(uri.TUDM->FieldByName("FF1")->DisplayFormat(), "#.##");
    EXPECT_TRUE(jty.TJDM->FieldByName("GKN")->DisplayFormat().isEmpty());
    EXPECT_EQ(sei.TNKN->FieldByName("NKK")->DisplayFormat(), "##,###,###.###");
}

TEST_F(DataModulesTest, UnitListsOfRegistrationAreFilteredByKind)
{
    use(demo);
    TDatTor tor;
    data::openComponentTables(&tor, sessionName());
    ASSERT_GT(tor.TTNIL2->RecordCount(), 0);
    for (tor.TTNIL2->First(); !tor.TTNIL2->Eof(); tor.TTNIL2->Next())
        EXPECT_EQ(tor.TTNIL2->FieldByName("ATR")->AsString(), "H");
    ASSERT_GT(tor.TTNIL3->RecordCount(), 0);
    for (tor.TTNIL3->First(); !tor.TTNIL3->Eof(); tor.TTNIL3->Next())
        EXPECT_EQ(tor.TTNIL3->FieldByName("ATR")->AsString(), "W");
    // The first list has no filter. Strictly greater means that the demo also holds units whose
    // kind is neither H nor W.
    EXPECT_GT(tor.TTNIL1->RecordCount(), tor.TTNIL2->RecordCount() + tor.TTNIL3->RecordCount());
}

TEST_F(DataModulesTest, DetailEventsReachTheInstalledHandler)
{
    use(empty);
    Recorder recorder;
    data::setDetailRecordEvents(&recorder);
    TDatMit mit;
    data::openComponentTables(&mit, sessionName());
    mit.TMDM->Append();
    // Cancelling drops the new record, so the shared empty folder stays empty.
    mit.TMDM->Cancel();
    // The handler is a local object held by pointer, so it is taken out before anything can leave
    // the test, including the assertion below.
    data::setDetailRecordEvents(nullptr);
    using data::DetailEvent;
    using data::DetailTable;
    // At least three, because Cancel may report events of its own; the check also guards the
    // indexing that follows.
    ASSERT_GE(recorder.seen.size(), 3u);
    EXPECT_EQ(recorder.seen[0], std::make_pair(DetailTable::EstimateLines, DetailEvent::BeforeInsert));
    EXPECT_EQ(recorder.seen[1], std::make_pair(DetailTable::EstimateLines, DetailEvent::NewRecord));
    EXPECT_EQ(recorder.seen[2], std::make_pair(DetailTable::EstimateLines, DetailEvent::AfterInsert));
}
