/*
 * Builds the SQL text that creates, describes and drops the table of one table file; nothing here
 * opens a database or runs a statement. createStatements puts the pieces together in the order
 * they must run: metadata tables, the table, its metadata rows, then the position index and
 * trigger of an unkeyed table, the named indexes and the storage indexes. A table's SQL name is
 * its file name in lower case, so creating and dropping agree whatever case the caller uses. Names
 * taken from a definition go through quoted and text values through sqlText, since the statements
 * carry no bound parameters.
 */
#include "StorageLayout.h"

#include "StorageIndexes.h"

namespace zev::db::layout {

namespace {
struct TypeName {
    TFieldType type;
    const char *name;
};
// Read in both directions, by fieldTypeName and fieldTypeFromName. The strings are stored in
// zev_fields, so changing one would leave the rows of existing databases unreadable.
constexpr TypeName kTypeNames[] = {
    {TFieldType::ftString, "ftString"},     {TFieldType::ftSmallint, "ftSmallint"},
    {TFieldType::ftInteger, "ftInteger"},   {TFieldType::ftFloat, "ftFloat"},
    {TFieldType::ftCurrency, "ftCurrency"}, {TFieldType::ftDate, "ftDate"},
    {TFieldType::ftTime, "ftTime"},         {TFieldType::ftDateTime, "ftDateTime"},
    {TFieldType::ftBoolean, "ftBoolean"},   {TFieldType::ftAutoInc, "ftAutoInc"},
    {TFieldType::ftMemo, "ftMemo"},         {TFieldType::ftBlob, "ftBlob"},
};

// Makes a text literal by doubling inner single quotes: O'Neil becomes 'O''Neil'. For names use
// quoted instead.
QString sqlText(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

// The pointer leads into def.fields, so it holds only while that vector lives unchanged; null when
// no field has the name.
const FieldDef *findField(const TableDef &def, const QString &name)
{
    for (const FieldDef &f : def.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}
} // namespace

QString tableSqlName(const QString &fileName)
{
    return fileName.toLower();
}

QString indexSqlName(const QString &fileName, const QString &indexName)
{
    return tableSqlName(fileName) + QLatin1Char('/') + (indexName.isEmpty() ? QString::fromLatin1(kPrimaryIndex) : indexName);
}

QString columnType(TFieldType type)
{
    // A date is a whole day number and fits INTEGER, while a date with its time needs REAL.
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

bool isStoredAsNumber(TFieldType type)
{
    // Derived from columnType, so a type given another column there changes its answer here too.
    // Booleans count as numbers.
    const QString column = columnType(type);
    return column == QLatin1String("INTEGER") || column == QLatin1String("REAL");
}

QString fieldTypeName(TFieldType type)
{
    for (const TypeName &t : kTypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    // A type missing from the table is named as a string field, with no sign of failure; the
    // reverse lookup reports false instead.
    return QStringLiteral("ftString");
}

bool fieldTypeFromName(const QString &name, TFieldType *type)
{
    // The match is exact, case included, and *type is written on a match alone, so a caller's
    // preset value survives a false return.
    for (const TypeName &t : kTypeNames)
        if (name == QLatin1String(t.name)) {
            *type = t.type;
            return true;
        }
    return false;
}

QString quoted(const QString &name)
{
    // Table and index names hold dots and slashes, which SQL accepts only within quotes. An inner
    // double quote is doubled.
    QString r = name;
    r.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

bool isInternalName(const QString &name)
{
    // SQLite matches column names without case, so a field called ZEV_ID would clash with zev_id
    // just the same.
    return name.startsWith(QLatin1String(kInternalPrefix), Qt::CaseInsensitive);
}

QStringList metadataStatements()
{
    // AUTOINCREMENT keeps the number of a dropped table from being given out again, which matters
    // because it places the table's locks. Level and seq have defaults, so the insert in
    // tableMetadataRows can leave them out. The columns primary and unique are quoted because both
    // are SQL keywords.
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (no INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, "
                       "tbl TEXT NOT NULL UNIQUE, level INTEGER NOT NULL DEFAULT %2, seq INTEGER NOT NULL DEFAULT 0)")
            .arg(QLatin1String(kTablesTable), QString::number(kTableLevel)),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT NOT NULL, pos INTEGER NOT NULL, name TEXT NOT NULL, "
                       "type TEXT NOT NULL, size INTEGER NOT NULL DEFAULT 0, required INTEGER NOT NULL DEFAULT 0, "
                       "PRIMARY KEY (tbl, pos))")
            .arg(QLatin1String(kFieldsTable)),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tbl TEXT NOT NULL, name TEXT NOT NULL, fields TEXT NOT NULL, "
                       "\"primary\" INTEGER NOT NULL DEFAULT 0, \"unique\" INTEGER NOT NULL DEFAULT 0, "
                       "descending INTEGER NOT NULL DEFAULT 0, caseInsensitive INTEGER NOT NULL DEFAULT 0, "
                       "PRIMARY KEY (tbl, name))")
            .arg(QLatin1String(kIndexesTable)),
    };
}

namespace {
QString collatedKey(const QString &column, bool text, bool caseInsensitive, bool descending)
{
    // SQLite wants the collation before the direction, as in "TCD" COLLATE CP932_NOCASE DESC.
    // Ignoring case means nothing for a column that is not text, so the flag is passed over there.
    QString c = column;
    if (text)
        c += QStringLiteral(" COLLATE ") + QLatin1String(caseInsensitive ? kCollationNoCase : kCollation);
    return descending ? c + QStringLiteral(" DESC") : c;
}
} // namespace

QString indexColumns(const TableDef &def, const IndexDef &index, KeyColumnForm form)
{
    QStringList cols;
    for (const QString &fname : index.fields) {
        // A name that is no field goes through as given and counts as not text. That is how
        // zev_pos can be the last field of a storage index.
        const FieldDef *f = findField(def, fname);
        cols << form(quoted(f ? f->name : fname), f && isTextType(f->type), index.caseInsensitive, index.descending);
    }
    return cols.join(QStringLiteral(", "));
}

QString storageIndexSqlName(const QString &fileName, const QString &name)
{
    // The prefix keeps a storage index apart from a named index of the same name: "t/TCD" and
    // "t/zev_by_TCD" can both exist.
    return tableSqlName(fileName) + QStringLiteral("/zev_by_") + name;
}

QString createStorageIndexStatement(const TableDef &def, const IndexDef &index)
{
    // IF NOT EXISTS looks at the name alone: an index already there under this name stays as it
    // is, even when its fields in the definition have changed.
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(quoted(storageIndexSqlName(def.fileName, index.name)), quoted(tableSqlName(def.fileName)),
             indexColumns(def, index, collatedKey));
}

QStringList createIndexStatements(const TableDef &def, const IndexDef &index)
{
    // The primary key is an ordinary unique index, because SQLite's own primary key is zev_id.
    // Such an index lets several rows with a null in the key stand side by side.
    const bool unique = index.primary || index.unique;
    const QString table = tableSqlName(def.fileName);
    QStringList out;
    out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
               .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                    quoted(indexSqlName(def.fileName, index.primary ? QString() : index.name)), quoted(table),
                    indexColumns(def, index, collatedKey));
    out << indexMetadataRow(def, index);
    return out;
}

QString indexMetadataRow(const TableDef &def, const IndexDef &index)
{
    // A primary key is recorded as unique even when its definition leaves that flag false.
    const bool unique = index.primary || index.unique;
    // All values go into one arg call, which fills the places in a single pass, so a percent sign
    // within a name is not taken for another place.
    return QStringLiteral("INSERT INTO %1 (tbl, name, fields, \"primary\", \"unique\", descending, caseInsensitive) "
                          "VALUES (%2, %3, %4, %5, %6, %7, %8)")
        .arg(QLatin1String(kIndexesTable), sqlText(tableSqlName(def.fileName)),
             sqlText(index.primary ? QString() : index.name), sqlText(index.fields.join(QLatin1Char(';'))),
             QString::number(index.primary ? 1 : 0), QString::number(unique ? 1 : 0),
             QString::number(index.descending ? 1 : 0), QString::number(index.caseInsensitive ? 1 : 0));
}

QStringList tableMetadataRows(const TableDef &def)
{
    const QString table = tableSqlName(def.fileName);
    QStringList out;
    out << QStringLiteral("INSERT INTO %1 (name, tbl) VALUES (%2, %3)")
               .arg(QLatin1String(kTablesTable), sqlText(def.fileName), sqlText(table));
    // Every field in one statement: on a server, one round of work instead of one per field.
    QStringList rows;
    int pos = 0;
    // Positions count from 0 in definition order: fields TCD and NAME get 0 and 1.
    for (const FieldDef &f : def.fields)
        rows << QStringLiteral("(%1, %2, %3, %4, %5, %6)")
                    .arg(sqlText(table), QString::number(pos++), sqlText(f.name), sqlText(fieldTypeName(f.type)),
                         QString::number(f.size), QString::number(f.required ? 1 : 0));
    // A definition without fields gets no insert, as VALUES with nothing after it would be a
    // syntax error.
    if (!rows.isEmpty())
        out << QStringLiteral("INSERT INTO %1 (tbl, pos, name, type, size, required) VALUES %2")
                   .arg(QLatin1String(kFieldsTable), rows.join(QStringLiteral(", ")));
    return out;
}

QStringList createStatements(const TableDef &def)
{
    QStringList out = metadataStatements();
    // Only the first index is looked at, so the primary key must stand there for the table to be
    // laid out as keyed.
    const bool keyed = !def.indexes.empty() && def.indexes.front().primary;
    const QString table = tableSqlName(def.fileName);
    const QString qtable = quoted(table);
    QStringList cols;
    // SQLite makes such a column the rowid itself and numbers it when an insert leaves it out.
    cols << QStringLiteral("%1 INTEGER PRIMARY KEY").arg(QLatin1String(kIdColumn));
    if (!keyed)
        cols << QStringLiteral("%1 INTEGER").arg(QLatin1String(kPosColumn));
    for (const FieldDef &f : def.fields) {
        QString c = quoted(f.name) + QLatin1Char(' ') + columnType(f.type);
        // With the collation on the column, a comparison that names none still follows code page
        // 932.
        if (isTextType(f.type))
            c += QStringLiteral(" COLLATE ") + QLatin1String(kCollation);
        cols << c;
    }
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(qtable, cols.join(QStringLiteral(", ")));
    out << tableMetadataRows(def);
    if (!keyed) {
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(quoted(table + QLatin1Char('/') + QLatin1String(kPosIndex)), qtable, QLatin1String(kPosColumn));
        // Rows added by any writer without a position go to the end of the physical order.
        out << QStringLiteral("CREATE TRIGGER %5 AFTER INSERT ON %1 WHEN NEW.%2 IS NULL BEGIN "
                              "UPDATE %1 SET %2 = (SELECT coalesce(max(%2), 0) + %3 FROM %1) WHERE %4 = NEW.%4; END")
                   .arg(qtable, QLatin1String(kPosColumn), QString::number(kPosStep), QLatin1String(kIdColumn),
                        quoted(table + QStringLiteral("/zev_pos_default")));
    }
    for (const IndexDef &ix : def.indexes)
        out << createIndexStatements(def, ix);
    // These add no metadata row, unlike the named indexes above.
    for (const IndexDef &ix : storageIndexesFor(def))
        out << createStorageIndexStatement(def, ix);
    return out;
}

QStringList dropStatements(const QString &fileName)
{
    const QString table = tableSqlName(fileName);
    // SQLite drops a table's indexes and triggers with it, so only the metadata rows need
    // deleting. The deletes expect the metadata tables to exist, while a missing table does no
    // harm.
    return {
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(quoted(table)),
        QStringLiteral("DELETE FROM %1 WHERE tbl = %2").arg(QLatin1String(kTablesTable), sqlText(table)),
        QStringLiteral("DELETE FROM %1 WHERE tbl = %2").arg(QLatin1String(kFieldsTable), sqlText(table)),
        QStringLiteral("DELETE FROM %1 WHERE tbl = %2").arg(QLatin1String(kIndexesTable), sqlText(table)),
    };
}

} // namespace zev::db::layout
