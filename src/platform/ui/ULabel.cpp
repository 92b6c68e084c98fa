/*
 * Shows a caption and, when asked, sizes itself to it. caption_ keeps the text with its markers,
 * refreshText derives what is shown from it, and fit then adapts the bounds, so a changed caption
 * or focus control goes through both. Alignment is kept as two halves that SetLayout joins.
 */
#include "platform/ui/ULabel.h"

namespace zev::ui {

namespace {

// "&x" underlines x where a focus control takes the accelerator; elsewhere the marker is dropped
// and "&&" shows one "&".
QString withoutAccelerator(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // The character after a marker is copied unseen: "&File" gives "File" and "A&&B" gives
        // "A&B". A lone "&" at the end is dropped.
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            out += s[i];
        } else if (s[i] != QLatin1Char('&')) {
            out += s[i];
        }
    }
    return out;
}

} // namespace

TLabel::TLabel(QWidget *parent, const QString &name, const QString &caption)
    : TControlOf<QLabel>(parent, name)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!caption.isEmpty())
        SetCaption(caption);
}

void TLabel::SetCaption(const QString &v)
{
    caption_ = v;
    refreshText();
}

void TLabel::refreshText()
{
    // With a buddy, QLabel handles the marker itself and needs the raw caption.
    setText(buddy() ? caption_ : withoutAccelerator(caption_));
    fit();
}

void TLabel::fit()
{
    // A wrapped label keeps the bounds it was given.
    if (autoSize_ && !wordWrap()) {
        const QSize hint = sizeHint();
        // At x 100 and width 80, a hint of 50 moves x to 130, so the right edge stays at 180.
        if (horizontal_ & Qt::AlignRight) // right-justified labels grow to the left
            SetBounds(x() + width() - hint.width(), y(), hint.width(), hint.height());
        else
            SetBounds(x(), y(), hint.width(), hint.height());
    }
}

void TLabel::SetAutoSize(bool v)
{
    autoSize_ = v;
    fit();
}

void TLabel::SetWordWrap(bool v)
{
    setWordWrap(v);
    fit();
}

void TLabel::SetAlignment(Qt::Alignment horizontal)
{
    horizontal_ = horizontal & Qt::AlignHorizontal_Mask;
    // QLabel takes both directions in one value, so the vertical half is joined on again here.
    SetLayout(layout_);
}

void TLabel::SetLayout(TTextLayout layout)
{
    layout_ = layout;
    const Qt::Alignment v = layout == TTextLayout::tlTop ? Qt::AlignTop
                            : layout == TTextLayout::tlCenter ? Qt::AlignVCenter
                                                              : Qt::AlignBottom;
    setAlignment(horizontal_ | v);
}

void TLabel::SetTransparent(bool v)
{
    transparent_ = v;
    applyColor();
}

void TLabel::SetFocusControl(QWidget *w)
{
    setBuddy(w);
    refreshText();
}

void TLabel::applyColor()
{
    // Without a colour of its own the label is not filled, and what lies behind it shows through.
    if (transparent_ || !colorSet_) {
        setAutoFillBackground(false);
        update();
        return;
    }
    IControl::applyColor();
}

} // namespace zev::ui
