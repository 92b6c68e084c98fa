/*
 * Translates a mask into Qt's notation for the line edit and reads the edit back with its blanks
 * as spaces. The mask as given is kept beside the translated one, because reading needs its blank
 * character.
 */
#include "platform/ui/UMaskEdit.h"

namespace zev::ui {

QString toQtInputMask(const QString &mask)
{
    const QStringList fields = mask.split(QLatin1Char(';'));
    const QString body = fields.value(0);
    const QString blank = fields.size() >= 3 && !fields[2].isEmpty() ? fields[2].left(1) : QStringLiteral("_");
    // Characters with a meaning in Qt masks; as plain literals they need a backslash, so a "D" in
    // the mask comes out as "\D".
    static const QString qtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\");
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        // The two digit codes are swapped, as Qt reads them the other way round: "9999/99/99;1;_"
        // becomes "0000/00/00;_".
        switch (c.unicode()) {
        case u'0': out += u'9'; break; // required digit
        case u'9': out += u'0'; break; // optional digit
        case u'#': out += u'#'; break;
        case u'L': out += u'A'; break;
        case u'l': out += u'a'; break;
        case u'A': out += u'N'; break;
        case u'a': out += u'n'; break;
        case u'C': out += u'X'; break;
        case u'c': out += u'x'; break;
        case u'>': out += u'>'; break;
        case u'<': out += u'<'; break;
        case u'!': break; // blank trimming has no counterpart; positions stay as typed
        case u'_': out += u' '; break;
        case u'\\':
            // The character after a backslash is taken literally; a backslash at the very end is
            // dropped.
            if (i + 1 < body.size()) {
                ++i;
                if (qtMeta.contains(body[i]))
                    out += u'\\';
                out += body[i];
            }
            break;
        default:
            if (qtMeta.contains(c))
                out += u'\\';
            out += c;
        }
    }
    // No blank suffix is added here: an empty string is what switches masking off, and Text()
    // tests for it.
    if (out.isEmpty())
        return {};
    return out + u';' + blank;
}

TMaskEdit::TMaskEdit(QWidget *parent, const QString &name)
    : TEdit(parent, name)
{
}

void TMaskEdit::SetEditMask(const QString &mask)
{
    mask_ = mask;
    setInputMask(toQtInputMask(mask));
}

QString TMaskEdit::Text() const
{
    if (inputMask().isEmpty())
        return text();
    // text() would leave out unfilled positions; displayText() keeps them, so the characters stay
    // in their columns.
    QString shown = displayText();
    const QStringList fields = mask_.split(QLatin1Char(';'));
    const QChar blank = fields.size() >= 3 && !fields[2].isEmpty() ? fields[2][0] : QChar(u'_');
    shown.replace(blank, QLatin1Char(' '));
    return shown;
}

void TMaskEdit::SetText(const QString &v)
{
    if (v != Text())
        setText(v);
}

} // namespace zev::ui
