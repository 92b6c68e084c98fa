/*
 * Replaces Windows font names by the IPA families through a hash built on first use. Table entries
 * and requested names go through the same folding, so spelling differences in width, case and
 * blanks vanish on both sides before they are compared.
 */
#include "platform/text/FontNames.h"

#include <QHash>

namespace zev::text {

namespace {

// Full-width letters and blanks folded, so "ＭＳ　Ｐゴシック" and "MS Pゴシック" compare alike.
QString foldName(const QString &name)
{
    // NFKC also joins half-width kana with their sound marks: "ｺﾞｼｯｸ" becomes "ゴシック", so both
    // entries below share one key.
    QString s = name.normalized(QString::NormalizationForm_KC).trimmed();
    if (s.startsWith(QLatin1Char('@'))) // vertical-writing variant
        s.remove(0, 1);
    s.remove(QLatin1Char(' '));
    return s.toLower();
}

const QHash<QString, QString> &standIns()
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        const auto add = [&m](const char *name, const char *family) {
            m.insert(foldName(QString::fromUtf8(name)), QString::fromUtf8(family));
        };
        add("ＭＳ Ｐゴシック", "IPAPGothic");
        add("MS PGothic", "IPAPGothic");
        add("MS UI Gothic", "IPAPGothic");
        add("ＭＳ ゴシック", "IPAGothic");
        add("MS Gothic", "IPAGothic");
        add("ＭＳ 明朝", "IPAMincho");
        add("MS Mincho", "IPAMincho");
        add("ＭＳ Ｐ明朝", "IPAPMincho");
        add("MS PMincho", "IPAPMincho");
        add("ｺﾞｼｯｸ", "IPAGothic");
        add("ゴシック", "IPAGothic");
        add("明朝", "IPAMincho");
        add("System", "IPAPGothic");
        add("MS Sans Serif", "IPAPGothic");
        add("Arial", "IPAPGothic");
        add("Tahoma", "IPAPGothic");
        return m;
    }();
    return map;
}

} // namespace

QString mapFontName(const QString &name)
{
    const auto it = standIns().constFind(foldName(name));
    // The name is returned as written, not folded, so an unlisted font keeps its case, blanks and
    // "@".
    return it == standIns().constEnd() ? name : it.value();
}

} // namespace zev::text
