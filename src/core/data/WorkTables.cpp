#include "core/data/WorkTables.h"

#include "core/data/TableModel.h"
#include "core/data/UDatAte.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QFileInfo>

namespace zev {

const QString kWorkstationField = QStringLiteral("WKS");

namespace {

// The workstation of a session named as a component names it ("" is the default session).
QString workstationOfSession(const QString &name)
{
    const db::TSession *s = db::TSession::FindSession(name);
    return workstationOf(s ? s->SessionName() : name);
}

QString workstationOfTable(const db::TTable &table)
{
    return workstationOfSession(table.SessionName());
}

const db::TableDef &modelOf(const db::TTable &table)
{
    const db::TableDef *def = data::findTable(table.TableName());
    if (!def)
        throw db::EDatabaseError(QStringLiteral("作業ﾃｰﾌﾞﾙ '%1' の定義がありません。").arg(table.TableName()));
    return *def;
}

QStringList fieldNames(const std::vector<db::FieldDef> &fields)
{
    QStringList names;
    for (const db::FieldDef &f : fields)
        names << f.name;
    return names;
}

bool sameFields(const std::vector<db::FieldDef> &a, const std::vector<db::FieldDef> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].name.compare(b[i].name, Qt::CaseInsensitive) != 0 || a[i].type != b[i].type || a[i].size != b[i].size)
            return false;
    }
    return true;
}

// Every index of the model is in the file (by name, key fields and primary mark); an index a
// statement added later may be there too.
bool holdsIndexes(const std::vector<db::IndexDef> &file, const std::vector<db::IndexDef> &model)
{
    const auto key = [](const db::IndexDef &ix) {
        return (ix.primary ? QStringLiteral("*") : ix.name.toUpper()) + u':' + ix.fields.join(u';').toUpper();
    };
    QStringList have;
    for (const db::IndexDef &ix : file)
        have << key(ix);
    for (const db::IndexDef &ix : model)
        if (!have.contains(key(ix)))
            return false;
    return true;
}

// The file as the model defines it: made when missing, made anew when its fields differ.
void ensureModelFile(db::TTable &table)
{
    ensureWorkTable(table, modelOf(table));
}

// A change statement on the table's file with this workstation as parameter "WKS".
void execForWorkstation(db::TTable &table, const QString &statement)
{
    db::TQuery q;
    q.SetDatabaseName(table.DatabaseName());
    q.SetSessionName(table.SessionName());
    q.SQL().Add(statement.arg(QLatin1Char('"') + table.TableName() + QLatin1Char('"')));
    q.ParamByName(kWorkstationField)->SetAsString(workstationOf(table.SessionName()));
    q.ExecSQL();
}

void openScoped(db::TTable &table)
{
    if (table.ScopeField().isEmpty())
        scopeToWorkstation(table);
    if (!table.Active())
        table.Open();
}

// A query of the table's session and database running the given statement.
void prepareLike(db::TQuery &q, const db::TTable &table)
{
    q.SetSessionName(table.SessionName());
    q.SetDatabaseName(table.DatabaseName());
}

QString quotedFile(const db::TTable &table)
{
    return QLatin1Char('"') + table.TableName() + QLatin1Char('"');
}

// The destination field of every result column, in result order.
QStringList destinationsOf(const std::vector<db::FieldDef> &columns, const QStringList &mappings,
                           const db::TableDef &def)
{
    const QStringList fields = fieldNames(def.fields);
    QStringList out;
    for (const db::FieldDef &c : columns) {
        QString dest;
        if (mappings.isEmpty()) {
            dest = c.name;
        } else {
            for (const QString &m : mappings) {
                const int eq = m.indexOf(QLatin1Char('='));
                const QString d = eq < 0 ? m.trimmed() : m.left(eq).trimmed();
                const QString s = eq < 0 ? d : m.mid(eq + 1).trimmed();
                if (s.compare(c.name, Qt::CaseInsensitive) == 0) {
                    dest = d;
                    break;
                }
            }
        }
        if (dest.isEmpty() || !fields.contains(dest, Qt::CaseInsensitive))
            throw db::EDatabaseError(
                QStringLiteral("作業ﾃｰﾌﾞﾙ '%1' に項目 '%2' がありません。").arg(def.fileName, dest.isEmpty() ? c.name : dest));
        out << dest;
    }
    return out;
}

// Where the select list of a SELECT ends: the position of its first FROM outside quotes and
// parentheses (-1 when there is none).
qsizetype selectListEnd(const QString &select)
{
    const auto word = [&](qsizetype i) { return i >= 0 && i < select.size() && (select[i].isLetterOrNumber() || select[i] == u'_'); };
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < select.size(); ++i) {
        const QChar c = select[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && !word(i - 1) && select.mid(i, 4).compare(QLatin1String("FROM"), Qt::CaseInsensitive) == 0
                   && !word(i + 4)) {
            return i;
        }
    }
    return -1;
}

const QString kWorkstationParam = QStringLiteral("ZEVWKS");

} // namespace

void scopeToWorkstation(db::TTable &table)
{
    if (!table.Active())
        ensureModelFile(table);
    table.SetScope(kWorkstationField, workstationOfTable(table));
}

void emptyWorkTable(db::TTable &table, const QString &likeFile)
{
    openScoped(table);
    if (!likeFile.isEmpty()) {
        const db::TableDef *like = data::findTable(likeFile);
        if (!like)
            throw db::EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙ '%1' の定義がありません。").arg(likeFile));
        const QStringList have = fieldNames(table.Definition().fields);
        for (const db::FieldDef &f : like->fields) {
            if (!have.contains(f.name, Qt::CaseInsensitive))
                throw db::EDatabaseError(
                    QStringLiteral("作業ﾃｰﾌﾞﾙ '%1' に項目 '%2' がありません。").arg(table.TableName(), f.name));
        }
    }
    db::TQuery del;
    prepareLike(del, table);
    del.SQL().Add(QStringLiteral("DELETE FROM ") + quotedFile(table));
    del.SQL().Add(QStringLiteral("WHERE (WKS = :WKS)"));
    bindWorkstation(del);
    del.ExecSQL();
    table.Refresh();
}

qint64 appendIntoWorkTable(db::TQuery &select, db::TTable &table, const QStringList &mappings)
{
    openScoped(table);
    QStringList dests = destinationsOf(select.ResultColumns(), mappings, table.Definition());
    // The rows carry their workstation from the statement itself, unless the result already
    // names the field: then they are stamped afterwards.
    QString text = select.SQL().Lines().join(QLatin1Char('\n'));
    const qsizetype from = selectListEnd(text);
    const bool stampInside = from > 0 && !dests.contains(kWorkstationField, Qt::CaseInsensitive);
    if (stampInside) {
        text.insert(from, QStringLiteral(", :%1 AS %2 ").arg(kWorkstationParam, kWorkstationField));
        dests << kWorkstationField;
    }
    db::TQuery ins;
    prepareLike(ins, table);
    ins.SQL().Add(QStringLiteral("INSERT INTO ") + quotedFile(table) + QStringLiteral(" (") + dests.join(u',')
                  + QLatin1Char(')'));
    ins.SQL().Add(text);
    // The parameters with their kind (a date stays a date).
    for (int i = 0; i < select.Params().Count(); ++i) {
        const db::TParam *p = select.Params().Items(i);
        if (db::TParam *mine = ins.Params().FindParam(p->Name()); mine && p->Assigned())
            *mine = *p;
    }
    if (stampInside)
        ins.ParamByName(kWorkstationParam)->SetAsString(workstationOfTable(table));
    ins.ExecSQL();
    const qint64 added = ins.RowsAffected();
    if (!stampInside) {
        // Rows written by a statement carry no workstation yet; inside the transaction the
        // only such rows are the ones just added.
        db::TQuery stamp;
        prepareLike(stamp, table);
        stamp.SQL().Add(QStringLiteral("UPDATE ") + quotedFile(table));
        stamp.SQL().Add(QStringLiteral("SET WKS = :WKS"));
        stamp.SQL().Add(QStringLiteral("WHERE (WKS IS NULL)"));
        bindWorkstation(stamp);
        stamp.ExecSQL();
    }
    table.Refresh();
    return added;
}

qint64 copyIntoWorkTable(db::TQuery &select, db::TTable &table, const QStringList &mappings)
{
    openScoped(table);
    db::TTransaction tx({&table});
    emptyWorkTable(table);
    const qint64 n = appendIntoWorkTable(select, table, mappings);
    tx.Commit();
    table.Refresh();
    return n;
}

void bindWorkstation(db::TQuery &query)
{
    query.ParamByName(kWorkstationField)->SetAsString(workstationOfSession(query.SessionName()));
}

void ensureWorkTable(db::TTable &table, const db::TableDef &def)
{
    const QString path = table.TablePath();
    const QFileInfo fi(path);
    if (!db::matchFiles(fi.path(), fi.fileName()).isEmpty()) {
        db::TTable probe;
        probe.SetSessionName(table.SessionName());
        probe.SetDatabaseName(table.DatabaseName());
        probe.SetTableName(table.TableName());
        probe.Open();
        const bool same = sameFields(probe.Definition().fields, def.fields)
            && holdsIndexes(probe.Definition().indexes, def.indexes);
        probe.Close();
        if (same)
            return;
    }
    db::createTableFile(path, def, true);
}

void deleteWorkstationRows(db::TTable &target)
{
    target.CheckBrowseMode();
    execForWorkstation(target, QStringLiteral("DELETE FROM %1 WHERE WKS = :WKS"));
}

void replaceWorkstationRows(db::TDataSet &source, db::TTable &target,
                            const std::function<void(qint64, qint64)> &progress)
{
    target.CheckBrowseMode();
    db::TTransaction tx({&target});
    deleteWorkstationRows(target);
    db::TBatchMove move;
    move.SetSource(&source);
    move.SetDestination(&target);
    move.SetMode(db::batAppend);
    move.OnProgress = progress;
    move.Execute();
    // The rows just appended are the only ones without a workstation: the transaction holds
    // the table's writer lock, so no other workstation appends meanwhile.
    execForWorkstation(target, QStringLiteral("UPDATE %1 SET WKS = :WKS WHERE WKS IS NULL"));
    tx.Commit();
    target.Refresh();
    target.First();
}

} // namespace zev
