/*
 * Paints a panel from the outside in: background, outer bevel, border, inner bevel, caption.
 * updateMargins() adds up the same widths as contents margins, so that the contents area begins
 * where the frame ends; a change to one must be made in the other.
 */
#include "platform/ui/UPanel.h"

#include <QPainter>

namespace zev::ui {

TPanel::TPanel(QWidget *parent, const QString &name)
    : TControlOf<QFrame>(parent, name)
{
    color_ = clBtnFace;
    updateMargins();
}

void TPanel::SetCaption(const QString &v)
{
    caption_ = v;
    update();
}

void TPanel::SetBevelOuter(TBevelCut v)
{
    bevelOuter_ = v;
    updateMargins();
}

void TPanel::SetBevelInner(TBevelCut v)
{
    bevelInner_ = v;
    updateMargins();
}

void TPanel::SetBevelWidth(int v)
{
    bevelWidth_ = std::max(1, v);
    updateMargins();
}

void TPanel::SetBorderWidth(int v)
{
    borderWidth_ = std::max(0, v);
    updateMargins();
}

void TPanel::SetAlignment(Qt::Alignment a)
{
    alignment_ = a;
    update();
}

void TPanel::updateMargins()
{
    // Both bevels share one width: a border of 2 with two bevels of width 1 gives 4 on each side.
    int m = borderWidth_;
    if (bevelOuter_ != TBevelCut::bvNone)
        m += bevelWidth_;
    if (bevelInner_ != TBevelCut::bvNone)
        m += bevelWidth_;
    setContentsMargins(m, m, m, m);
    update();
    IControl::realign(this);
}

void TPanel::paintBackground(QPainter &p)
{
    // clNone leaves the background unpainted; any other colour counts only once it has been set,
    // with clBtnFace until then.
    if (color_ != clNone)
        p.fillRect(rect(), toQColor(colorSet_ ? color_ : clBtnFace));
}

void TPanel::paintBevel(QPainter &p, QRect &r, TBevelCut cut) const
{
    if (cut == TBevelCut::bvNone)
        return;
    const QColor light = toQColor(clBtnHighlight);
    const QColor dark = toQColor(clBtnShadow);
    const QColor topLeft = cut == TBevelCut::bvRaised ? light : dark;
    const QColor bottomRight = cut == TBevelCut::bvRaised ? dark : light;
    // Each round draws a ring one pixel wide and shrinks r by it, so the caller gets back the area
    // inside the bevel. The loop ends early when the panel is too small for the full width.
    for (int i = 0; i < bevelWidth_ && r.width() > 1 && r.height() > 1; ++i) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn second, so the corners shared with the first two lines take this colour.
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        r.adjust(1, 1, -1, -1);
    }
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBackground(p);
    QRect r = rect();
    paintBevel(p, r, bevelOuter_);
    r.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    paintBevel(p, r, bevelInner_);
    if (!caption_.isEmpty()) {
        p.setPen(toQColor(fontColor_));
        p.setFont(font());
        p.drawText(r.adjusted(2, 0, -2, 0), int(alignment_) | Qt::TextShowMnemonic, caption_);
    }
}

} // namespace zev::ui
