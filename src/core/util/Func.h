#pragma once
// Shared helpers of the whole system: date steps, code cuts and kanji numerals, the one
// rounding function behind every amount, code numbering, starting outside programs, colour
// names of the settings files and file copies. All are free functions without state.
#include "platform/sys/DateTime.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <stdexcept>

namespace zev::Func {

// A text that cannot be read as the number or date asked for (a day the month lacks,
// a cut specification without numbers).
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A file copy that failed on the way (disk full, read or write error).
class ELZCopyError : public std::runtime_error {
public:
    explicit ELZCopyError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A copy target that cannot be created.
class EFCreateError : public std::runtime_error {
public:
    explicit EFCreateError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// ---- Dates -------------------------------------------------------------------------
// Each reads year, month and day of its argument (the time of day is ignored) and returns a
// date at midnight. Month steps clamp the day to the target month (31 Jan + 1 month is the
// end of February); year steps turn 29 February into 28 February.
QDate PrevYearDate(const QDate &d);
QDate NextYearDate(const QDate &d);
QDate PrevMonthDate(const QDate &d);
QDate NextMonthDate(const QDate &d);
// Day `day` of d's month; a day the month lacks (31 in April, 0) raises EConvertError.
QDate DateOfDay(int day, const QDate &d);
QDate FirstDayOfMonth(const QDate &d);
QDate LastDayOfMonth(const QDate &d);

// The same on the day numbers that tables and formulas carry.
TDateTime PrevYearDate(TDateTime d);
TDateTime NextYearDate(TDateTime d);
TDateTime PrevMonthDate(TDateTime d);
TDateTime NextMonthDate(TDateTime d);
TDateTime DateOfDay(int day, TDateTime d);
TDateTime FirstDayOfMonth(TDateTime d);
TDateTime LastDayOfMonth(TDateTime d);

// ---- Texts ---------------------------------------------------------------------------
// A whole number as typed (leading blanks and one sign allowed); anything else, the empty
// text included, raises EConvertError "'x' は正しい整数ではありません".
qint32 StrToInt(QStringView s);
// The piece of text that a "(from,len)" specification selects, in code-page-932 bytes
// counted from 1: "(3,4)" of "AB123456" is "1234". Unreadable numbers raise EConvertError.
QString MidByParam(const QString &spec, const QString &text);
// Every digit as its kanji numeral, after widening the text: "2024-07" gives "二〇二四―〇七".
QString NumToKanjiDigits(const QString &text);
// A number of half-width digits in kanji numerals with 十 百 千 万: "12345" gives "一万二千三百四十五".
QString NumToKanji(const QString &digits);

// ---- Rounding ------------------------------------------------------------------------
// The rounding of every amount: mode 0 down (floor), 1 half away from zero, 2 up (ceiling),
// any other mode to the nearest whole number with ties to even. An amount whose
// 15-digit decimal text has no "." is taken as whole. Values within 1e-10 of a whole number
// count as that number in modes 0 and 2.
qint64 RoundByMode(int mode, long double x);

// ---- Code numbering ------------------------------------------------------------------
// The code with its trailing digit run increased (IncCode) or decreased (DecCode) by one,
// keeping its width with leading zeros and the text before it ("A0099" gives "A0100",
// "AB99" gives "AB100"). A code not ending in a digit loses its last character for "?",
// an empty code gives "?", a digit run above 2147483647 gives "Error".
QString IncCode(const QString &code);
QString DecCode(const QString &code);
// A text that reads as a 32-bit whole number written back with leading zeros up to width
// characters (" 12" with width 5 gives "00012"); any other text is returned unchanged.
QString ZeroPad(int width, const QString &text);

// ---- Outside programs, colours, files ------------------------------------------------
// Starts a program from a command line (program, then arguments split at blanks, double
// quotes grouping) and waits until it has ended while the window stays usable; a press
// during the wait runs nested inside it. A program that cannot be started beeps, shows
// the command line followed by "を 起動出来ません!" and gives false.
bool LaunchProgram(const QString &commandLine);

// Colour values as the settings files know them: 0x00BBGGRR for a fixed colour, or
// systemColor + n for the desktop scheme's colour n.
using TColor = quint32;
inline constexpr TColor systemColor = 0x80000000u;
// The value of a colour name such as "clRed" (names compared exactly): an unknown name
// gives black, an empty one the button face.
TColor ColorFromName(const QString &name);
// The name of a colour value; a value without a name gives "clBtnFace".
QString NameFromColor(TColor color);
// The colour to paint with: fixed colours as they are, scheme colours from the
// application's palette.
QColor ColorToQColor(TColor color);

// Copies one file whole (the target appears only complete). Returns false, touching
// nothing, when the source cannot be read; raises EFCreateError when the target cannot be
// created and ELZCopyError "ｺﾋﾟｰ先の容量が足りません!" when the copy fails on the way.
bool CopyFileLZ(const QString &source, const QString &target);

// The folder of the per-computer settings such as "ZEVPRT.INI".
QString GetSystemDir();

} // namespace zev::Func
