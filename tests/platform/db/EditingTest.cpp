/*
 * Drives TTable and TDataSource the way forms do: edit, post, cancel, delete, move, link a detail
 * to its master, and number records. Most tests start from three customers A, B and C and check
 * the cursor, the dataset state and the stored rows after each step. Changes from outside come
 * from a second component, a second session, direct SQL or separate writer processes, and the
 * tests pin down when the first component notices them. The last groups check that numbers given
 * by the engine are not given twice and that a blank key is stored once.
 */
#include "EngineFixture.h"
#include "platform/db/TableRepair.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UDataSource.h"
#include "platform/db/USession.h"
#include "support/Waiting.h"
#include <QProcess>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

QStringList column(TTable &t, const QString &field)
{
    // Reads the field from the first record to the last and leaves the cursor at the end, so
    // callers position the table again before they edit.
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName(field)->AsString();
    return out;
}

struct Editing : OnEveryStorage {
    Folder f{GetParam()};
    std::unique_ptr<TTable> t;
    void SetUp() override
    {
        OnEveryStorage::SetUp();
        // A skip in the base SetUp returns only from that function; without this check the tables
        // would still be made on a storage that is not to be tested.
        if (IsSkipped())
            return;
        f.make(customers());
        t = openTable(f.path(), "q71tokdt.DB");
        for (const char *c : {"A", "B", "C"})
            add(*t, {QString::fromLatin1(c), QStringLiteral("n") + c});
    }
};

} // namespace

TEST_P(Editing, EventsRunInOrderAndBeforeInsertCanCancel)
{
    QStringList log;
    t->BeforeInsert = [&](TDataSet *) { log << "BeforeInsert"; };
    t->OnNewRecord = [&](TDataSet *ds) {
        log << "OnNewRecord";
        ds->FieldByName("KIN")->SetAsFloat(5);
    };
    t->AfterInsert = [&](TDataSet *) { log << "AfterInsert"; };
    t->BeforePost = [&](TDataSet *) { log << "BeforePost"; };
    t->AfterPost = [&](TDataSet *) { log << "AfterPost"; };
    t->Insert();
    EXPECT_FALSE(t->Modified()); // defaults of OnNewRecord leave the record untouched
    EXPECT_EQ(t->FieldByName("KIN")->AsFloat(), 5);
    t->FieldByName("TCD")->SetAsString("D");
    t->Post();
    EXPECT_EQ(log, (QStringList{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost"}));
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "D");

    // An exception from the handler ends Append before a record is begun: the table stays in
    // browse state with its 4 records, the three of the fixture and D.
    t->BeforeInsert = [](TDataSet *) { throw EDatabaseError("no more lines"); };
    EXPECT_THROW(t->Append(), EDatabaseError);
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecordCount(), 4);
}

TEST_P(Editing, MovingPostsAModifiedRecordAndDropsAnUntouchedNewOne)
{
    t->First();
    t->Edit();
    t->FieldByName("NAM")->SetAsString("changed");
    // Moving away from a modified record posts it, without a call of Post.
    t->Next();
    EXPECT_EQ(t->State(), dsBrowse);
    t->First();
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "changed");
    t->Append();
    // Nothing was typed into the appended record, so moving away drops it where a modified one
    // would be posted.
    t->Prior();
    EXPECT_EQ(t->RecordCount(), 3);
    // Posting an unchanged record does nothing harmful.
    t->Edit();
    t->Post();
    EXPECT_EQ(column(*t, "NAM"), (QStringList{"changed", "nB", "nC"}));
}

TEST_P(Editing, AssigningOutsideEditStateIsAnError)
{
    t->First();
    EXPECT_THROW(t->FieldByName("NAM")->SetAsString("x"), EDatabaseError);
}

TEST_P(Editing, KeyViolationsAreTyped)
{
    t->Append();
    t->FieldByName("TCD")->SetAsString("B");
    EXPECT_THROW(t->Post(), EKeyViolation);
    // A refused post keeps the record in insert state with its values, so the key can be
    // corrected; giving it up takes the Cancel below.
    EXPECT_EQ(t->State(), dsInsert);
    t->Cancel();
    // Blank keys are equal keys.
    t->Append();
    t->Post();
    t->Append();
    EXPECT_THROW(t->Post(), EKeyViolation);
    t->Cancel();
    // The three of the fixture and one record with a blank key.
    EXPECT_EQ(t->RecordCount(), 4);
}

TEST_P(Editing, DeleteStandsOnTheNextRecord)
{
    t->First();
    t->Next();
    t->Delete();
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "C");
    t->Delete();
    // C was the last record, so there is no next one and the cursor falls back to the record
    // before it.
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "A");
    t->Delete();
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->Eof() && t->Bof());
}

TEST_P(Editing, RefreshSeesWhatAnotherSessionPosted)
{
    TSession other;
    other.SetSessionName("Other");
    auto o = openTable(f.path(), "q71tokdt.DB", "Other");
    o->First();
    o->Edit();
    o->FieldByName("NAM")->SetAsString("from other");
    o->Post();
    add(*o, {"E"});
    // The change and the new record E belong to another session; Refresh has to bring in both, the
    // name of A and the count of 3 + 1.
    t->First();
    t->Refresh();
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "from other");
    EXPECT_EQ(t->RecordCount(), 4);
}

// A record another session removed: editing it or posting what was typed into it fails with
// the engine's word for it, which the component's error handler sees first; a handler that
// sets things right (here: the typed record added anew) has the step tried again.
TEST_P(Editing, ARecordRemovedElsewhereFailsItsEditAndPostThroughTheErrorHandler)
{
    // Removed past the record locks (as by a session whose lock was lost with its server).
    const auto removeElsewhere = [&](const char *code) {
        const QString remove = QStringLiteral("DELETE FROM %1 WHERE \"TCD\" = '%2'")
                                   .arg(layout::quoted(layout::tableSqlName(QStringLiteral("q71tokdt.DB"))), QLatin1String(code));
        // In the replica role PostgreSQL does not fire ordinary triggers, so the delete goes
        // through whatever they would check.
        f.sql(GetParam() == Storage::PostgreSQL ? QStringLiteral("SET session_replication_role = replica; ") + remove : remove);
    };
    // Without a handler: the typed error.
    ASSERT_TRUE(t->Locate("TCD", QStringLiteral("A")));
    // The cursor already stands on A when the row goes, so it is Edit that discovers the loss.
    removeElsewhere("A");
    try {
        t->Edit();
        ADD_FAILURE() << "edited a removed record";
    } catch (const ERecordDeleted &e) {
        EXPECT_EQ(e.ErrorCode(), kErrRecordDeleted);
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによって削除されています。")));
    }
    ASSERT_TRUE(t->Locate("TCD", QStringLiteral("B")));
    t->Edit();
    t->FieldByName("NAM")->SetAsString("typed");
    // This time the row goes after Edit succeeded, so the loss shows only when the typed value is
    // posted.
    removeElsewhere("B");
    EXPECT_THROW(t->Post(), ERecordDeleted);
    t->Cancel();

    // A handler that puts what was typed into a new record and has the post tried again.
    QStringList seen;
    t->OnPostError = [&](TDataSet *ds, EDatabaseError &e, TDataAction &action) {
        seen << e.Message().section(u'\n', 0, 0);
        // Returning without setting an action leaves other errors to their usual course.
        if (e.ErrorCode() != kErrRecordDeleted)
            return;
        // The typed text must be read before Cancel, which throws the edited values away.
        const QString typed = ds->FieldByName("NAM")->AsString();
        ds->Cancel();
        ds->Append();
        ds->FieldByName("TCD")->SetAsString(QStringLiteral("C2"));
        ds->FieldByName("NAM")->SetAsString(typed);
        // The post is tried again on the record that is current now, the new C2, and no longer on
        // the removed C.
        action = daRetry;
    };
    t->OnEditError = [&](TDataSet *ds, EDatabaseError &e, TDataAction &action) {
        seen << e.Message().section(u'\n', 0, 0);
        if (e.ErrorCode() != kErrRecordDeleted)
            return;
        // Moving the cursor before the retry decides which record is edited: the caller asked for
        // D and ends up in C2.
        ds->Locate("TCD", QStringLiteral("C2"));
        action = daRetry;
    };
    ASSERT_TRUE(t->Locate("TCD", QStringLiteral("C")));
    t->Edit();
    t->FieldByName("NAM")->SetAsString("typed into C");
    removeElsewhere("C");
    // No exception reaches the caller, because the second try succeeds.
    t->Post();
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->Lookup("TCD", {QStringLiteral("C2")}, "NAM").toString(), QStringLiteral("typed into C"));
    // An edit of a removed record goes to the record the handler chose.
    add(*t, {"D", "nD"});
    ASSERT_TRUE(t->Locate("TCD", QStringLiteral("D")));
    removeElsewhere("D");
    t->Edit();
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), QStringLiteral("C2"));
    t->Cancel();
    // One entry from the post handler and one from the edit handler; the two retries succeeded and
    // reported nothing.
    EXPECT_EQ(seen, QStringList(2, QStringLiteral("ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによって削除されています。")));
    // A, B, C and D were all removed by SQL, which leaves the record the handler added.
    EXPECT_EQ(column(*t, "TCD"), QStringList{QStringLiteral("C2")});
}

TEST_P(Editing, BookmarksReturnToTheRecord)
{
    t->First();
    t->Next();
    const TBookmark b = t->GetBookmark();
    t->Last();
    t->GotoBookmark(b);
    EXPECT_EQ(t->FieldByName("TCD")->AsString(), "B");
    t->Delete();
    // The bookmark belongs to B, which has just been deleted, so it has no record to return to.
    EXPECT_FALSE(t->BookmarkValid(b));
}

TEST_P(Editing, PersistentFieldsReachOnlyWhatTheyDeclare)
{
    TTable p;
    p.SetDatabaseName(f.path());
    p.SetTableName("q71tokdt.DB");
    p.SetPersistentFields({"TCD", "KIN"});
    // Persistent fields exist before Open, so a format can be set on them early. Opening keeps the
    // same object, and so code may hold the pointer.
    TField *kin = p.FieldByName("KIN");
    kin->SetDisplayFormat("#,##0");
    p.Open();
    EXPECT_EQ(p.FieldCount(), 2);
    EXPECT_EQ(p.FindField("NAM"), nullptr);
    EXPECT_EQ(p.FieldByName("KIN"), kin);
    p.Edit();
    kin->SetAsFloat(1234567);
    p.Post();
    EXPECT_EQ(kin->DisplayText(), "1,234,567");
    p.Close();
    p.Open();
    // The format also survives closing and opening again.
    EXPECT_EQ(p.FieldByName("KIN")->DisplayFormat(), "#,##0");
    t->Refresh();
    t->First();
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), "nA"); // untouched by the narrower component
}

TEST(UnkeyedTable, InsertGoesBeforeTheCurrentRecordAndOrderIsKept)
{
    Folder f;
    f.make(lines("q73tmp01.DB"));
    auto t = openTable(f.path(), "q73tmp01.DB");
    for (const char *h : {"1", "2", "3"})
        add(*t, {1, 0, QString::fromLatin1(h)});
    t->First();
    t->Next(); // on "2"
    // Every insert goes before the current record, which is then the new one, so later records
    // stand first: three inserts would give 1, s2, s1, s0, 2, 3.
    for (int i = 0; i < 40; ++i) { // many inserts at one place exhaust the gaps
        t->Insert();
        t->FieldByName("HNM")->SetAsString(QStringLiteral("s%1").arg(i));
        t->Post();
    }
    QStringList expected{"1"};
    for (int i = 39; i >= 0; --i)
        expected << QStringLiteral("s%1").arg(i);
    expected << "2" << "3";
    EXPECT_EQ(column(*t, "HNM"), expected);
    // Opening again shows that the order is stored and not merely kept by the open cursor.
    t->Close();
    t->Open();
    EXPECT_EQ(column(*t, "HNM"), expected);
}

struct MasterDetail : OnEveryStorage {};

TEST_P(MasterDetail, DetailFollowsTheMasterAndNewRecordsCarryTheLink)
{
    Folder f(GetParam());
    TableDef heads;
    heads.fileName = "q72udhdt.DB";
    heads.fields = {num("DID"), str("TCD", 10)};
    heads.indexes = {IndexDef{QString(), {"DID"}, true, true, false, false}};
    f.make(heads);
    f.make(lines());
    auto h = openTable(f.path(), "q72udhdt.DB");
    add(*h, {1, "A"});
    add(*h, {2, "B"});
    add(*h, {3, "C"});
    auto m = openTable(f.path(), "q72udmdt.DB");
    add(*m, {1, 1, "a1"});
    add(*m, {1, 2, "a2"});
    add(*m, {2, 1, "b1"});
    // Closed while the link is set up; the index named next has the linked field DID as its key.
    m->Close();

    TDataSource src;
    src.SetDataSet(h.get());
    m->SetIndexName("DID");
    m->SetMasterSource(&src);
    m->SetMasterFields("DID");
    int seenLink = -1;
    m->OnNewRecord = [&](TDataSet *ds) { seenLink = ds->FieldByName("DID")->AsInteger(); };
    m->Open();
    h->First();
    EXPECT_EQ(column(*m, "HNM"), (QStringList{"a1", "a2"}));
    EXPECT_EQ(m->RecordCount(), 2);
    h->Next();
    EXPECT_EQ(column(*m, "HNM"), (QStringList{"b1"}));
    h->Next();
    EXPECT_TRUE(m->IsEmpty());
    // The detail of master 3 is empty, so the link value cannot be taken from a neighbouring line.
    // It comes from the master and is filled in before OnNewRecord runs.
    m->Append();
    EXPECT_EQ(seenLink, 3);
    m->FieldByName("HNM")->SetAsString("c1");
    m->Post();
    EXPECT_EQ(m->RecordCount(), 1);
    // Relinking at run time: an unlinked cursor sees every line.
    m->SetMasterSource(nullptr);
    // The three lines from the start and c1, which was stored with DID 3.
    EXPECT_EQ(m->RecordCount(), 4);
    // A closed master shows no detail record.
    m->SetMasterSource(&src);
    h->Close();
    EXPECT_TRUE(m->IsEmpty());
}

TEST(DataSource, SignalsStateDataAndScrolling)
{
    Folder f;
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    add(*t, {"A"});
    add(*t, {"B"});
    TDataSource s;
    s.SetDataSet(t.get());
    int states = 0, scrolls = 0, fieldChanges = 0, whole = 0, updates = 0;
    QObject::connect(&s, &TDataSource::stateChanged, [&] { ++states; });
    QObject::connect(&s, &TDataSource::scrolled, [&] { ++scrolls; });
    // A signal with a field means that this one field changed; a null field stands for the whole
    // record.
    QObject::connect(&s, &TDataSource::dataChanged, [&](TField *fl) { fl ? ++fieldChanges : ++whole; });
    QObject::connect(&s, &TDataSource::updateData, [&] { ++updates; });
    t->First();
    t->Next();
    EXPECT_EQ(scrolls, 2);
    s.Edit();
    EXPECT_EQ(s.State(), dsEdit);
    t->FieldByName("NAM")->SetAsString("x");
    EXPECT_EQ(fieldChanges, 1);
    t->Post();
    EXPECT_GE(states, 2);
    // The signal asks the controls to hand over what they still hold; it comes once, for the Post.
    EXPECT_EQ(updates, 1);
    // Disabled controls hear nothing until enabled again.
    scrolls = 0;
    int sets = 0;
    QObject::connect(&s, &TDataSource::dataSetChanged, [&] { ++sets; });
    t->DisableControls();
    t->First();
    t->Next();
    EXPECT_EQ(scrolls, 0);
    t->EnableControls();
    // The two moves made meanwhile are not signalled one by one: a single dataSetChanged tells the
    // controls to read everything again.
    EXPECT_EQ(sets, 1);
}

TEST_P(Editing, AnotherComponentOfTheSessionSeesPostsWhenItMoves)
{
    auto other = openTable(f.path(), "q71tokdt.DB");
    other->First();
    other->Next(); // on "B", with "C" read ahead
    t->Last();
    t->Edit();
    t->FieldByName("NAM")->SetAsString("new C");
    t->Post();
    add(*t, {"D"});
    // The C read ahead is out of date by now. The move must fetch it again, without a Refresh, and
    // the next one must find the appended D.
    other->Next();
    EXPECT_EQ(other->FieldByName("NAM")->AsString(), "new C");
    other->Next();
    EXPECT_EQ(other->FieldByName("TCD")->AsString(), "D");
}

TEST(Components, FoundByClassAndNameInTheirContainer)
{
    QObject module;
    module.setObjectName("DatUri");
    auto *a = new TTable(&module);
    a->setObjectName("TUDH");
    auto *s = new TDataSource(&module);
    s->setObjectName("SUDH");
    s->SetDataSet(a);
    auto *b = new TTable(&module);
    b->setObjectName("TUDM");
    QStringList tables;
    // The children come in the order they were created, and the data source among them fails the
    // cast to TDataSet.
    for (QObject *c : module.children())
        if (auto *t = qobject_cast<TDataSet *>(c); t && t->ClassName() == "TTable")
            tables << t->objectName();
    EXPECT_EQ(tables, (QStringList{"TUDH", "TUDM"}));
    EXPECT_EQ(module.findChild<TDataSource *>("SUDH")->DataSet(), a);
    // Deleting the table also takes it out of the module's children; the data source must drop its
    // pointer, or it would point to a destroyed object.
    delete a; // the data source lets go of it
    EXPECT_EQ(s->DataSet(), nullptr);
}

TEST_P(Editing, TextsTheCodePageCannotHoldAreRefused)
{
    const struct {
        const char *text;
        bool accepted;
    } cases[] = {
        {"ｱｲｳ漢字", true}, {"?", true}, {"¥100〜", true}, {"😀", false}, {"A😀B", false}, {"𠮷野", false},
    };
    // A plain question mark must pass, so a refusal cannot rest on finding "?" after conversion.
    // The emoji and 𠮷 have no place in code page 932 and are refused even amid good text.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        t->Append();
        t->FieldByName("TCD")->SetAsString("Z");
        if (c.accepted) {
            t->FieldByName("NAM")->SetAsString(QString::fromUtf8(c.text));
            t->Post();
            EXPECT_EQ(t->FieldByName("NAM")->AsString(), QString::fromUtf8(c.text));
            // Frees the key Z for the next case.
            t->Delete();
        } else {
            try {
                t->FieldByName("NAM")->SetAsString(QString::fromUtf8(c.text));
                ADD_FAILURE() << "accepted";
            } catch (const EDatabaseError &e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("使えない文字"))) << e.what();
            }
            // The refusal comes at the assignment, not at Post, so the new record is still open
            // here.
            t->Cancel();
        }
    }
}

namespace {
TableDef numbered()
{
    TableDef d;
    d.fileName = QStringLiteral("numbered.DB");
    d.fields = {FieldDef{"NO", TFieldType::ftAutoInc, 0, false}, num("WHO")};
    d.indexes = {IndexDef{QString(), {"NO"}, true, true, false, false}};
    return d;
}
} // namespace

TEST(EngineNumbers, ADeletedLastNumberIsNotGivenAgain)
{
    Folder f;
    f.make(numbered());
    auto t = openTable(f.path(), "numbered.DB");
    // A blank NO lets the engine give the number: 1, 2 and 3.
    for (int i = 0; i < 3; ++i)
        add(*t, {QVariant(), 1});
    t->Last();
    EXPECT_EQ(t->FieldByName("NO")->AsInteger(), 3);
    t->Delete();
    add(*t, {QVariant(), 1});
    // The highest number left in the table is 2, so 4 shows that the engine remembers what it gave
    // and does not count on from the stored records.
    EXPECT_EQ(t->FieldByName("NO")->AsInteger(), 4);
}

TEST(EngineNumbers, TheHighestNumberGivenSurvivesRebuildAndEveryCopy)
{
    // Each way a table file is written anew: the next record still gets 5 after 1-4 were
    // given and 4 was deleted.
    const struct {
        const char *name;
        std::function<void(const QString &file, const QString &folder)> rewrite;
    } cases[] = {
        {"rebuild", [](const QString &file, const QString &) { ASSERT_TRUE(rebuildTableFile(file)); }},
        {"out to a standalone file and back",
         [](const QString &file, const QString &) {
             // The folder has no database of its own, so the highest number given has to travel
             // inside the single file.
             zev::test::TempFolder exchange;
             copyTableFile(file, exchange.file("numbered.DB"));
             copyTableFile(exchange.file("numbered.DB"), file);
         }},
        {"into another folder and back",
         [](const QString &file, const QString &) {
             Folder other;
             other.make(customers()); // that folder has a database
             copyTableFile(file, other.tmp.file("numbered.DB"));
             copyTableFile(other.tmp.file("numbered.DB"), file);
         }},
        {"under another name in the folder",
         [](const QString &file, const QString &folder) {
             copyTableFile(file, QDir(folder).filePath("numbered2.DB"));
             // With the original deleted, the highest number can only come back from the copy
             // numbered2.DB.
             deleteTableFile(file);
             copyTableFile(QDir(folder).filePath("numbered2.DB"), file);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Folder f;
        const QString file = f.make(numbered());
        {
            // The inner block closes the table before its file is rewritten.
            auto t = openTable(f.path(), "numbered.DB");
            for (int i = 0; i < 4; ++i)
                add(*t, {QVariant(), 1});
            t->Last();
            t->Delete();
        }
        c.rewrite(file, f.path());
        auto t = openTable(f.path(), "numbered.DB");
        add(*t, {QVariant(), 2});
        // Records 1 to 3 are left; a rewrite that looked only at them would give 4 again.
        EXPECT_EQ(t->FieldByName("NO")->AsInteger(), 5);
    }
}

struct TwoProcessesNumbering : OnEveryStorage {};
struct BlankKeys : OnEveryStorage {};

TEST_P(TwoProcessesNumbering, AppendingAtOnceNeverGetTheSameNumber)
{
    Folder f(GetParam());
    f.make(numbered());
    constexpr int kEach = 400;
    std::vector<std::unique_ptr<QProcess>> writers;
    // Both writers are started before either is waited for, so that their appends overlap.
    for (int i = 0; i < 2; ++i) {
        writers.push_back(std::make_unique<QProcess>());
        writers.back()->start(QStringLiteral(ZEV_DB_CRASH_WRITER), {"number", f.path(), QString::number(kEach)});
    }
    for (auto &w : writers) {
        ASSERT_TRUE(zev::test::ended(*w, "a numbering writer"));
        EXPECT_EQ(w->readAllStandardOutput().trimmed(), "DONE");
    }
    auto t = openTable(f.path(), "numbered.DB");
    QSet<int> numbers;
    for (t->First(); !t->Eof(); t->Next())
        numbers.insert(t->FieldByName("NO")->AsInteger());
    EXPECT_EQ(t->RecordCount(), 2 * kEach);
    // The set drops duplicates: 800 records with 800 different numbers means that none was given
    // twice.
    EXPECT_EQ(numbers.size(), 2 * kEach);
}

TEST_P(BlankKeys, TwoProcessesAddingABlankKeyAtOnceStoreOnlyOne)
{
    Folder f(GetParam());
    f.make(customers());
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        // Each round starts from an empty table, since a blank key left by the round before would
        // make both writers fail.
        emptyTableFile(f.file("q71tokdt.DB"));
        std::vector<std::unique_ptr<QProcess>> writers;
        for (int i = 0; i < 2; ++i) {
            writers.push_back(std::make_unique<QProcess>());
            writers.back()->start(QStringLiteral(ZEV_DB_CRASH_WRITER), {"blank", f.path()});
        }
        QStringList said;
        for (auto &w : writers) {
            ASSERT_TRUE(zev::test::ended(*w, "a writer of a blank key"));
            said << QString::fromLatin1(w->readAllStandardOutput().trimmed());
        }
        // Either process may win, so the answers are sorted before they are compared; exactly one
        // of them must have stored its record.
        said.sort();
        EXPECT_EQ(said, QStringList({"KEYVIOL", "OK"}));
        EXPECT_EQ(openTable(f.path(), "q71tokdt.DB")->RecordCount(), 1);
    }
}

ZEV_ON_EVERY_STORAGE(Editing);
ZEV_ON_EVERY_STORAGE(TwoProcessesNumbering);
ZEV_ON_EVERY_STORAGE(MasterDetail);
ZEV_ON_EVERY_STORAGE(BlankKeys);
