#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UQuery.h"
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

// A source table of codes and amounts: `count` rows, code `pattern` of the number written in
// `digits` digits, the amount the number, numbered from `first`.
void numberedSource(Folder &f, int count, const QString &pattern, int digits, int first = 1)
{
    TableDef source;
    source.fileName = QStringLiteral("q71shndt.DB");
    source.fields = {str("COD", 4), num("KIN", TFieldType::ftFloat)};
    f.make(source);
    auto src = openTable(f.path(), "q71shndt.DB");
    TTransaction tx({src.get()});
    for (int i = first; i < first + count; ++i)
        add(*src, {pattern.arg(i, digits, 10, QLatin1Char('0')), double(i)});
    tx.Commit();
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

// Rows a statement adds without a position follow every row before them, in the order the
// statement gives them: after rows a cursor added, after rows another statement of the same
// transaction added, and after a delete of many rows at the end in that transaction.
TEST_P(PlacedRows, RowsAddedWithoutAPositionFollowTheRowsBeforeThemInTheirOwnOrder)
{
    Folder f(GetParam());
    f.make(workRows());
    numberedSource(f, 300, QStringLiteral("c%1"), 3);
    auto t = openTable(f.path(), "q73tmp09.DB");
    const auto fill = [&](const char *ws, double from, double to, bool descending) {
        TQuery q;
        q.SetDatabaseName(f.path());
        q.SQL().Add(QStringLiteral("INSERT INTO \"q73tmp09.DB\" (WKS, COD) SELECT :W, COD FROM \"q71shndt.DB\""));
        q.SQL().Add(QStringLiteral("WHERE (KIN >= :F) AND (KIN <= :T) ORDER BY COD%1").arg(descending ? " DESC" : ""));
        q.ParamByName("W")->SetAsString(QLatin1String(ws));
        q.ParamByName("F")->SetAsFloat(from);
        q.ParamByName("T")->SetAsFloat(to);
        q.ExecSQL();
    };
    add(*t, {"A", "a1"});
    fill("A", 1, 3, true);
    add(*t, {"A", "a2"});
    {
        TTransaction tx({t.get()});
        fill("A", 4, 5, false);
        fill("A", 6, 6, false);
        tx.Commit();
    }
    EXPECT_EQ(shown(*t, "A"), (QStringList{"a1", "c003", "c002", "c001", "a2", "c004", "c005", "c006"}));

    fill("B", 1, 300, false);
    {
        TTransaction tx({t.get()});
        TQuery del;
        del.SetDatabaseName(f.path());
        del.SQL().Add(QStringLiteral("DELETE FROM \"q73tmp09.DB\" WHERE WKS = 'B'"));
        del.ExecSQL();
        fill("B", 7, 9, true);
        fill("B", 10, 10, false);
        tx.Commit();
    }
    EXPECT_EQ(shown(*t, "B"), (QStringList{"c009", "c008", "c007", "c010"}));
    EXPECT_EQ(shown(*t, "A").size(), 8);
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

// Rows of one work table copied into another by position: only the range, in order, each
// shifted, a blanked field empty, stored values as they were (a text cut to its width stays cut).
TEST_P(PlacedRows, CopiedRowsKeepTheirOrderAndValuesAtShiftedPlaces)
{
    Folder f(GetParam());
    setWorkTableMasks(QStringLiteral("q73tmp*.DB"));
    f.make(workRows());
    TableDef copyDef = workRows(), dataDef = workRows();
    copyDef.fileName = QStringLiteral("q73tmp07.DB");
    f.make(copyDef);
    dataDef.fileName = QStringLiteral("q71shndt.DB");
    f.make(dataDef);
    auto data = openTable(f.path(), "q71shndt.DB");
    auto from = openTable(f.path(), "q73tmp09.DB");
    auto to = openTable(f.path(), "q73tmp07.DB");
    const qint64 step = placedRowStep();
    {
        TTransaction tx({from.get(), to.get()});
        PlacedRowWriter w(*from);
        // Written out of id order: the copy follows the positions.
        w.insert(3 * step, {{"WKS", "A"}, {"COD", "c3"}, {"KIN", 3}, {"NAM", "n3"}});
        w.insert(1 * step, {{"WKS", "A"}, {"COD", "c1"}, {"KIN", 1}, {"NAM", "長い名前"}});
        w.insert(2 * step, {{"WKS", "B"}, {"COD", "c2"}, {"NAM", "n2"}});
        w.insert(4 * step, {{"WKS", "A"}, {"COD", "c4"}, {"KIN", 4}, {"NAM", "n4"}});
        PlacedRowWriter c(*to);
        c.insert(step, {{"WKS", "A"}, {"COD", "own"}});
        c.copyRows(*from, step, 3 * step, 10 * step, {"NAM"});
        c.copyRows(*from, 4 * step, 4 * step, step, {});
        // A table of the folder's other database is refused.
        EXPECT_THROW(c.copyRows(*data, step, step, 0, {}), EDatabaseError);
        tx.Commit();
    }
    to->Refresh();
    struct Row {
        const char *wks, *code, *amount, *name;
    };
    const Row expected[] = {{"A", "own", "", ""}, {"A", "c4", "4", "n4"}, {"A", "c1", "1", ""}, {"B", "c2", "", ""}, {"A", "c3", "3", ""}};
    to->First();
    for (const Row &e : expected) {
        ASSERT_FALSE(to->Eof());
        EXPECT_EQ(to->FieldByName("WKS")->AsString(), e.wks);
        EXPECT_EQ(to->FieldByName("COD")->AsString(), e.code);
        EXPECT_EQ(to->FieldByName("KIN")->AsString(), e.amount);
        EXPECT_EQ(to->FieldByName("NAM")->AsString(), e.name);
        to->Next();
    }
    EXPECT_TRUE(to->Eof());
    // Positions: the own row, then c4 at 5 steps, the range at 11 to 13 steps.
    std::vector<qint64> positions;
    forEachPlacedRow(*to, "WKS", "A", {}, [&](qint64, qint64 pos, const QVariantList &) { positions.push_back(pos); });
    EXPECT_EQ(positions, (std::vector<qint64>{step, 5 * step, 11 * step, 13 * step}));
    setWorkTableMasks(QString());
}

TEST_P(PlacedRows, RefusesAKeyedTable)
{
    Folder f(GetParam());
    f.make(customers());
    auto t = openTable(f.path(), "q71tokdt.DB");
    EXPECT_THROW(PlacedRowWriter w(*t), EDatabaseError);
    EXPECT_THROW(forEachPlacedRow(*t, "TCD", "A", {"NAM"}, [](qint64, qint64, const QVariantList &) {}), EDatabaseError);
}

TEST_P(PlacedRows, StagedRowsAreReadInTheStatementsOrderAndWrittenOnceAtTheirPlaces)
{
    Folder f(GetParam());
    f.make(workRows());
    TableDef source;
    source.fileName = QStringLiteral("q71shndt.DB");
    source.fields = {str("COD", 10), num("KIN", TFieldType::ftFloat), str("NAM", 20)};
    f.make(source);
    {
        auto src = openTable(f.path(), "q71shndt.DB");
        for (const QVariantList &r : {QVariantList{"c3", 3.0, "n3"}, QVariantList{"c1", 1.0, "長い名前"}, QVariantList{"c9", 99.0, "n9"},
                                      QVariantList{"c2", 2.0, "n2"}, QVariantList{"c4", 4.0, ""}})
            add(*src, r);
    }
    auto t = openTable(f.path(), "q73tmp09.DB");
    add(*t, {"B", "b1", 5.0});
    const qint64 last = lastPlacedPosition(*t);
    const qint64 step = placedRowStep();

    TQuery fill;
    fill.SetDatabaseName(f.path());
    fill.SQL().Add(QStringLiteral("INSERT INTO \"q73tmp09.DB\" (WKS, COD, KIN, NAM)"));
    fill.SQL().Add(QStringLiteral("SELECT :W, COD, KIN, NAM FROM \"q71shndt.DB\" WHERE KIN < :K ORDER BY COD"));
    fill.ParamByName("W")->SetAsString("A");
    fill.ParamByName("K")->SetAsFloat(10);
    QHash<QString, qint64> ids, positions;
    {
        TTransaction tx({t.get()});
        StagedRows rows(*t, fill);
        PlacedRowWriter w(*t);
        QStringList read;
        rows.forEach("WKS", "A", {"COD", "NAM", "KIN"}, [&](qint64 id, qint64 pos, const QVariantList &v) {
            const QString code = v[0].toString();
            read << code + QLatin1Char('/') + v[1].toString() + QLatin1Char('=') + QString::number(v[2].toDouble());
            ids.insert(code, id);
            positions.insert(code, pos);
        });
        // Texts cut as the table stores them, a blank one blank; positions as the append
        // would give them.
        EXPECT_EQ(read, (QStringList{"c1/長い=1", "c2/n2=2", "c3/n3=3", "c4/=4"}));
        EXPECT_EQ(positions.value("c1"), last + step);
        EXPECT_EQ(positions.value("c4"), last + 4 * step);
        // A row placed between two before they are written.
        w.insert(positions.value("c2") + step / 2, {{"WKS", "A"}, {"COD", "g"}});
        // Moves: one past the end with a new amount, one in place through two field sets.
        rows.move(ids.value("c1"), positions.value("c4") + step, {{"KIN", 9}});
        rows.move(ids.value("c3"), positions.value("c3"), {{"KIN", 7}});
        rows.move(ids.value("c3"), positions.value("c3"), {{"NAM", "x"}, {"NAM", "y"}});
        // Back to the first field set after another one.
        rows.move(ids.value("c4"), positions.value("c4"), {{"KIN", 8}});
        rows.write();
        rows.write();
        QHash<qint64, QString> written;
        forEachPlacedRow(*t, "WKS", "A", {"COD"}, [&](qint64 id, qint64, const QVariantList &v) { written.insert(id, v[0].toString()); });
        EXPECT_EQ(written.size(), 5);
        for (const QString &code : QStringList{"c1", "c2", "c3", "c4"})
            EXPECT_EQ(written.value(rows.tableId(ids.value(code))), code);
        tx.Commit();
    }
    EXPECT_EQ(shown(*t, "A"), (QStringList{"c2", "g", "c3", "c4", "c1"}));
    EXPECT_EQ(shown(*t, "B"), (QStringList{"b1"}));
    QStringList values;
    t->SetFilter(QStringLiteral("(WKS='A')"));
    for (t->First(); !t->Eof(); t->Next())
        values << t->FieldByName("COD")->AsString() + QLatin1Char('=') + t->FieldByName("KIN")->AsString() + QLatin1Char('/') +
                      (t->FieldByName("NAM")->IsNull() ? QStringLiteral("null") : t->FieldByName("NAM")->AsString());
    EXPECT_EQ(values, (QStringList{"c2=2/n2", "g=/null", "c3=7/y", "c4=8/null", "c1=9/長い"}));
}

// A ranking's work on a long list: every line moved (some twice, a moved value among them)
// and group rows of the caller's own put between the lines, more than one batch of each, all
// written once in the order their positions give, each row where its id says.
TEST_P(PlacedRows, StagedRowsTakeManyMovesAndRowsOfTheCallersOwn)
{
    Folder f(GetParam());
    f.make(workRows());
    constexpr int kLines = 1300;
    numberedSource(f, kLines, QStringLiteral("%1"), 4, 0);
    auto t = openTable(f.path(), "q73tmp09.DB");
    TQuery fill;
    fill.SetDatabaseName(f.path());
    fill.SQL().Add(QStringLiteral("INSERT INTO \"q73tmp09.DB\" (WKS, COD, KIN) SELECT :W, COD, KIN FROM \"q71shndt.DB\" ORDER BY COD"));
    fill.ParamByName("W")->SetAsString("A");
    const qint64 step = placedRowStep();
    QHash<qint64, QString> expected; // table id -> code
    {
        TTransaction tx({t.get()});
        StagedRows rows(*t, fill);
        std::vector<std::pair<qint64, QString>> lines;
        rows.forEach("WKS", "A", {"COD"}, [&](qint64 id, qint64, const QVariantList &v) { lines.emplace_back(id, v[0].toString()); });
        ASSERT_EQ(lines.size(), size_t(kLines));
        // Reversed, a group row before every tenth line; line 5 moved twice, the second time
        // to the very end with a new amount.
        std::vector<std::pair<qint64, QString>> added;
        for (int i = 0; i < kLines; ++i) {
            const qint64 at = qint64(kLines - i) * 4 * step;
            if (i % 10 == 0)
                added.emplace_back(rows.insert(at + step, {{"WKS", "A"}, {"COD", QStringLiteral("g%1").arg(i / 10)}, {"NAM", "x"}}),
                                   QStringLiteral("g%1").arg(i / 10));
            rows.move(lines[size_t(i)].first, at, {{"KIN", -i}});
            if (i == 5)
                rows.move(lines[5].first, qint64(kLines + 1) * 4 * step, {{"KIN", 5000}});
        }
        rows.write();
        for (const auto &[id, code] : lines)
            expected.insert(rows.tableId(id), code);
        for (const auto &[id, code] : added)
            expected.insert(rows.insertedId(id), code);
        tx.Commit();
    }
    QStringList wrong;
    forEachPlacedRow(*t, "WKS", "A", {"COD"}, [&](qint64 id, qint64, const QVariantList &v) {
        if (expected.value(id) != v[0].toString())
            wrong << v[0].toString();
    });
    EXPECT_EQ(wrong, QStringList());
    const QStringList order = shown(*t, "A");
    ASSERT_EQ(order.size(), kLines + kLines / 10);
    EXPECT_EQ(order.mid(0, 4), (QStringList{"1299", "1298", "1297", "1296"}));
    EXPECT_EQ(order.mid(order.indexOf("1290"), 3), (QStringList{"1290", "g129", "1289"}));
    EXPECT_EQ(order.mid(order.size() - 7), (QStringList{"0004", "0003", "0002", "0001", "0000", "g0", "0005"}));
    t->SetFilter(QStringLiteral("(COD='0005')"));
    t->First();
    EXPECT_EQ(t->FieldByName("KIN")->AsFloat(), 5000.0);
    t->SetFilter(QStringLiteral("(COD='g0')"));
    t->First();
    EXPECT_EQ(t->FieldByName("NAM")->AsString(), QStringLiteral("x"));
}

// Rows written in batches (on a server through its bulk append) read back in their order with
// the values as one row at a time would have stored them: texts with tabs, line ends and
// backslashes, blanks, numbers, a value too long for its field.
TEST_P(PlacedRows, BatchedRowsAreStoredAsRowsOneAtATime)
{
    Folder f(GetParam());
    f.make(workRows());
    auto t = openTable(f.path(), "q73tmp09.DB");
    constexpr int kRows = 4500;
    const QStringList texts{"a\tb", "c\nd", "e\\f", "", "長い名前", "x\r"};
    {
        TTransaction tx({t.get()});
        PlacedRowWriter w(*t);
        w.prepareRows({"WKS", "COD", "KIN", "NAM"}, /*batched=*/true);
        for (int i = 1; i <= kRows; ++i)
            w.insertRow(qint64(i) * placedRowStep(),
                        {"A", QString::number(i), i % 3 == 0 ? QVariant() : QVariant(i * 1.5), texts[i % texts.size()]});
        w.flushRows();
        tx.Commit();
    }
    QStringList wrong;
    int n = 0;
    forEachPlacedRow(*t, "WKS", "A", {"COD", "KIN", "NAM"}, [&](qint64, qint64, const QVariantList &v) {
        ++n;
        const QString name = texts[n % texts.size()] == QStringLiteral("長い名前") ? QStringLiteral("長い") : texts[n % texts.size()];
        const bool same = v[0].toString() == QString::number(n) && (n % 3 == 0 ? v[1].isNull() : v[1].toDouble() == n * 1.5) &&
                          (name.isEmpty() ? v[2].isNull() : v[2].toString() == name);
        if (!same)
            wrong << QString::number(n) + u'=' + v[0].toString() + u'/' + v[1].toString() + u'/' + v[2].toString();
    });
    EXPECT_EQ(n, kRows);
    EXPECT_EQ(wrong.mid(0, 5).join(u' ').toStdString(), "");
}

TEST_P(PlacedRows, AStagedStatementThatFailsLeavesTheTableAsItWas)
{
    Folder f(GetParam());
    f.make(workRows());
    auto t = openTable(f.path(), "q73tmp09.DB");
    add(*t, {"A", "a1", 1.0});
    TQuery fill;
    fill.SetDatabaseName(f.path());
    fill.SQL().Add(QStringLiteral("INSERT INTO \"q73tmp09.DB\" (WKS, COD) SELECT WKS, :C FROM \"q73tmp09.DB\""));
    {
        TTransaction tx({t.get()});
        EXPECT_THROW(StagedRows rows(*t, fill), EDatabaseError); // :C has no value
        tx.Commit();
    }
    fill.ParamByName("C")->SetAsString("a2");
    {
        TTransaction tx({t.get()});
        StagedRows rows(*t, fill);
        rows.write();
        tx.Commit();
    }
    EXPECT_EQ(shown(*t, "A"), (QStringList{"a1", "a2"}));
}

ZEV_ON_EVERY_STORAGE(PlacedRows);
