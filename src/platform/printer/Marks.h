#pragma once
// What a page receives, in printer dots: text, lines, rectangles, pictures and text boxes.
// Every device draws through a MarkSink; the recording device keeps the marks, so tests see
// exactly what was drawn and benchmarks can replay them.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QColor>
#include <vector>

namespace zev::printer {

struct FontSpec {
    QString name;          // as the layout writes it ("ＭＳ 明朝"); mapped when drawn
    int pointSize = 10;
    bool bold = false;
    bool underline = false;
    int heightDots = 0;    // > 0: the character height in dots instead of the point size
    bool operator==(const FontSpec &) const = default;
};

struct Mark {
    enum Kind { Text, Line, Rect, Picture, TextBox };
    Kind kind = Text;
    QPoint p1;             // text: top-left; line and rectangle: first corner
    QPoint p2;             // line and rectangle: second corner
    QRect box;             // picture and text box
    QString text;          // text
    QStringList lines;     // text box lines
    FontSpec font;
    QRgb color = 0xff000000;
    int penWidth = 1;
    QImage image;          // picture
};

class MarkSink {
public:
    virtual ~MarkSink() = default;
    virtual void draw(const Mark &mark) = 0;
};

// One line of text per mark, stable for golden files.
QString describe(const Mark &mark);

} // namespace zev::printer
