/*
 * Checks one table against the definition stored with it, and rebuilds it from that definition.
 * Both entry points locate the path and read the definition over the connection found there. The
 * check gathers one line per defect, so one pass can show several. The rebuild is a single
 * transaction: the rows go into a holding table, the table is created afresh, and the rows come
 * back in batches by zev_id. Progress goes out as a phase and a percentage.
 */
#include "platform/db/TableRepair.h"

#include "platform/db/DbErrors.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/FolderStore.h"
#include "platform/db/TableFileWork.h"

#include <QSet>
#include <limits>
#include <optional>

namespace zev::db {

namespace {

// The callback is optional, and calling an empty std::function would throw std::bad_function_call.
void report(const RepairProgress &progress, RepairPhase phase, int percent)
{
    if (progress)
        progress(phase, percent);
}

const FieldDef *fieldOf(const TableDef &def, const QString &name)
{
    for (const FieldDef &f : def.fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// What is wrong with one declared index ("" when it is sound).
QString indexProblem(storage::Database &db, const QString &path, const TableDef &def, const IndexDef &ix)
{
    const QString sqlName = layout::indexSqlName(def.fileName, ix.primary ? QString() : ix.name);
    const QString label = ix.primary ? QStringLiteral("主ｲﾝﾃﾞｯｸｽ") : QStringLiteral("ｲﾝﾃﾞｯｸｽ %1").arg(ix.name);
    const std::optional<storage::IndexShape> shape = db.indexShape(layout::tableSqlName(def.fileName), sqlName, path);
    if (!shape)
        return label + QStringLiteral(" がありません");
    // A primary index must be unique even when its own unique flag is not set.
    if (shape->unique != (ix.primary || ix.unique))
        return label + QStringLiteral(" の一意性が定義と違います");
    QStringList fields;
    bool ok = true;
    int k = 0;
    for (const storage::IndexShape::Key &key : shape->keys) {
        const QString &name = key.column;
        fields << name;
        // Keys are compared by position. With A;B declared and B;A found, the first key already
        // fails; the loop still runs on so that the message can list all the columns found.
        const FieldDef *f = fieldOf(def, name);
        // Field names are found without case, as everywhere in the engine.
        if (!f || k >= ix.fields.size() || ix.fields[k].compare(name, Qt::CaseInsensitive) != 0) {
            ok = false;
        } else {
            const bool text = layout::isTextType(f->type);
            const QString want = text ? QLatin1String(ix.caseInsensitive ? layout::kCollationNoCase : layout::kCollation)
                                      : QStringLiteral("BINARY");
            if (key.collation.compare(want, Qt::CaseInsensitive) != 0 || key.descending != ix.descending)
                ok = false;
        }
        ++k;
    }
    // Keys missing at the end escape the loop: with A;B declared and only A found, just the count,
    // 1 against 2, gives it away.
    if (!ok || fields.size() != ix.fields.size())
        return label + QStringLiteral(" の項目が定義と違います (%1)").arg(fields.join(u';'));
    return {};
}

bool keyed(const TableDef &def) { return !def.indexes.empty() && def.indexes.front().primary; }

} // namespace

// Defects are collected and ok follows from whether the list stayed empty. The path is located
// before the try, so a failure there goes straight to the caller.
VerifyReport verifyTableFile(const QString &path, const RepairProgress &progress)
{
    VerifyReport r;
    store::Located l = store::locate(path);
    storage::Database &db = l.conn->db();
    const QString table = layout::tableSqlName(l.entry.name);
    try {
        report(progress, RepairPhase::Header, 0);
        r.def = work::readDefinition(db, l.entry.name, path);
        const QStringList columns = db.columnNames(table, path);
        for (const FieldDef &f : r.def.fields) {
            if (!columns.contains(f.name))
                r.problems << QStringLiteral("ﾌｨｰﾙﾄﾞ %1 の列がありません").arg(f.name);
        }
        // Without a primary index the record order lives in a column of its own.
        if (!keyed(r.def) && !columns.contains(QLatin1String(layout::kPosColumn)))
            r.problems << QStringLiteral("並び順の列がありません");
        report(progress, RepairPhase::Header, 100);

        report(progress, RepairPhase::Indexes, 0);
        const int n = int(r.def.indexes.size());
        // Three indexes report 33, 66 and 100. With none the body never runs, so n = 0 is not
        // divided by.
        for (int i = 0; i < n; ++i) {
            const QString p = indexProblem(db, path, r.def, r.def.indexes[size_t(i)]);
            if (!p.isEmpty())
                r.problems << p;
            report(progress, RepairPhase::Indexes, (i + 1) * 100 / n);
        }
        if (!keyed(r.def)) {
            if (!db.indexNames(table, path).contains(table + QLatin1Char('/') + QLatin1String(layout::kPosIndex)))
                r.problems << QStringLiteral("並び順のｲﾝﾃﾞｯｸｽがありません");
        }
        report(progress, RepairPhase::Indexes, 100);

        report(progress, RepairPhase::Data, 0);
        for (const QString &line : db.integrityProblems(table, path))
            r.problems << QStringLiteral("ﾃﾞｰﾀ: %1").arg(line);
        {
            const auto st = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(layout::quoted(table)), path);
            if (st->step())
                r.recordCount = st->columnInt64(0);
        }
        report(progress, RepairPhase::Data, 100);
    } catch (const EDatabaseError &e) {
        // Only a bad table file is passed on to the caller. Other database errors become one more
        // problem line after those already found, and ok turns false.
        if (dynamic_cast<const EBadTableFile *>(&e))
            throw;
        r.problems << e.Message();
        r.ok = false;
        return r;
    }
    r.ok = r.problems.isEmpty();
    return r;
}

// Claiming exclusive use and reading the definition come before the try, so their exceptions reach
// the caller. Only database errors inside the transaction turn into false with a message.
bool rebuildTableFile(const QString &path, const RepairProgress &progress, QString *failure)
{
    store::Located l = store::locate(path);
    work::ExclusiveUse use(*l.conn, l.entry.no, l.path);
    storage::Database &db = l.conn->db();
    report(progress, RepairPhase::Header, 0);
    const TableDef def = work::readDefinition(db, l.entry.name, path);
    const QString table = layout::tableSqlName(l.entry.name);
    const QString holding = QStringLiteral("zev_rebuild");
    report(progress, RepairPhase::Header, 100);

    // One transaction: the rows are moved aside, the table is made anew from its metadata
    // and the rows are moved back. Any failure leaves the old table as it was.
    try {
        l.conn->begin();
        report(progress, RepairPhase::Indexes, 0);
        const QStringList oldColumns = db.columnNames(table, path);
        QStringList kept;
        for (const QString &c : oldColumns)
            kept << layout::quoted(c);
        // CREATE TABLE would fail if the holding table already existed. CREATE TABLE AS copies no
        // indexes or constraints, so duplicate keys pass here and show up only when the rows move
        // back.
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(holding), path);
        db.exec(QStringLiteral("CREATE TABLE %1 AS SELECT %2 FROM %3").arg(holding, kept.join(QStringLiteral(", ")), layout::quoted(table)),
                path);
        // Has to be read before createTable replaces the table; keepNumberGiven hands it to the
        // new one.
        const qint64 given = work::highestNumberGiven(db, def, path);
        work::createTable(db, def, path);
        // The table keeps its number (its locks' place) and every engine number it gave.
        {
            const auto keep = db.prepare(QStringLiteral("UPDATE zev_tables SET no = ?1 WHERE tbl = ?2"), path);
            keep->bind(1, l.entry.no);
            keep->bind(2, table);
            keep->step();
        }
        work::keepNumberGiven(db, table, given, path);
        report(progress, RepairPhase::Indexes, 100);
        // Every column both hold: the fields, the record identity, the physical order.
        QStringList cols;
        for (const QString &c : db.columnNames(table, path)) {
            if (oldColumns.contains(c))
                cols << layout::quoted(c);
        }
        const QString list = cols.join(QStringLiteral(", "));
        qint64 total = 0;
        {
            const auto st = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(holding), path);
            if (st->step())
                total = st->columnInt64(0);
        }
        report(progress, RepairPhase::Data, 0);
        auto move = db.prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE zev_id > ?1 "
                                              "ORDER BY zev_id LIMIT 20000")
                                   .arg(layout::quoted(table), list, holding),
                               path);
        auto last = db.prepare(QStringLiteral("SELECT max(zev_id), count(*) FROM %1").arg(layout::quoted(table)), path);
        qint64 lastId = std::numeric_limits<qint64>::min();
        // Each pass moves up to 20000 rows above the last id. With 45000 rows the passes take
        // 20000, 20000 and 5000 and report 44, 88 and 100 percent; a fourth inserts nothing and
        // ends the loop.
        for (;;) {
            move->reset();
            move->bind(1, lastId);
            move->step();
            if (db.changes() == 0)
                break;
            // The highest id is also the last one moved because batches are taken in zev_id order;
            // unordered batches could skip rows.
            last->reset();
            last->step();
            lastId = last->columnInt64(0);
            if (total > 0)
                report(progress, RepairPhase::Data, int(std::min<qint64>(100, last->columnInt64(1) * 100 / total)));
        }
        work::keepIdsGiven(db, table, path);
        report(progress, RepairPhase::Data, 100);
        report(progress, RepairPhase::Rebuild, 0);
        move.reset(); // finished before the holding table is dropped
        last->reset();
        last->step();
        // Checked before the holding table is dropped and anything is committed, so a shortfall is
        // rolled back like any other failure.
        if (last->columnInt64(1) != total)
            throw EDatabaseError(QStringLiteral("件数が合いません"));
        last.reset();
        db.exec(QStringLiteral("DROP TABLE %1").arg(holding), path);
        l.conn->commit();
    } catch (const EDatabaseError &e) {
        if (failure)
            *failure = e.Message();
        l.conn->rollback();
        return false;
    }
    report(progress, RepairPhase::Rebuild, 100);
    return true;
}

} // namespace zev::db
