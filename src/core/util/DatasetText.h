#pragma once
// The texts the dataset helpers hand to the table engine: filter conditions with the given
// values quoted, and the index statements of a re-sort with names checked first. Values
// never change the shape of a filter; names that are not plain names never reach a statement.
#include <QString>
#include <QStringList>
#include <optional>

namespace zev::util {

// A text value in the filter dialect: 'O''Neil'.
QString filterQuoted(const QString &value);

// "((F >= 'from') and (F <= 'to'))": quoting 0 or 1 quotes both values; quoting 2 writes
// them bare and then takes only plain numbers. Empty for any other case.
std::optional<QString> rangeFilterText(const QString &field, const QString &from, const QString &to, int quoting);

// The range joined to an old filter: combine 1 "(old) and range", 2 "(old) or range";
// otherwise, or with an empty old filter, the range alone.
QString combineFilter(const QString &oldFilter, const QString &range, int combine);

// A field or index name as the tables carry them: letters, digits and "_" only.
bool isPlainName(const QString &name);
// A table file name without quotes, path separators or control characters.
bool isPlainFileName(const QString &name);

// DROP INDEX "file".IDX
QString dropSortIndexStatement(const QString &tableFile);
// CREATE [DESC] INDEX name ON "file" (F1,F2)
QString createSortIndexStatement(const QString &tableFile, const QString &indexName, const QStringList &fields,
                                 bool descending);

} // namespace zev::util
