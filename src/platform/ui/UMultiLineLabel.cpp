/*
 * Paints a caption of several lines itself, the shadow first and the text over it.
 */
#include "platform/ui/UMultiLineLabel.h"

#include <QPainter>

namespace zev::ui {

TMultiLineLabel::TMultiLineLabel(QWidget *parent, const QString &name)
    : TLabel(parent, name)
{
    SetAutoSize(false);
}

void TMultiLineLabel::AddLine(const QString &line)
{
    // The first line goes in without a leading break. An empty line added to an empty label leaves
    // it empty, since an empty caption counts as no lines.
    SetCaption(caption_.isEmpty() && Lines().isEmpty() ? line : caption_ + QLatin1Char('\n') + line);
}

void TMultiLineLabel::SetShadowColor(TColor c)
{
    shadowColor_ = c;
    update();
}

void TMultiLineLabel::SetShadowDepth(int d)
{
    shadowDepth_ = std::max(0, d);
    update();
}

void TMultiLineLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (colorSet_ && !Transparent())
        p.fillRect(rect(), toQColor(color_));
    p.setFont(font());
    const int flags = int(alignment()) | Qt::TextWordWrap;
    const QString shown = text();
    if (shadowDepth_ > 0) {
        p.setPen(toQColor(shadowColor_));
        // The same text moved right and down: a depth of 2 shifts it two pixels each way.
        p.drawText(rect().translated(shadowDepth_, shadowDepth_), flags, shown);
    }
    p.setPen(toQColor(fontColor_));
    p.drawText(rect(), flags, shown);
}

} // namespace zev::ui
