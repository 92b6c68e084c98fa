/*
 * Builds fonts from settings values, with IPAPGothic as the fallback family after the mapped name.
 */
#include "platform/ui/FontNames.h"

#include <QStringList>

namespace zev::ui {

QFont makeFont(const QString &name, int pointSize, bool bold, bool italic, const QFont &base)
{
    QFont f = base;
    if (!name.trimmed().isEmpty())
        f.setFamilies({mapFontName(name), QStringLiteral("IPAPGothic")});
    if (pointSize > 0)
        f.setPointSize(pointSize);
    // Unlike name and size, bold and italic have no "leave as is" value and replace those of
    // `base`.
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

QFont defaultFormFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    f.setPointSize(9);
    return f;
}

} // namespace zev::ui
