#include "PlacedRows.h"

#include "DbErrors.h"
#include "FolderStore.h"
#include "LocalSql.h"
#include "PreparedShapes.h"
#include "ServerLocation.h"
#include "StorableText.h"
#include "StorageLayout.h"
#include "TableHandle.h"
#include "UField.h"
#include "UQuery.h"
#include "USession.h"
#include "UTable.h"

#include <algorithm>
#include <atomic>
#include <map>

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
    st.resetAfter([&] {
        while (st.step()) {
            for (int i = 0; i < int(fields.size()); ++i)
                st.readColumn(i + 2, values[i]);
            row(st.columnInt64(0), st.columnInt64(1), values);
        }
    });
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
    st.resetAfter([&] {
        st.bindAll(params_);
        st.bind(n + 1, pos);
        if (!shape.insert)
            st.bind(n + 2, id);
        st.step();
    });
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
    st.resetAfter([&] {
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
    });
    scope.commit();
}

void PlacedRowWriter::keepStoredValues(const std::vector<bool> &stored)
{
    rowStored_ = stored;
}

void PlacedRowWriter::copyRows(TTable &from, qint64 first, qint64 last, qint64 shift, const QStringList &blank)
{
    detail::TableHandle &h = *table_.Handle();
    detail::TableHandle &source = unkeyedHandle(from);
    if (&source.connection() != &h.connection())
        throw EDatabaseError(QStringLiteral("%1: 別のﾃﾞｰﾀﾍﾞｰｽのﾃｰﾌﾞﾙからは写せません。").arg(from.TableName()));
    const QString key = source.table() + QLatin1Char('\n') + blank.join(QLatin1Char(','));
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

void PlacedRowWriter::update(qint64 id, qint64 pos, const FieldValues &values)
{
    write(shapeOf(false, values), values, pos, id);
}

// The moved rows of a stage: a temporary table of id, position and, per field some move
// wrote, its value and whether it was given; one prepared statement per set of fields.
struct StagedRows::Moves {
    QString table;
    QStringList fields; // column k: v<k>, s<k>
    std::map<QString, std::unique_ptr<storage::Statement>> statements;
    // The names of the last move and what they resolved to, kept for the next move of the
    // same names (a ranking moves every line with the same ones): per value its field and
    // its parameter, the statement and its parameters.
    QStringList names;
    std::vector<const TField *> valueFields;
    std::vector<int> valueParams;
    storage::Statement *statement = nullptr;
    QVariantList params;
};

namespace {

QString newStageName(const char *what)
{
    static std::atomic<int> n{0};
    return QStringLiteral("zev_%1%2").arg(QLatin1String(what)).arg(++n);
}

} // namespace

StagedRows::StagedRows(TTable &table, TQuery &fill) : table_(table), handle_(table.SharedHandle())
{
    detail::TableHandle &h = unkeyedHandle(table);
    store::Connection &conn = h.connection();
    lastPos_ = lastPlacedPosition(table);
    if (!store::isServerLocation(conn.file())) {
        TSession *session = TSession::FindSession(fill.SessionName());
        if (!session)
            throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝ '%1' が見つかりません。").arg(fill.SessionName()));
        std::vector<std::shared_ptr<detail::TableHandle>> named; // held while the statement runs
        const TableResolver resolve = [&](const QString &written) {
            auto t = session->AcquireTable(fill.ResolvePath(written));
            named.push_back(t);
            return ResolvedTable{t->path(), t->def().fields, t->connection().file(), t->sqlName()};
        };
        const LocalSqlStatement st = translateLocalSql(fill.SQL().Text(), resolve, conn.file(), conn.attached(), &h.db().dialect());
        // Tables of other databases are read where the connection has them attached.
        const bool here = st.kind == LocalSqlKind::Insert && st.insertColumnsAt > 0 && st.attach.empty() &&
                          st.targetPath == h.path();
        if (here) {
            conn.checkWritable();
            QStringList columns;
            for (const FieldDef &f : h.def().fields) {
                QString c = layout::quoted(f.name) + QLatin1Char(' ') + layout::columnType(f.type);
                if (layout::isTextType(f.type))
                    c += QStringLiteral(" COLLATE ") + QLatin1String(layout::kCollation);
                columns << c;
            }
            store::WriteScope scope(conn);
            stage_ = newStageName("stage");
            try {
                h.db().exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(layout::quoted(stage_), columns.join(QStringLiteral(", "))),
                            h.path());
                const auto ins = h.db().prepare(QStringLiteral("INSERT INTO temp.") + layout::quoted(stage_) +
                                                    st.sql.mid(st.insertColumnsAt),
                                                h.path());
                for (int i = 0; i < int(st.paramNames.size()); ++i) {
                    const TParam *p = fill.ParamByName(st.paramNames[i]);
                    if (!p->Assigned())
                        throw EDatabaseError(QStringLiteral("ﾊﾟﾗﾒｰﾀ '%1' の値がありません。").arg(p->Name()));
                    ins->bind(i + 1, p->BindValue(st.paramTypes[size_t(i)]));
                }
                ins->step();
            } catch (...) {
                drop();
                throw;
            }
            scope.commit();
            return;
        }
    }
    fill.ExecSQL();
    writer_ = std::make_unique<PlacedRowWriter>(table);
}

StagedRows::~StagedRows()
{
    drop();
}

void StagedRows::drop() noexcept
{
    const QString moves = moves_ ? moves_->table : QString();
    moves_.reset(); // its statements finalized before its table goes
    if (stage_.isEmpty())
        return;
    try {
        for (const QString &t : {stage_, moves}) {
            if (!t.isEmpty())
                handle_->db().exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + layout::quoted(t), handle_->path());
        }
    } catch (...) {
        // Gone with the connection at the latest.
    }
    stage_.clear();
}

void StagedRows::forEach(const QString &field, const QVariant &value, const QStringList &fields,
                         const std::function<void(qint64 id, qint64 pos, const QVariantList &values)> &row)
{
    if (stage_.isEmpty()) {
        forEachPlacedRow(table_, field, value, fields, row);
        return;
    }
    QStringList cols{QStringLiteral("rowid")};
    for (const QString &f : fields)
        cols << layout::quoted(table_.FieldByName(f)->FieldName());
    const auto st = handle_->db().prepare(QStringLiteral("SELECT %1 FROM temp.%2 WHERE %3 = ? ORDER BY rowid")
                                              .arg(cols.join(QStringLiteral(", ")), layout::quoted(stage_),
                                                   layout::quoted(table_.FieldByName(field)->FieldName())),
                                          handle_->path());
    st->bind(1, value);
    QVariantList values;
    values.resize(fields.size());
    // The append gives the rows positions one step apart after the table's last, in order.
    while (st->step()) {
        for (int i = 0; i < int(fields.size()); ++i)
            st->readColumn(i + 1, values[i]);
        const qint64 id = st->columnInt64(0);
        row(id, lastPos_ + id * layout::kPosStep, values);
    }
}

// The statement that records a move of these names, each field once, and where each value goes.
void StagedRows::prepareMove(const FieldValues &values)
{
    storage::Database &db = handle_->db();
    Moves &m = *moves_;
    m.statement = nullptr;
    m.names.clear();
    m.valueFields.clear();
    m.valueParams.clear();
    std::vector<int> given;
    for (const auto &[name, v] : values) {
        const TField *f = table_.FieldByName(name);
        qsizetype k = m.fields.indexOf(f->FieldName());
        if (k < 0) {
            k = m.fields.size();
            m.fields << f->FieldName();
            const QString t = QStringLiteral("temp.") + layout::quoted(m.table);
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN v%2").arg(t).arg(k), handle_->path());
            db.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN s%2 INTEGER").arg(t).arg(k), handle_->path());
        }
        auto at = std::find(given.begin(), given.end(), int(k));
        if (at == given.end())
            at = given.insert(given.end(), int(k));
        m.names << name;
        m.valueFields.push_back(f);
        m.valueParams.push_back(2 + int(at - given.begin()));
    }
    m.params.resize(2 + qsizetype(given.size()));
    QString key;
    for (int k : given)
        key += QString::number(k) + QLatin1Char(',');
    std::unique_ptr<storage::Statement> &st = m.statements[key];
    if (!st) {
        QStringList cols{QStringLiteral("id"), QStringLiteral("pos")}, marks{QStringLiteral("?"), QStringLiteral("?")},
            sets{QStringLiteral("pos = excluded.pos")};
        for (int k : given) {
            cols << QStringLiteral("v%1").arg(k) << QStringLiteral("s%1").arg(k);
            marks << QStringLiteral("?") << QStringLiteral("1");
            sets << QStringLiteral("v%1 = excluded.v%1, s%1 = 1").arg(k);
        }
        st = db.prepare(QStringLiteral("INSERT INTO temp.%1 (%2) VALUES (%3) ON CONFLICT(id) DO UPDATE SET %4")
                            .arg(layout::quoted(m.table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                                 sets.join(QStringLiteral(", "))),
                        handle_->path());
    }
    m.statement = st.get();
}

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
        db.exec(QStringLiteral("CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, pos INTEGER)").arg(layout::quoted(moves_->table)),
                handle_->path());
    }
    Moves &m = *moves_;
    const bool sameNames = m.statement && m.names.size() == qsizetype(values.size()) &&
                           std::equal(values.begin(), values.end(), m.names.begin(),
                                      [](const auto &value, const QString &name) { return value.first == name; });
    if (!sameNames)
        prepareMove(values);
    m.params[0] = id;
    m.params[1] = pos;
    // A field named twice takes the last value.
    for (size_t i = 0; i < values.size(); ++i)
        m.params[m.valueParams[i]] = storedValue(*m.valueFields[i], values[i].second);
    storage::Statement *st = m.statement;
    store::WriteScope scope(handle_->connection());
    try {
        st->bindAll(m.params);
        st->step();
    } catch (...) {
        st->reset();
        throw;
    }
    st->reset();
    scope.commit();
}

void StagedRows::write()
{
    if (written_)
        return;
    written_ = true;
    if (stage_.isEmpty()) {
        writer_.reset(); // the components read again
        return;
    }
    detail::TableHandle &h = *handle_;
    store::WriteScope scope(h.connection());
    {
        const auto last = h.db().prepare(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(QLatin1String(layout::kIdColumn), h.table()),
                                         h.path());
        idBase_ = last->step() ? last->columnInt64(0) : 0;
    }
    // Each row once, at its position (given, so the table's default position is not taken),
    // a moved field with its new value.
    QStringList into{QLatin1String(layout::kIdColumn), QLatin1String(layout::kPosColumn)};
    QStringList from{QStringLiteral("?1 + s.rowid"),
                     moves_ ? QStringLiteral("coalesce(m.pos, ?2 + ?3 * s.rowid)") : QStringLiteral("?2 + ?3 * s.rowid")};
    for (const FieldDef &f : h.def().fields) {
        const QString column = layout::quoted(f.name);
        into << column;
        qsizetype k = -1;
        if (moves_) {
            for (qsizetype i = 0; i < moves_->fields.size() && k < 0; ++i)
                if (moves_->fields[i].compare(f.name, Qt::CaseInsensitive) == 0)
                    k = i;
        }
        from << (k >= 0 ? QStringLiteral("CASE WHEN m.s%1 THEN m.v%1 ELSE s.%2 END").arg(k).arg(column) : QStringLiteral("s.") + column);
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM temp.%4 s")
                      .arg(h.table(), into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), layout::quoted(stage_));
    if (moves_)
        sql += QStringLiteral(" LEFT JOIN temp.%1 m ON m.id = s.rowid").arg(layout::quoted(moves_->table));
    sql += QStringLiteral(" ORDER BY s.rowid");
    {
        const auto ins = h.db().prepare(sql, h.path());
        ins->bind(1, idBase_);
        ins->bind(2, lastPos_);
        ins->bind(3, layout::kPosStep);
        ins->step();
    }
    drop();
    scope.commit();
    h.touch();
}

} // namespace zev::db
