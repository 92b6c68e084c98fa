#pragma once
// Engine-internal: the keyset cursor of a table component. Records are read in the order of
// the active index (its columns, then the record id as tie-breaker) by prepared statements
// that seek from a key: "the n records after this key" is an index seek plus n steps, so
// stepping, locating and counting never load the table. Blank (null) keys sort first.
#include "UDataSet.h"
#include <QStringList>
#include <QVariantList>
#include <optional>
#include <vector>

namespace zev::db::detail {

class TableHandle;

struct OrderColumn {
    QString expr;        // SQL expression ("\"TCD\"", "\"TCD\" COLLATE CP932_NOCASE", "zev_id")
    QString param = QStringLiteral("?"); // a value compared with it, as the storage compares (Dialect::ordered)
    int valueIndex = -1; // index into TRecord::values; -1 = the record id
    bool desc = false;
    bool nullable = true;
};

struct SqlCondition {
    QString sql;
    QVariantList params;
};

class TableCursor {
public:
    // selectColumns: the columns read into TRecord::values, in order (after zev_id).
    TableCursor(TableHandle *handle, const QStringList &selectColumns);

    // uniqueKey: no two records share the order's columns before the record id when none of
    // them is blank (a unique index), so the id need not part records of one key.
    void setOrder(std::vector<OrderColumn> order, bool uniqueKey = false)
    {
        order_ = std::move(order);
        uniqueKey_ = uniqueKey;
    }
    const std::vector<OrderColumn> &order() const { return order_; }
    void setBase(std::vector<SqlCondition> base) { base_ = std::move(base); }

    // Records of `spare` (if given) are filled again instead of allocating new ones.
    void setSpare(std::vector<TRecord> *spare) { spare_ = spare; }
    std::vector<TRecord> fetch(const TRecord *from, bool forward, int n);
    bool fetchById(qint64 id, TRecord &out);
    qint64 count();
    qint64 countBefore(const TRecord &r);
    // Records from the key of the first keyValues.size() order columns on: >= (inclusive) or
    // > the key going forward, <= or < going backward.
    std::vector<TRecord> seek(const QVariantList &keyValues, bool inclusive, bool forward, int n,
                              const std::vector<SqlCondition> &extra = {});
    // The first record in cursor order that also meets `extra`.
    std::optional<TRecord> first(const std::vector<SqlCondition> &extra);

    QVariant keyValue(const TRecord &r, int col) const;

private:
    std::vector<SqlCondition> alternatives(int col, const QVariant &v, bool greater, bool strict) const;
    SqlCondition equal(int col, const QVariant &v) const;
    bool uniqueAmong(const QVariantList &keyValues, int n) const;
    // byId: the record id orders records of equal keys (the last order column).
    QString orderBy(bool forward, bool byId = true) const;
    int run(const std::vector<SqlCondition> &conds, bool forward, int limit, std::vector<TRecord> &out,
            bool byId = true);
    qint64 runCount(const std::vector<SqlCondition> &conds);

    TableHandle *handle_;
    QString select_;
    int valueCount_;
    std::vector<OrderColumn> order_;
    bool uniqueKey_ = false;
    std::vector<SqlCondition> base_;
    std::vector<TRecord> *spare_ = nullptr;
};

} // namespace zev::db::detail
