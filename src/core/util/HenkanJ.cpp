#include "core/util/HenkanJ.h"

#include "platform/text/Sjis.h"

#include <array>

namespace zev::HenkanJ {
namespace {

// The 37 half-width symbols and their full-width partners, paired by position. "[" and "]"
// pair with the corner brackets 「」; the half-width corner brackets ｢｣ are in neither list.
constexpr std::array<quint8, 37> halfSymbols = {
    0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x3D, 0x60, 0x7C,
    0x2D, 0x5E, 0x5C, 0x7E, 0x7B, 0x40, 0x5B, 0x2B, 0x2A, 0x7D, 0x3B, 0x3A, 0x5D,
    0x3C, 0x3E, 0x3F, 0x5F, 0xA4, 0xA1, 0xA5, 0x2C, 0x2E, 0x2F, 0xB0};
constexpr std::array<quint16, 37> fullSymbols = {
    0x8140, 0x8149, 0x8168, 0x8194, 0x8190, 0x8193, 0x8195, 0x8166, 0x8169, 0x816A, 0x8181, 0x8165, 0x8162,
    0x817C, 0x814F, 0x818F, 0x8150, 0x816F, 0x8197, 0x8175, 0x817B, 0x8196, 0x8170, 0x8147, 0x8146, 0x8176,
    0x8183, 0x8184, 0x8148, 0x8151, 0x8141, 0x8142, 0x8145, 0x8143, 0x8144, 0x815E, 0x815B};

constexpr quint8 firstKanaLetter = 0xA6; // ｦ
constexpr quint8 lastKanaLetter = 0xDD;  // ﾝ
constexpr quint8 longVowelByte = 0xB0;   // ｰ, converted by the symbol lists
constexpr quint8 voicedMarkByte = 0xDE;  // ﾞ
constexpr quint8 semiVoicedMarkByte = 0xDF; // ﾟ

// Full-width katakana of the half-width letters 0xA6-0xDD (the 0xB0 slot is the long vowel).
constexpr char16_t fullKana[] = u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
                                u"ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン";
static_assert(std::size(fullKana) - 1 == lastKanaLetter - firstKanaLetter + 1);

// Half-width forms of the kana cells 0x21-0x76 of the hiragana and katakana rows, which share
// their cell layout (ぁ/ァ … ん/ン, then ヴ ヵ ヶ).
constexpr const char16_t *halfKana[] = {
    u"ｧ", u"ｱ", u"ｨ", u"ｲ", u"ｩ", u"ｳ", u"ｪ", u"ｴ", u"ｫ", u"ｵ",
    u"ｶ", u"ｶﾞ", u"ｷ", u"ｷﾞ", u"ｸ", u"ｸﾞ", u"ｹ", u"ｹﾞ", u"ｺ", u"ｺﾞ",
    u"ｻ", u"ｻﾞ", u"ｼ", u"ｼﾞ", u"ｽ", u"ｽﾞ", u"ｾ", u"ｾﾞ", u"ｿ", u"ｿﾞ",
    u"ﾀ", u"ﾀﾞ", u"ﾁ", u"ﾁﾞ", u"ｯ", u"ﾂ", u"ﾂﾞ", u"ﾃ", u"ﾃﾞ", u"ﾄ", u"ﾄﾞ",
    u"ﾅ", u"ﾆ", u"ﾇ", u"ﾈ", u"ﾉ",
    u"ﾊ", u"ﾊﾞ", u"ﾊﾟ", u"ﾋ", u"ﾋﾞ", u"ﾋﾟ", u"ﾌ", u"ﾌﾞ", u"ﾌﾟ", u"ﾍ", u"ﾍﾞ", u"ﾍﾟ", u"ﾎ", u"ﾎﾞ", u"ﾎﾟ",
    u"ﾏ", u"ﾐ", u"ﾑ", u"ﾒ", u"ﾓ",
    u"ｬ", u"ﾔ", u"ｭ", u"ﾕ", u"ｮ", u"ﾖ",
    u"ﾗ", u"ﾘ", u"ﾙ", u"ﾚ", u"ﾛ",
    u"ﾜ", u"ﾜ", u"ｲ", u"ｴ", u"ｵ", u"ﾝ", // ヮ ワ ヰ ヱ ヲ ン
    u"ｳﾞ", u"ｶ", u"ｹ"};                  // ヴ ヵ ヶ
static_assert(std::size(halfKana) == 0x76 - 0x21 + 1);

constexpr char16_t firstHiragana = u'ぁ';
constexpr char16_t lastHiragana = u'ん';
constexpr char16_t firstKatakana = u'ァ';
constexpr char16_t lastKatakana = u'ヶ';
constexpr char16_t fullVoicedMark = u'゛';
constexpr char16_t fullSemiVoicedMark = u'゜';
constexpr char16_t fullWidthOffset = 0xFEE0; // ASCII letters and digits to JIS row 3

QChar fromCode(quint16 code)
{
    const QString s = code > 0xFF ? sjis::decode(WordToMbcs(code)) : sjis::decode(QByteArray(1, char(code)));
    return s.isEmpty() ? QChar(u'?') : s[0];
}

// The symbol lists as Unicode characters, decoded through the code page itself.
struct SymbolPairs {
    std::array<QChar, 37> half;
    std::array<QChar, 37> full;
    SymbolPairs()
    {
        for (size_t i = 0; i < halfSymbols.size(); ++i) {
            half[i] = fromCode(halfSymbols[i]);
            full[i] = fromCode(fullSymbols[i]);
        }
    }
};

const SymbolPairs &symbols()
{
    static const SymbolPairs s;
    return s;
}

// The code-page-932 byte of a one-byte character, or -1 for a two-byte character and for one
// the code page lacks (both pass through the conversions unchanged).
int singleByte(QChar ch)
{
    if (ch.isSurrogate())
        return -1;
    const unsigned code = sjis::codeOf(ch.unicode());
    if (code > 0xFF || (code == '?' && ch != u'?'))
        return -1;
    return static_cast<int>(code);
}

bool isAsciiAlnum(int b)
{
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// ｶ-ﾄ and ﾊ-ﾎ take the voiced mark, ﾊ-ﾎ also the semi-voiced one.
bool takesVoicedMark(int b)
{
    return (b >= 0xB6 && b <= 0xC4) || (b >= 0xCA && b <= 0xCE);
}

bool takesSemiVoicedMark(int b)
{
    return b >= 0xCA && b <= 0xCE;
}

} // namespace

quint16 JisToSjis(quint16 jis)
{
    const unsigned j1 = jis >> 8;
    const unsigned j2 = jis & 0xFF;
    unsigned s1 = ((j1 + 1) >> 1) + 0x70;
    if (s1 >= 0xA0)
        s1 += 0x40;
    unsigned s2;
    if (j1 & 1) {
        s2 = j2 + 0x1F;
        if (s2 >= 0x7F)
            ++s2;
    } else {
        s2 = j2 + 0x7E;
    }
    return static_cast<quint16>(((s1 & 0xFF) << 8) | (s2 & 0xFF));
}

quint16 SjisToJis(quint16 sjis)
{
    unsigned s1 = sjis >> 8;
    unsigned s2 = sjis & 0xFF;
    if (s1 >= 0xE0)
        s1 -= 0x40;
    unsigned j1 = (s1 - 0x70) * 2 - 1;
    unsigned j2;
    if (s2 >= 0x9F) {
        ++j1;
        j2 = s2 - 0x7E;
    } else {
        if (s2 >= 0x80)
            --s2;
        j2 = s2 - 0x1F;
    }
    return static_cast<quint16>(((j1 & 0xFF) << 8) | (j2 & 0xFF));
}

QByteArray WordToMbcs(quint16 code)
{
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return QByteArray(bytes, 2);
}

quint16 MbcsToWord(QByteArrayView bytes)
{
    const unsigned hi = bytes.size() > 0 ? static_cast<quint8>(bytes[0]) : 0;
    const unsigned lo = bytes.size() > 1 ? static_cast<quint8>(bytes[1]) : 0;
    return static_cast<quint16>(hi * 256 + lo);
}

quint16 HankakuSymbolToZenkaku(quint8 byte)
{
    for (size_t i = 0; i < halfSymbols.size(); ++i)
        if (halfSymbols[i] == byte)
            return fullSymbols[i];
    return byte;
}

QString HankakuToZenkaku(QStringView text)
{
    const SymbolPairs &sym = symbols();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        const int b = singleByte(ch);
        if (b < 0) {
            out += ch;
            continue;
        }
        if (b >= firstKanaLetter && b <= lastKanaLetter && b != longVowelByte) {
            const char16_t full = fullKana[b - firstKanaLetter];
            const int next = i + 1 < text.size() ? singleByte(text[i + 1]) : -1;
            if (next == voicedMarkByte) {
                ++i;
                if (takesVoicedMark(b)) {
                    out += QChar(char16_t(full + 1));
                } else {
                    out += QChar(full);
                    out += QChar(fullVoicedMark);
                }
            } else if (next == semiVoicedMarkByte) {
                ++i;
                if (takesSemiVoicedMark(b)) {
                    out += QChar(char16_t(full + 2));
                } else {
                    // Also after ｶ-ﾄ, which take only the voiced mark: the mark stands apart.
                    out += QChar(full);
                    out += QChar(fullSemiVoicedMark);
                }
            } else {
                out += QChar(full);
            }
            continue;
        }
        if (isAsciiAlnum(b)) {
            out += QChar(char16_t(ch.unicode() + fullWidthOffset));
            continue;
        }
        bool paired = false;
        for (size_t k = 0; k < halfSymbols.size(); ++k) {
            if (halfSymbols[k] == b) {
                out += sym.full[k];
                paired = true;
                break;
            }
        }
        if (!paired)
            out += ch; // controls, ｢ ｣, a sound mark standing alone …
    }
    return out;
}

QString ZenkakuToHankaku(QStringView text)
{
    const SymbolPairs &sym = symbols();
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (singleByte(ch) >= 0) {
            out += ch;
        } else if (u >= firstHiragana && u <= lastHiragana) {
            out += QStringView(halfKana[u - firstHiragana]);
        } else if (u >= firstKatakana && u <= lastKatakana) {
            out += QStringView(halfKana[u - firstKatakana]);
        } else if ((u >= u'０' && u <= u'９') || (u >= u'Ａ' && u <= u'Ｚ') || (u >= u'ａ' && u <= u'ｚ')) {
            out += QChar(char16_t(u - fullWidthOffset));
        } else {
            bool paired = false;
            for (size_t k = 0; k < sym.full.size(); ++k) {
                if (sym.full[k] == ch) {
                    out += sym.half[k];
                    paired = true;
                    break;
                }
            }
            if (!paired)
                out += ch;
        }
    }
    return out;
}

} // namespace zev::HenkanJ
