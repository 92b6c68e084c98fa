/*
 * Passes Qt's text changes on to OnChange and offers the text as lines.
 */
#include "platform/ui/UMemo.h"

namespace zev::ui {

TMemo::TMemo(QWidget *parent, const QString &name)
    : TControlOf<QPlainTextEdit>(parent, name)
{
    color_ = clWindow;
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { fire(OnChange, static_cast<QObject *>(this)); });
}

void TMemo::SetText(const QString &v)
{
    // setPlainText() resets the cursor and the undo history, so an equal text is left alone.
    if (v != toPlainText())
        setPlainText(v);
}

QStringList TMemo::Lines() const
{
    const QString t = toPlainText();
    // Splitting an empty string would give one empty line instead of none.
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

} // namespace zev::ui
