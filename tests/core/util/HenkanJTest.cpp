#include "core/util/HenkanJ.h"
#include "platform/text/Sjis.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using namespace zev;
using namespace zev::HenkanJ;

namespace {
QString u8(const char *s) { return QString::fromUtf8(s); }
} // namespace

TEST(HenkanJ, HankakuToZenkaku)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"ｺｰﾋｰ", "コーヒー"},
        {"ｶﾞｽ", "ガス"},
        {"ﾊﾟﾝ", "パン"},
        {"ｳﾞｨ", "ウ゛ィ"},           // ｳ takes no mark: the mark stands apart
        {"ｶﾟ", "カ゜"},               // nor does ｶ take the semi-voiced one
        {"ﾎﾞﾎﾟﾄﾞ", "ボポド"},
        {"ｦｧｯﾝ", "ヲァッン"},
        {"ABC-12", "ＡＢＣ－１２"},
        {"az09", "ａｚ０９"},
        {"[ｱ]", "「ア」"},             // square brackets pair with corner brackets
        {"｢ｱ｣", "｢ア｣"},              // half-width corner brackets are in neither list
        {"ﾞｱ", "ﾞア"},                // a mark that follows no letter stays
        {"a b", "ａ　ｂ"},
        {"\\~", "￥￣"},
        {"｡､･", "。、・"},
        {"漢字ＡＢＣ、ガ", "漢字ＡＢＣ、ガ"}, // already full width
        {"\t\x7f", "\t\x7f"},
        {"a😀", "ａ😀"},              // a character outside the code page passes through
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(HankakuToZenkaku(u8(c.in)), u8(c.out));
    }
}

TEST(HenkanJ, ZenkakuToHankaku)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"がっこう", "ｶﾞｯｺｳ"},
        {"ＡＢＣ－１２", "ABC-12"},
        {"を", "ｵ"},
        {"ヲ", "ｵ"},
        {"漢字", "漢字"},
        {"ぱぴぷぺぽ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"ゎヮゐヰゑヱ", "ﾜﾜｲｲｴｴ"},
        {"ヴヵヶ", "ｳﾞｶｹ"},
        {"ぁゃゅょ", "ｧｬｭｮ"},
        {"コーヒー「」、。", "ｺｰﾋｰ[]､｡"},
        {"￥￣　", "\\~ "},
        {"゛゜※", "゛゜※"},           // no half-width form
        {"abc ｱ", "abc ｱ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ZenkakuToHankaku(u8(c.in)), u8(c.out));
    }
}

TEST(HenkanJ, EverySymbolPairConvertsBothWays)
{
    const quint8 half[] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x3D, 0x60, 0x7C,
                           0x2D, 0x5E, 0x5C, 0x7E, 0x7B, 0x40, 0x5B, 0x2B, 0x2A, 0x7D, 0x3B, 0x3A, 0x5D,
                           0x3C, 0x3E, 0x3F, 0x5F, 0xA4, 0xA1, 0xA5, 0x2C, 0x2E, 0x2F, 0xB0};
    for (quint8 b : half) {
        SCOPED_TRACE(b);
        const quint16 full = HankakuSymbolToZenkaku(b);
        EXPECT_GT(full, 0xFF);
        const QString h = sjis::decode(QByteArray(1, char(b)));
        const QString f = sjis::decode(WordToMbcs(full));
        EXPECT_EQ(HankakuToZenkaku(h), f);
        EXPECT_EQ(ZenkakuToHankaku(f), h);
    }
    EXPECT_EQ(HankakuSymbolToZenkaku(0x41), 0x0041);
    EXPECT_EQ(HankakuSymbolToZenkaku(0x5B), 0x8175);
    EXPECT_EQ(HankakuSymbolToZenkaku(0xA2), 0x00A2);
}

TEST(HenkanJ, JisAndShiftJisCodes)
{
    EXPECT_EQ(JisToSjis(0x2422), 0x82A0);
    EXPECT_EQ(SjisToJis(0x82A0), 0x2422);
    EXPECT_EQ(JisToSjis(0x2121), 0x8140);
    EXPECT_EQ(JisToSjis(0x7426), 0xEAA4);

    // Every JIS X 0208 character agrees with the EUC-JP and code page 932 codecs.
    int checked = 0;
    for (unsigned j1 = 0x21; j1 <= 0x7E; ++j1)
        for (unsigned j2 = 0x21; j2 <= 0x7E; ++j2) {
            const quint16 jis = quint16(j1 << 8 | j2);
            EXPECT_EQ(SjisToJis(JisToSjis(jis)), jis);
            if (j1 == 0x2D || j1 > 0x74)
                continue; // vendor rows beyond JIS X 0208, mapped differently by the codecs
            QStringDecoder euc("EUC-JP");
            const char bytes[2] = {char(j1 | 0x80), char(j2 | 0x80)};
            const QString s = euc.decode(QByteArrayView(bytes, 2));
            if (euc.hasError() || s.size() != 1 || s[0] == QChar::ReplacementCharacter)
                continue;
            const unsigned code = sjis::codeOf(s[0].unicode());
            if (code <= 0xFF)
                continue; // a character the two codecs map to different Unicode
            SCOPED_TRACE(jis);
            EXPECT_EQ(JisToSjis(jis), code);
            ++checked;
        }
    EXPECT_GT(checked, 6800);
}

TEST(HenkanJ, WordAndTwoByteString)
{
    EXPECT_EQ(WordToMbcs(0x82A0), QByteArray("\x82\xA0", 2));
    EXPECT_EQ(WordToMbcs(0x0041), QByteArray("\x00\x41", 2));
    EXPECT_EQ(MbcsToWord(QByteArray("\x82\xA0", 2)), 0x82A0);
    EXPECT_EQ(MbcsToWord(QByteArray("A")), 0x4100);
}
