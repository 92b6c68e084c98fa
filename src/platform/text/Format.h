#pragma once
// Value formatting as layouts and settings write it: a printf-like pattern with one
// placeholder ("%5d", "%.0n", "%-10.8s", "%m"), the plain number forms, and date patterns
// with month and day names and the Japanese eras ("ggee年m月d日").
//
// Widths and the "%s" precision count code-page-932 bytes; a cut never splits a character.
// Decimals round half away from zero on the value's 15 significant digits, so 1.005 with
// two decimals gives "1.01" as an office expects.
#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace zev::text {

// A pattern whose conversion does not fit the value, or that cannot be read.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Pattern with a whole number: "d", "u", "x" (and none). Throws FormatError otherwise.
QString Format(const QString &pattern, qint64 value);
// Pattern with a decimal number: "e", "f", "g", "n", "m" (and none).
QString Format(const QString &pattern, double value);
// Pattern with a text: "s" (and none).
QString Format(const QString &pattern, const QString &value);

// The plain form of a decimal number: up to 15 significant digits, no trailing zeros,
// exponent form only for very large or small values ("1234.5", "0.1", "1E20").
QString FloatToStr(double value);

// A date-time (days since 30 Dec 1899, time of day as the fraction) by a date pattern:
// yyyy yy, m mm (minutes right after an hour), mmm mmmm ("5月"), d dd, ddd ("水"),
// dddd ("水曜日"), h hh, n nn, s ss, "/" and ":", g (era initial) gg (era name),
// e (era year) ee (two digits), quoted text copied.
QString FormatDateTime(const QString &pattern, double dateTime);
// The short date form, "yyyy/mm/dd".
QString ShortDate(double dateTime);

} // namespace zev::text
