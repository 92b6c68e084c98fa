#pragma once
// Bulk work on the physical order of an unkeyed table, for work tables that place many rows
// at once (a list's group rows between its lines, a ranking's new order). Rows are read with
// their id and physical position, written at a chosen position and moved by id, each through
// a prepared statement inside the caller's transaction, instead of a cursor step, a re-read
// and a renumbering per row. Values are stored as the table's fields store them
// (TField::Normalize). The caller chooses positions that keep its rows apart from others'.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace zev::db {

class TTable;
class TField;
namespace storage {
class Statement;
}

using FieldValues = std::vector<std::pair<QString, QVariant>>;

// The rows of an open unkeyed table whose `field` holds `value`, in physical order: their id,
// position and the fields asked for (in that order).
void forEachPlacedRow(TTable &table, const QString &field, const QVariant &value, const QStringList &fields,
                      const std::function<void(qint64 id, qint64 pos, const QVariantList &values)> &row);

// Writes rows of an open unkeyed table by position; the components on the table read again
// once it is gone.
class PlacedRowWriter {
public:
    explicit PlacedRowWriter(TTable &table);
    ~PlacedRowWriter();
    PlacedRowWriter(const PlacedRowWriter &) = delete;
    PlacedRowWriter &operator=(const PlacedRowWriter &) = delete;

    // A new row at `pos` holding the values (a field named twice takes the last); its id.
    qint64 insert(qint64 pos, const FieldValues &values);
    // Row `id` moved to `pos`, the values written over its fields.
    void update(qint64 id, qint64 pos, const FieldValues &values);

    // Many rows of the same fields through one prepared statement: `prepareRows` names the
    // fields, each `insertRow` gives their values in that order (a missing value is blank).
    void prepareRows(const QStringList &fields);
    void insertRow(qint64 pos, const QVariantList &values);
    // The prepared fields (by place) whose values come as the storage holds them, read from a
    // field of the same type and no greater width (TQueryReader): bound as they are, without
    // normalizing them again. Set after prepareRows.
    void keepStoredValues(const std::vector<bool> &stored);

private:
    // One set of field names written together (insert or update): its statement built and its
    // fields found once, each row then only bound.
    struct Shape {
        bool insert = false;
        QStringList names;                  // as the caller gave them
        std::vector<const TField *> fields; // one per column written
        std::vector<int> slot;              // per name: its column
        QString sql;
    };
    const Shape &shapeOf(bool insert, const FieldValues &values);
    void write(const Shape &shape, const FieldValues &values, qint64 pos, qint64 id);

    TTable &table_;
    std::vector<Shape> shapes_;
    QVariantList params_;
    std::vector<const TField *> rowFields_;
    std::vector<bool> rowStored_;
    QString rowSql_;
};

// The gap between the positions of rows appended one after another.
qint64 placedRowStep();

// The highest position of the open unkeyed table's rows (0 when it has none).
qint64 lastPlacedPosition(TTable &table);

} // namespace zev::db
