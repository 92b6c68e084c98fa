#pragma once
// Text kernel: the program's texts are Unicode in memory and code page 932 ("windows-31j")
// on disk, in settings files and in every width rule. Widths are counted in code-page-932
// bytes (a full-width character takes two), and texts compare in code-page-932 byte order,
// the order of the table indexes.
#include <QByteArray>
#include <QString>
#include <string_view>

namespace zev::sjis {

// Unicode to code page 932; characters without a code become "?".
QByteArray encode(QStringView text);
// Code page 932 to Unicode; undecodable bytes become U+FFFD.
QString decode(QByteArrayView bytes);

// The first character of the text that code page 932 has no code for (an emoji, "𠮷");
// 0 when it holds every one.
char32_t firstUnencodable(QStringView text);

// The bytes without a lone lead byte of a two-byte character at their end.
QByteArrayView withoutHalfCharAtEnd(QByteArrayView bytes);

// Bytes the character takes in code page 932: 1 or 2 (characters without a code count 1, as "?").
int charWidth(char32_t ch);
// Width of a text in code-page-932 bytes.
int byteLength(QStringView text);

// The longest prefix of text that fits in maxBytes, never splitting a two-byte character.
QString leftBytes(QStringView text, int maxBytes);
// Bytes [start, start+length) of the text (start counted from 0). A two-byte character
// cut by either end is left out, so the result never holds half a character.
QString midBytes(QStringView text, int start, int length);

// Compares two texts in code-page-932 byte order: <0, 0, >0. Characters without a code
// sort as "?" does.
int compare(QStringView a, QStringView b);
// The same for UTF-8 input, without building temporary strings (the table engine's collation).
int compareUtf8(std::string_view a, std::string_view b);

// The code-page-932 bytes of one character as a number: 0x00-0xFF for one byte,
// 0x8140-0xFCFC for two; 0x3F ("?") for a character without a code.
unsigned codeOf(char32_t ch);

} // namespace zev::sjis
