/*
 * Keeps the components and statements of a list work table to the rows of their own workstation.
 * The workstation comes from the component's session; setListFilter and execOnList both put its
 * clause first and add the caller's condition in parentheses.
 */
#include "reports/ListTable.h"

#include "core/data/TableModel.h"
#include "core/data/UDatAte.h"
#include "core/data/WorkTables.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"

namespace zev::reports {

const db::TableDef *listTableDef(const QString &fileName)
{
    // Built at the first call and not changed afterwards, so the returned pointers stay valid.
    static const std::vector<db::TableDef> tables = data::reportWorkTables();
    for (const db::TableDef &t : tables)
        if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString workstationOfTable(const db::TTable *table)
{
    return workstationOf(table->SessionName());
}

void ensureListTable(db::TTable *table)
{
    if (const db::TableDef *def = listTableDef(table->TableName()))
        ensureWorkTable(*table, *def);
}

void setListFilter(db::TTable *table, const QString &condition)
{
    QString filter = workstationClause(table);
    // The parentheses keep an "or" inside the condition from admitting other workstations' rows.
    if (!condition.isEmpty())
        filter += QStringLiteral(" and (") + condition + QLatin1Char(')');
    table->SetFilter(filter);
    table->SetFiltered(true);
}

QString listCondition(const db::TTable *table)
{
    const QString own = workstationClause(table);
    QString f = table->Filter();
    if (!f.startsWith(own))
        return {};
    f = f.mid(own.size());
    // Undoes setListFilter: " and (" has 6 characters and ")" one, so " and (QTY > 0)" with 14
    // gives the 7 characters "QTY > 0".
    if (f.startsWith(QStringLiteral(" and (")) && f.endsWith(QLatin1Char(')')))
        return f.mid(6, f.size() - 7);
    return {};
}

void execOnList(db::TTable *table, const QString &statementHead, const QString &where, const QVariantMap &params)
{
    db::TQuery q;
    q.SetDatabaseName(table->DatabaseName());
    q.SetSessionName(table->SessionName());
    q.SQL().Add(statementHead);
    q.SQL().Add(QStringLiteral("WHERE (WKS = :WKS)") + (where.isEmpty() ? QString() : QStringLiteral(" AND (") + where + QLatin1Char(')')));
    q.ParamByName(QStringLiteral("WKS"))->SetAsString(workstationOfTable(table));
    for (auto it = params.begin(); it != params.end(); ++it)
        q.ParamByName(it.key())->SetValue(it.value());
    q.ExecSQL();
}

QString listColumnList(const db::TableDef &def, const QString &prefix)
{
    QStringList names;
    // The prefix goes before each name: "D." gives "D.COD, D.NAM". A copy has to supply the
    // workstation itself.
    for (const db::FieldDef &f : def.fields)
        if (f.name != kWorkstationField)
            names << prefix + f.name;
    return names.join(QStringLiteral(", "));
}

} // namespace zev::reports
