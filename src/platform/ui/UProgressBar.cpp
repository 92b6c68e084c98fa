/*
 * Keeps positions within the bar's range and works out the gauge's percentage.
 */
#include "platform/ui/UProgressBar.h"

namespace zev::ui {

TProgressBar::TProgressBar(QWidget *parent, const QString &name)
    : TControlOf<QProgressBar>(parent, name)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
}

void TProgressBar::SetPosition(int v)
{
    // QProgressBar ignores a value outside its range; clamping moves the bar to the end instead,
    // so 95 plus a step of 10 stops at 100.
    setValue(std::clamp(v, minimum(), std::max(minimum(), maximum())));
}

TGauge::TGauge(QWidget *parent, const QString &name)
    : TProgressBar(parent, name)
{
    setTextVisible(true);
    setFormat(QStringLiteral("%p%"));
    setAlignment(Qt::AlignCenter);
}

int TGauge::PercentDone() const
{
    const int span = maximum() - minimum();
    // Widened to 64 bits so that the product cannot overflow. The fraction is cut off: 2 of 3
    // gives 66.
    return span <= 0 ? 0 : int((qint64(value() - minimum()) * 100) / span);
}

void TGauge::SetForeColor(TColor c)
{
    QPalette p = palette();
    p.setColor(QPalette::Highlight, toQColor(c));
    setPalette(p);
}

void TGauge::SetBackColor(TColor c)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(c));
    p.setColor(QPalette::Window, toQColor(c));
    setPalette(p);
}

} // namespace zev::ui
