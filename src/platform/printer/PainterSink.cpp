/*
 * Turns marks into QPainter calls or into lines of text. draw() switches on the mark's kind and
 * reads only the fields that kind uses; text and text boxes first pass their FontSpec through
 * fontOf(), which settles the size in dots. describe() touches no painter, so a recorded page can
 * be put in words without a drawing surface.
 */
#include "platform/printer/PainterSink.h"

#include "platform/text/FontNames.h"

#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace zev::printer {

namespace {

// heightDots wins when set; otherwise points become dots by dpi: 10 points at 600 dpi give 10 *
// 600 / 72 = 83. The two IPA families are tried when the mapped font is not installed.
QFont fontOf(const FontSpec &spec, int dpiY)
{
    QFont f;
    f.setFamilies({text::mapFontName(spec.name), QStringLiteral("IPAMincho"), QStringLiteral("IPAGothic")});
    const int px = spec.heightDots > 0 ? spec.heightDots
                                        : int(std::lround(spec.pointSize * double(dpiY) / 72.0));
    f.setPixelSize(std::max(px, 1));
    f.setBold(spec.bold);
    f.setUnderline(spec.underline);
    f.setKerning(false);
    return f;
}

} // namespace

void PainterSink::draw(const Mark &m)
{
    QPainter &p = *painter_;
    switch (m.kind) {
    case Mark::Text: {
        const QFont f = fontOf(m.font, dpiY_);
        p.setFont(f);
        p.setPen(QColor::fromRgb(m.color));
        // drawText() takes the baseline while the mark holds the top-left corner, hence the
        // ascent.
        p.drawText(QPointF(m.p1.x(), m.p1.y() + QFontMetricsF(f, p.device()).ascent()), m.text);
        break;
    }
    case Mark::Line:
    case Mark::Rect: {
        QPen pen(QColor::fromRgb(m.color));
        pen.setWidth(std::max(m.penWidth, 1));
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // drawRect() outlines one dot past a QRect's right and bottom, so one is taken off:
        // corners at 10 and 110 make a width of 101, cut to 100, and the edge falls on 110.
        if (m.kind == Mark::Line)
            p.drawLine(m.p1, m.p2);
        else
            p.drawRect(QRect(m.p1, m.p2).normalized().adjusted(0, 0, -1, -1));
        break;
    }
    case Mark::Picture:
        p.drawImage(m.box, m.image);
        break;
    case Mark::TextBox: {
        // An opaque white box, the lines clipped to it, drawn as text.
        p.save();
        p.fillRect(m.box, Qt::white);
        p.setClipRect(m.box);
        const QFont f = fontOf(m.font, dpiY_);
        p.setFont(f);
        p.setPen(QColor::fromRgb(m.color));
        const double ascent = QFontMetricsF(f, p.device()).ascent();
        // With heightDots 50 the third line starts 100 dots below the box's top.
        const int step = std::max(m.font.heightDots, 1);
        for (int i = 0; i < m.lines.size(); ++i)
            p.drawText(QPointF(m.box.x(), m.box.y() + i * step + ascent), m.lines[i]);
        // Lifts the clip, which would otherwise cut off later marks.
        p.restore();
        break;
    }
    }
}

QString describe(const Mark &m)
{
    const auto font = [](const FontSpec &f) {
        return QStringLiteral("font=%1/%2%3%4").arg(f.name.isEmpty() ? QStringLiteral("-") : f.name)
            .arg(f.heightDots > 0 ? QStringLiteral("h%1").arg(f.heightDots) : QString::number(f.pointSize))
            .arg(f.bold ? QStringLiteral("/B") : QString()).arg(f.underline ? QStringLiteral("/U") : QString());
    };
    const QString color = QStringLiteral("#%1").arg(m.color & 0xffffff, 6, 16, QLatin1Char('0'));
    switch (m.kind) {
    case Mark::Text:
        // The three strings go in with one arg() call, so a "%1" inside the printed text is not
        // replaced.
        return QStringLiteral("text %1 %2 %3 %4 \"%5\"").arg(m.p1.x()).arg(m.p1.y()).arg(font(m.font), color, m.text);
    case Mark::Line:
    case Mark::Rect:
        return QStringLiteral("%1 %2 %3 %4 %5 pen=%6 %7")
            .arg(m.kind == Mark::Line ? QStringLiteral("line") : QStringLiteral("rect"))
            .arg(m.p1.x()).arg(m.p1.y()).arg(m.p2.x()).arg(m.p2.y()).arg(m.penWidth).arg(color);
    case Mark::Picture:
        return QStringLiteral("picture %1 %2 %3 %4 image=%5x%6").arg(m.box.x()).arg(m.box.y())
            .arg(m.box.width()).arg(m.box.height()).arg(m.image.width()).arg(m.image.height());
    case Mark::TextBox:
        return QStringLiteral("box %1 %2 %3 %4 %5 %6 \"%7\"").arg(m.box.x()).arg(m.box.y())
            .arg(m.box.width()).arg(m.box.height()).arg(font(m.font), color, m.lines.join(QLatin1Char('|')));
    }
    return {};
}

} // namespace zev::printer
