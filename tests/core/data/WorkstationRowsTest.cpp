// Work tables shared by workstations: each fills and sees its own rows.
#include "core/data/DataFolderBuilder.h"
#include "core/data/TableModel.h"
#include "core/data/UDatAte.h"
#include "core/data/WorkTables.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zev;

namespace {

// A data folder under the alias ZEV with three customers, and the sessions PC-A and PC-B standing
// for two workstations. A test opens the shared table Sei2Stk.DB once for each session with list()
// and gives each its rows with fill().
class WorkstationRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::buildDataFolder(folder.path());
        db::TSession::AddAlias("ZEV", folder.path());
        for (const char *name : {"PC-A", "PC-B"}) {
            // The sessions are children of owner, which deletes them; tables and queries reach
            // them by name alone.
            auto *s = new db::TSession(&owner);
            s->SetSessionName(QString::fromLatin1(name));
            s->SetActive(true);
        }
        db::TTable customers;
        customers.SetDatabaseName("ZEV");
        customers.SetTableName("q71tokdt.DB");
        customers.Open();
        for (const char *code : {"A1", "B2", "C3"}) {
            customers.Append();
            customers.FieldByName("TCD")->SetAsString(QString::fromLatin1(code));
            customers.FieldByName("STCD")->SetAsString(QString::fromLatin1(code));
            customers.FieldByName("NAM")->SetAsString(QStringLiteral("名") + QString::fromLatin1(code));
            customers.Post();
        }
    }
    // Opens the work table as one workstation sees it. The file has to exist and the workstation
    // has to be set before Open(), so both steps come first.
    std::unique_ptr<db::TTable> list(const char *session)
    {
        auto t = std::make_unique<db::TTable>();
        t->SetDatabaseName("ZEV");
        t->SetSessionName(QString::fromLatin1(session));
        t->SetTableName("Sei2Stk.DB");
        for (const db::TableDef &def : data::reconciliationWorkTables())
            if (def.fileName == QStringLiteral("Sei2Stk.DB"))
                ensureWorkTable(*t, def); // made on first use
        keepToWorkstation(t.get());
        t->Open();
        return t;
    }
    // The customers from `from` on, into the session's rows.
    void fill(db::TTable &target, const char *session, const char *from)
    {
        // The query runs in the same session as the target table and is handed over already open.
        // From "B2" on, it yields B2 and C3.
        db::TQuery q;
        q.SetDatabaseName("ZEV");
        q.SetSessionName(QString::fromLatin1(session));
        q.SQL().Add("SELECT STCD, NAM, KSZ FROM \"q71tokdt.DB\" WHERE STCD >= :F ORDER BY STCD");
        q.ParamByName("F")->SetAsString(QString::fromLatin1(from));
        q.Open();
        replaceWorkstationRows(q, target);
    }
    // Reads from the first record to the end and so moves the cursor of the table it is given.
    static QStringList codes(db::TTable &t)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName("STCD")->AsString();
        return out;
    }

    test::TempFolder folder;
    // Declared after folder and so destroyed before it: the sessions are gone by the time the
    // folder object is.
    QObject owner;
};

TEST_F(WorkstationRowsTest, EachWorkstationReplacesOnlyItsOwnRows)
{
    EXPECT_TRUE(db::matchFiles(folder.path(), "Sei2Stk.DB").isEmpty()); // not part of a new folder
    auto a = list("PC-A");
    auto b = list("PC-B");
    fill(*a, "PC-A", "A1");
    fill(*b, "PC-B", "B2");
    EXPECT_EQ(codes(*a), (QStringList{"A1", "B2", "C3"}));
    EXPECT_EQ(codes(*b), (QStringList{"B2", "C3"}));
    // Three rows of PC-A give way to one, while the two of PC-B stay in the same file.
    fill(*a, "PC-A", "C3");
    EXPECT_EQ(codes(*a), QStringList{"C3"});
    b->Refresh();
    EXPECT_EQ(codes(*b), (QStringList{"B2", "C3"}));
    // codes() has run to the end, where the cursor stays on the last record, so this reads the WKS
    // of C3.
    EXPECT_EQ(a->FieldByName("WKS")->AsString(), workstationOf("PC-A"));
    // A new record of the component is stamped with its workstation.
    b->Append();
    // WKS is not set here, yet the row turns up in b's list and not in a's; the stamp comes from
    // keepToWorkstation in list().
    b->FieldByName("STCD")->SetAsString("Z9");
    b->Post();
    EXPECT_EQ(codes(*b), (QStringList{"B2", "C3", "Z9"}));
    EXPECT_EQ(codes(*a), QStringList{"C3"});
    deleteWorkstationRows(*b);
    // The rows were deleted in the file, so each table is refreshed before it is read again.
    b->Refresh();
    EXPECT_TRUE(codes(*b).isEmpty());
    a->Refresh();
    EXPECT_EQ(codes(*a), QStringList{"C3"});
}

// A work table file of an earlier version, without an index the model now gives it, is made
// anew with it; an index added to the file afterwards does not make it anew.
TEST_F(WorkstationRowsTest, AFileWithoutTheModelsIndexIsMadeAnew)
{
    db::TableDef model;
    for (const db::TableDef &def : data::reconciliationWorkTables())
        if (def.fileName == QStringLiteral("Sei2tmp1.DB"))
            model = def;
    // If the search above found no such file, model would still be blank and have no indexes, so
    // this guards the search too.
    ASSERT_FALSE(model.indexes.empty());
    db::TTable lines;
    lines.SetDatabaseName("ZEV");
    lines.SetTableName("Sei2tmp1.DB");
    db::TableDef old = model;
    // The old definition differs from the model in its indexes alone, so nothing else can cause
    // the file to be made anew.
    old.indexes.clear();
    db::createTableFile(lines.TablePath(), old, true);
    // Opens and closes the table around the reading, so that ensureWorkTable finds it closed. Each
    // index is given as name=field;field.
    const auto indexNames = [&] {
        lines.Open();
        QStringList names;
        for (const db::IndexDef &ix : lines.Definition().indexes)
            names << ix.name + u'=' + ix.fields.join(u';');
        lines.Close();
        return names;
    };
    EXPECT_TRUE(indexNames().isEmpty());
    ensureWorkTable(lines, model);
    EXPECT_EQ(indexNames(), QStringList{"STCD=WKS;STCD"});
    lines.Open();
    lines.Append();
    lines.FieldByName("STCD")->SetAsString("A1");
    lines.Post();
    lines.Close();
    db::TQuery more;
    more.SetDatabaseName("ZEV");
    // The file now has an index the model does not know. The model's indexes must be present, but
    // extra ones are allowed.
    more.SQL().Add("CREATE INDEX DTE ON \"Sei2tmp1.DB\" (DTE)");
    more.ExecSQL();
    ensureWorkTable(lines, model);
    lines.Open();
    // The record posted before the second ensureWorkTable is the witness: it is still there, so
    // the file was kept.
    EXPECT_EQ(lines.RecordCount(), 1);
}

} // namespace
