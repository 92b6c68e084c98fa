#pragma once
// Bulk writes by key on a keyed table, for runs that write many records at once (a history of
// one row per customer): each record added, written over or deleted through a prepared
// statement inside the caller's transaction, instead of a cursor's locate, record lock, post
// and re-read per record. Values are stored as the table's fields store them
// (TField::Normalize). Writing over or deleting a record another session holds fails with
// ERecordLocked and changes nothing, as Edit would have.
#include "platform/db/PlacedRows.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace zev::db {

class TTable;
class TField;

// Writes records of an open table whose primary key is one field (and no other unique index);
// the components on the table read again once it is gone.
class KeyedRowWriter {
public:
    explicit KeyedRowWriter(TTable &table);
    ~KeyedRowWriter();
    KeyedRowWriter(const KeyedRowWriter &) = delete;
    KeyedRowWriter &operator=(const KeyedRowWriter &) = delete;

    // A new record holding the values; an auto-increment key not given is numbered as Post
    // numbers it. Returns the record's key.
    QVariant insert(const FieldValues &values);
    // The values written over the fields (not the key) of the record with that key; a record
    // no longer there is an error.
    void update(const QVariant &key, const FieldValues &values);
    // The record with that key deleted (none: nothing happens).
    void remove(const QVariant &key);
    // Several records written over by key as one write: all or none. A record held elsewhere
    // or no longer there fails them all, with update's error.
    using KeyedValues = std::pair<QVariant, FieldValues>;
    void updateAll(const std::vector<KeyedValues> &rows);

private:
    struct Shape {
        bool insert = false;
        QStringList names;
        std::vector<const TField *> fields;
        QString sql;
    };
    const Shape &shapeOf(bool insert, const FieldValues &values);
    void bindValues(const Shape &shape, const FieldValues &values);
    // Runs the statement as one write that fails whole on a record held elsewhere.
    void guarded(const QString &sql, const QVariant &key, bool mustExist);
    // Runs the statement with the bound values and the key; the records it changed.
    qint64 stepByKey(const QString &sql, const QVariant &key);

    // The number after this writer's last numbered record while nothing else wrote to the
    // table since, in the same transaction; none otherwise.
    std::optional<qint64> followingNumber() const;

    TTable &table_;
    const TField *key_ = nullptr;
    bool numberedKey_ = false; // the key is an auto-increment field
    // The last number this writer gave, with the table's write count after it and the
    // transaction it was given in.
    std::optional<qint64> lastNumbered_;
    quint64 numberedGeneration_ = 0, numberedTransaction_ = 0;
    std::vector<Shape> shapes_;
    QVariantList params_;
};

} // namespace zev::db
