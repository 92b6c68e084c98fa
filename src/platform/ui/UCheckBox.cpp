/*
 * A check box that can be read-only while still enabled: the mouse and the space bar no longer
 * toggle it, but code still can.
 */
#include "platform/ui/UCheckBox.h"

namespace zev::ui {

TCheckBox::TCheckBox(QWidget *parent, const QString &name, const QString &caption)
    : TControlOf<QCheckBox>(parent, name)
{
    mouseClicks_ = false;
    setFocusPolicy(Qt::StrongFocus);
    if (!caption.isEmpty())
        setText(caption);
    // Reacts to the state, not the click, so setting the state it already has fires nothing.
    connect(this, &QCheckBox::toggled, this, [this] { fire(OnClick, static_cast<QObject *>(this)); });
}

void TCheckBox::mousePressEvent(QMouseEvent *e)
{
    if (readOnly_) {
        // A read-only box still takes the focus, though the press goes no further.
        setFocus(Qt::MouseFocusReason);
        return;
    }
    TControlOf<QCheckBox>::mousePressEvent(e);
}

void TCheckBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (readOnly_)
        return;
    TControlOf<QCheckBox>::mouseReleaseEvent(e);
}

void TCheckBox::keyPressEvent(QKeyEvent *e)
{
    if (readOnly_ && e->key() == Qt::Key_Space)
        return;
    TControlOf<QCheckBox>::keyPressEvent(e);
}

} // namespace zev::ui
