/*
 * Collects new records in memory and writes them to the table in one go. Append puts the table
 * into insert state, Keep checks the required fields, copies the values and cancels the insert,
 * and Flush numbers, checks and stores the copies inside one write scope. A kept row holds one
 * value per entry of the table definition's fields, in that order, and Flush relies on this when
 * it indexes rows and builds the column list.
 */
#include "RecordBatch.h"

#include "DbErrors.h"
#include "FolderStore.h"
#include "StorableText.h"
#include "StorageLayout.h"
#include "TableHandle.h"
#include "UField.h"
#include "UTable.h"

#include <algorithm>

namespace zev::db {

namespace {

// The kept records as a statement's rows, for Database::appendRows.
class KeptRows final : public storage::Statement {
public:
    // Holds a reference, so the rows must outlive this object and stay unchanged while they are
    // read.
    explicit KeptRows(const std::vector<QVariantList> &rows) : rows_(rows) {}
    void bind(int, const QVariant &) override {}
    // Starts before the first row: with two rows, the calls give true, true, false.
    bool step() override { return ++row_ < int(rows_.size()); }
    void reset() override { row_ = -1; }
    int columnCount() const override { return rows_.empty() ? 0 : int(rows_.front().size()); }
    QVariant column(int i) const override { return rows_[size_t(row_)].value(i); }
    void readColumn(int i, QVariant &into) const override { into = column(i); }
    qint64 columnInt64(int i) const override { return column(i).toLongLong(); }
    double columnDouble(int i) const override { return column(i).toDouble(); }
    bool columnIsNull(int i) const override { return column(i).isNull(); }
    QString columnText(int i) const override { return column(i).toString(); }

private:
    const std::vector<QVariantList> &rows_;
    int row_ = -1;
};

bool keptBlank(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The first column of the first row, or 0 when there is none, so it also serves for an UPDATE. The
// value is read before the reset, which ends the row.
qint64 batchValue(detail::TableHandle &h, const QString &sql, const QVariantList &params = {})
{
    storage::Statement &st = h.statement(sql);
    st.bindAll(params);
    const qint64 v = st.step() ? st.columnInt64(0) : 0;
    st.reset();
    return v;
}

} // namespace

void TRecordBatch::Append()
{
    table_.Append();
}

void TRecordBatch::Keep()
{
    if (table_.State() != dsInsert)
        throw EDatabaseError(QStringLiteral("ﾚｺｰﾄﾞが追加されていません。\n%1").arg(table_.TableName()));
    const int columns = int(table_.Handle()->def().fields.size());
    for (int k = 0; k < table_.FieldCount(); ++k) {
        const TField *f = table_.Fields(k);
        // Fields without a column of the table file are not checked. A throw here comes before
        // Cancel, so the record stays in insert state.
        if (f->Required() && f->FieldNo() >= 0 && f->FieldNo() < columns && keptBlank(table_.CurrentValue(f->FieldNo())))
            throw EDatabaseError(QStringLiteral("ﾌｨｰﾙﾄﾞ '%1' には値が必要です。").arg(f->FieldName()));
    }
    // Copied before Cancel discards the record being entered.
    QVariantList values;
    values.reserve(columns);
    for (int i = 0; i < columns; ++i)
        values << table_.CurrentValue(i);
    table_.Cancel();
    rows_.push_back(std::move(values));
}

void TRecordBatch::Flush()
{
    if (rows_.empty())
        return;
    detail::TableHandle &h = *table_.Handle();
    const TableDef &def = h.def();
    store::WriteScope scope(h.connection());
    // Auto-increment fields left blank: numbered past every number given before, in order.
    std::vector<std::pair<int, qint64>> numbered;
    for (int i = 0; i < int(def.fields.size()); ++i) {
        if (def.fields[size_t(i)].type != TFieldType::ftAutoInc)
            continue;
        const bool anyBlank = std::any_of(rows_.begin(), rows_.end(), [i](const QVariantList &r) { return keptBlank(r[i]); });
        if (!anyBlank)
            continue;
        const qint64 given = batchValue(h, QStringLiteral("SELECT seq FROM zev_tables WHERE tbl = ?"), {h.sqlName()});
        const qint64 highest = batchValue(h, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                                 .arg(layout::quoted(def.fields[size_t(i)].name), h.table()));
        // With given 7, highest 5 and rows blank, 20, blank, the numbers become 8, 20, 21 and last
        // is 21.
        qint64 next = std::max(given, highest), last = 0;
        for (QVariantList &row : rows_) {
            if (keptBlank(row[i]))
                row[i] = last = ++next;
            else
                next = std::max(next, qint64(row[i].toDouble())); // as a post of it would leave it
        }
        numbered.emplace_back(i, last);
    }
    // Runs after the numbering, so the key check sees the numbers just filled in.
    for (const QVariantList &row : rows_) {
        for (int i = 0; i < int(def.fields.size()); ++i)
            if (layout::isTextType(def.fields[size_t(i)].type))
                checkStorableText(def.fields[size_t(i)].name, row[i]);
        h.checkBlankKeys(row, -1);
    }
    QStringList cols;
    for (const FieldDef &f : def.fields)
        cols << layout::quoted(f.name);
    if (!h.keyed()) {
        // Physical order: after the last record, in the order kept.
        const QString pos = QLatin1String(layout::kPosColumn);
        // In an empty table the positions are kPosStep, twice kPosStep and so on.
        qint64 at = batchValue(h, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(pos, h.table()));
        for (QVariantList &row : rows_)
            row << (at += layout::kPosStep);
        cols << pos;
    }
    KeptRows from(rows_);
    h.db().appendRows(from, h.table(), cols, h.path());
    // The condition on seq only lets the stored number rise.
    for (const auto &field : numbered)
        batchValue(h, QStringLiteral("UPDATE zev_tables SET seq = ?1 WHERE tbl = ?2 AND seq < ?1"), {field.second, h.sqlName()});
    scope.commit();
    h.touch();
    rows_.clear();
}

} // namespace zev::db
