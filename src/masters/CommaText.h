#pragma once
// Lists kept in one settings value as comma text: items separated by commas (or blanks outside
// quotes); an item in double quotes keeps its commas and blanks, a quote inside written twice.
// Writing quotes an item only when it needs it: "A,B" reads back as one item.
#include <QString>
#include <QStringList>

namespace zev::masters {

QStringList fromCommaText(const QString &text);
QString toCommaText(const QStringList &items);

} // namespace zev::masters
