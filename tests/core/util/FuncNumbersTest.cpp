/*
 * Pins how numbers are rounded, how the counter at the end of a code steps up and down, and how
 * numeric text is padded with zeros. All three tests are tables, where one input is checked
 * against each result expected of it. The rows gather around the edges: ties, negative values,
 * values a hair away from an integer, and the 32-bit limit.
 */
#include "core/util/Func.h"

#include <gtest/gtest.h>

using namespace zev::Func;

TEST(FuncRound, WorkedValues)
{
    // Mode 0 rounds down and mode 2 up, also below zero: -2.5 gives -3 and -2. Mode 1 moves a tie
    // away from zero, so 2.5 gives 3 and -2.5 gives -3. Other mode numbers move a tie to the even
    // neighbour: 2.5 gives 2, 3.5 gives 4.
    const struct {
        long double x;
        qint64 mode0, mode1, mode2, other;
    } cases[] = {
        {2.5L, 2, 3, 3, 2},
        {3.5L, 3, 4, 4, 4},
        {-2.5L, -3, -3, -2, -2},
        {-0.4L, -1, 0, 0, 0},
        {7.0L, 7, 7, 7, 7},
        {12.0L, 12, 12, 12, 12},
        {1.99999999999L, 2, 2, 2, 2},   // within 1e-10 below 2: already 2 when rounded up
        {2.99999999995L, 3, 3, 3, 3},
        {3.0000001L, 3, 3, 4, 3},
        {-2.00000000005L, -2, -2, -2, -2},
        {0.1L * 3 * 10, 3, 3, 3, 3},     // 3.0000000000000004: its decimal text is "3"
        {1.1 * 3, 3, 3, 4, 3},           // 3.3000000000000003
        {0.000015L, 0, 0, 1, 0},
        {3000000000.5L, 3000000000, 3000000001, 3000000001, 3000000000}, // beyond 32 bits
        {-3000000000.5L, -3000000001, -3000000001, -3000000000, -3000000000},
        {5e12L, 5000000000000, 5000000000000, 5000000000000, 5000000000000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(static_cast<double>(c.x));
        EXPECT_EQ(RoundByMode(0, c.x), c.mode0);
        EXPECT_EQ(RoundByMode(1, c.x), c.mode1);
        EXPECT_EQ(RoundByMode(2, c.x), c.mode2);
        // 5 and -1 lie on either side of the modes 0 to 2 and must behave alike.
        EXPECT_EQ(RoundByMode(5, c.x), c.other);
        EXPECT_EQ(RoundByMode(-1, c.x), c.other);
    }
}

TEST(FuncCodes, IncAndDec)
{
    // The digits at the end form the counter. It keeps its leading zeros and grows when full:
    // "0099" gives "0100", "AB99" gives "AB100". Without digits at the end the last character
    // becomes "?". The value and not the length decides on "Error": eleven digits with the value 1
    // still step, 2147483647 may step to 2147483648, but that number itself can no longer be
    // stepped.
    const struct {
        const char *code, *inc, *dec;
    } cases[] = {
        {"", "?", "?"},
        {"0099", "0100", "0098"},
        {"999", "1000", "998"},
        {"000", "001", "00?"},
        {"0", "1", "?"},
        {"A0099", "A0100", "A0098"},
        {"AB99", "AB100", "AB98"},
        {"A9", "A10", "A8"},
        {"A-5", "A-6", "A-4"},
        {"ABC", "AB?", "AB?"},
        {"A1B", "A1?", "A1?"},
        {"00000000001", "00000000002", "00000000000"},
        {"A99999999999", "Error", "Error"},
        {"A000", "A001", "A00?"},        // a counter at zero is not stepped below it
        {"2147483647", "2147483648", "2147483646"},
        {"2147483648", "Error", "Error"},
        {"受注9", "受注10", "受注8"},
        {"受注", "受?", "受?"},
        {"Ｊ１", "Ｊ?", "Ｊ?"},             // full-width digits are not a digit run
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IncCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.inc));
        EXPECT_EQ(DecCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.dec));
    }
}

TEST(FuncCodes, ZeroPad)
{
    // The text is read as a number and written again, so surplus zeros go: width 2 turns "007"
    // into "07". A number longer than the width is not cut. Text that is no number comes back
    // unchanged; a leading blank is accepted, a trailing one is not.
    const struct {
        int width;
        const char *text, *out;
    } cases[] = {
        {5, "12", "00012"},
        {5, " 12", "00012"},
        {5, "+12", "00012"},
        {2, "007", "07"},
        {4, "12345", "12345"},
        {4, "A12", "A12"},
        {4, "12 ", "12 "},
        {4, "", ""},
        {4, "-", "-"},
        {12, "2147483648", "2147483648"}, // beyond 32 bits: not a number here
        {0, "0012", "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ZeroPad(c.width, QString::fromUtf8(c.text)), QString::fromUtf8(c.out));
    }
}
