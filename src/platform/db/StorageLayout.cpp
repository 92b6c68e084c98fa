#include "StorageLayout.h"

namespace zev::db::layout {

namespace {
struct TypeName {
    TFieldType type;
    const char *name;
};
constexpr TypeName kTypeNames[] = {
    {TFieldType::ftString, "ftString"},     {TFieldType::ftSmallint, "ftSmallint"},
    {TFieldType::ftInteger, "ftInteger"},   {TFieldType::ftFloat, "ftFloat"},
    {TFieldType::ftCurrency, "ftCurrency"}, {TFieldType::ftDate, "ftDate"},
    {TFieldType::ftTime, "ftTime"},         {TFieldType::ftDateTime, "ftDateTime"},
    {TFieldType::ftBoolean, "ftBoolean"},   {TFieldType::ftAutoInc, "ftAutoInc"},
    {TFieldType::ftMemo, "ftMemo"},         {TFieldType::ftBlob, "ftBlob"},
};

QString sqlText(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

const FieldDef *findField(const TableDef &def, const QString &name)
{
    for (const FieldDef &f : def.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}
} // namespace

QString indexSqlName(const QString &indexName)
{
    return indexName.isEmpty() ? QString::fromLatin1(kPrimaryIndex) : QStringLiteral("idx_") + indexName;
}

QString columnType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        return QStringLiteral("TEXT");
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
    case TFieldType::ftBoolean:
    case TFieldType::ftDate:
        return QStringLiteral("INTEGER");
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return QStringLiteral("REAL");
    case TFieldType::ftBlob:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("BLOB");
}

bool isTextType(TFieldType type)
{
    return type == TFieldType::ftString || type == TFieldType::ftMemo;
}

QString fieldTypeName(TFieldType type)
{
    for (const TypeName &t : kTypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return QStringLiteral("ftString");
}

bool fieldTypeFromName(const QString &name, TFieldType *type)
{
    for (const TypeName &t : kTypeNames)
        if (name == QLatin1String(t.name)) {
            *type = t.type;
            return true;
        }
    return false;
}

QString quoted(const QString &name)
{
    QString r = name;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

bool isInternalName(const QString &name)
{
    return name.startsWith(QLatin1String(kInternalPrefix), Qt::CaseInsensitive);
}

QStringList createIndexStatements(const TableDef &def, const IndexDef &index)
{
    QStringList cols;
    for (const QString &fname : index.fields) {
        const FieldDef *f = findField(def, fname);
        QString c = quoted(f ? f->name : fname);
        if (f && isTextType(f->type))
            c += QStringLiteral(" COLLATE ") + QLatin1String(index.caseInsensitive ? kCollationNoCase : kCollation);
        if (index.descending)
            c += QStringLiteral(" DESC");
        cols << c;
    }
    const bool unique = index.primary || index.unique;
    QStringList out;
    out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
               .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoted(indexSqlName(index.primary ? QString() : index.name)),
                    QLatin1String(kDataTable), cols.join(QStringLiteral(", ")));
    out << QStringLiteral("INSERT INTO %1 (name, fields, \"primary\", \"unique\", descending, caseInsensitive) "
                          "VALUES (%2, %3, %4, %5, %6, %7)")
               .arg(QLatin1String(kIndexesTable), sqlText(index.primary ? QString() : index.name),
                    sqlText(index.fields.join(QLatin1Char(';'))), QString::number(index.primary ? 1 : 0),
                    QString::number(unique ? 1 : 0), QString::number(index.descending ? 1 : 0),
                    QString::number(index.caseInsensitive ? 1 : 0));
    return out;
}

QStringList createStatements(const TableDef &def)
{
    QStringList out;
    const bool keyed = !def.indexes.empty() && def.indexes.front().primary;
    QStringList cols;
    cols << QStringLiteral("%1 INTEGER PRIMARY KEY").arg(QLatin1String(kIdColumn));
    if (!keyed)
        cols << QStringLiteral("%1 INTEGER").arg(QLatin1String(kPosColumn));
    for (const FieldDef &f : def.fields) {
        QString c = quoted(f.name) + QLatin1Char(' ') + columnType(f.type);
        if (isTextType(f.type))
            c += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
        cols << c;
    }
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(kDataTable), cols.join(QStringLiteral(", ")));
    out << QStringLiteral("CREATE TABLE %1 (pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL, "
                          "size INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0)")
               .arg(QLatin1String(kFieldsTable));
    out << QStringLiteral("CREATE TABLE %1 (name TEXT NOT NULL PRIMARY KEY, fields TEXT NOT NULL, "
                          "\"primary\" INTEGER NOT NULL DEFAULT 0, \"unique\" INTEGER NOT NULL DEFAULT 0, "
                          "descending INTEGER NOT NULL DEFAULT 0, caseInsensitive INTEGER NOT NULL DEFAULT 0)")
               .arg(QLatin1String(kIndexesTable));
    out << QStringLiteral("CREATE TABLE %1 (key TEXT NOT NULL PRIMARY KEY, value TEXT)").arg(QLatin1String(kMetaTable));
    out << QStringLiteral("INSERT INTO %1 (key, value) VALUES ('level', '%2')")
               .arg(QLatin1String(kMetaTable), QString::number(kTableLevel));
    int pos = 0;
    for (const FieldDef &f : def.fields)
        out << QStringLiteral("INSERT INTO %1 (pos, name, type, size, required) VALUES (%2, %3, %4, %5, %6)")
                   .arg(QLatin1String(kFieldsTable), QString::number(pos++), sqlText(f.name),
                        sqlText(fieldTypeName(f.type)), QString::number(f.size), QString::number(f.required ? 1 : 0));
    if (!keyed) {
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(QLatin1String(kPosIndex), QLatin1String(kDataTable), QLatin1String(kPosColumn));
        // Rows added by any writer without a position go to the end of the physical order.
        out << QStringLiteral("CREATE TRIGGER zev_pos_default AFTER INSERT ON %1 WHEN NEW.%2 IS NULL BEGIN "
                              "UPDATE %1 SET %2 = (SELECT coalesce(max(%2), 0) + %3 FROM %1) WHERE %4 = NEW.%4; END")
                   .arg(QLatin1String(kDataTable), QLatin1String(kPosColumn), QString::number(kPosStep),
                        QLatin1String(kIdColumn));
    }
    for (const IndexDef &ix : def.indexes)
        out << createIndexStatements(def, ix);
    return out;
}

} // namespace zev::db::layout
