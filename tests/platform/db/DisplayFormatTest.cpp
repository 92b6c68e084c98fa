/*
 * Checks the texts that formatFloat and formatDateTime make from a format and a value.
 */
#include "platform/db/DisplayFormat.h"
#include <QDate>
#include <gtest/gtest.h>

using namespace zev::db;

TEST(DisplayFormat, NumbersAsTheFormsFormatThem)
{
    struct Case {
        const char *format;
        double value;
        const char *text;
    };
    // Halves round away from zero: 2.25 gives 2.3 and -1234.5 gives -1,235. A value that rounds to
    // zero loses its minus, and a second section brings its own sign, so -300 becomes ▲300.
    const Case cases[] = {
        {"#,##0", 1234567, "1,234,567"},   {"#,##0", -1234.5, "-1,235"},    {"#,##0", 0, "0"},
        {"0.00", 3.14159, "3.14"},          {"#,##0.##", 12.5, "12.5"},      {"#,##0.##", 12, "12"},
        {"#,##0円", 1500, "1,500円"},       {"¥#,##0", 980, "¥980"},         {"#,##0;▲#,##0", -300, "▲300"},
        {"#,##0;-#,##0;ｾﾞﾛ", 0, "ｾﾞﾛ"},    {"#", 0, ""},                    {"000", 7, "007"},
        {"0.0", 2.25, "2.3"},               {"0", -0.2, "0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.text)) << c.format;
}

TEST(DisplayFormat, DatesAndTimes)
{
    // The time is a fraction of a day: 47229 of 86400 seconds is 13:07:09. Minutes are written nn,
    // since mm is the month.
    const zev::TDateTime d = zev::dateToDateTime(QDate(2024, 4, 5)) + (13 * 3600 + 7 * 60 + 9) / 86400.0;
    EXPECT_EQ(formatDateTime("yyyy/mm/dd", d), "2024/04/05");
    EXPECT_EQ(formatDateTime("yy/m/d", d), "24/4/5");
    EXPECT_EQ(formatDateTime("hh:nn:ss", d), "13:07:09");
    EXPECT_EQ(formatDateTime("yyyy\"年\"m\"月\"d\"日\"", d), "2024年4月5日");
}
