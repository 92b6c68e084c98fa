/*
 * Converts between UTF-16 text and code page 932, and measures, cuts and orders texts by their
 * bytes in that code page. Encoding, widths and comparison read one table of character codes,
 * filled from the Qt codec on first use, so a measured length matches the encoded bytes. Decoding
 * goes straight to the codec. A character without a code counts as "?" of one byte throughout. The
 * comparison works on UTF-8 and translates only from the first differing character on.
 */
#include "platform/text/Sjis.h"

#include <algorithm>

#include <QStringDecoder>
#include <QStringEncoder>
#include <utility>
#include <array>
#include <memory>

namespace zev::sjis {
namespace {

constexpr char codecName[] = "windows-31j";

// Code of every Basic Multilingual Plane character (0 = no code). Built once from the
// codec itself, so the table and encode() can never disagree.
class CodeTable {
public:
    CodeTable() : codes_(std::make_unique<std::array<uint16_t, 0x10000>>())
    {
        codes_->fill(0);
        QStringDecoder decoder(codecName);
        QStringEncoder encoder(codecName);
        // Takes the bytes of one candidate code. Results that are not exactly one UTF-16 unit are
        // passed over, so characters above U+FFFF get no entry.
        auto learn = [&](QByteArray bytes) {
            const QString s = decoder.decode(bytes);
            if (s.size() != 1 || s[0] == QChar::ReplacementCharacter)
                return;
            const char16_t cp = s[0].unicode();
            // A known character needs no second look: the stored code is the encoder's answer,
            // whichever bytes led to it.
            if ((*codes_)[cp] != 0 || cp == 0)
                return;
            // The encoder's choice wins where several codes decode to one character.
            const QByteArray e = encoder.encode(s);
            unsigned code = 0;
            for (char c : e)
                code = (code << 8) | static_cast<unsigned char>(c);
            (*codes_)[cp] = static_cast<uint16_t>(code);
        };
        for (int b = 1; b < 0x100; ++b)
            learn(QByteArray(1, static_cast<char>(b)));
        // Lead bytes are 0x81 to 0x9F and 0xE0 to 0xFC. The gap between them belongs to
        // single-byte characters such as half-width kana, and 0x7F is no trail byte.
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead >= 0xA0 && lead < 0xE0)
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F)
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                learn(QByteArray(pair, 2));
            }
        }
        // The JIS forms of characters code page 932 holds under another code point ("¥",
        // "〜", "−" ...), written as Windows writes them, so that they are no "?".
        constexpr std::pair<char16_t, uint16_t> kBestFit[] = {
            {0x00A5, 0x5C},   {0x203E, 0x7E},   {0x301C, 0x8160}, {0x2016, 0x8161},
            {0x2212, 0x817C}, {0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00AC, 0x81CA},
        };
        // Fills gaps only; a code learned from the codec stays.
        for (const auto &[ch, code] : kBestFit) {
            if ((*codes_)[ch] == 0)
                (*codes_)[ch] = code;
        }
    }
    // The result is one byte up to 0xFF, else lead byte times 256 plus trail byte. NUL gives 0; a
    // missing code gives '?', which callers cannot tell from a real question mark by the result
    // alone.
    unsigned code(char32_t ch) const
    {
        if (ch == 0)
            return 0;
        if (ch > 0xFFFF)
            return '?';
        const unsigned c = (*codes_)[ch];
        return c ? c : '?';
    }

private:
    std::unique_ptr<std::array<uint16_t, 0x10000>> codes_;
};

// Built by the first caller; C++ makes that initialisation happen once even with several threads,
// and the table is only read afterwards.
const CodeTable &table()
{
    static const CodeTable t;
    return t;
}

// Walks a UTF-16 text character by character (surrogate pairs joined).
template <typename F>
void forEachChar(QStringView text, F &&f)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        char32_t ch = text[i].unicode();
        qsizetype len = 1;
        // A surrogate without its partner is passed on alone with length 1; it has no code and
        // ends up as "?".
        if (QChar::isHighSurrogate(ch) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        // The callback gets index, length in UTF-16 units and character, and stops the walk by
        // returning false.
        if (!f(i, len, ch))
            return;
        i += len;
    }
}

// Yields the code-page-932 bytes of a UTF-8 text one at a time.
class Utf8ByteStream {
public:
    explicit Utf8ByteStream(std::string_view s) : s_(s) {}
    // Next byte, or -1 at the end.
    int next()
    {
        if (pending_ >= 0) {
            const int b = pending_;
            pending_ = -1;
            return b;
        }
        if (pos_ >= s_.size())
            return -1;
        const unsigned code = table().code(nextCodePoint());
        // The lead byte goes out now, and the trail byte waits in pending_ for the next call.
        if (code > 0xFF) {
            pending_ = static_cast<int>(code & 0xFF);
            return static_cast<int>(code >> 8);
        }
        return static_cast<int>(code);
    }

private:
    char32_t nextCodePoint()
    {
        // The lead byte is consumed whatever follows, so malformed input still moves forward and
        // the stream ends.
        const auto b0 = static_cast<unsigned char>(s_[pos_++]);
        if (b0 < 0x80)
            return b0;
        int extra = 0;
        char32_t cp = 0;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
        } else {
            return 0xFFFD;
        }
        for (int k = 0; k < extra; ++k) {
            if (pos_ >= s_.size())
                return 0xFFFD;
            const auto b = static_cast<unsigned char>(s_[pos_]);
            // The unexpected byte is not consumed and starts the next character. The broken one
            // becomes U+FFFD, which has no code and yields "?".
            if ((b & 0xC0) != 0x80)
                return 0xFFFD;
            cp = (cp << 6) | (b & 0x3F);
            ++pos_;
        }
        return cp;
    }

    std::string_view s_;
    size_t pos_ = 0;
    int pending_ = -1;
};

} // namespace

QByteArray encode(QStringView text)
{
    QStringEncoder encoder(codecName);
    // The codec writes 0xFCFC for a character it cannot encode; we want "?".
    QByteArray out;
    // Two bytes for each UTF-16 unit is the upper limit.
    out.reserve(text.size() * 2);
    forEachChar(text, [&](qsizetype, qsizetype, char32_t ch) {
        const unsigned code = table().code(ch);
        if (code > 0xFF)
            out.append(static_cast<char>(code >> 8));
        out.append(static_cast<char>(code & 0xFF));
        return true;
    });
    return out;
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(codecName);
    return decoder.decode(bytes);
}

// The walk must start at the front, because a trail byte may look like a lead byte: "モ" is 0x83
// 0x82 and stays whole, though its last byte alone would pass for a lead. The result is a view of
// the caller's bytes, which must outlive it.
QByteArrayView withoutHalfCharAtEnd(QByteArrayView bytes)
{
    auto lead = [](quint8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    qsizetype i = 0;
    while (i < bytes.size() - 1)
        i += lead(quint8(bytes[i])) ? 2 : 1;
    if (i == bytes.size() - 1 && lead(quint8(bytes[i])))
        return bytes.first(i);
    return bytes;
}

unsigned codeOf(char32_t ch)
{
    return table().code(ch);
}

char32_t firstUnencodable(QStringView text)
{
    char32_t found = 0;
    forEachChar(text, [&](qsizetype, qsizetype, char32_t ch) {
        // The code 0x3F marks a missing character unless the text really holds "?", so that one is
        // excluded first. The result is 0 when everything can be encoded.
        if (ch != U'?' && table().code(ch) == 0x3F)
            found = ch;
        return found == 0;
    });
    return found;
}

int charWidth(char32_t ch)
{
    return table().code(ch) > 0xFF ? 2 : 1;
}

// Equals the size of encode(text), without building the bytes.
int byteLength(QStringView text)
{
    int total = 0;
    forEachChar(text, [&](qsizetype, qsizetype, char32_t ch) {
        total += charWidth(ch);
        return true;
    });
    return total;
}

QString leftBytes(QStringView text, int maxBytes)
{
    return midBytes(text, 0, maxBytes);
}

QString midBytes(QStringView text, int start, int length)
{
    if (length <= 0 || start < 0)
        return {};
    // 64 bits: start + length may pass the largest int.
    const qint64 end = qint64(start) + length;
    qint64 pos = 0;
    qsizetype from = -1;
    qsizetype to = -1;
    forEachChar(text, [&](qsizetype i, qsizetype len, char32_t ch) {
        const int w = charWidth(ch);
        // Only characters lying wholly inside the byte range are taken: from "あいう", start 1 and
        // length 4 cover bytes 1 to 4, and only "い" fits, at bytes 2 and 3.
        if (pos >= start && pos + w <= end) {
            if (from < 0)
                from = i;
            to = i + len;
        }
        pos += w;
        return pos < end;
    });
    if (from < 0)
        return {};
    return text.mid(from, to - from).toString();
}

int compare(QStringView a, QStringView b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareUtf8({ua.constData(), size_t(ua.size())}, {ub.constData(), size_t(ub.size())});
}

int compareUtf8(std::string_view a, std::string_view b)
{
    // Equal leading bytes are equal characters: the texts part at the character holding the
    // first byte that differs. Two ASCII characters there compare as their bytes (each is its
    // own code-page byte); anything else is compared in code-page order from that character.
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n && a.size() == b.size())
        return 0;
    const auto byte = [](std::string_view s, size_t k) { return static_cast<unsigned char>(s[k]); };
    if (i < n && byte(a, i) < 0x80 && byte(b, i) < 0x80)
        return byte(a, i) < byte(b, i) ? -1 : 1;
    // The difference may lie inside a multi-byte character, so step back over the continuation
    // bytes (10xxxxxx) to its first byte; both texts are then cut at the same place.
    size_t start = i;
    while (start > 0 && start < a.size() && (byte(a, start) & 0xC0) == 0x80)
        --start;
    a.remove_prefix(start);
    b.remove_prefix(start);
    Utf8ByteStream sa(a), sb(b);
    for (;;) {
        const int x = sa.next();
        const int y = sb.next();
        // The end is -1 and so sorts before any byte: a text that is the beginning of another
        // comes first.
        if (x != y)
            return x < y ? -1 : 1;
        // Different texts can arrive here and count as equal, for example when each has another
        // character without a code at the same place.
        if (x < 0)
            return 0;
    }
}

} // namespace zev::sjis
