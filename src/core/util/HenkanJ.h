#pragma once
// Half-width / full-width conversion of Japanese text and the arithmetic between JIS X 0208
// and Shift-JIS codes. Texts are Unicode in memory; what counts as "half width" is what takes
// one byte in code page 932 (ASCII and the half-width katakana), as everywhere in the program.
#include <QByteArray>
#include <QString>

namespace zev::HenkanJ {

// JIS X 0208 code (both bytes 0x21-0x7E) to its Shift-JIS code, and back.
quint16 JisToSjis(quint16 jis);
quint16 SjisToJis(quint16 sjis);

// A 16-bit code as two bytes, high byte first, and back (a missing byte reads as 0).
QByteArray WordToMbcs(quint16 code);
quint16 MbcsToWord(QByteArrayView bytes);

// The full-width code paired with a half-width symbol byte ("!" gives 0x8149), or the byte
// itself when it is not one of the 37 paired symbols.
quint16 HankakuSymbolToZenkaku(quint8 byte);

// Letters, digits, symbols and half-width katakana to their full-width forms
// (ｶﾞｽ gives ガス); everything already full width stays.
QString HankakuToZenkaku(QStringView text);
// Kana (hiragana too), letters, digits and the paired symbols to their half-width forms
// (がっこう gives ｶﾞｯｺｳ); characters without a half-width form stay.
QString ZenkakuToHankaku(QStringView text);

} // namespace zev::HenkanJ
