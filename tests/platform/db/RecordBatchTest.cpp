// Records stored in a batch: the same records as posts one by one leave, refused as a post
// refuses them.
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/RecordBatch.h"
#include "platform/db/UField.h"

#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// NO numbers itself when it is left blank and is also the key, so a record's number decides its
// place.
TableDef numberedLines()
{
    TableDef d;
    d.fileName = QStringLiteral("numbered.DB");
    d.fields = {FieldDef{"NO", TFieldType::ftAutoInc, 0, false}, num("WHO"), str("NAM", 6)};
    d.indexes = {IndexDef{QString(), {"NO"}, true, true, false, false}};
    return d;
}

// Every record of a table in its order, every field as text.
QStringList records(const QString &folder, const QString &file)
{
    auto t = openTable(folder, file);
    QStringList out;
    for (t->First(); !t->Eof(); t->Next()) {
        QStringList fields;
        for (int i = 0; i < t->FieldCount(); ++i)
            fields << (t->Fields(i)->IsNull() ? QStringLiteral("<null>") : t->Fields(i)->AsString());
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

struct RecordBatchTest : OnEveryStorage {};

TEST_P(RecordBatchTest, StoresTheRecordsPostsOneByOneWouldLeave)
{
    // Each case goes through two folders: one takes the rows post by post, the other through the
    // batch. The posted one is the yardstick, so no stored values are written out here.
    const struct {
        TableDef def;
        QVariantList before; // there already
        std::vector<QVariantList> rows;
        QVariantList after; // posted after them
    } cases[] = {
        {customers(),
         {"K5", "前"},
         {{"K2", "二番", "ﾆﾊﾞﾝ", 12.5, QVariant()}, {"K1", "", QVariant(), QVariant(), 45000.0}, {"K10", "十", "ｼﾞｭｳ", -1, 1.0}},
         {"K0", "後"}},
        // Unkeyed: in the order added, after the records there were.
        {lines(), {9, 9, "前"}, {{2, 1, "b"}, {1, 1, "a"}, {2, 1, "b"}, {0, 0, ""}}, {0, 0, "後"}},
        // Blank numbers numbered past the highest given, explicit ones kept.
        {numberedLines(),
         {QVariant(), 0, "前"},
         {{QVariant(), 1, "x"}, {7, 2, "y"}, {QVariant(), 3, "z"}, {QVariant(), 4, ""}},
         {QVariant(), 5, "後"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def.fileName.toStdString());
        Folder posted(GetParam()), batched(GetParam());
        posted.make(c.def);
        batched.make(c.def);
        auto one = openTable(posted.path(), c.def.fileName);
        auto many = openTable(batched.path(), c.def.fileName);
        add(*one, c.before);
        add(*many, c.before);
        TRecordBatch batch(*many);
        for (const QVariantList &row : c.rows) {
            add(*one, row);
            // The values go into the table's own fields between Append and Keep. Fields past the
            // end of a short row are not touched.
            batch.Append();
            for (int i = 0; i < row.size(); ++i)
                many->Fields(i)->SetValue(row[i]);
            batch.Keep();
        }
        // Keep leaves the table browsing, with no edit open, although the records are stored only
        // by Flush.
        EXPECT_EQ(many->State(), dsBrowse);
        batch.Flush();
        EXPECT_EQ(records(batched.path(), c.def.fileName), records(posted.path(), c.def.fileName));
        // A post after the batch has to find the numbering and the order where single posts would
        // have left them.
        add(*one, c.after);
        add(*many, c.after);
        EXPECT_EQ(records(batched.path(), c.def.fileName), records(posted.path(), c.def.fileName));
    }
}

TEST_P(RecordBatchTest, ABatchARecordOfWhichAPostRefusesStoresNothing)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    add(*t, {"K1", "ある"});
    const struct {
        const char *name;
        QVariantList bad;
    } cases[] = {
        {"a key there already", {"K1", "二重"}},
        {"a key twice in the batch", {"K2", "二重"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TRecordBatch batch(*t);
        // The good record comes first, so a batch that stored its records until one failed would
        // leave K2 behind. That would also spoil the second case, whose refusal has to come from
        // the two K2 in the batch.
        for (const QVariantList &row : {QVariantList{"K2", "良い"}, c.bad}) {
            batch.Append();
            for (int i = 0; i < row.size(); ++i)
                t->Fields(i)->SetValue(row[i]);
            batch.Keep();
        }
        // Both records are kept without complaint; the duplicate is refused when the batch is
        // flushed.
        EXPECT_THROW(batch.Flush(), EDatabaseError);
        EXPECT_EQ(records(f.path(), "q71tokdt.DB").size(), 1);
    }
}

} // namespace

ZEV_ON_EVERY_STORAGE(RecordBatchTest);
