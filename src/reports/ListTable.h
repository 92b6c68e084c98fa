#pragma once
// The work tables of the management lists ("q73tmp04.DB" …): kept per workstation. Each row
// carries the workstation whose load wrote it (`WKS`); a load replaces only its own rows, and
// the screen's components show only those, whatever filter a view adds.
#include "core/data/WorkTables.h"

#include <QString>
#include <QVariantMap>

namespace zev::db {
class TTable;
class TQuery;
struct TableDef;
} // namespace zev::db

namespace zev::reports {

// The model's definition of a list work table (nullptr for another name).
const db::TableDef *listTableDef(const QString &fileName);

// The workstation of a component's session.
QString workstationOfTable(const db::TTable *table);

// Makes the work table of a (closed) component exist with the model's columns (ensureWorkTable
// of core/data/WorkTables.h over the list's definition).
void ensureListTable(db::TTable *table);

// The component's filter: its workstation's rows, and of those the ones `condition` (in the
// filter dialect, empty for all) admits. Filtering is switched on.
void setListFilter(db::TTable *table, const QString &condition = QString());
// The condition of the component's filter beyond its workstation (empty: none).
QString listCondition(const db::TTable *table);

// A statement on the work table of `table`, run in its session: `where` is joined to the
// workstation clause (parameter :WKS is bound); further parameters by name in `params`.
void execOnList(db::TTable *table, const QString &statementHead, const QString &where,
                const QVariantMap &params = {});

// A table file's name as a statement writes it: "q73tmp06.DB".
inline QString quotedTable(const QString &file) { return QLatin1Char('"') + file + QLatin1Char('"'); }

// Columns of the table's definition but the workstation, joined by ", " (for copying rows).
QString listColumnList(const db::TableDef &def, const QString &prefix = QString());

} // namespace zev::reports
