/*
 * Fills the single placeholder of a pattern with a number or a text, and writes date-times by a
 * date pattern. Each Format overload parses the pattern, builds the bare body for its conversion
 * letter and hands it to one routine that pads it and joins it to the surrounding text. Decimal
 * numbers are first turned into a string of decimal digits, and rounding and layout work on that
 * string instead of on binary fractions. Date patterns have a scanner of their own that does not
 * use the placeholder code.
 */
#include "platform/text/Format.h"

#include "platform/text/Sjis.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <string>

namespace zev::text {

namespace {

// What the parser reads from a pattern: "%-10.8s" gives start 0, end 7, left true, width 10,
// precision 8 and conversion 's'. A -1 means that the part was not written, which differs from a
// written 0.
struct Placeholder {
    int start = -1;  // index of '%'
    int end = -1;    // index after the conversion letter
    bool left = false;
    int width = -1;
    int precision = -1;
    QChar conversion;
};

[[noreturn]] void fail(const QString &pattern)
{
    throw FormatError(QStringLiteral("書式 '%1' が値の型と合いません").arg(pattern).toStdString());
}

// The single placeholder of a pattern ("%%" is a literal percent sign); start -1 when none.
Placeholder findPlaceholder(const QString &p)
{
    Placeholder ph;
    for (int i = 0; i < p.size(); ++i) {
        if (p[i] != QLatin1Char('%'))
            continue;
        // Both signs are skipped together; otherwise the second one would open a placeholder of
        // its own.
        if (i + 1 < p.size() && p[i + 1] == QLatin1Char('%')) {
            ++i;
            continue;
        }
        if (ph.start >= 0)
            fail(p); // a second placeholder has no value
        Placeholder cur;
        cur.start = i;
        int j = i + 1;
        if (j < p.size() && p[j] == QLatin1Char('-')) {
            cur.left = true;
            ++j;
        }
        // Stays -1 when no digit follows; the first digit starts the sum from 0.
        int w = -1;
        while (j < p.size() && p[j].isDigit())
            w = (w < 0 ? 0 : w * 10) + p[j++].digitValue();
        cur.width = w;
        if (j < p.size() && p[j] == QLatin1Char('.')) {
            ++j;
            // A point without digits means precision 0, so "%.n" shows no decimals, while "%n"
            // leaves -1 and gets the default of the conversion.
            int pr = 0;
            while (j < p.size() && p[j].isDigit())
                pr = pr * 10 + p[j++].digitValue();
            cur.precision = pr;
        }
        if (j >= p.size())
            fail(p);
        // Lower case makes "%D" and "%d" the same. Whether the letter fits the value is decided by
        // the Format overloads, which know the type.
        cur.conversion = p[j].toLower();
        cur.end = j + 1;
        ph = cur;
        // The search goes on behind the conversion letter, because a second placeholder must be
        // found and refused.
        i = j;
    }
    return ph;
}

QString unescapePercent(const QString &s)
{
    QString out = s;
    return out.replace(QLatin1String("%%"), QLatin1String("%"));
}

// The width counts code-page bytes, not characters: "日本" takes 4 bytes, so "%6s" puts 2 blanks
// before it. A body wider than the field stays whole, and a missing width (-1) adds nothing.
QString pad(const QString &body, const Placeholder &ph)
{
    const int missing = ph.width - sjis::byteLength(body);
    if (missing <= 0)
        return body;
    const QString blanks(missing, QLatin1Char(' '));
    return ph.left ? body + blanks : blanks + body;
}

// Only the pattern's own text has "%%" reduced. The body goes in as it is, so a value that
// contains "%%" keeps both signs.
QString assemble(const QString &pattern, const Placeholder &ph, const QString &body)
{
    return unescapePercent(pattern.left(ph.start)) + pad(body, ph) + unescapePercent(pattern.mid(ph.end));
}

// Decimal digits of |v| rounded to 15 significant digits: digits without a point and the
// position of the point (digits before it).
struct Decimal {
    std::string digits; // no leading zeros unless the value is 0
    // The value is 0.<digits> times ten to the power of point: 1234.5 has digits "12345..." and
    // point 4, 0.05 has digits "5..." and point -1.
    int point = 1;
    bool negative = false;
};

// Zero made afresh: assigning "0" to the digits of a decimal in hand shows GCC 12 at -O3 a copy
// of unbounded length inside the standard library, which it warns about.
Decimal zeroDecimal(bool negative) { return Decimal{std::string(1, '0'), 1, negative}; }

Decimal decimalOf(double v)
{
    // Infinity and NaN have no digits to read from their text form, so they leave here together
    // with zero.
    if (v == 0 || !std::isfinite(v))
        return zeroDecimal(v < 0);
    Decimal d;
    d.negative = v < 0;
    // Fifteen digits drop the binary noise: 1.005 is stored slightly below its written value, yet
    // its digits come out as 100500000000000, and the 5 that decides the rounding is there to be
    // seen.
    const QByteArray e = QByteArray::number(std::fabs(v), 'e', 14); // d.dddddddddddddde±XX
    const int ePos = e.indexOf('e');
    for (int i = 0; i < ePos; ++i)
        if (e[i] != '.')
            d.digits += e[i];
    // The exponent form has one digit before its point, hence the 1: 1234.5 is written with
    // exponent 3 and gets point 4.
    d.point = e.mid(ePos + 1).toInt() + 1;
    return d;
}

// Rounds a decimal to `count` digits after the point, half away from zero.
Decimal roundToDecimals(Decimal d, int count)
{
    // For 1234.5 without decimals, point 4 keeps four digits; the next one, '5', rounds the result
    // up to 1235.
    const int keep = d.point + count; // digits kept
    if (keep < 0)
        return zeroDecimal(d.negative);
    if (keep >= int(d.digits.size())) {
        // Zeros fill the places beyond the known digits, so callers find the decimals they asked
        // for.
        d.digits.append(keep - d.digits.size(), '0');
        return d;
    }
    // Must be read before the cut below removes that digit. When keep is 0 the first digit decides
    // alone: 0.006 with two decimals has point -2, keeps nothing, and the 6 still rounds it up to
    // 0.01.
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        // The carry runs left through the nines. If it leaves the front, a new leading 1 moves the
        // point: 9.99 with one decimal goes from "99" to "100" with point 2, which is 10.0.
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    return d;
}

// Rounds to `count` significant digits, half away from zero.
Decimal roundToSignificant(Decimal d, int count) { return roundToDecimals(d, count - d.point); }

// An empty digit string counts as zero too; rounding leaves one when it keeps no digit and nothing
// carries.
bool isZero(const Decimal &d) { return d.digits.find_first_not_of('0') == std::string::npos; }

// A comma goes in wherever the number of digits still to come is a multiple of three: "1234567"
// gets one before the 2 and one before the 5. The text must hold digits only, since a sign would
// be counted as one.
QString groupThousands(const QString &intPart)
{
    QString out;
    const int n = intPart.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += intPart[i];
    }
    return out;
}

// Fixed form of |v| with `decimals` places, optionally grouped.
QString fixedBody(double v, int decimals, bool grouped, bool *negative)
{
    // Rounding comes before the sign is decided, so -0.004 with two decimals gives "0.00" without
    // a minus.
    const Decimal d = roundToDecimals(decimalOf(v), decimals);
    QString intPart, fracPart;
    for (int i = 0; i < int(d.digits.size()); ++i)
        (i < d.point ? intPart : fracPart) += QLatin1Char(d.digits[i]);
    if (d.point > int(d.digits.size()))
        intPart += QString(d.point - int(d.digits.size()), QLatin1Char('0'));
    // A negative point stands for zeros between the decimal point and the first digit: 0.05 has
    // point -1, so "5" becomes "05".
    if (d.point < 0)
        fracPart = QString(-d.point, QLatin1Char('0')) + fracPart;
    while (intPart.size() > 1 && intPart[0] == QLatin1Char('0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    if (grouped)
        intPart = groupThousands(intPart);
    *negative = d.negative && !isZero(d);
    return decimals > 0 ? intPart + QLatin1Char('.') + fracPart.left(decimals) : intPart;
}

// Here precision counts all significant digits, not the decimals: 1234.5 with precision 3 gives
// "1.23E+003". The sign is reported through `negative`, not written.
QString exponentBody(double v, int precision, bool *negative)
{
    Decimal d = decimalOf(v);
    *negative = d.negative;
    if (isZero(d)) {
        d.point = 1;
    } else {
        d = roundToSignificant(d, precision);
    }
    std::string digits = d.digits;
    // A carry can leave one digit too many: 9.99 with precision 2 becomes "100", cut here to "10"
    // while the point already holds the larger exponent. The single digit of a zero is filled up
    // instead.
    digits.resize(std::max(precision, 1), '0');
    QString out = QString(QLatin1Char(digits[0]));
    if (digits.size() > 1)
        out += QLatin1Char('.') + QString::fromStdString(digits.substr(1));
    const int exp = isZero(d) ? 0 : d.point - 1;
    out += QStringLiteral("E%1%2").arg(exp < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(std::abs(exp), 3, 10, QLatin1Char('0'));
    return out;
}

// Shortest general form with at most `precision` significant digits.
QString generalBody(double v, int precision, bool *negative)
{
    Decimal d = decimalOf(v);
    *negative = d.negative;
    if (isZero(d))
        return QStringLiteral("0");
    d = roundToSignificant(d, precision);
    // At least one digit stays, since the code below reads the first one.
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    const int n = int(d.digits.size());
    const int exp = d.point - 1;
    // With precision 15, 1E14 is still written out and 1E15 takes the exponent form; at the small
    // end 0.00001 is written out and 0.000001 becomes "1E-6".
    if (exp >= precision || exp < -5) {
        QString out = QString(QLatin1Char(d.digits[0]));
        if (n > 1)
            out += QLatin1Char('.') + QString::fromStdString(d.digits.substr(1));
        return out + QStringLiteral("E%1").arg(exp);
    }
    if (d.point <= 0)
        return QStringLiteral("0.") + QString(-d.point, QLatin1Char('0')) + QString::fromStdString(d.digits);
    // No digit lies behind the point, so the zeros stripped above are put back: 1200 has digits
    // "12" and point 4.
    if (d.point >= n)
        return QString::fromStdString(d.digits) + QString(d.point - n, QLatin1Char('0'));
    return QString::fromStdString(d.digits.substr(0, d.point)) + QLatin1Char('.')
           + QString::fromStdString(d.digits.substr(d.point));
}

QString signed_(const QString &body, bool negative) { return negative ? QLatin1Char('-') + body : body; }

} // namespace

QString Format(const QString &pattern, qint64 value)
{
    const Placeholder ph = findPlaceholder(pattern);
    if (ph.start < 0)
        return unescapePercent(pattern);
    QString body;
    const char c = ph.conversion.toLatin1();
    if (c == 'd') {
        // Negated as unsigned, because the magnitude of the smallest qint64 does not fit a qint64.
        body = QString::number(value < 0 ? -quint64(value) : quint64(value));
        // Precision is the least number of digits, and the sign is added after the zeros: "%.5d"
        // turns -42 into "-00042".
        if (ph.precision > body.size())
            body = QString(ph.precision - body.size(), QLatin1Char('0')) + body;
        body = signed_(body, value < 0);
    } else if (c == 'u' || c == 'x') {
        // A negative value shows its two's complement, in 32 bits when it fits there.
        const quint64 bits = value >= 0 ? quint64(value)
                             : value >= INT32_MIN ? quint64(quint32(qint32(value))) : quint64(value);
        // So -1 shows as "FFFFFFFF" with "%x" and as "4294967295" with "%u".
        body = c == 'u' ? QString::number(bits) : QString::number(bits, 16).toUpper();
        if (ph.precision > body.size())
            body = QString(ph.precision - body.size(), QLatin1Char('0')) + body;
    } else {
        fail(pattern);
    }
    return assemble(pattern, ph, body);
}

QString Format(const QString &pattern, double value)
{
    const Placeholder ph = findPlaceholder(pattern);
    if (ph.start < 0)
        return unescapePercent(pattern);
    bool negative = false;
    QString body;
    switch (ph.conversion.toLatin1()) {
    case 'f':
        body = fixedBody(value, ph.precision < 0 ? 2 : ph.precision, false, &negative);
        body = signed_(body, negative);
        break;
    case 'n':
        body = fixedBody(value, ph.precision < 0 ? 2 : ph.precision, true, &negative);
        body = signed_(body, negative);
        break;
    case 'm':
        // The yen sign goes on before the minus, so -1234 reads "-¥1,234".
        body = QChar(0x00A5) + fixedBody(value, ph.precision < 0 ? 0 : ph.precision, true, &negative);
        body = signed_(body, negative);
        break;
    case 'e':
        // Precision means significant digits here and needs at least one. The value supplies 15
        // digits, so 16 to 18 only add zeros.
        body = exponentBody(value, ph.precision < 0 ? 15 : std::clamp(ph.precision, 1, 18), &negative);
        body = signed_(body, negative);
        break;
    case 'g':
        body = generalBody(value, ph.precision < 0 ? 15 : std::clamp(ph.precision, 1, 18), &negative);
        body = signed_(body, negative);
        break;
    default:
        fail(pattern);
    }
    return assemble(pattern, ph, body);
}

QString Format(const QString &pattern, const QString &value)
{
    const Placeholder ph = findPlaceholder(pattern);
    if (ph.start < 0)
        return unescapePercent(pattern);
    if (ph.conversion != QLatin1Char('s'))
        fail(pattern);
    // The cut comes before the padding: "%-10.8s" keeps at most 8 bytes and then fills up to 10.
    const QString body = ph.precision >= 0 ? sjis::leftBytes(value, ph.precision) : value;
    return assemble(pattern, ph, body);
}

// Gives the same text as Format with "%g", whose default precision is also 15.
QString FloatToStr(double value)
{
    bool negative = false;
    const QString body = generalBody(value, 15, &negative);
    return signed_(body, negative);
}

namespace {

struct Era {
    QDate start;
    const char16_t *name;
};

// Newest first: the search takes the first era that began on or before the date, so another order
// would give wrong names. A new era belongs at the top.
const Era kEras[] = {
    {QDate(2019, 5, 1), u"令和"},
    {QDate(1989, 1, 8), u"平成"},
    {QDate(1926, 12, 25), u"昭和"},
    {QDate(1912, 7, 30), u"大正"},
    {QDate(1868, 1, 1), u"明治"},
};

// Gives nullptr for dates before the oldest start in the table; callers must check for it.
const Era *eraOf(const QDate &d)
{
    for (const Era &e : kEras)
        if (d >= e.start)
            return &e;
    return nullptr;
}

// Monday comes first because QDate::dayOfWeek() counts from 1 for Monday to 7 for Sunday.
const char16_t *const kDayNames[] = {u"月", u"火", u"水", u"木", u"金", u"土", u"日"};

QString two(int v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); }

} // namespace

QString FormatDateTime(const QString &pattern, double dateTime)
{
    // Rounding down keeps the time part from 0 to below 1 for negative values too. 1.75 is 31 Dec
    // 1899, 18:00.
    const double days = std::floor(dateTime);
    const QDate d = QDate(1899, 12, 30).addDays(qint64(days));
    const qint64 ms = qint64(std::llround((dateTime - days) * 86400000.0));
    // Rounding to milliseconds can reach a full day, which QTime would wrap to 00:00 of the same
    // date; the limit keeps it at the last millisecond.
    const QTime t = QTime(0, 0).addMSecs(int(std::min<qint64>(ms, 86399999)));
    const Era *era = eraOf(d);
    QString out;
    // Tells whether a following "m" means minutes. Separators and quoted text leave it set, so in
    // "hh:mm" the colon does not turn the minutes into a month.
    bool afterHour = false;
    for (int i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = pattern.indexOf(c, i + 1);
            // Without a closing quote the rest of the pattern is copied as text.
            if (j < 0)
                j = pattern.size();
            out += pattern.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        const QChar l = c.toLower();
        int n = 1;
        // A run of one letter, in either case, forms a single field, and its length picks the
        // form.
        while (i + n < pattern.size() && pattern[i + n].toLower() == l)
            ++n;
        switch (l.toLatin1()) {
        case 'y':
            out += n <= 2 ? two(d.year() % 100) : QString::number(d.year()).rightJustified(4, QLatin1Char('0'));
            afterHour = false;
            break;
        case 'm':
            if (n >= 3)
                out += QString::number(d.month()) + QStringLiteral("月");
            else if (afterHour)
                out += n == 2 ? two(t.minute()) : QString::number(t.minute());
            else
                out += n == 2 ? two(d.month()) : QString::number(d.month());
            afterHour = false;
            break;
        case 'd':
            // The recursion ends after one step, as the short form has no run of five "d".
            if (n >= 5)
                out += ShortDate(days);
            else if (n == 4)
                out += QString::fromUtf16(kDayNames[d.dayOfWeek() - 1]) + QStringLiteral("曜日");
            else if (n == 3)
                out += QString::fromUtf16(kDayNames[d.dayOfWeek() - 1]);
            else
                out += n == 2 ? two(d.day()) : QString::number(d.day());
            afterHour = false;
            break;
        case 'h':
            out += n >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
            break;
        case 'n':
            out += n >= 2 ? two(t.minute()) : QString::number(t.minute());
            break;
        case 's':
            out += n >= 2 ? two(t.second()) : QString::number(t.second());
            break;
        case 'g':
            // Dates before the first era write nothing here, while "e" falls back to the western
            // year.
            if (era) {
                const QString name = QString::fromUtf16(era->name);
                out += n >= 2 ? name : name.left(1);
            }
            break;
        case 'e': {
            // The era's first calendar year counts as 1, however late it began: May 2019 is year 1
            // and 2024 is year 6.
            const int year = era ? d.year() - era->start.year() + 1 : d.year();
            out += n >= 2 ? two(year) : QString::number(year);
            break;
        }
        // Separators and characters such as "年" are copied with their whole run, in the case
        // written.
        default:
            out += pattern.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

QString ShortDate(double dateTime) { return FormatDateTime(QStringLiteral("yyyy/mm/dd"), dateTime); }

} // namespace zev::text
