// Value patterns and date patterns as layouts write them.
#include "platform/text/Format.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace zev::text;

namespace {

// Day 0 is 30 December 1899, so 1 January 1900 is day 2. The time of day is added as a fraction.
double day(int y, int m, int d) { return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))); }

} // namespace

TEST(Format, WholeNumbers)
{
    // %u reads the value as 32 bits, so -1 wraps to 4294967295, while %d keeps all 64 bits and
    // prints 3000000000 in full. Precision pads with zeros, width with blanks. A pattern without a
    // conversion ignores the value.
    const struct {
        const char *pattern;
        qint64 value;
        const char *expected;
    } cases[] = {
        {"%d", 1234, "1234"},         {"%5d", 42, "   42"},       {"%-5d|", 42, "42   |"},
        {"%.4d", 7, "0007"},          {"%d", -15, "-15"},         {"No.%d枚", 3, "No.3枚"},
        {"%x", 255, "FF"},            {"%u", -1, "4294967295"},   {"%d", 3000000000LL, "3000000000"},
        {"100%%", 5, "100%"},         {"金額", 5, "金額"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(Format, DecimalNumbersRoundHalfAwayFromZeroOnFifteenDigits)
{
    // 1.005 is stored slightly below that value, so rounding the binary number would give 1.00;
    // rounding its fifteen digits gives 1.01. Halves move away from zero, -2.5 to -3. A carry may
    // add a digit and its separator, 999.9995 to 1,000.000, and a result of zero loses its minus
    // sign. Without a precision %n and %f show two decimals and %m none.
    const struct {
        const char *pattern;
        double value;
        const char *expected;
    } cases[] = {
        {"%.0n", 1234, "1,234"},          {"%.2n", 1234.5, "1,234.50"}, {"%n", 1234567.891, "1,234,567.89"},
        {"%.2f", 1.005, "1.01"},          {"%.0f", 2.5, "3"},           {"%.0f", -2.5, "-3"},
        {"%f", 0.1, "0.10"},              {"%m", 1234.5, "¥1,235"},     {"%m", -1234.5, "-¥1,235"},
        {"%.2e", 12345, "1.2E+004"},      {"%g", 0.5, "0.5"},           {"%10.1f|", 3.14159, "       3.1|"},
        {"%.0n", -0.4, "0"},              {"%.3n", 999.9995, "1,000.000"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected)) << c.pattern;
}

TEST(Format, TextWidthAndPrecisionCountBytesWithoutSplittingCharacters)
{
    // Each kanji counts two bytes, so five bytes hold two of them and the odd byte is left unused.
    EXPECT_EQ(Format(QStringLiteral("%.5s"), QStringLiteral("東京都港区")), QStringLiteral("東京"));
    // Four bytes of text leave two blanks for a width of six; the half-width kana below count one
    // byte each and leave four.
    EXPECT_EQ(Format(QStringLiteral("%6s|"), QStringLiteral("東京")), QStringLiteral("  東京|"));
    EXPECT_EQ(Format(QStringLiteral("%-6s|"), QStringLiteral("ｱｲ")), QStringLiteral("ｱｲ    |"));
    EXPECT_EQ(Format(QStringLiteral("[%s]"), QStringLiteral("A")), QStringLiteral("[A]"));
}

TEST(Format, ConversionThatDoesNotFitTheValueIsAnError)
{
    // The cast selects the form for whole numbers; the value is not converted to suit %f.
    EXPECT_THROW(Format(QStringLiteral("%f"), qint64(1)), FormatError);
    EXPECT_THROW(Format(QStringLiteral("%d"), 1.5), FormatError);
    EXPECT_THROW(Format(QStringLiteral("%d"), QStringLiteral("x")), FormatError);
    // Two conversions but one value.
    EXPECT_THROW(Format(QStringLiteral("%d %d"), qint64(1)), FormatError);
}

TEST(Format, PlainFloatForm)
{
    EXPECT_EQ(FloatToStr(1234.5), "1234.5");
    // The sum is 0.30000000000000004 in binary; fifteen digits hide the error.
    EXPECT_EQ(FloatToStr(0.1 + 0.2), "0.3");
    EXPECT_EQ(FloatToStr(-2), "-2");
    EXPECT_EQ(FloatToStr(1e20), "1E20");
    EXPECT_EQ(FloatToStr(0), "0");
}

TEST(FormatDateTime, PatternsErasAndNames)
{
    // An era changes on its exact day: 7 January 1989 is still 昭和64, the next day 平成1. "ee" pads
    // the year to two digits, "e" does not. "mm" is the month after a year but the minutes after
    // "hh", and quoted text is copied as it stands. Half a day plus 1/1440 is 12:01.
    const struct {
        const char *pattern;
        double value;
        const char *expected;
    } cases[] = {
        {"ggee年", day(2019, 4, 30), "平成31年"},
        {"ggee年", day(2019, 5, 1), "令和01年"},
        {"gge年m月d日", day(2019, 5, 1), "令和1年5月1日"},
        {"gge年", day(1989, 1, 7), "昭和64年"},
        {"gge年", day(1989, 1, 8), "平成1年"},
        {"ge", day(2024, 3, 1), "令6"},
        {"yyyy/mm/dd", 0, "1899/12/30"},
        {"yy/m/d", day(2024, 3, 5), "24/3/5"},
        {"mmm", day(2024, 5, 15), "5月"},
        {"ddd", day(2024, 5, 15), "水"},
        {"dddd", day(2024, 5, 15), "水曜日"},
        {"hh:mm:ss", day(2024, 5, 15) + 0.5 + 1.0 / 24 / 60, "12:01:00"},
        {"yyyy'年'", day(2024, 5, 15), "2024年"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected)) << c.pattern;
    EXPECT_EQ(ShortDate(day(2024, 1, 9)), "2024/01/09");
}
