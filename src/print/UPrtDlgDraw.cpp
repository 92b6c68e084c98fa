// Drawing: millimetres to dots, fonts, text with affixes, pitches and kanji modes, the copy
// mark, pictures, text boxes, memos, lines and rectangles; cells of comma-separated output.
#include "print/UPrtDlg.h"

#include "core/util/Func.h"
#include "core/util/HenkanJ.h"
#include "platform/printer/UPrinter.h"
#include "platform/text/Format.h"
#include "platform/text/Sjis.h"

#include <QCoreApplication>
#include <cmath>

using zev::printer::Mark;
using namespace zev::print;

namespace {

// These numbers are compared with valueType_, so they must stay in step with whatever sets that
// member.
enum { vtI = 2, vtF = 3, vtG = 6, vtT = 7, vtM = 8 };

// COL: characters 3 to 10 hold a Windows colour 00BBGGRR; empty or unreadable: black.
QRgb colorOf(const QString &col)
{
    if (col.isEmpty())
        return qRgb(0, 0, 0);
    bool ok = false;
    // Base 16 without the first two characters. Digits 000080FF give red 255, green 128 and blue
    // 0, as the lowest byte is red.
    const uint v = col.mid(2, 8).toUInt(&ok, 16);
    if (!ok)
        return qRgb(0, 0, 0);
    return qRgb(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
}

// In these two modes PLS carries an alignment as well as an affix, so PrintOut leaves the affix to
// alignKanji instead of adding it itself.
bool kanjiMode(const QString &zhn) { return zhn == QLatin1String("K") || zhn == QLatin1String("T"); }

// Splits a kanji-mode PLS into the alignment ("R8") and the affix.
void splitKanjiPls(const QString &pls, QString *align, QString *affix)
{
    // "R8 +No" splits into "R8" and "+No". Without a blank the whole text is the alignment;
    // without a leading R it is all affix.
    if (pls.startsWith(QLatin1Char('R'))) {
        const int blank = pls.indexOf(QLatin1Char(' '));
        *align = blank < 0 ? pls : pls.left(blank);
        *affix = blank < 0 ? QString() : pls.mid(blank + 1);
    } else {
        align->clear();
        *affix = pls;
    }
}

// The first character picks the side: "-kg" turns 5 into "5kg", "+No" turns it into "No5". An
// affix with neither sign is ignored.
QString withAffix(const QString &value, const QString &affix)
{
    if (affix.startsWith(QLatin1Char('+')))
        return affix.mid(1) + value;
    if (affix.startsWith(QLatin1Char('-')))
        return value + affix.mid(1);
    return value;
}

// The text of a mode without pitch: widened, kanji numerals or kanji digits.
QString converted(const QString &value, const QString &zhn, const QString &pls)
{
    if (zhn == QLatin1String("C"))
        return zev::HenkanJ::HankakuToZenkaku(value);
    if (zhn == QLatin1String("K"))
        return alignKanji(zev::Func::NumToKanji(value), pls);
    if (zhn == QLatin1String("T"))
        return alignKanji(zev::Func::NumToKanjiDigits(value), pls);
    return value;
}

// Pieces of `bytes` code-page-932 bytes each (a two-byte character is never split).
QStringList piecesOf(const QString &text, int bytes)
{
    QStringList out;
    QString cur;
    int width = 0;
    for (const QChar ch : text) {
        cur += ch;
        width += zev::sjis::charWidth(ch.unicode());
        if (width >= bytes) {
            out << cur;
            cur.clear();
            width = 0;
        }
    }
    if (!cur.isEmpty())
        out << cur;
    return out;
}

} // namespace

namespace zev::print {

QString alignKanji(const QString &text, const QString &pls)
{
    QString align, affix;
    splitKanjiPls(pls, &align, &affix);
    QString out = text;
    const int bytes = zev::sjis::byteLength(text);
    if (align.startsWith(QLatin1Char('R')) && bytes >= 2) {
        const int n = align.mid(1).toInt();
        // The number after R counts two-byte characters. With "R8", three kanji are 6 bytes, so 5
        // places are missing and 10 blanks go in front. The affix is added afterwards and does not
        // count towards the width.
        const int missing = n - int(std::nearbyint(bytes / 2.0));
        if (missing > 0)
            out = QString(missing * 2, QLatin1Char(' ')) + out;
    }
    return withAffix(out, affix);
}

} // namespace zev::print

// dotsX_ is the number of dots per 100 mm: at 1181, a length of 25 mm gives 295.25, rounded to
// 295.
int TPrtDlg::dots(double mm) const { return int(std::nearbyint(mm * dotsX_ / 100.0)); }

void TPrtDlg::FontSET(const QString &name, const QString &bold, int size, const QString &underline)
{
    if (!font_)
        font_ = std::make_unique<zev::printer::FontSpec>();
    font_->name = name;
    font_->pointSize = size;
    const bool b = bold == QLatin1String("*"), u = underline == QLatin1String("*");
    // Both flags change together, and only if each argument is "*" or empty. Any other text in
    // either one keeps the style of the previous call, while name and size change regardless.
    if ((b || bold.isEmpty()) && (u || underline.isEmpty())) {
        font_->bold = b;
        font_->underline = u;
    }
}

// Sets the members that PrintOut, PrintLine and PrintRect read, so it must run before them for
// each item. In mode 1 the layout position itself is the cell; in mode 2 the cell is the one
// numberCsvCells assigned.
void TPrtDlg::XYZahyo(const LayoutItem &item)
{
    if (csvMode_ == 1) {
        itemX1_ = int(std::nearbyint(item.XP1));
        itemY1_ = int(std::nearbyint(item.YP1));
        itemX2_ = itemY2_ = 0;
    } else if (csvMode_ == 2) {
        itemX1_ = int(std::nearbyint(item.XPC));
        itemY1_ = int(std::nearbyint(item.YPC));
        itemX2_ = itemY2_ = 0;
    } else {
        // Every length uses the horizontal factor; the vertical one serves the origin only.
        itemX1_ = dots(item.XP1) + originX_;
        itemY1_ = dots(item.YP1) + originY_;
        itemX2_ = dots(item.XP2) + originX_;
        itemY2_ = dots(item.YP2) + originY_;
    }
}

// Prints what MakePDAT left behind: text if pdat_ is filled, otherwise a pending picture, text box
// or memo. Position and font come from members too, so XYZahyo and FontSET must have run first.
void TPrtDlg::PrintOut(const LayoutItem &item, int row)
{
    Q_UNUSED(row);
    if (!pageInRange())
        return;
    if (!pdat_.isEmpty()) {
        QString value = pdat_;
        if (!kanjiMode(item.ZHN) && !item.PLS.isEmpty())
            value = withAffix(value, item.PLS);
        if (csvMode_ != 0) {
            putCsvCell(item, value);
            return;
        }
        // The mark goes on one item of one copy. Cells have already been written by now, so it
        // does not appear in comma-separated output.
        if (copyDirective_.valid && copyDirective_.itemNo == item.DNO && copyDirective_.copyNo == copyNo_)
            value += QLatin1Char(' ') + copyDirective_.mark;
        if (!drawing())
            return;
        Mark m;
        m.kind = Mark::Text;
        m.font = *font_;
        m.color = colorOf(item.COL);
        auto &canvas = zev::printer::Printer().Canvas();
        // Without a pitch the whole text is one mark, spaced by the font itself.
        if (pitchDots_ == 0) {
            m.p1 = QPoint(itemX1_, itemY1_);
            m.text = converted(value, item.ZHN, item.PLS);
            canvas.draw(m);
            return;
        }
        QStringList pieces;
        if (item.ZHN == QLatin1String("Z"))
            pieces = piecesOf(value, 2);
        else if (item.ZHN == QLatin1String("H"))
            pieces = piecesOf(value, 1);
        else if (item.ZHN == QLatin1String("C"))
            pieces = piecesOf(zev::HenkanJ::HankakuToZenkaku(value), 2);
        else if (kanjiMode(item.ZHN))
            pieces = piecesOf(converted(value, item.ZHN, item.PLS), 2); // one converted character per step
        // Each piece gets its own fixed position whatever its glyph width: from 100 with a pitch
        // of 30, pieces start at 100, 130 and 160.
        int x = itemX1_;
        for (const QString &piece : pieces) {
            m.p1 = QPoint(x, itemY1_);
            m.text = piece;
            canvas.draw(m);
            x += pitchDots_;
        }
        return;
    }
    if (!hasPicture_ || csvMode_ != 0)
        return;
    if (drawing()) {
        // XP2 and YP2 are width and height here, so they are converted without the origin, unlike
        // the end point XYZahyo computes.
        const QRect box(itemX1_, itemY1_, dots(item.XP2), dots(item.YP2));
        Mark m;
        m.box = box;
        m.color = colorOf(item.COL);
        if (valueType_ == vtG) {
            m.kind = Mark::Picture;
            m.image = picture_;
            zev::printer::Printer().Canvas().draw(m);
        } else if (valueType_ == vtT || valueType_ == vtM) {
            m.kind = Mark::TextBox;
            m.font = *font_;
            if (valueType_ == vtT) {
                m.lines = QStringList{boxText_};
                m.font.heightDots = int(std::nearbyint(box.height() * 1.02));
            } else {
                m.lines = memoLines_;
                // At least one line is assumed, which avoids dividing by zero for an empty memo. A
                // box 300 dots high with 4 lines gives 75 * 1.05, rounded to 79 dots.
                const int n = std::max<int>(memoLines_.size(), 1);
                m.font.heightDots = int(std::nearbyint(box.height() / double(n) * 1.05));
            }
            zev::printer::Printer().Canvas().draw(m);
        }
    }
    // Released even when the page was not drawn, so that the next item without text does not print
    // this picture again.
    picture_ = QImage();
    hasPicture_ = false;
    QCoreApplication::processEvents();
}

namespace {

// A line or rectangle of the item: pen colour from COL, pen width FTS dots.
Mark penMark(Mark::Kind kind, const LayoutItem &item)
{
    Mark m;
    m.kind = kind;
    m.color = colorOf(item.COL);
    m.penWidth = item.FTS;
    return m;
}

} // namespace

// An empty RPT or "N" draws one line, "X" repeats it to the right and "Y" downwards, RPQ times in
// all. Other values draw nothing.
void TPrtDlg::PrintLine(const LayoutItem &item)
{
    if (!drawing())
        return;
    Mark m = penMark(Mark::Line, item);
    auto &canvas = zev::printer::Printer().Canvas();
    const QPoint a(itemX1_, itemY1_), b(itemX2_, itemY2_);
    if (item.RPT.isEmpty() || item.RPT == QLatin1String("N")) {
        m.p1 = a;
        m.p2 = b;
        canvas.draw(m);
        return;
    }
    const bool across = item.RPT == QLatin1String("X");
    if (!across && item.RPT != QLatin1String("Y"))
        return;
    for (int i = 0; i < item.RPQ; ++i) {
        const int step = int(std::nearbyint(item.RPP * dotsX_ * i / 100.0));
        const QPoint d = across ? QPoint(step, 0) : QPoint(0, step);
        m.p1 = a + d;
        m.p2 = b + d;
        canvas.draw(m);
    }
}

// Both corners are absolute dot positions from XYZahyo, including the origin.
void TPrtDlg::PrintRect(const LayoutItem &item)
{
    if (!drawing())
        return;
    Mark m = penMark(Mark::Rect, item);
    m.p1 = QPoint(itemX1_, itemY1_);
    m.p2 = QPoint(itemX2_, itemY2_);
    zev::printer::Printer().Canvas().draw(m);
}

// In CSV modes itemX1_ and itemY1_ hold a cell number, not dots; detail rows have already been
// moved down by drawDetailItem. Negative numbers are dropped.
void TPrtDlg::putCsvCell(const LayoutItem &item, const QString &value)
{
    const int col = itemX1_, row = itemY1_;
    if (col < 0 || row < 0)
        return;
    // Indexes start at 0, so cell 3, 5 needs at least 4 columns and 6 rows before it can be
    // widened and set.
    csvGrid_.ensure(col + 1, row + 1);
    QString text;
    if (item.ZHN == QLatin1String("C") || kanjiMode(item.ZHN)) {
        text = converted(value, item.ZHN, item.PLS);
    } else {
        text = value;
        // Numbers lose their group separators, so "1,234" is stored as 1234. Text values keep
        // their commas.
        if (valueType_ == vtI || valueType_ == vtF)
            text.remove(QLatin1Char(','));
    }
    // The column width allows 6.1 units per byte, so 10 bytes ask for 61. Converted modes are
    // measured after conversion, the others with their commas still in.
    csvGrid_.widen(col, int(std::nearbyint(zev::sjis::byteLength(kanjiMode(item.ZHN) || item.ZHN == QLatin1String("C") ? text : value) * 6.1)));
    csvGrid_.set(col, row, text);
}
