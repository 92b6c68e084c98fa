/*
 * Converts between a string list and comma text. The reader is a single forward scan with one
 * index; the writer quotes whatever that scan would otherwise split or lose, so a written list
 * reads back unchanged.
 */
#include "masters/CommaText.h"

namespace zev::masters {

namespace {

// Control characters such as tabs and line breaks count as blanks too.
bool isBlank(QChar c) { return c.unicode() <= u' '; }

} // namespace

QStringList fromCommaText(const QString &text)
{
    QStringList items;
    int i = 0;
    const int n = int(text.size());
    while (i < n && isBlank(text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] != u',' && !isBlank(text[i]))
                item += text[i++];
        }
        items << item;
        while (i < n && isBlank(text[i]))
            ++i;
        if (i < n && text[i] == u',') {
            ++i;
            while (i < n && isBlank(text[i]))
                ++i;
            // "A," gives "A" and an empty item; without this the loop would end after "A".
            if (i == n)
                items << QString(); // a trailing comma ends with an empty item
        }
    }
    return items;
}

QString toCommaText(const QStringList &items)
{
    QStringList parts;
    for (const QString &item : items) {
        // An empty item is written as two quotes, so a list holding one empty item differs from an
        // empty list.
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (c == u',' || c == u'"' || isBlank(c))
                quote = true;
        if (!quote) {
            parts << item;
            continue;
        }
        QString q = item;
        q.replace(QLatin1String("\""), QLatin1String("\"\""));
        parts << u'"' + q + u'"';
    }
    return parts.join(u',');
}

} // namespace zev::masters
