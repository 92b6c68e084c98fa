/*
 * Moves rows between statements and the list work tables. A caller fills a ListStatement,
 * prepareStatement binds it to a query and readRows collects the result. Writing belongs inside
 * the build step of loadListTables, which deletes the workstation's old rows first and commits
 * afterwards. There appendListRows or ListRowWriter place the new rows behind the table's last
 * position, in batches that must be flushed before the commit.
 */
#include "reports/ListRows.h"

#include "core/data/WorkTables.h"
#include "core/util/Func.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "reports/ListTable.h"

#include <QDate>

namespace zev::reports {

namespace {

// "?" stands for one character, everything else for itself.
QString likePattern(const QString &from)
{
    QString out;
    for (const QChar c : from) {
        if (c == QLatin1Char('?')) {
            out += QLatin1Char('_');
            continue;
        }
        // LIKE's own wildcards and the escape character get a backslash so that they match
        // literally: "?A_1" becomes "_A\_1".
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace

void addCodeRange(ListStatement &st, const QString &column, const QString &param, const CodeRange &r, bool pattern)
{
    // The pattern replaces the whole range: `r.to` is not used. A "?" further inside the start
    // does not make it a pattern.
    if (pattern && r.from.startsWith(QLatin1Char('?'))) {
        st.lines << QStringLiteral("AND (%1 LIKE :%2L ESCAPE '\\')").arg(column, param);
        st.params.insert(param + QLatin1Char('L'), likePattern(r.from));
        return;
    }
    // Without a start the line names no F parameter, so none is bound: column D2.BU1 with PCD3
    // gives "AND ((D2.BU1 <= :PCD3T) OR (D2.BU1 IS NULL))".
    if (r.from.isEmpty()) {
        st.lines << QStringLiteral("AND ((%1 <= :%2T) OR (%1 IS NULL))").arg(column, param);
    } else {
        st.lines << QStringLiteral("AND (%1 >= :%2F) AND (%1 <= :%2T)").arg(column, param);
        st.params.insert(param + QLatin1Char('F'), r.from);
    }
    st.params.insert(param + QLatin1Char('T'), r.to);
}

void prepareStatement(db::TQuery &q, const db::TTable *like, const ListStatement &st)
{
    q.SetDatabaseName(like->DatabaseName());
    q.SetSessionName(like->SessionName());
    q.SQL().Clear();
    for (const QString &line : st.lines)
        q.SQL().Add(line);
    for (auto it = st.params.begin(); it != st.params.end(); ++it) {
        if (it.value().typeId() == QMetaType::QDate)
            q.ParamByName(it.key())->SetAsDate(it.value().toDate());
        else
            q.ParamByName(it.key())->SetValue(it.value());
    }
}

std::vector<ListRow> readRows(db::TQuery &q)
{
    std::vector<ListRow> rows;
    q.Open();
    // The fields are collected once, after opening, and read again at each row; null values get no
    // entry in the row.
    std::vector<std::pair<QString, db::TField *>> fields;
    for (int i = 0; i < q.FieldCount(); ++i)
        fields.emplace_back(q.Fields(i)->FieldName(), q.Fields(i));
    for (q.First(); !q.Eof(); q.Next()) {
        ListRow r;
        r.reserve(qsizetype(fields.size()));
        for (const auto &[name, field] : fields)
            if (!field->IsNull())
                r.insert(name, field->Value());
        rows.push_back(std::move(r));
    }
    q.Close();
    return rows;
}

namespace {

// The workstation's previous rows of a list table, inside the load's transaction. That holds
// the work database's writer turn, so when no other workstation has rows there the table is
// emptied in one statement: the storage drops a whole table's rows far faster than it removes
// a million of them one at a time.
void removeOwnRows(db::TTable *t)
{
    db::TQuery others;
    others.SetDatabaseName(t->DatabaseName());
    others.SetSessionName(t->SessionName());
    others.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (WKS <> :WKS) OR (WKS IS NULL)").arg(quotedTable(t->TableName())));
    others.ParamByName(QStringLiteral("WKS"))->SetAsString(workstationOfTable(t));
    others.Open();
    // Rows without a workstation count as foreign too: the delete by WKS does not match them, so
    // emptying the table would lose them.
    const bool shared = others.Fields(0)->AsInteger() > 0;
    others.Close();
    if (shared) {
        execOnList(t, QStringLiteral("DELETE FROM ") + quotedTable(t->TableName()), QString());
        return;
    }
    db::TQuery all;
    all.SetDatabaseName(t->DatabaseName());
    all.SetSessionName(t->SessionName());
    all.SQL().Add(QStringLiteral("DELETE FROM ") + quotedTable(t->TableName()));
    all.ExecSQL();
}

} // namespace

void loadListTables(const std::vector<db::TTable *> &tables, const std::function<void()> &build, const std::function<void()> &start)
{
    for (db::TTable *t : tables) {
        t->Close();
        ensureListTable(t);
        setListFilter(t);
        t->Open();
    }
    // Stands outside the try block: an exception here leaves before any row is deleted, with
    // nothing to roll back.
    if (start)
        start();
    db::TTransaction tx(tables);
    try {
        for (db::TTable *t : tables)
            removeOwnRows(t);
        build();
        tx.Commit();
    } catch (...) {
        // The rollback comes before the refresh, so that the components read the previous rows
        // again and not those of the failed build.
        tx.Rollback();
        for (db::TTable *t : tables)
            t->Refresh();
        throw;
    }
    for (db::TTable *t : tables)
        t->Refresh();
}

void appendListRows(db::TTable *list, const std::vector<ListRow> &rows)
{
    // Every column any row names, once; each row then only bound to one prepared insert.
    QStringList names;
    QHash<QString, int> slotOf; // a row's column name → its place in `names` (-1: not the table's)
    for (const ListRow &r : rows)
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (slotOf.contains(it.key()))
                continue;
            // The workstation column is skipped in any letter case, so a value that a row brings
            // for it cannot replace the stamp. Names unknown to the table get -1 and their values
            // are dropped.
            const db::TField *f = it.key().compare(kWorkstationField, Qt::CaseInsensitive) == 0 ? nullptr : list->FindField(it.key());
            // Looked up by the field's own name: two spellings that find the same field share one
            // place, and the insert names the column once.
            qsizetype slot = f ? names.indexOf(f->FieldName()) : -1;
            if (f && slot < 0) {
                slot = names.size();
                names << f->FieldName();
            }
            slotOf.insert(it.key(), int(slot));
        }
    const qsizetype wks = names.size();
    names << list->FieldByName(kWorkstationField)->FieldName();
    const QString ws = workstationOfTable(list);
    db::PlacedRowWriter writer(*list);
    writer.prepareRows(names, /*batched=*/true);
    qint64 pos = db::lastPlacedPosition(*list);
    QVariantList values;
    for (const ListRow &r : rows) {
        // Clears the row before; its values would otherwise stay in columns this row lacks.
        values.fill(QVariant(), names.size());
        for (auto it = r.begin(); it != r.end(); ++it)
            if (const int slot = slotOf.value(it.key()); slot >= 0)
                values[slot] = it.value();
        values[wks] = ws;
        // With last position P and step S the rows get P + S, P + 2S and so on, which keeps the
        // order of `rows`.
        writer.insertRow(pos += db::placedRowStep(), values);
    }
    writer.flushRows();
}

// The stamp's column follows the caller's, so `columns_` is both their count and the stamp's
// index. The last position is read only here: rows another writer adds meanwhile are not counted.
ListRowWriter::ListRowWriter(db::TTable *list, const QStringList &names)
    : writer_(std::make_unique<db::PlacedRowWriter>(*list)), workstation_(workstationOfTable(list)), columns_(names.size()),
      pos_(db::lastPlacedPosition(*list))
{
    QStringList fields = names;
    fields << list->FieldByName(kWorkstationField)->FieldName();
    writer_->prepareRows(fields, /*batched=*/true);
    values_.resize(fields.size());
    values_[columns_] = workstation_;
}

// Defined here because the unique_ptr needs the complete PlacedRowWriter to delete it. It does not
// call finish().
ListRowWriter::~ListRowWriter() = default;

void ListRowWriter::append(const QVariantList &values)
{
    // One list of values for every row: a row costs no new list.
    for (qsizetype i = 0; i < columns_; ++i)
        values_[i] = i < values.size() ? values[i] : QVariant();
    writer_->insertRow(pos_ += db::placedRowStep(), values_);
}

void ListRowWriter::finish()
{
    writer_->flushRows();
}

double percentOf(double part, double whole)
{
    // Rounding at 10000 times the share keeps two decimals: 2 of 3 gives 6666.67, rounded 6667, so
    // 66.67.
    return double(Func::RoundByMode(1, (long double)part / whole * 10000)) / 100;
}

} // namespace zev::reports
