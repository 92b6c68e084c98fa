#include "DisplayFormat.h"

#include "platform/text/Format.h"
#include <QStringList>
#include <cmath>

namespace zev::db {

namespace {

// Splits at ';' outside quotes.
QStringList sections(const QString &format)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

QString literalText(const QString &s)
{
    QString out;
    QChar quote;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

QString formatSection(const QString &sec, double absValue)
{
    // Locate the placeholders (outside quotes).
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return literalText(sec);
    const QString body = sec.mid(first, last - first + 1);
    const QString prefix = literalText(sec.left(first));
    const QString suffix = literalText(sec.mid(last + 1));
    const int dot = body.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    int minDec = 0, maxDec = 0;
    for (QChar c : decPart) {
        if (c == QLatin1Char('0')) {
            ++maxDec;
            minDec = maxDec;
        } else if (c == QLatin1Char('#')) {
            ++maxDec;
        }
    }
    // Half away from zero on the decimal digits shown.
    const double scale = std::pow(10.0, maxDec);
    const double rounded = std::floor(absValue * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(rounded, 'f', maxDec);
    QString ip = digits, dp;
    const int d = digits.indexOf(QLatin1Char('.'));
    if (d >= 0) {
        ip = digits.left(d);
        dp = digits.mid(d + 1);
    }
    while (dp.size() > minDec && dp.endsWith(QLatin1Char('0')))
        dp.chop(1);
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (grouping && ip.size() > 3) {
        QString g;
        int n = 0;
        for (int i = ip.size() - 1; i >= 0; --i) {
            g.prepend(ip[i]);
            if (++n % 3 == 0 && i > 0)
                g.prepend(QLatin1Char(','));
        }
        ip = g;
    }
    QString out = ip;
    if (!dp.isEmpty())
        out += QLatin1Char('.') + dp;
    return prefix + out + suffix;
}

} // namespace

QString formatFloat(const QString &format, double value)
{
    if (format.isEmpty())
        return QString::number(value, 'g', 15);
    const QStringList secs = sections(format);
    if (value == 0 && secs.size() >= 3 && !secs[2].isEmpty())
        return formatSection(secs[2], 0);
    if (value < 0 && secs.size() >= 2 && !secs[1].isEmpty())
        return formatSection(secs[1], -value);
    QString s = formatSection(secs[0], std::fabs(value));
    if (value < 0) {
        // No minus for a value that shows as zero.
        bool anyDigit = false;
        for (QChar c : s)
            if (c.isDigit() && c != QLatin1Char('0'))
                anyDigit = true;
        if (anyDigit)
            s.prepend(QLatin1Char('-'));
    }
    return s;
}

QString formatDateTime(const QString &format, TDateTime value)
{
    return text::FormatDateTime(format, value);
}

} // namespace zev::db
