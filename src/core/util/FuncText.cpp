/*
 * Reads and formats whole numbers, steps code numbers up and down, and writes digits as kanji.
 * readInt32 is the shared parser: ZeroPad uses it directly and passes text that is no number
 * through, while StrToInt and MidByParam go through toInt32, which throws instead. IncCode and
 * DecCode differ only in the delta they give stepCode. NumToKanji builds on NumToKanjiDigits,
 * which first widens its input so that half-width and full-width digits are treated alike.
 */
#include "core/util/Func.h"

#include "core/util/HenkanJ.h"
#include "platform/text/Sjis.h"

#include <limits>

namespace zev::Func {
namespace {

constexpr qint64 int32Max = std::numeric_limits<qint32>::max();

// A 32-bit whole number as settings and codes write it: leading blanks and one sign allowed,
// nothing after the digits.
bool readInt32(QStringView s, qint32 *value)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (i == s.size())
        return false;
    qint64 v = 0;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
        // The magnitude may reach 2147483648 here because -2147483648 is valid; the check after
        // the sign is applied rejects the positive one. Stopping at once also keeps v from
        // overflowing on long input.
        if (v > int32Max + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v > int32Max || v < -int32Max - 1)
        return false;
    *value = static_cast<qint32>(v);
    return true;
}

qint32 toInt32(QStringView s)
{
    qint32 v = 0;
    if (!readInt32(s, &v))
        throw EConvertError(QStringLiteral("'%1' は正しい整数ではありません").arg(s.toString()));
    return v;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString withoutLastCharacter(const QString &s)
{
    qsizetype cut = 1;
    // A surrogate pair is one character, so both halves go together.
    if (s.size() >= 2 && s.back().isLowSurrogate() && s[s.size() - 2].isHighSurrogate())
        cut = 2;
    return s.left(s.size() - cut);
}

// The digit-run rule of code numbering; delta is +1 or -1.
QString stepCode(const QString &code, int delta)
{
    if (code.isEmpty())
        return QStringLiteral("?");
    // Only the digits at the very end count: "A1B2" steps the 2, and "12B" has no run and becomes
    // "12?".
    qsizetype runStart = code.size();
    while (runStart > 0 && isAsciiDigit(code[runStart - 1]))
        --runStart;
    const qsizetype runWidth = code.size() - runStart;
    if (runWidth == 0)
        return withoutLastCharacter(code) + u'?';
    qint64 value = 0;
    for (qsizetype i = runStart; i < code.size(); ++i) {
        value = value * 10 + (code[i].unicode() - u'0');
        if (value > int32Max)
            return QStringLiteral("Error");
    }
    // A counter at zero is not stepped below it, with or without a prefix.
    if (delta < 0 && value == 0)
        return withoutLastCharacter(code) + u'?';
    // The old width is a minimum: "A009" goes up to "A010" and "A10" down to "A09", but "A99"
    // grows to "A100".
    QString digits = QString::number(value + delta);
    if (digits.size() < runWidth)
        digits.prepend(QString(runWidth - digits.size(), u'0'));
    return code.left(runStart) + digits;
}

} // namespace

qint32 StrToInt(QStringView s)
{
    return toInt32(s);
}

QString MidByParam(const QString &spec, const QString &text)
{
    const qsizetype open = spec.indexOf(u'(');
    const qsizetype comma = spec.indexOf(u',');
    const qsizetype close = spec.indexOf(u')');
    // A missing "(" passes, since open is then -1 and the start is read from the beginning of the
    // text.
    if (comma < 0 || close < 0 || close < comma || open > comma)
        throw EConvertError(QStringLiteral("'%1' は (開始,長さ) の形ではありません").arg(spec));
    const qint32 length = toInt32(QStringView(spec).mid(comma + 1, close - comma - 1));
    const qint32 from = toInt32(QStringView(spec).mid(open + 1, comma - open - 1));
    // The start is counted from 1, so "(3,4)" passes offset 2 and length 4; a start below 1 is
    // taken as 1.
    return sjis::midBytes(text, std::max(from, 1) - 1, length);
}

QString NumToKanjiDigits(const QString &text)
{
    static const QString numerals = QStringLiteral("〇一二三四五六七八九");
    const QString wide = HenkanJ::HankakuToZenkaku(text);
    QString out;
    out.reserve(wide.size());
    for (const QChar c : wide) {
        if (c >= u'０' && c <= u'９')
            out += numerals[c.unicode() - u'０'];
        else if (c == u'　')
            out += QStringLiteral("  ");
        else if (c == u'ー' || c == u'－')
            out += u'―';
        else
            out += c;
    }
    return out;
}

QString NumToKanji(const QString &digits)
{
    static const QString units = QStringLiteral("十百千");
    const QString numerals = NumToKanjiDigits(digits);
    const qsizetype n = numerals.size();
    QString out;
    // Works from the last digit to the front, with pos 1 as the ones: "1234" gives 四, 三十, 二百, 千
    // and so 千二百三十四.
    for (qsizetype pos = 1; pos <= n; ++pos) {
        const QChar c = numerals[n - pos];
        QString piece;
        if (pos == 1) {
            if (c != u'〇')
                piece = c;
        } else if (pos <= 4) {
            const QChar unit = units[pos - 2];
            if (c == u'一')
                piece = unit;
            else if (c != u'〇')
                piece = QString(c) + unit;
        } else if (pos == 5) {
            // Written even for 〇, because higher digits are put before it bare: "120000" becomes
            // 一二万.
            piece = QString(c) + u'万';
        } else {
            piece = c;
        }
        out.prepend(piece);
    }
    return out;
}

QString IncCode(const QString &code)
{
    return stepCode(code, +1);
}

QString DecCode(const QString &code)
{
    return stepCode(code, -1);
}

QString ZeroPad(int width, const QString &text)
{
    qint32 value = 0;
    if (!readInt32(text, &value))
        return text;
    // Formatting the parsed value drops a plus sign, blanks and old zeros: "007" at width 2 gives
    // "07". Longer numbers are not cut.
    QString out = QString::number(value);
    if (out.size() < width)
        out.prepend(QString(width - out.size(), u'0'));
    return out;
}

} // namespace zev::Func
