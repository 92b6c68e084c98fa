/*
 * Re-sorting a table means closing it, dropping the old sort index, creating a new one through the
 * caller's query and opening the table on it. sortBy does this for both public functions, which
 * differ in the number of fields and the choice of direction. Names and the current key are
 * checked and read while the table is still open, before anything is changed. Whether or not the
 * index was made, the table is opened again and the cursor sent back to its place.
 */
#include "core/util/FuncData.h"

#include "core/util/DatasetText.h"
#include "core/util/UserNotice.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"

namespace zev::Func {
namespace {

using db::TTable;

// The field's name as the table file spells it; empty when the file has no such field.
QString fileFieldName(const TTable *table, const QString &name)
{
    // Returning the file's own spelling means the statement text never contains the caller's
    // version of the name.
    for (const db::FieldDef &f : table->Definition().fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.name;
    }
    return QString();
}

void warnWithBeep(const QString &text)
{
    util::showNotice(util::NoticeKind::Warning, text, true);
}

bool sortBy(TTable *table, const QString &databaseName, const QStringList &fieldNames, const QString &indexName,
            const QString &keyField, bool descending, db::TQuery *query)
{
    if (!table || !query)
        return false;
    table->DisableControls();
    // Switches the controls on again on each way out, including the exceptions that the reopening
    // below can throw.
    struct ControlsOn {
        TTable *t;
        ~ControlsOn() { t->EnableControls(); }
    } on{table};

    // Names go into the statements only once the table has shown they are its own.
    QStringList fields;
    QVariant keyValue;
    const bool byKey = keyField != QLatin1String("TOP") && keyField != QLatin1String("LST");
    try {
        if (!table->Active())
            table->Open();
        for (const QString &name : fieldNames) {
            const QString f = fileFieldName(table, name);
            // One unknown or unsuitable field refuses the whole sort while the existing index is
            // still untouched.
            if (f.isEmpty() || !util::isPlainName(f))
                return false;
            fields << f;
        }
        if (!util::isPlainName(indexName) || !util::isPlainFileName(table->TableName()))
            return false;
        // Must be read before Close, as the record is gone afterwards. An unknown key field throws
        // here and gives false with the order unchanged.
        if (byKey)
            keyValue = table->FieldByName(keyField)->Value();
    } catch (const std::exception &) {
        return false;
    }

    // Kept to decide, if reopening fails, whether there is an index to fall back from.
    const QString previousIndex = table->IndexName();
    table->Close();
    query->Close();
    query->SetDatabaseName(databaseName);
    query->SQL().Clear();
    query->SQL().Add(util::dropSortIndexStatement(table->TableName()));
    try {
        query->ExecSQL();
    } catch (const std::exception &) {
        // There may be no index IDX yet.
    }

    bool made = false;
    query->SQL().Clear();
    query->SQL().Add(util::createSortIndexStatement(table->TableName(), indexName, fields, descending));
    try {
        query->ExecSQL();
        // Selected while the table is closed and after the index exists, so the Open below already
        // uses the new order. If ExecSQL throws, the earlier index name stays set.
        table->SetIndexName(indexName);
        made = true;
    } catch (const db::EDatabaseError &e) {
        // The two causes are recognised by how the engine's message begins, so a change in that
        // wording would lose the warning. Other errors give false without a message.
        if (e.Message().startsWith(QStringLiteral("ﾃｰﾌﾞﾙﾚﾍﾞﾙ")))
            warnWithBeep(QStringLiteral("DBのVersionが、古い為、\rこの操作(降順)は出来ません!"));
        else if (e.Message().startsWith(QStringLiteral("ﾃｰﾌﾞﾙは使用中")))
            warnWithBeep(QStringLiteral("他で同じﾃﾞｰﾀを使用中です。\rこの操作は出来ません!"));
    } catch (const std::exception &) {
    }

    try {
        table->Open();
    } catch (const db::EDatabaseError &) {
        // The index the table was on went with the drop: fall back to the file's own order.
        if (previousIndex.isEmpty())
            throw;
        table->SetIndexName(QString());
        table->Open();
    }
    // The order may have changed, so the record is found by its key value and not by position. A
    // null key leaves the cursor where Open put it.
    if (!byKey)
        keyField == QLatin1String("TOP") ? table->First() : table->Last();
    else if (!keyValue.isNull())
        table->Locate(keyField, keyValue, db::loCaseInsensitive);
    return made;
}

} // namespace

bool SortTableByField(db::TTable *Table, const QString &DatabaseName, const QString &FieldName,
                      const QString &IndexName, const QString &KeyField, int Descending, db::TQuery *Query)
{
    // Any Descending value other than 1 sorts ascending.
    return sortBy(Table, DatabaseName, {FieldName}, IndexName, KeyField, Descending == 1, Query);
}

bool SortTableByTwoFields(db::TTable *Table, const QString &DatabaseName, const QString &Field1,
                          const QString &Field2, const QString &IndexName, const QString &KeyField, db::TQuery *Query)
{
    // Field1 comes first in the index and Field2 second; this form has no descending choice.
    return sortBy(Table, DatabaseName, {Field1, Field2}, IndexName, KeyField, false, Query);
}

} // namespace zev::Func
