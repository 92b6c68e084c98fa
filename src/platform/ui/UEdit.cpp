#include "platform/ui/UEdit.h"

#include "platform/text/Sjis.h"

#include <QTimer>

namespace zev::ui {

void applyImeMode(QWidget *w, TImeMode mode)
{
    switch (mode) {
    case TImeMode::imDisable:
    case TImeMode::imClose:
    case TImeMode::imAlpha:
        w->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
        break;
    case TImeMode::imOpen:
    case TImeMode::imHira:
    case TImeMode::imSKata:
        w->setInputMethodHints(Qt::ImhNone);
        break;
    case TImeMode::imDontCare: break;
    }
    w->setAttribute(Qt::WA_InputMethodEnabled, mode != TImeMode::imDisable);
}

TEdit::TEdit(QWidget *parent, const QString &name)
    : TControlOf<QLineEdit>(parent, name)
{
    color_ = clWindow;
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (maxBytes_ > 0 && sjis::byteLength(t) > maxBytes_) {
            const int pos = cursorPosition();
            setText(sjis::leftBytes(t, maxBytes_));
            setCursorPosition(std::min<int>(pos, text().size()));
        }
    });
    connect(this, &QLineEdit::textChanged, this, [this] { fire(OnChange, static_cast<QObject *>(this)); });
}

void TEdit::SetText(const QString &v)
{
    if (v != text())
        setText(v);
}

void TEdit::SetImeMode(TImeMode m)
{
    imeMode_ = m;
    applyImeMode(this, m);
}

void TEdit::focusInEvent(QFocusEvent *e)
{
    TControlOf<QLineEdit>::focusInEvent(e);
    if (autoSelect_ && e->reason() != Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

} // namespace zev::ui
