#include "platform/db/TableRepair.h"

#include "platform/db/DbErrors.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableFileWork.h"

#include <QSet>
#include <sqlite3.h>

namespace zev::db {

namespace {

void report(const RepairProgress &progress, RepairPhase phase, int percent)
{
    if (progress)
        progress(phase, percent);
}

QStringList columnsOf(sqlite3 *db, const QString &schema, const QString &path)
{
    QStringList out;
    sqlite::Statement st(db, QStringLiteral("SELECT name FROM pragma_table_info('data', '%1')").arg(schema), path);
    while (st.step())
        out << st.columnText(0);
    return out;
}

const FieldDef *fieldOf(const TableDef &def, const QString &name)
{
    for (const FieldDef &f : def.fields) {
        if (f.name == name)
            return &f;
    }
    return nullptr;
}

// What is wrong with one declared index ("" when it is sound).
QString indexProblem(sqlite3 *db, const QString &path, const TableDef &def, const IndexDef &ix)
{
    const QString sqlName = layout::indexSqlName(ix.primary ? QString() : ix.name);
    const QString label = ix.primary ? QStringLiteral("主ｲﾝﾃﾞｯｸｽ") : QStringLiteral("ｲﾝﾃﾞｯｸｽ %1").arg(ix.name);
    bool found = false;
    bool unique = false;
    {
        sqlite::Statement st(db, QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list('data')"), path);
        while (st.step()) {
            if (st.columnText(0) == sqlName) {
                found = true;
                unique = st.columnInt64(1) != 0;
            }
        }
    }
    if (!found)
        return label + QStringLiteral(" がありません");
    if (unique != (ix.primary || ix.unique))
        return label + QStringLiteral(" の一意性が定義と違います");
    QStringList fields;
    bool ok = true;
    sqlite::Statement st(db, QStringLiteral("SELECT name, \"desc\", coll FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno"),
                         path);
    st.bind(1, sqlName);
    int k = 0;
    while (st.step()) {
        const QString name = st.columnText(0);
        fields << name;
        const FieldDef *f = fieldOf(def, name);
        if (!f || k >= ix.fields.size() || ix.fields[k] != name) {
            ok = false;
        } else {
            const bool text = layout::isTextType(f->type);
            const QString coll = st.columnText(2);
            const QString want = text ? QLatin1String(ix.caseInsensitive ? layout::kCollationNoCase : layout::kCollation)
                                      : QStringLiteral("BINARY");
            if (coll.compare(want, Qt::CaseInsensitive) != 0 || (st.columnInt64(1) != 0) != ix.descending)
                ok = false;
        }
        ++k;
    }
    if (!ok || fields.size() != ix.fields.size())
        return label + QStringLiteral(" の項目が定義と違います (%1)").arg(fields.join(u';'));
    return {};
}

bool keyed(const TableDef &def) { return !def.indexes.empty() && def.indexes.front().primary; }

} // namespace

VerifyReport verifyTableFile(const QString &path, const RepairProgress &progress)
{
    VerifyReport r;
    sqlite3 *db = sqlite::openTableFile(path);
    try {
        report(progress, RepairPhase::Header, 0);
        r.def = work::readDefinition(db, path);
        const QStringList columns = columnsOf(db, QStringLiteral("main"), path);
        for (const FieldDef &f : r.def.fields) {
            if (!columns.contains(f.name))
                r.problems << QStringLiteral("ﾌｨｰﾙﾄﾞ %1 の列がありません").arg(f.name);
        }
        if (!keyed(r.def) && !columns.contains(QLatin1String(layout::kPosColumn)))
            r.problems << QStringLiteral("並び順の列がありません");
        report(progress, RepairPhase::Header, 100);

        report(progress, RepairPhase::Indexes, 0);
        const int n = int(r.def.indexes.size());
        for (int i = 0; i < n; ++i) {
            const QString p = indexProblem(db, path, r.def, r.def.indexes[size_t(i)]);
            if (!p.isEmpty())
                r.problems << p;
            report(progress, RepairPhase::Indexes, (i + 1) * 100 / n);
        }
        if (!keyed(r.def)) {
            sqlite::Statement st(db, QStringLiteral("SELECT count(*) FROM pragma_index_list('data') WHERE name = ?1"), path);
            st.bind(1, QLatin1String(layout::kPosIndex));
            if (st.step() && st.columnInt64(0) == 0)
                r.problems << QStringLiteral("並び順のｲﾝﾃﾞｯｸｽがありません");
        }
        report(progress, RepairPhase::Indexes, 100);

        report(progress, RepairPhase::Data, 0);
        {
            sqlite::Statement st(db, QStringLiteral("PRAGMA integrity_check"), path);
            while (st.step()) {
                const QString line = st.columnText(0);
                if (line != u"ok")
                    r.problems << QStringLiteral("ﾃﾞｰﾀ: %1").arg(line);
            }
        }
        {
            sqlite::Statement st(db, QStringLiteral("SELECT count(*) FROM data"), path);
            if (st.step())
                r.recordCount = st.columnInt64(0);
        }
        report(progress, RepairPhase::Data, 100);
    } catch (const EDatabaseError &e) {
        sqlite::close(db);
        if (dynamic_cast<const EBadTableFile *>(&e))
            throw;
        r.problems << e.Message();
        r.ok = false;
        return r;
    }
    sqlite::close(db);
    r.ok = r.problems.isEmpty();
    return r;
}

bool rebuildTableFile(const QString &path, const RepairProgress &progress, QString *failure)
{
    work::ExclusiveUse use(path);
    report(progress, RepairPhase::Header, 0);
    TableDef def;
    {
        sqlite3 *old = sqlite::openTableFile(path);
        try {
            def = work::readDefinition(old, path);
        } catch (...) {
            sqlite::close(old);
            throw;
        }
        sqlite::close(old);
    }
    report(progress, RepairPhase::Header, 100);

    const QString temp = work::tempPathFor(path);
    sqlite3 *db = nullptr;
    report(progress, RepairPhase::Indexes, 0);
    work::writeNewTableFile(temp, def, &db);
    report(progress, RepairPhase::Indexes, 100);
    bool attached = false;
    try {
        sqlite::Statement attach(db, QStringLiteral("ATTACH DATABASE ?1 AS old"), temp);
        attach.bind(1, path);
        attach.step();
        attached = true;
        // Every column both files hold: the fields, the record identity, the physical order.
        const QStringList newColumns = columnsOf(db, QStringLiteral("main"), temp);
        const QStringList oldColumns = columnsOf(db, QStringLiteral("old"), path);
        QStringList cols;
        for (const QString &c : newColumns) {
            if (oldColumns.contains(c))
                cols << layout::quoted(c);
        }
        const QString list = cols.join(QStringLiteral(", "));
        qint64 total = 0;
        {
            sqlite::Statement st(db, QStringLiteral("SELECT count(*) FROM old.data"), path);
            if (st.step())
                total = st.columnInt64(0);
        }
        report(progress, RepairPhase::Data, 0);
        sqlite::exec(db, QStringLiteral("BEGIN"), temp);
        sqlite::Statement move(db,
                               QStringLiteral("INSERT INTO main.data (%1) SELECT %1 FROM old.data WHERE zev_id > ?1 "
                                              "ORDER BY zev_id LIMIT 20000")
                                   .arg(list),
                               temp);
        sqlite::Statement last(db, QStringLiteral("SELECT max(zev_id), count(*) FROM main.data"), temp);
        qint64 lastId = std::numeric_limits<qint64>::min();
        for (;;) {
            move.reset();
            move.bind(1, lastId);
            move.step();
            if (sqlite3_changes(db) == 0)
                break;
            last.reset();
            last.step();
            lastId = last.columnInt64(0);
            if (total > 0)
                report(progress, RepairPhase::Data, int(std::min<qint64>(100, last.columnInt64(1) * 100 / total)));
        }
        sqlite::exec(db, QStringLiteral("COMMIT"), temp);
        report(progress, RepairPhase::Data, 100);
        report(progress, RepairPhase::Rebuild, 0);
        move = sqlite::Statement();
        last = sqlite::Statement();
        sqlite::exec(db, QStringLiteral("DETACH DATABASE old"), temp);
        attached = false;
        sqlite::Statement check(db, QStringLiteral("SELECT count(*) FROM data"), temp);
        if (!check.step() || check.columnInt64(0) != total)
            throw EDatabaseError(QStringLiteral("件数が合いません"));
    } catch (const EDatabaseError &e) {
        if (failure)
            *failure = QString(e.Message()).replace(temp, path);
        if (attached)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite::close(db);
        work::removeWithSideFiles(temp);
        return false;
    }
    sqlite::close(db);
    work::replaceFile(temp, path);
    report(progress, RepairPhase::Rebuild, 100);
    return true;
}

} // namespace zev::db
