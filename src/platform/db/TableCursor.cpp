/*
 * Reads a table in index order by turning a position into SQL ranges instead of holding a result
 * open. The order must be set before records are read, because each read sorts by it; the base
 * conditions then limit reads and counts alike. fetch takes the key of a record and passes it to
 * seek, which splits "beyond this key" into separate ranges and lets run append the records of
 * each in turn. countBefore adds up the same kind of ranges with runCount to find a record's
 * place.
 */
#include "TableCursor.h"
#include "StorageLayout.h"
#include "TableHandle.h"

namespace zev::db::detail {

namespace {
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Parameters are added in the order of the conditions kept, so each positional marker meets its
// own value. The parentheses keep an OR within one condition from reaching past the AND that joins
// them.
QString whereClause(const std::vector<SqlCondition> &conds, QVariantList &params)
{
    QStringList parts;
    for (const SqlCondition &c : conds) {
        if (c.sql.isEmpty() || c.sql == QLatin1String("1"))
            continue;
        parts << QLatin1Char('(') + c.sql + QLatin1Char(')');
        params += c.params;
    }
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}
} // namespace

TableCursor::TableCursor(TableHandle *handle, const QStringList &selectColumns)
    : handle_(handle), valueCount_(int(selectColumns.size()))
{
    QStringList cols;
    // The record id comes first, so run reads it from column 0 and the values from column 1 on.
    cols << QLatin1String(layout::kIdColumn);
    for (const QString &c : selectColumns)
        cols << c;
    select_ = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
              handle_->table();
}

QVariant TableCursor::keyValue(const TRecord &r, int col) const
{
    const int vi = order_[col].valueIndex;
    if (vi < 0)
        return QVariant(r.id);
    // A record holding fewer values gives an invalid variant, which counts as blank.
    return vi < r.values.size() ? r.values[vi] : QVariant();
}

QString TableCursor::orderBy(bool forward, bool byId) const
{
    QStringList parts;
    for (const OrderColumn &c : order_) {
        if (c.valueIndex < 0 && !byId)
            continue;
        // The flag is true for a descending column read forward and for an ascending one read
        // backward; reading backward thus flips every column.
        parts << c.expr + handle_->db().dialect().direction(c.desc == forward);
    }
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

SqlCondition TableCursor::equal(int col, const QVariant &v) const
{
    // In SQL, "= NULL" is true for no row, so a blank needs its own test.
    if (isNull(v))
        return {order_[col].expr + QStringLiteral(" IS NULL"), {}};
    return {order_[col].expr + QStringLiteral(" = ") + order_[col].param, {v}};
}

// The conditions returned do not overlap and stand in reading order, so the caller can run them
// one after another and join the results. Blanks sort first: strictly below 5 in a nullable column
// gives "< 5" and then IS NULL, while strictly below a blank gives an empty list.
std::vector<SqlCondition> TableCursor::alternatives(int col, const QVariant &v, bool greater, bool strict) const
{
    const OrderColumn &c = order_[col];
    std::vector<SqlCondition> out;
    if (greater) {
        if (isNull(v))
            out.push_back(strict ? SqlCondition{c.expr + QStringLiteral(" IS NOT NULL"), {}} : SqlCondition{QStringLiteral("TRUE"), {}});
        else
            out.push_back({c.expr + (strict ? QStringLiteral(" > ") : QStringLiteral(" >= ")) + c.param, {v}});
    } else {
        if (isNull(v)) {
            if (!strict)
                out.push_back({c.expr + QStringLiteral(" IS NULL"), {}});
        } else {
            out.push_back({c.expr + (strict ? QStringLiteral(" < ") : QStringLiteral(" <= ")) + c.param, {v}});
            if (c.nullable)
                out.push_back({c.expr + QStringLiteral(" IS NULL"), {}});
        }
    }
    return out;
}

int TableCursor::run(const std::vector<SqlCondition> &conds, bool forward, int limit, std::vector<TRecord> &out,
                     bool byId)
{
    if (limit <= 0)
        return 0;
    QVariantList params;
    std::vector<SqlCondition> all = base_;
    // The base conditions come first, and their parameters with them.
    all.insert(all.end(), conds.begin(), conds.end());
    const QString sql = select_ + whereClause(all, params) + orderBy(forward, byId) + QStringLiteral(" LIMIT ") + QString::number(limit);
    storage::Statement &st = handle_->statement(sql);
    st.bindAll(params);
    int got = 0;
    try {
        // The reserve stops at 4096 records, so a huge limit does not claim memory for rows that
        // may not exist; the vector still grows as needed.
        if (out.capacity() < out.size() + size_t(limit))
            out.reserve(out.size() + size_t(std::min(limit, 4096)));
        while (st.step()) {
            TRecord r;
            // A spare record brings its old values along; the id, the resize and readColumns below
            // replace them.
            if (spare_ && !spare_->empty()) {
                r = std::move(spare_->back());
                spare_->pop_back();
            }
            r.id = st.columnInt64(0);
            r.values.resize(valueCount_);
            st.readColumns(1, valueCount_, r.values.data());
            out.push_back(std::move(r));
            ++got;
        }
    } catch (...) {
        // The statement is reset on failure too before the error goes on to the caller. Records
        // appended until then stay in out.
        st.reset();
        throw;
    }
    st.reset();
    return got;
}

qint64 TableCursor::runCount(const std::vector<SqlCondition> &conds)
{
    QVariantList params;
    std::vector<SqlCondition> all = base_;
    all.insert(all.end(), conds.begin(), conds.end());
    const QString sql = QStringLiteral("SELECT count(*) FROM ") + handle_->table() + whereClause(all, params);
    storage::Statement &st = handle_->statement(sql);
    st.bindAll(params);
    qint64 n = 0;
    if (st.step())
        n = st.columnInt64(0);
    st.reset();
    return n;
}

// Whether the first n key values are none blank and make a whole unique key (the id follows
// them): then no other record shares them, and records past them need no order by id.
bool TableCursor::uniqueAmong(const QVariantList &keyValues, int n) const
{
    // The last order column is the id and does not count: for TCD, NO, zev_id, n must be 2.
    if (!uniqueKey_ || n != int(order_.size()) - 1)
        return false;
    for (int i = 0; i < n; ++i) {
        if (isNull(keyValues[i]))
            return false;
    }
    return true;
}

// Works from the longest equal prefix to the shortest. Forward beyond TCD 5, NO 7, id 12 it asks
// for TCD = 5 and NO = 7 and id > 12, then TCD = 5 and NO > 7, then TCD > 5. With a unique key the
// first query is skipped. An empty key finds nothing.
std::vector<TRecord> TableCursor::seek(const QVariantList &keyValues, bool inclusive, bool forward, int n,
                                       const std::vector<SqlCondition> &extra)
{
    std::vector<TRecord> out;
    const int k = std::min(int(keyValues.size()), int(order_.size()));
    for (int j = k - 1; j >= 0 && int(out.size()) < n; --j) {
        // Only the full key may match equally. In the shorter rounds equality would bring back
        // records the earlier rounds covered.
        const bool strict = !(inclusive && j == k - 1);
        // Past a unique key within that key: no record.
        if (strict && uniqueAmong(keyValues, j))
            continue;
        std::vector<SqlCondition> prefix = extra;
        for (int i = 0; i < j; ++i)
            prefix.push_back(equal(i, keyValues[i]));
        // Going forward over a descending column means looking for smaller values.
        const bool greater = forward != order_[j].desc;
        for (const SqlCondition &alt : alternatives(j, keyValues[j], greater, strict)) {
            std::vector<SqlCondition> conds = prefix;
            conds.push_back(alt);
            // A comparison with a value leaves out blank keys: what it finds is in key order
            // alone, which spares the server ordering equal keys by id.
            const bool keyOrderAlone = !alt.params.isEmpty() && uniqueAmong(keyValues, j + 1);
            // Each query asks for what is still lacking: with n = 10 and 4 found, the limit is 6.
            run(conds, forward, n - int(out.size()), out, !keyOrderAlone);
            if (int(out.size()) >= n)
                break;
        }
    }
    return out;
}

std::vector<TRecord> TableCursor::fetch(const TRecord *from, bool forward, int n)
{
    if (!from) {
        std::vector<TRecord> out;
        run({}, forward, n, out);
        return out;
    }
    // Another session inserting before a record may have renumbered the physical order:
    // go on from where the record stands now, so that none is shown twice or skipped.
    TRecord now;
    // When the record is gone, or no longer meets the base conditions, the values the caller holds
    // still mark the place to go on from.
    if (!handle_->keyed() && fetchById(from->id, now))
        from = &now;
    QVariantList key;
    for (int i = 0; i < int(order_.size()); ++i)
        key << keyValue(*from, i);
    return seek(key, false, forward, n);
}

bool TableCursor::fetchById(qint64 id, TRecord &out)
{
    std::vector<TRecord> got;
    // The base conditions apply here as well, so a record outside them is not found even if its id
    // exists.
    run({{QLatin1String(layout::kIdColumn) + QStringLiteral(" = ?"), {QVariant(id)}}}, true, 1, got);
    if (got.empty())
        return false;
    out = std::move(got.front());
    return true;
}

qint64 TableCursor::count()
{
    return runCount({});
}

// The result is a position counted from 0. With order TCD, zev_id and a record of TCD 5, id 12, it
// adds the records of TCD 5 with a smaller id, those with TCD below 5 and, if TCD is nullable, the
// blank ones.
qint64 TableCursor::countBefore(const TRecord &r)
{
    qint64 n = 0;
    const int k = int(order_.size());
    for (int j = k - 1; j >= 0; --j) {
        std::vector<SqlCondition> prefix;
        for (int i = 0; i < j; ++i)
            prefix.push_back(equal(i, keyValue(r, i)));
        const bool greater = order_[j].desc; // "before" = backward in cursor order
        for (const SqlCondition &alt : alternatives(j, keyValue(r, j), greater, true)) {
            std::vector<SqlCondition> conds = prefix;
            conds.push_back(alt);
            n += runCount(conds);
        }
    }
    return n;
}

std::optional<TRecord> TableCursor::first(const std::vector<SqlCondition> &extra)
{
    std::vector<TRecord> out;
    run(extra, true, 1, out);
    if (out.empty())
        return std::nullopt;
    return std::move(out.front());
}

} // namespace zev::db::detail
