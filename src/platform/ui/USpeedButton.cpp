/*
 * Runs and paints a button whose pressed look comes from its own down_ flag, kept apart from Qt's
 * checked state. A Qt click leads to Click(), which settles the group through SetDown() before
 * OnClick fires, so a handler already reads the new Down. Group members are looked up among the
 * parent's children at each change, so no list has to be kept up to date.
 */
#include "platform/ui/USpeedButton.h"

#include <QPainter>
#include <QStyleOptionToolButton>

namespace zev::ui {

TSpeedButton::TSpeedButton(QWidget *parent, const QString &name, const QString &caption)
    : TControlOf<QToolButton>(parent, name)
{
    mouseClicks_ = false;
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(false);
    // Makes Qt repaint on enter and leave, which the hover frame of a flat button in paintEvent
    // depends on.
    setAttribute(Qt::WA_Hover);
    if (!caption.isEmpty())
        setText(caption);
    connect(this, &QToolButton::clicked, this, [this] { Click(); });
}

void TSpeedButton::SetCaption(const QString &v)
{
    setText(v);
    update();
}

std::vector<TSpeedButton *> TSpeedButton::groupMates() const
{
    std::vector<TSpeedButton *> mates;
    if (groupIndex_ <= 0 || !parentWidget())
        return mates;
    // Direct children only: the same GroupIndex in another container is another group.
    for (QObject *o : parentWidget()->children())
        if (auto *b = dynamic_cast<TSpeedButton *>(o); b && b != this && b->groupIndex_ == groupIndex_)
            mates.push_back(b);
    return mates;
}

void TSpeedButton::SetDown(bool v)
{
    if (groupIndex_ <= 0) {
        down_ = v;
        update();
        return;
    }
    if (v) {
        for (TSpeedButton *b : groupMates()) {
            b->down_ = false;
            b->update();
        }
        down_ = true;
    } else if (down_ && allowAllUp_) {
        down_ = false;
    }
    update();
}

void TSpeedButton::SetFlat(bool v)
{
    flat_ = v;
    update();
}

void TSpeedButton::SetGlyph(const QPixmap &glyph)
{
    glyph_ = glyph;
    update();
}

// When the typed value is not taken, the group stays as it was and OnClick does not fire.
void TSpeedButton::Click()
{
    // The button takes no focus: it acts on what the screen shows, a value typed or picked into
    // the focused control and not yet left taken first.
    if (!takeValueBeingTyped(this, ownField_))
        return;
    // Without AllowAllUp the argument is always true, so clicking the button that is down leaves
    // it down; with it, the click toggles.
    if (groupIndex_ > 0)
        SetDown(!down_ || !allowAllUp_);
    fire(OnClick, static_cast<QObject *>(this));
}

void TSpeedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool sunken = down_ || isDown();
    const QColor face = toQColor(colorSet_ ? color_ : clBtnFace);
    // A button with its own colour keeps it when pressed; only the frame and the shifted content
    // show the press.
    p.fillRect(rect(), sunken && !colorSet_ ? face.darker(108) : face);
    const bool framed = !flat_ || sunken || underMouse();
    if (framed) {
        const QColor light = toQColor(clBtnHighlight);
        const QColor dark = toQColor(clBtnShadow);
        const QRect r = rect().adjusted(0, 0, -1, -1);
        p.setPen(sunken ? dark : light);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(sunken ? light : QColor(toQColor(cl3DDkShadow)));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
    QRect content = rect().adjusted(2, 2, -2, -2);
    if (sunken)
        content.translate(1, 1);
    if (!glyph_.isNull()) {
        QRect g(QPoint(0, 0), glyph_.size());
        if (text().isEmpty()) {
            g.moveCenter(content.center());
        } else {
            g.moveTop(content.top() + (content.height() - g.height()) / 2);
            g.moveLeft(content.left() + 2);
            // The caption is centred in what the glyph leaves: unpressed, a glyph 16 wide covers x
            // 4 to 19 and the caption's room starts at 22.
            content.setLeft(g.right() + 3);
        }
        p.drawPixmap(g, glyph_);
    }
    p.setFont(font());
    p.setPen(isEnabled() ? toQColor(fontColor_) : toQColor(clGrayText));
    p.drawText(content, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

} // namespace zev::ui
