/*
 * Replaces one workstation's rows in a shared work table and leaves the other rows alone. A
 * replacement runs as one transaction on the target: delete, batch append, then stamping. The
 * delete and the stamping share one helper, which runs a statement under the target's own database
 * and session. The check of the file itself stands apart: it wants the table closed, while the row
 * functions want it open.
 */
#include "core/data/WorkstationRows.h"

#include "core/data/UDatAte.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UBatchMove.h"
#include "platform/db/USession.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QDir>

namespace zev::data {

namespace {

// A change statement on the target's file with the workstation as parameter "W".
void execForWorkstation(db::TTable &target, const QString &statement)
{
    db::TQuery q;
    q.SetDatabaseName(target.DatabaseName());
    q.SetSessionName(target.SessionName());
    // The file name goes in quotes because it carries a dot, as in "Sei2tmp1.DB".
    q.SQL().Add(statement.arg(QLatin1Char('"') + target.TableName() + QLatin1Char('"')));
    q.ParamByName(QStringLiteral("W"))->SetAsString(workstationOf(target.SessionName()));
    q.ExecSQL();
}

bool sameColumns(const db::TableDef &a, const db::TableDef &b)
{
    if (a.fields.size() != b.fields.size())
        return false;
    // Fields are compared by position, so the same fields in another order count as different.
    for (size_t i = 0; i < a.fields.size(); ++i) {
        if (a.fields[i].name.compare(b.fields[i].name, Qt::CaseInsensitive) != 0 || a.fields[i].type != b.fields[i].type)
            return false;
    }
    return true;
}

} // namespace

void ensureWorkTable(db::TTable &table, const db::TableDef &def)
{
    const QString name = table.DatabaseName();
    const QString folder = db::TSession::IsAlias(name) ? db::TSession::AliasPath(name) : name;
    if (!db::matchFiles(folder, table.TableName()).isEmpty()) {
        // A component of its own reads the definition, so the caller's table stays closed.
        db::TTable probe;
        probe.SetDatabaseName(name);
        probe.SetSessionName(table.SessionName());
        probe.SetTableName(table.TableName());
        probe.Open();
        const bool current = sameColumns(probe.Definition(), def);
        probe.Close();
        if (current)
            return;
    }
    db::createTableFile(QDir(folder).filePath(def.fileName), def, true);
}

void deleteWorkstationRows(db::TTable &target)
{
    target.CheckBrowseMode();
    execForWorkstation(target, QStringLiteral("DELETE FROM %1 WHERE WKS = :W"));
}

void replaceWorkstationRows(db::TDataSet &source, db::TTable &target,
                            const std::function<void(qint64, qint64)> &progress)
{
    target.CheckBrowseMode();
    db::TTransaction tx({&target});
    // Must run before the stamping, or it would delete the new rows as well.
    deleteWorkstationRows(target);
    db::TBatchMove move;
    move.SetSource(&source);
    move.SetDestination(&target);
    move.SetMode(db::batAppend);
    move.OnProgress = progress;
    move.Execute();
    // The rows just appended are the only ones without a workstation: the transaction holds
    // the table's writer lock, so no other workstation appends meanwhile.
    execForWorkstation(target, QStringLiteral("UPDATE %1 SET WKS = :W WHERE WKS IS NULL"));
    tx.Commit();
    // The stamps were written through a separate query, so the target has to read its rows again
    // to show them.
    target.Refresh();
    target.First();
}

} // namespace zev::data
