/*
 * Writes single records of an open table by primary key, through statements whose SQL is built
 * once for each set of fields and then reused. A write looks up or builds its Shape, puts the
 * normalized values into the shared params_ in the Shape's field order, and runs the statement
 * inside a WriteScope. An insert settles its own key first, drawing a number where the key is
 * auto-increment; updates and deletes bind the key after the values and run under guardedWrite.
 * Since params_ is shared, it has to be filled or cleared before each statement.
 */
#include "KeyedRows.h"

#include "DbErrors.h"
#include "FolderStore.h"
#include "PreparedShapes.h"
#include "StorableText.h"
#include "StorageLayout.h"
#include "TableHandle.h"
#include "UField.h"
#include "UTable.h"

#include <algorithm>

namespace zev::db {

namespace {

detail::TableHandle &handleOf(const TTable &table)
{
    detail::TableHandle *h = table.Handle();
    if (!h)
        throw EDatabaseError(QStringLiteral("%1: ﾃｰﾌﾞﾙが開いていません。").arg(table.TableName()));
    return *h;
}

// The text check sees the value as the caller gave it, before Normalize can change it.
QVariant storedValue(const TField &f, const QVariant &v)
{
    if (layout::isTextType(f.DataType()))
        checkStorableText(f.FieldName(), v);
    return f.Normalize(v);
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Gives 0 when the statement returns no row, so a table without a count reads as 0. It also runs
// the UPDATE of the count in insert, whose result is ignored.
qint64 scalar(detail::TableHandle &h, const QString &sql, const QVariantList &params = {})
{
    storage::Statement &st = h.statement(sql);
    qint64 v = 0;
    st.resetAfter([&] {
        st.bindAll(params);
        if (st.step())
            v = st.columnInt64(0);
    });
    return v;
}

// Whether a unique index other than the primary key holds the table's records apart (its
// blank keys are checked against the whole record, which a cursor's post has).
bool otherUniqueIndex(const TableDef &def)
{
    return std::any_of(def.indexes.begin(), def.indexes.end(), [](const IndexDef &ix) { return ix.unique && !ix.primary; });
}

} // namespace

KeyedRowWriter::KeyedRowWriter(TTable &table) : table_(table)
{
    const detail::TableHandle &h = handleOf(table);
    const TableDef &def = h.def();
    // keyed() is tested first because the first index is read as the primary key. A key of one
    // field is what lets stepByKey bind a single value for the record.
    if (!h.keyed() || def.indexes.front().fields.size() != 1 || otherUniqueIndex(def))
        throw EDatabaseError(QStringLiteral("%1: 一つのﾌｨｰﾙﾄﾞの主ｷｰがありません。").arg(table.TableName()));
    key_ = table.FieldByName(def.indexes.front().fields.front());
    numberedKey_ = key_->DataType() == TFieldType::ftAutoInc;
}

KeyedRowWriter::~KeyedRowWriter()
{
    if (detail::TableHandle *h = table_.Handle())
        h->touch();
}

// The result refers into shapes_, and a later call that adds a Shape may move the vector's
// contents. Callers finish with one Shape before they ask for the next, as updateAll does row by
// row.
const KeyedRowWriter::Shape &KeyedRowWriter::shapeOf(bool insert, const FieldValues &values)
{
    if (const Shape *prepared = detail::findPreparedShape(shapes_, insert, values))
        return *prepared;
    const detail::TableHandle &h = *table_.Handle();
    Shape s;
    s.insert = insert;
    QStringList columns;
    for (const auto &[name, v] : values) {
        const TField *f = table_.FieldByName(name);
        const QString column = layout::quoted(f->FieldName());
        // Compared by the field's own name and not the one given, so two spellings that find the
        // same field count as a repeat.
        if (columns.contains(column))
            throw EDatabaseError(QStringLiteral("%1: ﾌｨｰﾙﾄﾞ %2 が二度あります。").arg(table_.TableName(), name));
        // A record keeps its key: only a new one is given it.
        if (f == key_ && !insert)
            throw EDatabaseError(QStringLiteral("%1: ｷｰのﾌｨｰﾙﾄﾞ %2 はここでは書けません。").arg(table_.TableName(), name));
        columns << column;
        s.names << name;
        s.fields.push_back(f);
    }
    if (insert) {
        if (std::find(s.fields.begin(), s.fields.end(), key_) == s.fields.end())
            columns << layout::quoted(key_->FieldName()); // bound last: the number drawn
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        s.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(h.table(), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    } else {
        QStringList sets;
        for (const QString &c : columns)
            sets << c + QStringLiteral(" = ?");
        // The key's mark comes after those of SET. With two fields written the key is the third
        // parameter, which is the params_.size() + 1 that stepByKey binds.
        s.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                    .arg(h.table(), sets.join(QStringLiteral(", ")), layout::quoted(key_->FieldName()));
    }
    shapes_.push_back(std::move(s));
    return shapes_.back();
}

void KeyedRowWriter::bindValues(const Shape &shape, const FieldValues &values)
{
    // The resize also drops a key that an earlier insert appended, which would otherwise shift the
    // position of the key in an update.
    params_.resize(qsizetype(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        params_[qsizetype(i)] = storedValue(*shape.fields[i], values[i].second);
}

QVariant KeyedRowWriter::insert(const FieldValues &values)
{
    const Shape &shape = shapeOf(true, values);
    bindValues(shape, values);
    detail::TableHandle &h = *table_.Handle();
    store::WriteScope scope(h.connection());
    const auto at = std::find(shape.fields.begin(), shape.fields.end(), key_);
    const bool keyGiven = at != shape.fields.end();
    QVariant key = keyGiven ? params_[qsizetype(at - shape.fields.begin())] : QVariant();
    qint64 numbered = 0;
    // A null key given for an auto-increment field is numbered just like one left out; for another
    // kind of key both end in the error below.
    if (isNull(key) && numberedKey_) {
        // Past every number the engine gave before (a deleted last record's included), as Post
        // numbers; the write transaction keeps other writers out. A run of inserts by this
        // writer alone counts on from its last number, which the table's count holds.
        if (const std::optional<qint64> following = followingNumber()) {
            numbered = *following;
        } else {
            const qint64 seq = scalar(h, QStringLiteral("SELECT seq FROM zev_tables WHERE tbl = ?"), {h.sqlName()});
            const qint64 highest = scalar(h, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2")
                                                 .arg(layout::quoted(key_->FieldName()), h.table()));
            // The larger of the two counts: with seq 12 and a highest key of 10 the record gets
            // 13, with seq 5 and a highest key of 9 it gets 10.
            numbered = std::max(seq, highest) + 1;
        }
        key = numbered;
    }
    if (isNull(key))
        throw EDatabaseError(QStringLiteral("%1: ｷｰの値がありません。").arg(table_.TableName()));
    if (keyGiven)
        params_[qsizetype(at - shape.fields.begin())] = key;
    else
        params_ << key;
    storage::Statement &st = h.statement(shape.sql);
    st.resetAfter([&] {
        st.bindAll(params_);
        st.step();
    });
    // The seq < ?1 test keeps the count from going back. The number is used twice but bound once,
    // as ?1.
    if (numbered > 0)
        scalar(h, QStringLiteral("UPDATE zev_tables SET seq = ?1 WHERE tbl = ?2 AND seq < ?1"), {numbered, h.sqlName()});
    scope.commit();
    // Every insert counts as a write of the table: another writer's numbers read again.
    h.touch();
    // The generation is read after touch(), so this insert is not taken for another's write. The
    // number is remembered only while a transaction is still open after the commit, since
    // followingNumber relies on that same transaction.
    lastNumbered_.reset();
    if (numbered > 0 && h.connection().inTransaction()) {
        lastNumbered_ = numbered;
        numberedGeneration_ = h.generation();
        numberedTransaction_ = h.connection().transactionsBegun();
    }
    return key;
}

std::optional<qint64> KeyedRowWriter::followingNumber() const
{
    const detail::TableHandle &h = *table_.Handle();
    if (!lastNumbered_ || !h.connection().inTransaction() || h.connection().transactionsBegun() != numberedTransaction_
        || h.generation() != numberedGeneration_)
        return std::nullopt;
    return *lastNumbered_ + 1;
}

// The key is bound beside params_ and not added to it, so the values stay as bindValues left them.
qint64 KeyedRowWriter::stepByKey(const QString &sql, const QVariant &key)
{
    detail::TableHandle &h = *table_.Handle();
    storage::Statement &st = h.statement(sql);
    st.resetAfter([&] {
        st.bindAll(params_);
        st.bind(int(params_.size()) + 1, storedValue(*key_, key));
        st.step();
    });
    return h.db().changes();
}

namespace {

EDatabaseError deletedElsewhere(const detail::TableHandle &h)
{
    return ERecordDeleted(h.path());
}

} // namespace

void KeyedRowWriter::guarded(const QString &sql, const QVariant &key, bool mustExist)
{
    detail::TableHandle &h = *table_.Handle();
    store::WriteScope scope(h.connection());
    qint64 changed = 0;
    h.connection().guardedWrite(h.sqlName(), h.path(), [&] { changed = stepByKey(sql, key); });
    scope.commit();
    // Thrown after the commit, but with no record changed there is nothing to undo.
    if (changed == 0 && mustExist)
        throw deletedElsewhere(h);
}

void KeyedRowWriter::updateAll(const std::vector<KeyedValues> &rows)
{
    detail::TableHandle &h = *table_.Handle();
    store::WriteScope scope(h.connection());
    // A missing record fails the write inside the guard, which undoes the rows before it.
    h.connection().guardedWrite(h.sqlName(), h.path(), [&] {
        for (const auto &[key, values] : rows) {
            // Rows may name different fields, so each finds its own Shape. A row without values is
            // passed over, without a look at whether its record exists.
            const Shape &shape = shapeOf(false, values);
            if (shape.fields.empty())
                continue;
            bindValues(shape, values);
            if (stepByKey(shape.sql, key) == 0)
                throw deletedElsewhere(h);
        }
    });
    scope.commit();
}

void KeyedRowWriter::update(const QVariant &key, const FieldValues &values)
{
    const Shape &shape = shapeOf(false, values);
    if (shape.fields.empty())
        return;
    bindValues(shape, values);
    guarded(shape.sql, key, true);
}

void KeyedRowWriter::remove(const QVariant &key)
{
    // No values precede the key here, so it has to be bound as parameter 1; values left from an
    // earlier write would push it further.
    params_.clear();
    guarded(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table_.Handle()->table(), layout::quoted(key_->FieldName())),
            key, false);
}

} // namespace zev::db
