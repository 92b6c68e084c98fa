/*
 * Reads and writes rows of tables that have no primary key by an explicit position, the order the
 * rows are kept in, rather than by a key. Small jobs go through a writer that caches one SQL text
 * per set of field names and, on a server, can hold rows back for a bulk append. Large fills go
 * through a stage: the fill query's INSERT is redirected into a temporary table, the caller reads,
 * moves and adds rows there, and one final INSERT ... SELECT puts the result into the real table.
 * When the query cannot be redirected it runs as it stands, and the stage's calls fall back to the
 * writer. In both, pending batches must be sent before anything that reads them or depends on
 * their layout.
 */
#include "PlacedRows.h"

#include "DbErrors.h"
#include "FolderStore.h"
#include "LocalSql.h"
#include "PreparedShapes.h"
#include "ServerLocation.h"
#include "StorableText.h"
#include "StorageLayout.h"
#include "TableFileWork.h"
#include "TableHandle.h"
#include "UField.h"
#include "UQuery.h"
#include "USession.h"
#include "UTable.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <unordered_set>

namespace zev::db {

namespace {

// Gate for the functions that address rows by position: the table must be open and must have no
// key, since a keyed table's order comes from its key. Throws EDatabaseError otherwise.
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

// Lets callers space the positions they choose as the layout does, which leaves room between two
// neighbours for a row put in later.
qint64 placedRowStep()
{
    return layout::kPosStep;
}

// Highest position in use, or 0 for an empty table through the coalesce, so that 0 plus one step
// is the first free place.
qint64 lastPlacedPosition(TTable &table)
{
    detail::TableHandle &h = unkeyedHandle(table);
    storage::Statement &st = h.statement(
        QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(QLatin1String(layout::kPosColumn), h.table()));
    const qint64 last = st.step() ? st.columnInt64(0) : 0;
    // The handle hands out the statement by reference, so it is reset here rather than left in the
    // middle of a read.
    st.reset();
    return last;
}

// Calls `row` for the rows whose `field` equals `value`, in position order, with the id settling
// ties. An SQL NULL as `value` finds nothing, because = is not true of NULL. The list passed to
// `row` is one buffer refilled for the next row, so a callback copies what it wants to keep.
void forEachPlacedRow(TTable &table, const QString &field, const QVariant &value, const QStringList &fields,
                      const std::function<void(qint64 id, qint64 pos, const QVariantList &values)> &row)
{
    detail::TableHandle &h = unkeyedHandle(table);
    // Id and position take columns 0 and 1, which is why requested field i is read from column i +
    // 2 below.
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
    st.resetAfter([&] {
        while (st.step()) {
            for (int i = 0; i < int(fields.size()); ++i)
                st.readColumn(i + 2, values[i]);
            row(st.columnInt64(0), st.columnInt64(1), values);
        }
    });
}

// Checks the table once. The writing methods then use table_.Handle() without testing it, so the
// table has to stay open while the writer is in use.
PlacedRowWriter::PlacedRowWriter(TTable &table) : table_(table)
{
    unkeyedHandle(table);
}

// Marks the table as changed once, at the end of the writer's life, instead of per row. A table
// closed in the meantime has no handle and is passed over.
PlacedRowWriter::~PlacedRowWriter()
{
    if (detail::TableHandle *h = table_.Handle())
        h->touch();
}

namespace {

// Text is checked on the value as given, before Normalize turns it into the field's stored form;
// checkStorableText is not asked about other types.
QVariant storedValue(const TField &f, const QVariant &v)
{
    if (layout::isTextType(f.DataType()))
        checkStorableText(f.FieldName(), v);
    return f.Normalize(v);
}

// Rows of a multi-row VALUES, each of `marks`.
QString valueRows(const QStringList &marks, int rows)
{
    const QString one = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList out;
    for (int i = 0; i < rows; ++i)
        out << one;
    return out.join(QStringLiteral(", "));
}

// Rows of a batch: well within the storages' count of parameters per statement.
int batchLimit(qsizetype paramsPerRow)
{
    // Caps a batch at 500 rows and about 30000 parameters. With 40 parameters per row the quotient
    // is 750, so 500 applies; with 100 it is 300. The inner max avoids a division by zero, and a
    // row wider than 30000 gives 0, which makes callers send after one row.
    return int(std::min<qsizetype>(500, 30000 / std::max<qsizetype>(1, paramsPerRow)));
}

// Rows a batched writer holds before it sends them.
constexpr int kHeldRows = 2000;

// Rows held in memory, read as a statement's rows (a storage's bulk append reads them so).
class HeldRows final : public storage::Statement {
public:
    // Keeps a reference to the list, not a copy: the list must outlive this object. The values lie
    // row after row, `columns` to a row.
    HeldRows(const QVariantList &values, int columns) : values_(values), columns_(columns) {}
    void bind(int, const QVariant &) override {}
    bool step() override
    {
        // The first step leaves first_ at 0 and later ones advance it by a row. With 6 values in 3
        // columns first_ goes 0, 3, 6, and the third step returns false because 6 + 3 exceeds 6.
        first_ += row_ >= 0 ? columns_ : 0;
        ++row_;
        return first_ + columns_ <= values_.size();
    }
    void reset() override { first_ = 0, row_ = -1; }
    int columnCount() const override { return columns_; }
    QVariant column(int i) const override { return values_[first_ + i]; }
    void readColumn(int i, QVariant &into) const override { into = values_[first_ + i]; }
    qint64 columnInt64(int i) const override { return values_[first_ + i].toLongLong(); }
    double columnDouble(int i) const override { return values_[first_ + i].toDouble(); }
    bool columnIsNull(int i) const override { return values_[first_ + i].isNull(); }
    QString columnText(int i) const override { return values_[first_ + i].toString(); }

private:
    const QVariantList &values_;
    int columns_;
    qsizetype first_ = 0;
    int row_ = -1;
};

// Position is added as the last column, so callers bind their fields first and the position at
// number of fields + 1.
QString insertSql(const QString &table, QStringList columns)
{
    columns << QLatin1String(layout::kPosColumn);
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(table, columns.join(QStringLiteral(", ")), valueRows(marks, 1));
}

} // namespace

// Finds or builds the SQL for one set of names. Names that resolve to the same column share a
// parameter, since SQL refuses a column listed twice: for A, B, A the columns are A, B and the
// slots 0, 1, 0.
const PlacedRowWriter::Shape &PlacedRowWriter::shapeOf(bool insert, const FieldValues &values)
{
    if (const Shape *prepared = detail::findPreparedShape(shapes_, insert, values))
        return *prepared;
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
        // Position is set even when no field is given, so an update with empty values is a plain
        // move.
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
    // Rows still held from insertRow go first, so the table receives the writes in the order they
    // were asked for.
    flushRows();
    const int n = int(shape.fields.size());
    params_.resize(n);
    for (size_t i = 0; i < values.size(); ++i) {
        const int at = shape.slot[i];
        // Values are taken in the order given, so a later value for the same slot replaces the
        // earlier one; both are checked.
        params_[at] = storedValue(*shape.fields[size_t(at)], values[i].second);
    }
    detail::TableHandle &h = *table_.Handle();
    store::WriteScope scope(h.connection());
    storage::Statement &st = h.statement(shape.sql);
    st.resetAfter([&] {
        st.bindAll(params_);
        // Parameters count from 1: with two fields they are 1 and 2, the position is 3 and an
        // update's id is 4.
        st.bind(n + 1, pos);
        if (!shape.insert)
            st.bind(n + 2, id);
        st.step();
    });
    scope.commit();
}

// Returns the id the storage gave the row. It is read from the connection right after the write,
// so no other insert may come between the two calls.
qint64 PlacedRowWriter::insert(qint64 pos, const FieldValues &values)
{
    write(shapeOf(true, values), values, pos, 0);
    return table_.Handle()->db().lastInsertId();
}

// Sets the columns for the insertRow calls that follow. Unlike shapeOf it does not fold repeated
// names, so `fields` must name different columns.
void PlacedRowWriter::prepareRows(const QStringList &fields, bool batched)
{
    // Held rows are laid out for the previous columns and would be misread under the new ones.
    flushRows();
    rowFields_.clear();
    // Flags from keepStoredValues belong to the previous columns and are dropped, so that call has
    // to come after this one.
    rowStored_.clear();
    rowColumns_.clear();
    for (const QString &name : fields) {
        const TField *f = table_.FieldByName(name);
        rowFields_.push_back(f);
        rowColumns_ << layout::quoted(f->FieldName());
    }
    rowSql_ = insertSql(table_.Handle()->table(), rowColumns_);
    // In-process storage gains nothing from batches.
    batchedRows_ = batched && store::isServerLocation(table_.Handle()->connection().file());
}

// A row's value as the writer stores it.
QVariant PlacedRowWriter::rowValue(const QVariantList &values, int i) const
{
    // A list shorter than the prepared fields leaves the remaining columns null; insertRow does
    // not look at values beyond them.
    if (i >= values.size())
        return QVariant();
    // Values flagged as already in stored form skip both the text check and Normalize, which saves
    // the work when rows are copied in bulk.
    if (size_t(i) < rowStored_.size() && rowStored_[size_t(i)])
        return values[i];
    return storedValue(*rowFields_[size_t(i)], values[i]);
}

// Adds one row in the columns of prepareRows. In batched mode the row is merely held, and an error
// from the storage shows up at the flush, possibly many rows later.
void PlacedRowWriter::insertRow(qint64 pos, const QVariantList &values)
{
    const int n = int(rowFields_.size());
    if (batchedRows_) {
        for (int i = 0; i < n; ++i)
            rowBatch_ << rowValue(values, i);
        // Position follows the fields, matching the column list flushRows passes to the append.
        rowBatch_ << pos;
        if (++rowBatchRows_ >= kHeldRows)
            flushRows();
        return;
    }
    detail::TableHandle &h = *table_.Handle();
    store::WriteScope scope(h.connection());
    storage::Statement &st = h.statement(rowSql_);
    st.resetAfter([&] {
        for (int i = 0; i < n; ++i)
            st.bind(i + 1, rowValue(values, i));
        st.bind(n + 1, pos);
        st.step();
    });
    scope.commit();
}

// Sends the held rows in one append. A batched run has to end with this call, as the last rows
// rarely fill a batch of 2000.
void PlacedRowWriter::flushRows()
{
    if (rowBatchRows_ == 0)
        return;
    detail::TableHandle &h = *table_.Handle();
    // The batch is taken out of the members before it is sent, so a failed append does not leave
    // its rows behind to be sent again by the next call.
    const int rows = std::exchange(rowBatchRows_, 0);
    const QVariantList batch = std::exchange(rowBatch_, {});
    store::WriteScope scope(h.connection());
    // The storage's bulk append: no statement to parse and bind per batch.
    HeldRows held(batch, int(batch.size() / rows));
    h.db().appendRows(held, h.table(), rowColumns_ + QStringList{QLatin1String(layout::kPosColumn)}, h.path());
    scope.commit();
}

// One flag per field of prepareRows, in the same order; fields past the end of a shorter vector
// are converted as usual.
void PlacedRowWriter::keepStoredValues(const std::vector<bool> &stored)
{
    rowStored_ = stored;
}

// Copies the source rows at positions `first` to `last`, both included, inside the database,
// adding `shift` to their positions: rows at 100 to 200 with a shift of 1000 arrive at 1100 to
// 1200. Ids are not copied; the new rows get their own. Fields named in `blank` become NULL, while
// the others must exist in the source under the same name.
void PlacedRowWriter::copyRows(TTable &from, qint64 first, qint64 last, qint64 shift, const QStringList &blank)
{
    flushRows();
    detail::TableHandle &h = *table_.Handle();
    detail::TableHandle &source = unkeyedHandle(from);
    // One statement names both tables, so both must be reached through the same connection.
    if (&source.connection() != &h.connection())
        throw EDatabaseError(QStringLiteral("%1: 別のﾃﾞｰﾀﾍﾞｰｽのﾃｰﾌﾞﾙからは写せません。").arg(from.TableName()));
    const QString key = source.table() + QLatin1Char('\n') + blank.join(QLatin1Char(','));
    // The SQL depends on the source table and the blanked fields, not on the range or shift, so
    // repeated copies between the same tables reuse it.
    if (key != copyKey_) {
        copyKey_ = key;
        QStringList into, values;
        for (const FieldDef &f : h.def().fields) {
            const QString column = layout::quoted(f.name);
            into << column;
            const bool blanked = std::any_of(blank.begin(), blank.end(), [&f](const QString &b) {
                return b.compare(f.name, Qt::CaseInsensitive) == 0;
            });
            values << (blanked ? QStringLiteral("NULL") : layout::quoted(from.FieldByName(f.name)->FieldName()));
        }
        const QString pos = QLatin1String(layout::kPosColumn);
        into << pos;
        values << pos + QStringLiteral(" + ?");
        copySql_ = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5 BETWEEN ? AND ? ORDER BY %5, %6")
                       .arg(h.table(), into.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), source.table(), pos,
                            QLatin1String(layout::kIdColumn));
    }
    store::WriteScope scope(h.connection());
    storage::Statement &st = h.statement(copySql_);
    st.resetAfter([&] {
        st.bind(1, shift);
        st.bind(2, first);
        st.bind(3, last);
        st.step();
    });
    scope.commit();
}

// Changes the named fields and the position of the row with this id; other fields keep their
// values, and an id that is not there changes nothing.
void PlacedRowWriter::update(qint64 id, qint64 pos, const FieldValues &values)
{
    write(shapeOf(false, values), values, pos, id);
}

// The moved rows of a stage: a temporary table of id, position and, per field some move
// wrote, its value and whether it was given. Moves of one set of fields are sent a batch at
// a time (one statement per batch size and set of fields): on a server each statement is a
// round trip.
struct StagedRows::Moves {
    QString table;
    QStringList fields; // column k: v<k>, s<k>
    // Keyed by batch size and set of fields, because both are written into the SQL text. They read
    // the temporary table and must be gone before it is dropped.
    std::map<QString, std::unique_ptr<storage::Statement>> statements;
    // The names of the last move and what they resolved to, kept for the next move of the
    // same names (a ranking moves every line with the same ones): per value its field and
    // its parameter, the columns given and one move's parameters.
    QStringList names;
    std::vector<const TField *> valueFields;
    std::vector<int> valueParams;
    std::vector<int> given;
    QVariantList params;
    // Moves not sent yet, their parameters one after another; each id once.
    QVariantList batch;
    int batchRows = 0;
    // PostgreSQL refuses an ON CONFLICT DO UPDATE that would touch one row twice in a single
    // statement, so a repeated id forces the batch out first.
    std::unordered_set<qint64> batchIds;
};

// Rows added to a stage and not sent yet: of one set of fields (each field once, the last
// value of a name given twice), their parameters one after another.
struct StagedRows::Added {
    qint64 nextId = 0; // the next row number
    QStringList names;
    std::vector<const TField *> fields;
    std::vector<int> slot; // per name its field
    std::map<QString, std::unique_ptr<storage::Statement>> statements;
    QVariantList batch;
    int batchRows = 0;
};

namespace {

QString newStageName(const char *what)
{
    // Counts over the whole process, so two stages alive on one connection do not collide.
    static std::atomic<int> n{0};
    return QStringLiteral("zev_%1%2").arg(QLatin1String(what)).arg(++n);
}

} // namespace

// Names the temporary schema outright, so the name cannot resolve to a lasting table that happens
// to be called the same.
QString StagedRows::temporary(const QString &name) const
{
    return (server_ ? QStringLiteral("pg_temp.") : QStringLiteral("temp.")) + layout::quoted(name);
}

// Runs `fill` either into a temporary stage or, when that is not possible, straight into the
// table. An empty stage_ afterwards marks the second case, and the other methods branch on it.
StagedRows::StagedRows(TTable &table, TQuery &fill) : table_(table), handle_(table.SharedHandle())
{
    detail::TableHandle &h = unkeyedHandle(table);
    store::Connection &conn = h.connection();
    // Read before the fill runs, because the positions of the statement's rows are counted from
    // the end of the table as it was before them.
    lastPos_ = lastPlacedPosition(table);
    server_ = store::isServerLocation(conn.file());
    TSession *session = TSession::FindSession(fill.SessionName());
    if (!session)
        throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝ '%1' が見つかりません。").arg(fill.SessionName()));
    std::vector<std::shared_ptr<detail::TableHandle>> named; // held while the statement runs
    const TableResolver resolve = [&](const QString &written) {
        auto t = session->AcquireTable(fill.ResolvePath(written));
        named.push_back(t);
        return ResolvedTable{t->path(), t->def().fields, t->connection().file(), t->sqlName()};
    };
    // Redirecting needs an INSERT with a column list, into this very table, that reads nothing
    // from another database: the text from the column list on is then reused behind the stage's
    // name.
    const LocalSqlStatement st = translateLocalSql(fill.SQL().Text(), resolve, conn.file(), conn.attached(), &h.db().dialect());
    // Tables of other databases are read where the connection has them attached.
    const bool here = st.kind == LocalSqlKind::Insert && st.insertColumnsAt > 0 && st.attach.empty() &&
                      st.targetPath == h.path();
    if (here) {
        conn.checkWritable();
        // The statement's order is the order of the stage's row numbers: SQLite's own, an
        // identity on a server; rows added after them follow.
        QStringList columns;
        if (server_)
            columns << QStringLiteral("zev_rn bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        // The position of a row added by insert (the statement's rows: none).
        columns << QStringLiteral("zev_at ") + QLatin1String(server_ ? "bigint" : "INTEGER");
        for (const FieldDef &f : h.def().fields) {
            QString c = layout::quoted(f.name) + QLatin1Char(' ') + h.db().dialect().columnType(f.type);
            // Gives text fields of the stage the layout's collation, so comparisons in forEach are
            // made under it.
            if (!server_ && layout::isTextType(f.type))
                c += QStringLiteral(" COLLATE ") + QLatin1String(layout::kCollation);
            columns << c;
        }
        store::WriteScope scope(conn);
        stage_ = newStageName("stage");
        try {
            h.db().exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(layout::quoted(stage_), columns.join(QStringLiteral(", "))),
                        h.path());
            const auto ins = h.db().prepare(QStringLiteral("INSERT INTO ") + temporary(stage_) + st.sql.mid(st.insertColumnsAt),
                                            h.path());
            for (int i = 0; i < int(st.paramNames.size()); ++i) {
                const TParam *p = fill.ParamByName(st.paramNames[i]);
                // A parameter without a value is an error here rather than a silent NULL.
                if (!p->Assigned())
                    throw EDatabaseError(QStringLiteral("ﾊﾟﾗﾒｰﾀ '%1' の値がありません。").arg(p->Name()));
                ins->bind(i + 1, p->BindValue(st.paramTypes[size_t(i)]));
            }
            ins->step();
        } catch (...) {
            // The destructor does not run when a constructor throws, so the half-made stage is
            // removed by hand. `ins` has already ended with the try block and no longer holds the
            // table.
            drop();
            throw;
        }
        scope.commit();
        return;
    }
    named.clear();
    fill.ExecSQL();
    // The rows are in the table already, so later moves and inserts go through a writer.
    writer_ = std::make_unique<PlacedRowWriter>(table);
}

StagedRows::~StagedRows()
{
    drop();
}

// Removes the stage and its moves table. Called from the destructor, after a failed fill and at
// the end of write, so it must not throw and may run twice.
void StagedRows::drop() noexcept
{
    // The name is copied first, as it goes away with moves_ on the next line.
    const QString moves = moves_ ? moves_->table : QString();
    moves_.reset(); // its statements finalized before its table goes
    added_.reset();
    if (stage_.isEmpty())
        return;
    try {
        for (const QString &t : {stage_, moves}) {
            if (!t.isEmpty())
                handle_->db().exec(QStringLiteral("DROP TABLE IF EXISTS ") + temporary(t), handle_->path());
        }
    } catch (...) {
        // Gone with the connection at the latest.
    }
    stage_.clear();
}

QString StagedRows::rowNumber() const
{
    return server_ ? QStringLiteral("zev_rn") : QStringLiteral("rowid");
}

// Reads the stage's rows in row-number order, or the table's when there is no stage. In a stage,
// moves are not applied to what is read: a moved row still comes with its staged values and
// position.
void StagedRows::forEach(const QString &field, const QVariant &value, const QStringList &fields,
                         const std::function<void(qint64 id, qint64 pos, const QVariantList &values)> &row)
{
    if (stage_.isEmpty()) {
        forEachPlacedRow(table_, field, value, fields, row);
        return;
    }
    // Rows waiting in memory are not in the stage yet and would be left out of the read.
    sendAdded();
    QStringList cols{rowNumber(), QStringLiteral("zev_at")};
    for (const QString &f : fields)
        cols << layout::quoted(table_.FieldByName(f)->FieldName());
    // Read as the rows come: a server sends them in parts instead of all at once.
    const auto st = handle_->db().prepareLarge(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                                                   .arg(cols.join(QStringLiteral(", ")), temporary(stage_),
                                                        layout::quoted(table_.FieldByName(field)->FieldName()), rowNumber()),
                                               handle_->path());
    st->bind(1, value);
    QVariantList values;
    values.resize(fields.size());
    // The append gives the statement's rows positions one step apart after the table's last,
    // in order; an added row has its own.
    while (st->step()) {
        for (int i = 0; i < int(fields.size()); ++i)
            st->readColumn(i + 2, values[i]);
        const qint64 id = st->columnInt64(0);
        // Must agree with the position write computes. With lastPos_ 500 and, say, a step of 10,
        // the statement's row 3 is at 530; an added row has zev_at and keeps it.
        row(id, st->columnIsNull(1) ? lastPos_ + id * layout::kPosStep : st->columnInt64(1), values);
    }
}

// Resolves the fields of a move of these names, each field once, and where each value goes.
void StagedRows::prepareMove(const FieldValues &values)
{
    // Waiting moves are laid out for the previous set of fields, which is replaced below.
    sendMoves();
    storage::Database &db = handle_->db();
    Moves &m = *moves_;
    m.names.clear();
    m.valueFields.clear();
    m.valueParams.clear();
    m.given.clear();
    for (const auto &[name, v] : values) {
        const TField *f = table_.FieldByName(name);
        qsizetype k = m.fields.indexOf(f->FieldName());
        if (k < 0) {
            k = m.fields.size();
            m.fields << f->FieldName();
            const QString t = temporary(m.table);
            // Columns are added as fields first appear. The s column tells a field moved to NULL
            // from one that was not given, which the v column alone could not.
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN v%2 %3").arg(t).arg(k).arg(db.dialect().columnType(f->DataType())),
                    handle_->path());
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN s%2 INTEGER").arg(t).arg(k), handle_->path());
        }
        auto at = std::find(m.given.begin(), m.given.end(), int(k));
        if (at == m.given.end())
            at = m.given.insert(m.given.end(), int(k));
        m.names << name;
        m.valueFields.push_back(f);
        // Parameters 0 and 1 are id and position. If the table knows A, B, C and a move gives C,
        // A, then `given` is 2, 0, their parameters are 2 and 3, and the move has 4 in all.
        m.valueParams.push_back(2 + int(at - m.given.begin()));
    }
    m.params.resize(2 + qsizetype(m.given.size()));
}

// Sends the moves waiting in the batch, in one statement.
void StagedRows::sendMoves()
{
    if (!moves_ || moves_->batchRows == 0)
        return;
    Moves &m = *moves_;
    // Three moves of fields 0 and 2 give the key "3:0,2,".
    QString key = QString::number(m.batchRows) + QLatin1Char(':');
    for (int k : m.given)
        key += QString::number(k) + QLatin1Char(',');
    std::unique_ptr<storage::Statement> &st = m.statements[key];
    if (!st) {
        QStringList cols{QStringLiteral("id"), QStringLiteral("pos")}, marks{QStringLiteral("?"), QStringLiteral("?")},
            sets{QStringLiteral("pos = excluded.pos")};
        for (int k : m.given) {
            cols << QStringLiteral("v%1").arg(k) << QStringLiteral("s%1").arg(k);
            marks << QStringLiteral("?") << QStringLiteral("1");
            // A later move of the same row overwrites its position and the fields it gives; fields
            // from an earlier move that it does not mention stay.
            sets << QStringLiteral("v%1 = excluded.v%1, s%1 = 1").arg(k);
        }
        st = handle_->db().prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON CONFLICT(id) DO UPDATE SET %4")
                                       .arg(temporary(m.table), cols.join(QStringLiteral(", ")), valueRows(marks, m.batchRows),
                                            sets.join(QStringLiteral(", "))),
                                   handle_->path());
    }
    const QVariantList batch = std::exchange(m.batch, {});
    m.batchRows = 0;
    m.batchIds.clear();
    store::WriteScope scope(handle_->connection());
    st->resetAfter([&] {
        st->bindAll(batch);
        st->step();
    });
    scope.commit();
}

// Records a new position and new field values for a row. With a stage this goes to a side table
// joined in by write, leaving the staged row untouched; without one, and after write, the table's
// row is updated directly.
void StagedRows::move(qint64 id, qint64 pos, const FieldValues &values)
{
    if (stage_.isEmpty()) {
        if (!writer_)
            writer_ = std::make_unique<PlacedRowWriter>(table_);
        writer_->update(tableId(id), pos, values);
        return;
    }
    storage::Database &db = handle_->db();
    if (!moves_) {
        moves_ = std::make_unique<Moves>();
        moves_->table = newStageName("moves");
        const char *integer = server_ ? "bigint" : "INTEGER";
        db.exec(QStringLiteral("CREATE TEMP TABLE %1 (id %2 PRIMARY KEY, pos %2)").arg(layout::quoted(moves_->table), QLatin1String(integer)),
                handle_->path());
    }
    Moves &m = *moves_;
    // The size test matters for a first move without any fields: its empty name list would match,
    // yet params has no room for id and position.
    const bool sameNames = m.params.size() > 0 && m.names.size() == qsizetype(values.size()) &&
                           std::equal(values.begin(), values.end(), m.names.begin(),
                                      [](const auto &value, const QString &name) { return value.first == name; });
    if (!sameNames)
        prepareMove(values);
    m.params[0] = id;
    m.params[1] = pos;
    // A field named twice takes the last value.
    for (size_t i = 0; i < values.size(); ++i)
        m.params[m.valueParams[i]] = storedValue(*m.valueFields[i], values[i].second);
    // A second move of a row in the batch follows the first: the batch goes before it.
    if (m.batchIds.count(id))
        sendMoves();
    m.batch += m.params;
    ++m.batchRows;
    m.batchIds.insert(id);
    // In process a statement costs no round trip: a move is sent as it comes.
    if (!server_ || m.batchRows >= batchLimit(m.params.size()))
        sendMoves();
}

// Adds a row at `pos`. The result is a final table id when the row goes into the table at once; on
// a server with a stage it is a row number of the stage, which write turns into an id.
qint64 StagedRows::insert(qint64 pos, const FieldValues &values)
{
    // In process a row costs less written into the table at once (its id final) than held with
    // the statement's; on a server it waits in the stage, sent a batch at a time.
    if (stage_.isEmpty() || !server_) {
        if (!writer_)
            writer_ = std::make_unique<PlacedRowWriter>(table_);
        return writer_->insert(pos, values);
    }
    if (!added_) {
        added_ = std::make_unique<Added>();
        const auto last = handle_->db().prepare(
            QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(rowNumber(), temporary(stage_)), handle_->path());
        // Asked once, then counted on in memory, so a number can be returned before its row is
        // sent.
        added_->nextId = (last->step() ? last->columnInt64(0) : 0) + 1;
    }
    Added &a = *added_;
    const bool sameNames = a.names.size() == qsizetype(values.size()) &&
                           std::equal(values.begin(), values.end(), a.names.begin(),
                                      [](const auto &value, const QString &name) { return value.first == name; });
    // A batch has one column list, so a change of names sends what is waiting and lays out the
    // slots anew.
    if (!sameNames) {
        sendAdded();
        a.names.clear();
        a.fields.clear();
        a.slot.clear();
        for (const auto &[name, v] : values) {
            const TField *f = table_.FieldByName(name);
            auto at = std::find(a.fields.begin(), a.fields.end(), f);
            if (at == a.fields.end())
                at = a.fields.insert(a.fields.end(), f);
            a.names << name;
            a.slot.push_back(int(at - a.fields.begin()));
        }
    }
    addedToStage_ = true;
    const qsizetype first = a.batch.size();
    const qint64 id = a.nextId++;
    a.batch << id << pos;
    // Makes room for the fields, null until filled. If `first` is 8 with two fields, id and
    // position are at 8 and 9 and the values at 10 and 11.
    a.batch.resize(first + 2 + qsizetype(a.fields.size()));
    for (size_t i = 0; i < values.size(); ++i)
        a.batch[first + 2 + a.slot[i]] = storedValue(*a.fields[size_t(a.slot[i])], values[i].second);
    ++a.batchRows;
    if (a.batchRows >= batchLimit(2 + qsizetype(a.fields.size())))
        sendAdded();
    return id;
}

// Sends the added rows waiting in the batch, in one statement.
void StagedRows::sendAdded()
{
    if (!added_ || added_->batchRows == 0)
        return;
    Added &a = *added_;
    QStringList cols{rowNumber(), QStringLiteral("zev_at")}, marks{QStringLiteral("?"), QStringLiteral("?")};
    for (const TField *f : a.fields) {
        cols << layout::quoted(f->FieldName());
        marks << QStringLiteral("?");
    }
    const QString key = QString::number(a.batchRows) + QLatin1Char(':') + cols.join(QLatin1Char(','));
    std::unique_ptr<storage::Statement> &st = a.statements[key];
    if (!st)
        st = handle_->db().prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                       .arg(temporary(stage_), cols.join(QStringLiteral(", ")), valueRows(marks, a.batchRows)),
                                   handle_->path());
    const QVariantList batch = std::exchange(a.batch, {});
    a.batchRows = 0;
    store::WriteScope scope(handle_->connection());
    st->resetAfter([&] {
        st->bindAll(batch);
        st->step();
    });
    scope.commit();
}

// Moves the stage into the table in one statement and drops it. A second call does nothing.
void StagedRows::write()
{
    if (written_)
        return;
    written_ = true;
    if (stage_.isEmpty()) {
        // Destroying the writer touches the handle, which is what announces the change on this
        // path.
        writer_.reset(); // the components read again
        return;
    }
    sendMoves();
    sendAdded();
    detail::TableHandle &h = *handle_;
    store::WriteScope scope(h.connection());
    {
        const auto last = h.db().prepare(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(QLatin1String(layout::kIdColumn), h.table()),
                                         h.path());
        // Taken now rather than at the start, because in process insert may have put rows into the
        // table since. With a highest id of 40, stage row 3 becomes id 43.
        idBase_ = last->step() ? last->columnInt64(0) : 0;
    }
    // Each row once, at its position (given, so the table's default position is not taken),
    // a moved field with its new value.
    QStringList into{QLatin1String(layout::kIdColumn), QLatin1String(layout::kPosColumn)};
    const QString n = QStringLiteral("s.") + rowNumber();
    // The first position that exists wins: the moved one, the one given to an added row, then the
    // computed one that forEach reported.
    QStringList from{QStringLiteral("?1 + ") + n,
                     (moves_ ? QStringLiteral("coalesce(m.pos, s.zev_at, ?2 + ?3 * %1)") : QStringLiteral("coalesce(s.zev_at, ?2 + ?3 * %1)")).arg(n)};
    for (const FieldDef &f : h.def().fields) {
        const QString column = layout::quoted(f.name);
        into << column;
        qsizetype k = -1;
        if (moves_) {
            for (qsizetype i = 0; i < moves_->fields.size() && k < 0; ++i)
                if (moves_->fields[i].compare(f.name, Qt::CaseInsensitive) == 0)
                    k = i;
        }
        // The LEFT JOIN leaves m.s null for a row that was not moved; that is not 1, so the staged
        // value is used.
        from << (k >= 0 ? QStringLiteral("CASE WHEN m.s%1 = 1 THEN m.v%1 ELSE s.%2 END").arg(k).arg(column) : QStringLiteral("s.") + column);
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 s")
                      .arg(h.table(), into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), temporary(stage_));
    if (moves_)
        sql += QStringLiteral(" LEFT JOIN %1 m ON m.id = %2").arg(temporary(moves_->table), n);
    sql += QStringLiteral(" ORDER BY ") + n;
    {
        // The inner block ends the statement before drop removes the tables it reads.
        const auto ins = h.db().prepare(sql, h.path());
        ins->bind(1, idBase_);
        ins->bind(2, lastPos_);
        ins->bind(3, layout::kPosStep);
        ins->step();
    }
    // Inserting explicit ids does not advance a server's identity column, so the ids just used are
    // made known before the next ordinary insert.
    work::keepIdsGiven(h.db(), h.sqlName(), h.path());
    // Dropped inside the scope, so the removal belongs to the same write as the rows.
    drop();
    scope.commit();
    h.touch();
}

} // namespace zev::db
