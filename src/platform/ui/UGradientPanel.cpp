/*
 * Paints the panel's background as a gradient from color_ to endColor_, with the setters asking
 * for a repaint.
 */
#include "platform/ui/UGradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace zev::ui {

TGradientPanel::TGradientPanel(QWidget *parent, const QString &name)
    : TPanel(parent, name)
{
    color_ = clBlue;
    SetBevelOuter(TBevelCut::bvNone);
}

void TGradientPanel::SetEndColor(TColor c)
{
    endColor_ = c;
    update();
}

void TGradientPanel::SetVertical(bool v)
{
    vertical_ = v;
    update();
}

void TGradientPanel::paintBackground(QPainter &p)
{
    // One axis of the end point stays 0, which makes the gradient run straight; the other follows
    // the present size.
    QLinearGradient g(0, 0, vertical_ ? 0 : width(), vertical_ ? height() : 0);
    g.setColorAt(0, toQColor(color_));
    g.setColorAt(1, toQColor(endColor_));
    p.fillRect(rect(), g);
}

} // namespace zev::ui
