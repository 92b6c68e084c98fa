/*
 * Paints a decorative line, frame or box in two system colours that look sunken or raised. The
 * setters store the shape or style and schedule a repaint, and paintEvent derives everything else
 * from the widget's current size, so no geometry is kept between paints.
 */
#include "platform/ui/UBevel.h"

#include <QPainter>

namespace zev::ui {

TBevel::TBevel(QWidget *parent, const QString &name)
    : TControlOf<QWidget>(parent, name)
{
    // Clicks over the bevel go to whatever lies beneath it, which matters when it surrounds other
    // controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::SetShape(TBevelShape s)
{
    shape_ = s;
    update();
}

void TBevel::SetStyle(TBevelStyle s)
{
    style_ = s;
    update();
}

void TBevel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor light = toQColor(clBtnHighlight);
    const QColor dark = toQColor(clBtnShadow);
    // Swapping the two colours is the whole difference between the styles: lowered has the dark
    // edge at the top and left, raised the light one.
    const QColor first = style_ == TBevelStyle::bsLowered ? dark : light;
    const QColor second = style_ == TBevelStyle::bsLowered ? light : dark;
    const QRect r = rect().adjusted(0, 0, -1, -1);
    switch (shape_) {
    case TBevelShape::bsBox:
        p.setPen(first);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(second);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    // Two rectangles one pixel apart make the groove. At a width of 100 the first covers columns 0
    // to 98 and the second 1 to 99.
    case TBevelShape::bsFrame:
        p.setPen(first);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(second);
        p.drawRect(r.adjusted(1, 1, 0, 0));
        break;
    case TBevelShape::bsTopLine:
        p.setPen(first);
        p.drawLine(0, 0, width(), 0);
        p.setPen(second);
        p.drawLine(0, 1, width(), 1);
        break;
    case TBevelShape::bsBottomLine:
        p.setPen(first);
        p.drawLine(0, height() - 2, width(), height() - 2);
        p.setPen(second);
        p.drawLine(0, height() - 1, width(), height() - 1);
        break;
    case TBevelShape::bsLeftLine:
        p.setPen(first);
        p.drawLine(0, 0, 0, height());
        p.setPen(second);
        p.drawLine(1, 0, 1, height());
        break;
    case TBevelShape::bsRightLine:
        p.setPen(first);
        p.drawLine(width() - 2, 0, width() - 2, height());
        p.setPen(second);
        p.drawLine(width() - 1, 0, width() - 1, height());
        break;
    case TBevelShape::bsSpacer: break;
    }
}

} // namespace zev::ui
