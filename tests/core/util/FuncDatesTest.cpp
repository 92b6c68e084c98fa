/*
 * Checks the calendar steps, the cutting of text by a "(start,length)" spec and the writing of
 * numbers in kanji. Most tests are tables: a loop runs each row under SCOPED_TRACE, so a failure
 * tells which input broke. The date functions are called both with QDate and with TDateTime day
 * numbers, and the two forms must agree on the calendar. A day or spec that makes no sense must
 * throw EConvertError and not fall back to some default.
 */
#include "core/util/Func.h"

#include <gtest/gtest.h>

using namespace zev;
using namespace zev::Func;

namespace {
QDate d(int y, int m, int day) { return QDate(y, m, day); }
} // namespace

TEST(FuncDates, MonthAndYearSteps)
{
    const struct {
        // The names in the table also exist for TDateTime; the type of this pointer picks the
        // QDate overload.
        QDate (*step)(const QDate &);
        const char *name;
        QDate from, to;
    } cases[] = {
        {NextMonthDate, "next month", d(2024, 1, 31), d(2024, 2, 29)},
        {NextMonthDate, "next month", d(2023, 1, 31), d(2023, 2, 28)},
        {NextMonthDate, "next month", d(2023, 12, 15), d(2024, 1, 15)},
        {NextMonthDate, "next month", d(2024, 2, 28), d(2024, 3, 28)}, // the day never grows
        {PrevMonthDate, "previous month", d(2100, 3, 31), d(2100, 2, 28)},
        {PrevMonthDate, "previous month", d(2000, 3, 31), d(2000, 2, 29)},
        {PrevMonthDate, "previous month", d(2024, 1, 10), d(2023, 12, 10)},
        {PrevMonthDate, "previous month", d(2024, 5, 31), d(2024, 4, 30)},
        {PrevYearDate, "previous year", d(2024, 2, 29), d(2023, 2, 28)},
        {NextYearDate, "next year", d(2024, 2, 29), d(2025, 2, 28)},
        {NextYearDate, "next year", d(2023, 7, 31), d(2024, 7, 31)},
        {FirstDayOfMonth, "first day", d(2024, 2, 17), d(2024, 2, 1)},
        {LastDayOfMonth, "last day", d(2024, 2, 3), d(2024, 2, 29)},
        {LastDayOfMonth, "last day", d(1900, 2, 3), d(1900, 2, 28)},
        {LastDayOfMonth, "last day", d(2023, 11, 1), d(2023, 11, 30)},
        {LastDayOfMonth, "last day", d(2023, 12, 1), d(2023, 12, 31)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " of " + c.from.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(c.step(c.from), c.to);
    }
}

TEST(FuncDates, DayNumbersDropTheTimeOfDay)
{
    // One day counts as 1, so adding 0.5 makes it noon. The results are compared with whole day
    // numbers, and a step that carried the half along would fail.
    const TDateTime jan31Noon = dateToDateTime(d(2024, 1, 31)) + 0.5;
    EXPECT_EQ(NextMonthDate(jan31Noon), dateToDateTime(d(2024, 2, 29)));
    EXPECT_EQ(PrevYearDate(dateToDateTime(d(2024, 2, 29))), dateToDateTime(d(2023, 2, 28)));
    EXPECT_EQ(LastDayOfMonth(jan31Noon), dateToDateTime(d(2024, 1, 31)));
    EXPECT_EQ(FirstDayOfMonth(jan31Noon), dateToDateTime(d(2024, 1, 1)));
    EXPECT_EQ(DateOfDay(15, jan31Noon), dateToDateTime(d(2024, 1, 15)));
}

TEST(FuncDates, DateOfDay)
{
    EXPECT_EQ(DateOfDay(30, d(2024, 4, 2)), d(2024, 4, 30));
    EXPECT_EQ(DateOfDay(29, d(2024, 2, 2)), d(2024, 2, 29));
    // April ends on the 30th, and 0 and -1 lie before the first day. DateOfDay refuses them,
    // whereas the month steps above shorten a day that does not fit, as from 31 January to 29
    // February.
    for (int bad : {31, 0, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(DateOfDay(bad, d(2024, 4, 2)), EConvertError);
    }
    // Day 29 is accepted for February 2024 above and refused here, so the limit depends on the
    // year of the given date too.
    EXPECT_THROW(DateOfDay(29, d(2023, 2, 1)), EConvertError);
}

TEST(FuncText, MidByParam)
{
    // The start counts from 1 and both numbers count bytes. "(3,4)" skips "AB" and takes "1234";
    // "(5,10)" runs past the end and gives what is left. In "漢字ABC" the first character fills
    // bytes 1 and 2 and the second bytes 3 and 4, so "(2,2)" would cut through both and gives
    // nothing.
    const struct {
        const char *spec, *text, *out;
    } cases[] = {
        {"(3,4)", "AB123456", "1234"},
        {"(5,10)", "ABCDEF", "EF"},
        {"(0,2)", "ABCDEF", "AB"},        // a start below 1 counts as 1
        {"(-3,2)", "ABCDEF", "AB"},
        {"( 2,3)", "ABCDEF", "BCD"},      // leading blanks are allowed
        {"2,3)", "ABCDEF", "BCD"},        // no "(": the number before the ","
        {"x(3,2)y", "漢字ABC", "字"},       // bytes: a two-byte character counts two
        {"(2,2)", "漢字ABC", ""},          // never half a character
        {"(1,0)", "ABC", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(MidByParam(QString::fromUtf8(c.spec), QString::fromUtf8(c.text)), QString::fromUtf8(c.out));
    }
    // A blank may stand before the first number but not after either of them, and both numbers,
    // the comma and the closing bracket are required.
    for (const char *bad : {"(3 ,4)", "(3,4 )", "(3;4)", "(3,4", "(,4)", "(3,)", "(a,4)", "", "(3,4,5)"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(MidByParam(QString::fromUtf8(bad), QStringLiteral("ABCDEF")), EConvertError);
    }
}

TEST(FuncText, KanjiNumerals)
{
    // 十, 百 and 千 drop a leading one but 万 keeps it: 1000 is 千, 10000 is 一万. What stands before 万
    // is written digit by digit, so 123456 splits into 12 and 3456 and 100000 becomes 一〇万. Zeros
    // in the lower four places leave no trace, which is why "0" gives an empty text.
    const struct {
        const char *digits, *kanji;
    } cases[] = {
        {"0", ""},
        {"10", "十"},
        {"11", "十一"},
        {"20", "二十"},
        {"105", "百五"},
        {"1000", "千"},
        {"2024", "二千二十四"},
        {"10000", "一万"},
        {"12345", "一万二千三百四十五"},
        {"50003", "五万三"},
        {"100000", "一〇万"},
        {"123456", "一二万三千四百五十六"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.digits);
        EXPECT_EQ(NumToKanji(QString::fromUtf8(c.digits)), QString::fromUtf8(c.kanji));
    }
    // Here each character is converted by itself, so zeros stay as 〇 and no place units appear.
    EXPECT_EQ(NumToKanjiDigits(QStringLiteral("2024-07")), QString::fromUtf8("二〇二四―〇七"));
    EXPECT_EQ(NumToKanjiDigits(QString::fromUtf8("No 1ｰ9")), QString::fromUtf8("Ｎｏ  一―九"));
    EXPECT_EQ(NumToKanjiDigits(QString::fromUtf8("漢字")), QString::fromUtf8("漢字"));
}
