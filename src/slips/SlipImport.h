#pragma once
// Helpers of the sales slip import.
#include <QString>
#include <QStringList>

namespace zev {

// A line split like a comma text: commas separate columns, double quotes enclose a column
// (an inner quote doubled), and outside quotes a blank also ends a column.
QStringList splitCommaText(const QString &line);

// Whether the name is a bare table name (no folder, drive or parent part).
bool isPlainTableName(const QString &name);

} // namespace zev
