#include "platform/text/Sjis.h"

#include <gtest/gtest.h>

using namespace zev;

TEST(Sjis, RoundTripKeepsWindowsOnlyCharacters)
{
    const QString text = QString::fromUtf8("①～髙ｱｲｳ漢字ABC");
    const QByteArray bytes = sjis::encode(text);
    EXPECT_EQ(bytes.left(2), QByteArray("\x87\x40"));       // ① (NEC row 13)
    EXPECT_EQ(bytes.mid(2, 2), QByteArray("\x81\x60"));     // ～ (full-width tilde)
    EXPECT_EQ(bytes.mid(4, 2), QByteArray("\xFB\xFC"));     // 髙 (IBM extension)
    EXPECT_EQ(sjis::decode(bytes), text);
}

TEST(Sjis, UnencodableCharacterBecomesQuestionMark)
{
    EXPECT_EQ(sjis::encode(QString::fromUtf8("a😀b")), QByteArray("a?b"));
    EXPECT_EQ(sjis::byteLength(QString::fromUtf8("a😀b")), 3);
}

TEST(Sjis, WidthsAndCuts)
{
    struct Case {
        const char *text;
        int start, length;
        const char *expected;
    } cases[] = {
        {"ABCDEF", 0, 3, "ABC"},
        {"漢字ABC", 0, 3, "漢"},      // a cut through 字 leaves it out
        {"漢字ABC", 0, 4, "漢字"},
        {"漢字ABC", 1, 4, "字A"},     // a start inside 漢 skips it
        {"ｱｲｳｴｵ", 2, 2, "ｳｴ"},       // half-width katakana are one byte
        {"abc", 5, 2, ""},
        {"abc", 0, 0, ""},
        {"abc", 1, 2147483647, "bc"}, // an end past the largest int
        {"漢字", 2, 2147483646, "字"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sjis::midBytes(QString::fromUtf8(c.text), c.start, c.length), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(sjis::byteLength(QString::fromUtf8("請求ﾀｲﾌﾟ")), 8);
    EXPECT_EQ(sjis::leftBytes(QString::fromUtf8("株式会社ZEV"), 7), QString::fromUtf8("株式会"));
}

TEST(Sjis, CompareFollowsCodePage932ByteOrder)
{
    // ASCII < kanji/kana lead bytes 0x81-0x9F < half-width katakana 0xA1-0xDF < 0xE0-0xFC leads.
    const char *ordered[] = {"", "0", "A", "ZZZZZ", "a", "あ", "ア", "亜", "ｱ", "ﾝ", "ﾝﾝ", "漾", "黑" /* 0xFC4B, the last code */};
    const int n = int(std::size(ordered));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const QString a = QString::fromUtf8(ordered[i]);
            const QString b = QString::fromUtf8(ordered[j]);
            const int c = sjis::compare(a, b);
            SCOPED_TRACE(std::string(ordered[i]) + " vs " + ordered[j]);
            EXPECT_EQ(c < 0, i < j);
            EXPECT_EQ(c == 0, i == j);
        }
    EXPECT_EQ(sjis::codeOf(U'\u9ED1'), 0xFC4Bu);

    // Texts sharing a beginning part where they differ: after ASCII, or inside a character
    // whose UTF-8 bytes order otherwise (一 E4 B8 80 before 亜 E4 BA 9C; 亜 0x889F before 一 0x88EA).
    const char *shared[] = {"C0001", "C0002", "C001", "C001ｱ", "Cあ", "Cア", "X亜", "X亜a", "X一", "X一ｱ", "ｱ1", "ｱｱ"};
    const int m = int(std::size(shared));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            SCOPED_TRACE(std::string(shared[i]) + " vs " + shared[j]);
            const int c = sjis::compare(QString::fromUtf8(shared[i]), QString::fromUtf8(shared[j]));
            EXPECT_EQ(c < 0, i < j);
            EXPECT_EQ(c == 0, i == j);
        }
}
