#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/UTransaction.h"
#include <gtest/gtest.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// A work table of two workstations: WKS, a code, a number and a short text.
TableDef workRows()
{
    TableDef d;
    d.fileName = QStringLiteral("q73tmp09.DB");
    d.fields = {str("WKS", 10), str("COD", 4), num("KIN", TFieldType::ftFloat), str("NAM", 4)};
    return d;
}

// The codes of a workstation as the cursor shows them (physical order).
QStringList shown(TTable &t, const QString &ws)
{
    t.SetFilter(QStringLiteral("(WKS='%1')").arg(ws));
    t.SetFiltered(true);
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName("COD")->AsString();
    return out;
}

} // namespace

struct PlacedRows : OnEveryStorage {};

TEST_P(PlacedRows, ReadsInPhysicalOrderAndPlacesRowsBetweenThem)
{
    Folder f(GetParam());
    f.make(workRows());
    auto t = openTable(f.path(), "q73tmp09.DB");
    add(*t, {"A", "a1", 1.0});
    add(*t, {"B", "b1", 2.0});
    add(*t, {"A", "a2", 3.0});
    add(*t, {"A", "a3", 4.0});

    std::vector<std::pair<qint64, qint64>> rows; // id, position
    QStringList read;
    forEachPlacedRow(*t, "WKS", "A", {"KIN", "COD"}, [&](qint64 id, qint64 pos, const QVariantList &v) {
        rows.push_back({id, pos});
        read << v[1].toString() + QLatin1Char('=') + QString::number(v[0].toDouble());
    });
    EXPECT_EQ(read, (QStringList{"a1=1", "a2=3", "a3=4"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_LT(rows[0].second, rows[1].second);
    EXPECT_EQ(lastPlacedPosition(*t), rows[2].second);

    {
        TTransaction tx({t.get()});
        PlacedRowWriter w(*t);
        // Two rows between a2 and a3, values stored as the fields store them (cut, blank),
        // a field named twice takes the last value.
        const qint64 gap = rows[2].second - rows[1].second;
        w.insert(rows[1].second + gap / 3, {{"WKS", "A"}, {"COD", "x"}, {"NAM", "長い名前"}, {"KIN", "5"}});
        const qint64 id = w.insert(rows[1].second + 2 * gap / 3, {{"WKS", "A"}, {"COD", "y"}, {"COD", "z"}, {"NAM", ""}});
        EXPECT_GT(id, 0);
        // a1 moved past the end with a new amount.
        w.update(rows[0].first, lastPlacedPosition(*t) + placedRowStep(), {{"KIN", 9}});
        tx.Commit();
    }
    EXPECT_EQ(shown(*t, "A"), (QStringList{"a2", "x", "z", "a3", "a1"}));
    EXPECT_EQ(shown(*t, "B"), (QStringList{"b1"}));
    t->SetFilter(QStringLiteral("(COD='x')"));
    t->First();
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), QStringLiteral("長い"));
    EXPECT_EQ(t->FieldByName("KIN")->AsFloat(), 5.0);
    t->SetFilter(QStringLiteral("(COD='z')"));
    t->First();
    EXPECT_TRUE(t->FieldByName("NAM")->IsNull());
    t->SetFilter(QStringLiteral("(COD='a1')"));
    t->First();
    EXPECT_EQ(t->FieldByName("KIN")->AsFloat(), 9.0);
}

TEST_P(PlacedRows, RowsOfInterleavedFieldSetsKeepTheirOwnValues)
{
    Folder f(GetParam());
    f.make(workRows());
    auto t = openTable(f.path(), "q73tmp09.DB");
    const qint64 step = placedRowStep();
    {
        TTransaction tx({t.get()});
        PlacedRowWriter w(*t);
        // Each set of fields is prepared once and bound per row: a row never shows the values
        // of the row written before it through the same or another set.
        const qint64 r1 = w.insert(step, {{"WKS", "A"}, {"COD", "r1"}, {"KIN", 1}});
        const qint64 r2 = w.insert(2 * step, {{"WKS", "A"}, {"COD", "r2"}});
        const qint64 r3 = w.insert(3 * step, {{"WKS", "A"}, {"COD", "r3"}, {"KIN", 3}});
        const qint64 r4 = w.insert(4 * step, {{"WKS", "A"}, {"COD", "r4"}, {"KIN", 4}, {"KIN", 44}});
        // A value the field cannot store fails that row alone.
        EXPECT_THROW(w.insert(5 * step, {{"WKS", "A"}, {"COD", "r5"}, {"NAM", QStringLiteral("\U0001F600")}}), EDatabaseError);
        EXPECT_THROW(w.insert(5 * step, {{"WKS", "A"}, {"XYZ", "r5"}}), EDatabaseError);
        w.insert(5 * step, {{"WKS", "A"}, {"COD", "r5"}, {"NAM", "n5"}});
        // Updates: the order reversed, amounts through two sets and none.
        w.update(r1, 40 * step, {{"KIN", 10}, {"NAM", "n1"}});
        w.update(r2, 30 * step, {{"KIN", 20}});
        w.update(r3, 20 * step, {});
        w.update(r4, 10 * step, {{"KIN", 40}, {"NAM", ""}});
        tx.Commit();
    }
    EXPECT_EQ(shown(*t, "A"), (QStringList{"r5", "r4", "r3", "r2", "r1"}));
    QStringList values;
    for (t->First(); !t->Eof(); t->Next())
        values << t->FieldByName("COD")->AsString() + QLatin1Char('=') + t->FieldByName("KIN")->AsString()
                      + QLatin1Char('/') + t->FieldByName("NAM")->AsString();
    EXPECT_EQ(values, (QStringList{"r5=/n5", "r4=40/", "r3=3/", "r2=20/", "r1=10/n1"}));
}

TEST_P(PlacedRows, RefusesAKeyedTable)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    EXPECT_THROW(PlacedRowWriter w(*t), EDatabaseError);
    EXPECT_THROW(forEachPlacedRow(*t, "TCD", "A", {"NAM"}, [](qint64, qint64, const QVariantList &) {}), EDatabaseError);
}

ZEV_ON_EVERY_STORAGE(PlacedRows);
