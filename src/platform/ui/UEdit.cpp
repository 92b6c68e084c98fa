/*
 * Extends a line edit with a byte limit on typed text, an input-method mode and selection of the
 * whole text on entry. Typing passes through the textEdited handler, which enforces the limit,
 * while OnChange hangs on textChanged and so also follows text set by code. The two focus handlers
 * share focusKeptAway_ to tell a real entry from a window that merely regained activation.
 */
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
    // Only imDisable cuts the input method off; the other modes leave it available and at most
    // change the hints.
    w->setAttribute(Qt::WA_InputMethodEnabled, mode != TImeMode::imDisable);
}

TEdit::TEdit(QWidget *parent, const QString &name)
    : TControlOf<QLineEdit>(parent, name)
{
    color_ = clWindow;
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        typedThisVisit_ = true;
        // With a limit of 5, three two-byte characters (6 bytes) are cut to two (4 bytes). setText
        // moves the caret to the end, so its place is saved first and then held within the shorter
        // text.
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
    // Setting an equal text is skipped, which leaves the caret and the modified flag alone.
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
    // Selecting the text is part of entering the edit: the window given the activation back (a
    // message box answered) leaves what was typed as it was, caret and all.
    const bool givenBack = windowActivationChange(e) && focusKeptAway_;
    focusKeptAway_ = false;
    if (autoSelect_ && e->reason() != Qt::MouseFocusReason && !givenBack)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

void TEdit::focusOutEvent(QFocusEvent *e)
{
    focusKeptAway_ = windowActivationChange(e);
    TControlOf<QLineEdit>::focusOutEvent(e);
}

} // namespace zev::ui
