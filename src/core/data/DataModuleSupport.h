#pragma once
// Construction helpers of the data modules and the opening and closing of a module's tables
// as one group. Every table component is declared on the alias "ZEV" in the session
// "Session1"; before it opens it takes the session name of the menu's session.
#include "platform/db/UDataSource.h"
#include "platform/db/UTable.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace zev::data {

// Persistent field lists of the slip components (see the data modules).
enum class SlipComponent { OrderHeader, SalesHeader, PurchaseHeader, EstimateHeader,
                           OrderLines, SalesLines, PurchaseLines, EstimateLines };

// A table component named `name` on `fileName`, owned by `owner`.
db::TTable *addTable(QObject *owner, const QString &name, const QString &fileName);
// The same, with an index selected by name ("COD", "DID") or by its first field ("NCD").
db::TTable *addTableByIndex(QObject *owner, const QString &name, const QString &fileName,
                            const QString &indexName);
db::TTable *addTableByField(QObject *owner, const QString &name, const QString &fileName,
                            const QString &indexFieldNames);
// The data source of a table.
db::TDataSource *addSource(QObject *owner, const QString &name, db::TTable *table);
// Makes `detail` follow the current record of `master` by `masterFields`.
void linkTo(db::TTable *detail, db::TDataSource *master, const QString &masterFields);

// The field names of a table file of the model, in their order.
QStringList fieldNames(const QString &fileName);

// Declares the persistent field list of a component and the display formats of its fields.
void declareFields(db::TTable *table, const QStringList &names);
void setDisplayFormat(db::TTable *table, const QStringList &fields, const QString &format);
// The persistent fields of a slip component, with their display formats.
void declareSlipFields(db::TTable *table, SlipComponent component);
// The persistent fields of a component on the product or the material master, its money fields
// (`STK`, `TTK`, `UK2`, `UT1` to `UT5`) shown "###,###,###.##"; and that format on the money
// fields of an open data set over the master's rows (a query of them).
void declareItemMasterFields(db::TTable *table);
void showItemMasterMoney(db::TDataSet *rows);

// Every table component of `owner` (a data module or a form) that is not open takes the
// session name and is opened; closing closes every open one. Tables open in component
// order; an engine error on opening reaches the caller.
void openComponentTables(QObject *owner, const QString &sessionName);
void closeComponentTables(QObject *owner);

} // namespace zev::data
