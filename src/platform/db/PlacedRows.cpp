#include "PlacedRows.h"

#include "DbErrors.h"
#include "FolderStore.h"
#include "StorableText.h"
#include "StorageLayout.h"
#include "TableHandle.h"
#include "UField.h"
#include "UTable.h"

namespace zev::db {

namespace {

detail::TableHandle &unkeyedHandle(TTable &table)
{
    detail::TableHandle *h = table.Handle();
    if (!h)
        throw EDatabaseError(QStringLiteral("%1: ﾃｰﾌﾞﾙが開いていません。").arg(table.TableName()));
    if (h->keyed())
        throw EDatabaseError(QStringLiteral("%1: 主ｷｰのあるﾃｰﾌﾞﾙには位置で書けません。").arg(table.TableName()));
    return *h;
}

} // namespace

qint64 placedRowStep()
{
    return layout::kPosStep;
}

qint64 lastPlacedPosition(TTable &table)
{
    detail::TableHandle &h = unkeyedHandle(table);
    storage::Statement &st = h.statement(
        QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(QLatin1String(layout::kPosColumn), h.table()));
    const qint64 last = st.step() ? st.columnInt64(0) : 0;
    st.reset();
    return last;
}

void forEachPlacedRow(TTable &table, const QString &field, const QVariant &value, const QStringList &fields,
                      const std::function<void(qint64 id, qint64 pos, const QVariantList &values)> &row)
{
    detail::TableHandle &h = unkeyedHandle(table);
    QStringList cols{QLatin1String(layout::kIdColumn), QLatin1String(layout::kPosColumn)};
    for (const QString &f : fields)
        cols << layout::quoted(table.FieldByName(f)->FieldName());
    const QString pos = QLatin1String(layout::kPosColumn);
    storage::Statement &st = h.statement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4, %5")
                                            .arg(cols.join(QStringLiteral(", ")), h.table(),
                                                 layout::quoted(table.FieldByName(field)->FieldName()), pos,
                                                 QLatin1String(layout::kIdColumn)));
    st.bind(1, value);
    QVariantList values;
    values.resize(fields.size());
    try {
        while (st.step()) {
            for (int i = 0; i < int(fields.size()); ++i)
                st.readColumn(i + 2, values[i]);
            row(st.columnInt64(0), st.columnInt64(1), values);
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
}

PlacedRowWriter::PlacedRowWriter(TTable &table) : table_(table)
{
    unkeyedHandle(table);
}

PlacedRowWriter::~PlacedRowWriter()
{
    if (detail::TableHandle *h = table_.Handle())
        h->touch();
}

namespace {

QVariant storedValue(const TField &f, const QVariant &v)
{
    if (layout::isTextType(f.DataType()))
        checkStorableText(f.FieldName(), v);
    return f.Normalize(v);
}

QString insertSql(const QString &table, QStringList columns)
{
    columns << QLatin1String(layout::kPosColumn);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

} // namespace

const PlacedRowWriter::Shape &PlacedRowWriter::shapeOf(bool insert, const FieldValues &values)
{
    for (const Shape &s : shapes_) {
        if (s.insert != insert || s.names.size() != qsizetype(values.size()))
            continue;
        bool same = true;
        for (size_t i = 0; i < values.size() && same; ++i)
            same = s.names[qsizetype(i)] == values[i].first;
        if (same)
            return s;
    }
    Shape s;
    s.insert = insert;
    QStringList columns;
    for (const auto &[name, v] : values) {
        const TField *f = table_.FieldByName(name);
        const QString column = layout::quoted(f->FieldName());
        qsizetype at = columns.indexOf(column);
        if (at < 0) {
            at = columns.size();
            columns << column;
            s.fields.push_back(f);
        }
        s.names << name;
        s.slot.push_back(int(at));
    }
    const QString table = table_.Handle()->table();
    if (insert) {
        s.sql = insertSql(table, columns);
    } else {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        sets << QLatin1String(layout::kPosColumn) + QStringLiteral(" = ?");
        s.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(table, sets.join(QStringLiteral(", ")), QLatin1String(layout::kIdColumn));
    }
    shapes_.push_back(std::move(s));
    return shapes_.back();
}

// The columns' values (a name given twice: its last), the position and, for an update, the id.
void PlacedRowWriter::write(const Shape &shape, const FieldValues &values, qint64 pos, qint64 id)
{
    const int n = int(shape.fields.size());
    params_.resize(n);
    for (size_t i = 0; i < values.size(); ++i) {
        const int at = shape.slot[i];
        params_[at] = storedValue(*shape.fields[size_t(at)], values[i].second);
    }
    detail::TableHandle &h = *table_.Handle();
    store::WriteScope scope(h.connection());
    storage::Statement &st = h.statement(shape.sql);
    try {
        st.bindAll(params_);
        st.bind(n + 1, pos);
        if (!shape.insert)
            st.bind(n + 2, id);
        st.step();
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    scope.commit();
}

qint64 PlacedRowWriter::insert(qint64 pos, const FieldValues &values)
{
    write(shapeOf(true, values), values, pos, 0);
    return table_.Handle()->db().lastInsertId();
}

void PlacedRowWriter::prepareRows(const QStringList &fields)
{
    rowFields_.clear();
    rowStored_.clear();
    QStringList columns;
    for (const QString &name : fields) {
        const TField *f = table_.FieldByName(name);
        rowFields_.push_back(f);
        columns << layout::quoted(f->FieldName());
    }
    rowSql_ = insertSql(table_.Handle()->table(), columns);
}

void PlacedRowWriter::insertRow(qint64 pos, const QVariantList &values)
{
    detail::TableHandle &h = *table_.Handle();
    store::WriteScope scope(h.connection());
    storage::Statement &st = h.statement(rowSql_);
    const int n = int(rowFields_.size());
    try {
        for (int i = 0; i < n; ++i) {
            if (i >= values.size())
                st.bind(i + 1, QVariant());
            else if (size_t(i) < rowStored_.size() && rowStored_[size_t(i)])
                st.bind(i + 1, values[i]);
            else
                st.bind(i + 1, storedValue(*rowFields_[size_t(i)], values[i]));
        }
        st.bind(n + 1, pos);
        st.step();
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    scope.commit();
}

void PlacedRowWriter::keepStoredValues(const std::vector<bool> &stored)
{
    rowStored_ = stored;
}

void PlacedRowWriter::update(qint64 id, qint64 pos, const FieldValues &values)
{
    write(shapeOf(false, values), values, pos, id);
}

} // namespace zev::db
