/*
 * Finds the first character of a text that no table can hold, either one that code page 932 lacks
 * or a NUL, and turns it into a position, a message or an exception. The encoder check reports a
 * character and the NUL search a position, so the two results are brought together here.
 */
#include "StorableText.h"
#include "DbErrors.h"
#include "platform/text/Sjis.h"

namespace zev::db {

namespace {

// The character as a message shows it: a NUL, which a message cannot show, by its name.
QString shown(char32_t c)
{
    return c == 0 ? QStringLiteral("NUL") : QString::fromUcs4(&c, 1);
}

} // namespace

qsizetype firstUnstorable(QStringView text)
{
    const char32_t bad = zev::sjis::firstUnencodable(text);
    const qsizetype nul = text.indexOf(QChar(0));
    if (!bad)
        return nul;
    // The encoder names the character, not its place, so the text is walked again, joining
    // surrogate pairs; the position counts UTF-16 units.
    qsizetype at = 0;
    for (; at < text.size(); ++at) {
        const char32_t c = text[at].isHighSurrogate() && at + 1 < text.size()
                               ? QChar::surrogateToUcs4(text[at], text[at + 1])
                               : char32_t(text[at].unicode());
        if (c == bad)
            break;
    }
    return nul >= 0 && nul < at ? nul : at;
}

QString unstorableTextMessage(const QString &fieldName, const QString &text)
{
    const char32_t bad = zev::sjis::firstUnencodable(text);
    const qsizetype nul = text.indexOf(QChar(0));
    if (!bad && nul < 0)
        return {};
    const qsizetype at = firstUnstorable(text);
    // When the NUL comes first, it is the character the message names.
    const char32_t c = at == nul ? 0 : bad;
    return QStringLiteral("ﾌｨｰﾙﾄﾞ %1 に使えない文字 \"%2\" が含まれています。").arg(fieldName, shown(c));
}

void checkStorableText(const QString &fieldName, const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return;
    const QString message = unstorableTextMessage(fieldName, value.toString());
    if (!message.isEmpty())
        throw EDatabaseError(message);
}

} // namespace zev::db
