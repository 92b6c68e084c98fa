// The job tables hold the last job of every workstation apart.
#include "core/DataModuleTables.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "core/data/TableModel.h"
#include "core/data/UDatAte.h"
#include "platform/db/TableFiles.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "print/JobRecord.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace zev;

namespace {

// Two sessions in one process stand for two computers working on the same data folder. Each test
// opens a data module per session and compares what each one sees.
class AteWorkstationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::buildDataFolder(folder.path());
        db::TSession::AddAlias("ZEV", folder.path());
        // Both sessions must exist and be active before open() names one of them. They belong to
        // owner, as do the modules.
        for (const char *name : {"PC-A", "PC-B"}) {
            auto *s = new db::TSession(&owner);
            s->SetSessionName(QString::fromLatin1(name));
            s->SetActive(true);
        }
    }
    void TearDown() override
    {
        // A test may open only one module, so the other pointer is still null. The tables are
        // closed here, before owner deletes the modules and sessions.
        for (TDatAte *m : {a, b})
            if (m)
                data::closeComponentTables(m);
        data::NamedObjects::clear();
    }
    TDatAte *open(const char *session)
    {
        auto *m = new TDatAte(&owner);
        data::openComponentTables(m, QString::fromLatin1(session));
        return m;
    }
    static void addressee(db::TTable *jobTable, const QString &name)
    {
        // The callback only fills in the addressee. Replacing the workstation's previous job is
        // left to rebuild(), which the tests below rely on.
        job::rebuild(jobTable, [&](db::TTable *j) { job::put(j, "UNAM", name); });
    }
    static QStringList names(db::TTable *t, const char *field)
    {
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName(field)->AsString();
        return out;
    }

    // Members are destroyed in reverse order, so folder has to stay ahead of owner: the sessions
    // and modules must be gone before the data folder is removed.
    test::TempFolder folder;
    QObject owner;
    TDatAte *a = nullptr;
    TDatAte *b = nullptr;
};

} // namespace

TEST_F(AteWorkstationTest, EachSeesAndRebuildsOnlyItsOwnJob)
{
    a = open("PC-A");
    b = open("PC-B");
    addressee(a->TATE, "Aの宛先");
    addressee(b->TATE, "Bの宛先");
    // The second job of PC-A must replace its first one and leave the row of PC-B alone, although
    // both are in the same file.
    addressee(a->TATE, "Aの次の宛先");
    EXPECT_EQ(names(a->TATE, "UNAM"), QStringList{"Aの次の宛先"});
    EXPECT_EQ(names(b->TATE, "UNAM"), QStringList{"Bの宛先"});

    // A shipment list of one is untouched by a courier slip of the other.
    db::TTable *list = a->TOKR;
    // The list is appended row by row because rebuild() in addressee() leaves a single row, and a
    // list of several is needed to notice a partial loss.
    for (const char *n : {"一", "二", "三"}) {
        list->Append();
        job::put(list, "IR1", QString::fromUtf8(n));
        list->Post();
    }
    addressee(b->TOKR, "B便");
    EXPECT_EQ(names(a->TOKR, "IR1"), (QStringList{"一", "二", "三"}));
    EXPECT_EQ(names(b->TOKR, "UNAM"), QStringList{"B便"});
    // The test never writes WKS itself, so the value shows that rows appended directly are also
    // stamped with their workstation.
    EXPECT_EQ(a->TOKR->FieldByName("WKS")->AsString(), workstationOf("PC-A"));
}

TEST_F(AteWorkstationTest, AnOlderFolderGetsItsJobTablesAnew)
{
    // The address job as folders made before the workstation field held it.
    const db::TableDef *def = data::findTable("q72atedt.DB");
    // The definition is copied because findTable() returns a pointer to the shared one, which must
    // keep its WKS field for the module opened later.
    db::TableDef old = *def;
    std::erase_if(old.fields, [](const db::FieldDef &f) { return f.name == "WKS"; });
    db::createTableFile(folder.file("q72atedt.DB"), old, true);
    {
        // The block ends the life of this table before the module is opened, so that it no longer
        // holds the file when the table is made anew.
        db::TTable t;
        t.SetDatabaseName("ZEV");
        t.SetTableName("q72atedt.DB");
        t.SetSessionName("PC-A");
        t.Open();
        t.Append();
        t.FieldByName("UNAM")->SetAsString("古い宛先");
        t.Post();
    }
    a = open("PC-A");
    ASSERT_NE(a->TATE->FindField("WKS"), nullptr);
    // The old row has no workstation to belong to. It is dropped with the old table and not
    // carried over.
    EXPECT_TRUE(a->TATE->IsEmpty());
    addressee(a->TATE, "新しい宛先");
    EXPECT_EQ(names(a->TATE, "UNAM"), QStringList{"新しい宛先"});
}
