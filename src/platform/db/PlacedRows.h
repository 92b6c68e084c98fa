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
#include <memory>
#include <utility>
#include <vector>

namespace zev::db {

class TTable;
class TField;
class TQuery;
namespace storage {
class Statement;
}
namespace detail {
class TableHandle;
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
    // `batched`: on a database server the rows are sent a batch at a time through the
    // storage's bulk append (not a statement per row); flushRows sends the rest, and must come
    // before anything reads them.
    void prepareRows(const QStringList &fields, bool batched = false);
    void insertRow(qint64 pos, const QVariantList &values);
    void flushRows();
    // The prepared fields (by place) whose values come as the storage holds them, read from a
    // field of the same type and no greater width (TQueryReader): bound as they are, without
    // normalizing them again. Set after prepareRows.
    void keepStoredValues(const std::vector<bool> &stored);

    // Copies the rows of `from` (an open unkeyed table of the same connection holding every
    // field of this one) placed at `first` to `last` into this table, in their order, each at
    // its position + `shift`, the fields named in `blank` left blank: rows just written to one
    // work table go into another as they are stored, without passing through the program again.
    void copyRows(TTable &from, qint64 first, qint64 last, qint64 shift, const QStringList &blank);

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
    QVariant rowValue(const QVariantList &values, int i) const;
    void write(const Shape &shape, const FieldValues &values, qint64 pos, qint64 id);

    TTable &table_;
    std::vector<Shape> shapes_;
    QVariantList params_;
    std::vector<const TField *> rowFields_;
    std::vector<bool> rowStored_;
    QStringList rowColumns_;
    QString rowSql_;
    bool batchedRows_ = false;
    QVariantList rowBatch_; // rows not sent yet: each row's values and position
    int rowBatchRows_ = 0;
    QString copyKey_, copySql_; // the last copyRows statement and its table and blank fields
};

// The gap between the positions of rows appended one after another.
qint64 placedRowStep();

// The highest position of the open unkeyed table's rows (0 when it has none).
qint64 lastPlacedPosition(TTable &table);

// The rows an INSERT … SELECT would append to an open unkeyed table, held back so that a caller
// who reads them in order and places rows among them (a list's group rows) and moves some
// (a ranking) writes each row once, instead of appending, re-reading and rewriting it. Positions
// and values are those the statement's append would have given. The rows wait in a temporary
// table of the connection declared as the table (each value stored as the table stores it);
// for a statement over a database the connection has not attached, the statement appends
// directly and a move is an update (same result). Meant to run inside the caller's
// transaction on the table.
class StagedRows {
public:
    // Runs `fill`, an INSERT … SELECT into `table` with its parameters set.
    StagedRows(TTable &table, TQuery &fill);
    ~StagedRows();
    StagedRows(const StagedRows &) = delete;
    StagedRows &operator=(const StagedRows &) = delete;

    // The rows whose `field` holds `value`, in the statement's order: an id, the position the
    // row takes unless moved, and the fields asked for (in that order).
    void forEach(const QString &field, const QVariant &value, const QStringList &fields,
                 const std::function<void(qint64 id, qint64 pos, const QVariantList &values)> &row);
    // Row `id` goes to `pos`, the values written over its fields.
    void move(qint64 id, qint64 pos, const FieldValues &values);
    // A row of the caller's own at `pos` (a group row among the statement's); its record id
    // once the rows are written is insertedId of what it returns.
    qint64 insert(qint64 pos, const FieldValues &values);
    // Writes the rows into the table (the first call; later ones do nothing).
    void write();
    // The table's record id of row `id` once written.
    qint64 tableId(qint64 id) const { return id + idBase_; }
    qint64 insertedId(qint64 id) const { return addedToStage_ ? tableId(id) : id; }

private:
    struct Moves;
    struct Added;
    void prepareMove(const FieldValues &values);
    void sendMoves();
    void sendAdded();
    void drop() noexcept;
    // A temporary table's name in SQL, and the column numbering the stage's rows in order.
    QString temporary(const QString &name) const;
    QString rowNumber() const;

    TTable &table_;
    std::shared_ptr<detail::TableHandle> handle_;
    QString stage_;                           // the temporary table; empty when appended directly
    qint64 lastPos_ = 0;                      // the table's last position before the rows
    qint64 idBase_ = 0;
    std::unique_ptr<Moves> moves_;
    std::unique_ptr<Added> added_;
    std::unique_ptr<PlacedRowWriter> writer_; // appended directly: the moves
    bool written_ = false;
    bool server_ = false;       // the table is on a database server
    bool addedToStage_ = false; // insert's rows wait in the stage (else: in the table already)
};

} // namespace zev::db
