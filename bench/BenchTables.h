#pragma once
// Rows for the benchmarks' data folders: a table of the alias "ZEV" filled in one transaction.
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QString>

#include <functional>

namespace zev::bench {

// Appends n records to the table file, each set by `row`(table, index), in one transaction.
inline void fill(const QString &file, qint64 n, const std::function<void(db::TTable &, qint64)> &row)
{
    db::TTable t;
    t.SetDatabaseName(QStringLiteral("ZEV"));
    t.SetTableName(file);
    t.Open();
    db::TTransaction tx({&t});
    for (qint64 i = 0; i < n; ++i) {
        t.Append();
        row(t, i);
        t.Post();
    }
    tx.Commit();
}

} // namespace zev::bench
