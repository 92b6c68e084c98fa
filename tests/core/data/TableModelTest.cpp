// Checks the table model against the documented record layouts (ExpectedTables).
#include "core/data/TableModel.h"

#include "ExpectedTables.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QStringList>

using namespace zev;
using zev::db::TFieldType;

// Compares in both directions: each expected file must be found in the model and pass checkTable,
// then each table of the data folder must be in the set of expected names. The set is in lower
// case because file names differ in case between lists, while the EXPECT_EQ on fileName still
// holds the model to the exact spelling.
TEST(TableModel, EveryFileOfTheDataFolderHasItsFieldsAndIndexes)
{
    const std::vector<test::ExpectedTable> expected = test::expectedDataFolder();
    QSet<QString> expectedNames;
    for (const test::ExpectedTable &e : expected) {
        SCOPED_TRACE(e.file);
        expectedNames.insert(QString::fromLatin1(e.file).toLower());
        const db::TableDef *t = data::findTable(QString::fromLatin1(e.file));
        // An ASSERT, because t is dereferenced right below; a missing table ends the test here
        // instead of crashing it.
        ASSERT_NE(t, nullptr) << e.file;
        EXPECT_EQ(t->fileName, QString::fromLatin1(e.file));
        test::checkTable(*t, e);
    }
    // Nothing beyond the documented files: work tables rebuilt from queries stay out.
    for (const db::TableDef &t : data::dataFolderTables())
        EXPECT_TRUE(expectedNames.contains(t.fileName.toLower())) << t.fileName.toStdString();
    // The name set folds repeats together, so the loop above would accept a file defined twice;
    // the equal counts catch that.
    EXPECT_EQ(data::dataFolderTables().size(), expected.size());
}

TEST(TableModel, ProductsAndMaterialsHave88Fields)
{
    EXPECT_EQ(data::findTable("q71shndt.DB")->fields.size(), 88u);
    EXPECT_EQ(data::findTable("q71zirdt.DB")->fields.size(), 88u);
}

TEST(TableModel, DefinitionsAreWellFormed)
{
    for (data::TableFolder folder : {data::TableFolder::Data, data::TableFolder::BackSide}) {
        for (const db::TableDef &t : data::folderTables(folder)) {
            SCOPED_TRACE(t.fileName.toStdString());
            QSet<QString> names;
            for (const db::FieldDef &f : t.fields) {
                // Names are compared in upper case, so two fields that differ only in case count
                // as repeated.
                EXPECT_FALSE(names.contains(f.name.toUpper())) << "repeated " << f.name.toStdString();
                names.insert(f.name.toUpper());
                if (f.type == TFieldType::ftString) {
                    EXPECT_GT(f.size, 0) << f.name.toStdString();
                }
            }
            // The key is looked for at the front alone, which is enough because the loop over the
            // indexes below demands that a primary index stands first.
            const bool keyed = !t.indexes.empty() && t.indexes.front().primary;
            for (const db::IndexDef &ix : t.storageIndexes) {
                EXPECT_FALSE(ix.name.isEmpty());
                for (const QString &f : ix.fields) {
                    // The physical order may end one on a table without a key.
                    const bool order = f == QLatin1String(db::kPhysicalOrder) && !keyed && f == ix.fields.back();
                    // On a table without a key, an index on WKS and then the physical order
                    // passes: WKS is a field and the marker is last. The marker followed by a real
                    // field fails, and so does the marker on a keyed table that has no field of
                    // that name.
                    EXPECT_TRUE(order || names.contains(f.toUpper())) << ix.name.toStdString() << " on " << f.toStdString();
                }
            }
            for (size_t i = 0; i < t.indexes.size(); ++i) {
                const db::IndexDef &ix = t.indexes[i];
                if (ix.primary) {
                    // Holding each primary index to position 0 also rules out a second one.
                    EXPECT_EQ(i, 0u) << "the primary key comes first";
                } else {
                    // A name is demanded of secondary indexes; the primary key may go without one.
                    EXPECT_FALSE(ix.name.isEmpty());
                }
                for (const QString &f : ix.fields)
                    EXPECT_TRUE(names.contains(f.toUpper())) << ix.name.toStdString() << " on " << f.toStdString();
            }
        }
    }
}

TEST(TableModel, NamesResolveWithoutCase)
{
    struct Case {
        const char *asked;
        const char *found;
        data::TableFolder folder;
    } cases[] = {
        {"q72udmdt.db", "q72udmdt.DB", data::TableFolder::Data},
        {"Q71TOKDT.DB", "q71tokdt.DB", data::TableFolder::Data},
        {"q71bikdt.DB", "q71bikdt.db", data::TableFolder::Data},
        {"pgfrm.db", "PGFrm.DB", data::TableFolder::BackSide},
        {"pfrmm1.db", "PFRMM1.DB", data::TableFolder::BackSide},
    };
    for (const Case &c : cases) {
        const db::TableDef *t = data::findTable(c.asked, c.folder);
        ASSERT_NE(t, nullptr) << c.asked;
        // The name returned is the model's own spelling, not the one asked for: "q71bikdt.DB"
        // finds "q71bikdt.db".
        EXPECT_EQ(t->fileName, QString::fromLatin1(c.found));
    }
    // Work tables rebuilt by their screens are defined, with their workstation, outside a new folder.
    const db::TableDef *work = data::findTable("q73tmp01.DB");
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->fields.back().name, QStringLiteral("WKS"));
    for (const db::TableDef &t : data::dataFolderTables())
        EXPECT_NE(t.fileName, QStringLiteral("q73tmp01.DB"));
    EXPECT_EQ(data::findTable("PGFrm.DB"), nullptr);    // lives in the back-side folder only
}

TEST(TableModel, BackSideFolderHoldsTheLayoutPairAndTheHolderTable)
{
    QStringList names;
    for (const db::TableDef &t : data::backSideFolderTables())
        names << t.fileName;
    // Lists are compared, so the order of the tables is fixed here as well as their names.
    EXPECT_EQ(names, (QStringList{"PFRMM1.DB", "PFRML1.DB", "PGFrm.DB"}));
    // PFRML1.DB is defined in both folders, and a field added to one definition has to be added to
    // the other.
    EXPECT_EQ(data::findTable("PFRML1.DB", data::TableFolder::BackSide)->fields.size(),
              data::findTable("PFRML1.DB")->fields.size());
}
