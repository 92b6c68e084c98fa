/*
 * Assembles filter and index texts for the table engine; nothing here runs a statement. A range is
 * quoted or checked as numbers first and can then be joined to an older filter. The statement
 * builders insert names as given, so names have to pass the name tests beforehand.
 */
#include "core/util/DatasetText.h"

#include "core/util/FieldCondition.h"

#include <QRegularExpression>

namespace zev::util {

QString filterQuoted(const QString &value)
{
    QString v = value;
    v.replace(u'\'', QLatin1String("''"));
    return u'\'' + v + u'\'';
}

std::optional<QString> rangeFilterText(const QString &field, const QString &from, const QString &to, int quoting)
{
    QString low, high;
    if (quoting < 2) {
        low = filterQuoted(from);
        high = filterQuoted(to);
    } else if (quoting == 2) {
        double n = 0;
        low = from.trimmed();
        high = to.trimmed();
        // The values go into the filter bare, so this check keeps other text out: " 5 " becomes 5,
        // while "5 or 1" gives no filter.
        if (!readNumber(low, n) || !readNumber(high, n))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // All three texts are filled in by one call, so a "%1" inside a value is not replaced again.
    return QStringLiteral("((%1 >= %2) and (%1 <= %3))").arg(field, low, high);
}

QString combineFilter(const QString &oldFilter, const QString &range, int combine)
{
    if (oldFilter.isEmpty() || (combine != 1 && combine != 2))
        return range;
    // The brackets keep an "or" inside the old filter from binding to the new range.
    return u'(' + oldFilter + (combine == 1 ? QLatin1String(") and ") : QLatin1String(") or ")) + range;
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty())
        return false;
    // Blanks, dots and Japanese letters pass.
    for (QChar c : name) {
        if (c == u'"' || c == u'\'' || c == u'/' || c == u'\\' || c == u';' || c.unicode() < 0x20)
            return false;
    }
    return true;
}

QString dropSortIndexStatement(const QString &tableFile)
{
    return QStringLiteral("DROP INDEX \"%1\".IDX").arg(tableFile);
}

QString createSortIndexStatement(const QString &tableFile, const QString &indexName, const QStringList &fields,
                                 bool descending)
{
    return QStringLiteral("%1 %2 ON \"%3\" (%4)")
        .arg(descending ? QLatin1String("CREATE DESC INDEX") : QLatin1String("CREATE INDEX"), indexName, tableFile,
             fields.join(u','));
}

} // namespace zev::util
