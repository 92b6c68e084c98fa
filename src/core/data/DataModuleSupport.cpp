/*
 * Creates table components and data sources for an owner object, gives them field lists and
 * display formats, and opens or closes them as one group. The slip and item-master functions take
 * their field names from the model's definitions, so a component follows a change of the model.
 * Formats are applied by name, and a name the data set lacks is passed over. Opening and closing
 * find the tables through their QObject parent, so a table made with another owner is left out of
 * the group.
 */
#include "core/data/DataModuleSupport.h"

#include "core/data/TableModel.h"
#include "core/data/TableModelBuild.h"

namespace zev::data {

namespace {

// Shared by slip components and item masters, so a change here shows in both.
const QString kMoneyFormat = QStringLiteral("###,###,###.##");
const QString kFreeNumberFormat = QStringLiteral("#.##");
const QStringList kItemMasterMoney = {"STK", "TTK", "UK2", "UT1", "UT2", "UT3", "UT4", "UT5"};

QStringList namesOf(const std::vector<db::FieldDef> &fields)
{
    QStringList names;
    for (const db::FieldDef &f : fields)
        names << f.name;
    return names;
}

// Fields a declared component leaves to other components of the same file.
const QStringList kUndeclaredSalesLineFields = {"ZNK", "CCL", "NDT", "KNC", "KSN", "TZDK", "TZNK", "TNKG",
                                                 "NKK", "TNKK", "SZK", "SNO", "SDT", "SMI", "TCD", "TNA",
                                                 "DNO", "JTC", "JTN", "NNO"};

} // namespace

db::TTable *addTable(QObject *owner, const QString &name, const QString &fileName)
{
    // The owner becomes the QObject parent: it deletes the table and is where openComponentTables
    // and closeComponentTables look for it.
    auto *t = new db::TTable(owner);
    t->setObjectName(name);
    t->SetDatabaseName(QStringLiteral("ZEV"));
    t->SetSessionName(QStringLiteral("Session1"));
    t->SetTableName(fileName);
    return t;
}

db::TTable *addTableByIndex(QObject *owner, const QString &name, const QString &fileName,
                            const QString &indexName)
{
    db::TTable *t = addTable(owner, name, fileName);
    t->SetIndexName(indexName);
    return t;
}

db::TTable *addTableByField(QObject *owner, const QString &name, const QString &fileName,
                            const QString &indexFieldNames)
{
    db::TTable *t = addTable(owner, name, fileName);
    t->SetIndexFieldNames(indexFieldNames);
    return t;
}

db::TDataSource *addSource(QObject *owner, const QString &name, db::TTable *table)
{
    auto *s = new db::TDataSource(owner);
    s->setObjectName(name);
    s->SetDataSet(table);
    return s;
}

void linkTo(db::TTable *detail, db::TDataSource *master, const QString &masterFields)
{
    detail->SetMasterFields(masterFields);
    detail->SetMasterSource(master);
}

QStringList fieldNames(const QString &fileName)
{
    const db::TableDef *def = findTable(fileName);
    // A file name unknown to the model gives an empty list, not an error.
    return def ? namesOf(def->fields) : QStringList();
}

void declareFields(db::TTable *table, const QStringList &names)
{
    table->SetPersistentFields(names);
}

void setDisplayFormat(db::TTable *table, const QStringList &fields, const QString &format)
{
    for (const QString &f : fields)
        if (db::TField *field = table->FindField(f))
            field->SetDisplayFormat(format);
}

void declareItemMasterFields(db::TTable *table)
{
    // The list is looked up by the table's own file name, so the table name must be set before
    // this call.
    declareFields(table, fieldNames(table->TableName()));
    setDisplayFormat(table, kItemMasterMoney, kMoneyFormat);
}

void showItemMasterMoney(db::TDataSet *rows)
{
    for (const QString &f : kItemMasterMoney)
        if (db::TField *field = rows->FindField(f))
            field->SetDisplayFormat(kMoneyFormat);
}

void declareSlipFields(db::TTable *table, SlipComponent component)
{
    using model::SlipKind;
    // The component splits into two choices: header or lines, and the slip kind. PurchaseLines,
    // for example, gives header false and kind Purchases.
    const bool header = component == SlipComponent::OrderHeader || component == SlipComponent::SalesHeader
                        || component == SlipComponent::PurchaseHeader
                        || component == SlipComponent::EstimateHeader;
    SlipKind kind = SlipKind::Orders;
    switch (component) {
    case SlipComponent::OrderHeader:
    case SlipComponent::OrderLines: kind = SlipKind::Orders; break;
    case SlipComponent::SalesHeader:
    case SlipComponent::SalesLines: kind = SlipKind::Sales; break;
    case SlipComponent::PurchaseHeader:
    case SlipComponent::PurchaseLines: kind = SlipKind::Purchases; break;
    case SlipComponent::EstimateHeader:
    case SlipComponent::EstimateLines: kind = SlipKind::Estimates; break;
    }
    QStringList names = namesOf(header ? model::slipHeaderFields(kind) : model::slipLineFields(kind));
    if (component == SlipComponent::SalesLines) {
        // These names stay in the model's line definition; they are dropped from this component's
        // list only.
        for (const QString &n : kUndeclaredSalesLineFields)
            names.removeAll(n);
    }
    declareFields(table, names);

    // Money in "###,###,###.##"; the cost and gross-profit fields of orders and estimates
    // carry no format, nor the free numbers of estimates.
    const bool plainCosts = kind == SlipKind::Orders || kind == SlipKind::Estimates;
    QStringList money = header ? QStringList{"DUK", "DSZ", "DGK", "DU2", "DZ2", "DG2", "AZK", "CHG"}
                               : QStringList{"UTK", "KIN", "SHZ", "SGK", "TTK", "UK2", "KN2", "SH2",
                                             "SG2", "NKG", "ZDK"};
    const QStringList costs = header ? QStringList{"AGK", "GGK"} : QStringList{"STK", "ARK", "GKN"};
    // Sales and purchases get the cost fields too: 8 + 2 = 10 formatted names on a header, 11 + 3
    // = 14 on lines.
    if (!plainCosts)
        money += costs;
    setDisplayFormat(table, money, kMoneyFormat);
    if (kind != SlipKind::Estimates)
        setDisplayFormat(table, {"FF1", "FF2", "FF3", "FF4", "FF5"}, kFreeNumberFormat);
}

void openComponentTables(QObject *owner, const QString &sessionName)
{
    // Direct children only, so tables of a nested child object are not touched. If Open throws,
    // the loop ends and the tables opened so far stay open; closeComponentTables closes them.
    for (db::TTable *t : owner->findChildren<db::TTable *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A table that is already open keeps the session it was opened with.
        if (t->Active())
            continue;
        t->SetSessionName(sessionName);
        t->Open();
    }
}

void closeComponentTables(QObject *owner)
{
    for (db::TTable *t : owner->findChildren<db::TTable *>(QString(), Qt::FindDirectChildrenOnly))
        if (t->Active())
            t->Close();
}

} // namespace zev::data
