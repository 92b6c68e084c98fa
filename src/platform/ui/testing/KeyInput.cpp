/*
 * Builds key events and sends them straight to a widget, so each call returns after the handlers
 * have run. Text is first split into strokes, and each stroke becomes a press and a release. The
 * form versions look up the focus again for each stroke, so typing follows a handler that moves
 * it.
 */
#include "platform/ui/testing/KeyInput.h"

#include "platform/ui/UDBGrid.h"
#include "platform/ui/UForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QStringList>
#include <QTest>

namespace zev::ui::testing {

namespace {

QString textOf(int key, Qt::KeyboardModifiers mods)
{
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return QStringLiteral("\r");
    if (key == Qt::Key_Escape)
        return QStringLiteral("\x1b");
    if (key == Qt::Key_Backspace)
        return QStringLiteral("\b");
    if (key == Qt::Key_Tab)
        return QStringLiteral("\t");
    // In this range Qt's key codes equal the character codes. Shift affects letters only: Key_A
    // gives "a" or "A", Key_1 gives "1" either way.
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) {
        QChar c(key);
        return QString((mods & Qt::ShiftModifier) ? c.toUpper() : c.toLower());
    }
    return {};
}

// Qt names letter keys by their capitals, so "a" (0x61) becomes 0x41, Key_A. Other scripts get
// Key_unknown and are carried by the event's text alone.
int keyOf(QChar c)
{
    if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
        return QChar(c).toUpper().unicode();
    return Qt::Key_unknown;
}

// The text split into what one key press types: a character beyond 16 bits (an emoji) is one
// press carrying both halves of its pair, as a keyboard or input method sends it.
QStringList keystrokes(const QString &text)
{
    QStringList strokes;
    for (int i = 0; i < text.size(); ++i) {
        // "a", an emoji and "b" take four units and give three strokes; a high half without a
        // following unit is a stroke by itself.
        const int n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        strokes << text.mid(i, n);
        i += n - 1;
    }
    return strokes;
}

} // namespace

QWidget *focused(TForm &form)
{
    QWidget *f = QApplication::focusWidget();
    if (f && f->window() == &form)
        return f;
    // Without the application's focus, the form still remembers which child would receive it.
    return form.focusWidget() ? form.focusWidget() : &form;
}

void keyDown(QWidget *target, int key, Qt::KeyboardModifiers mods, const QString &text)
{
    // A null text, the default, is derived from the key; an empty but non-null one is sent as it
    // is.
    QKeyEvent e(QEvent::KeyPress, key, mods, text.isNull() ? textOf(key, mods) : text);
    QApplication::sendEvent(target, &e);
}

void keyUp(QWidget *target, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent e(QEvent::KeyRelease, key, mods, textOf(key, mods));
    QApplication::sendEvent(target, &e);
}

void pressKey(QWidget *target, int key, Qt::KeyboardModifiers mods)
{
    // The press may delete its target, for example by closing a dialog; the release is then left
    // out.
    QPointer<QWidget> alive(target);
    keyDown(target, key, mods);
    if (alive)
        keyUp(target, key, mods);
}

void typeText(QWidget *target, const QString &text)
{
    for (const QString &stroke : keystrokes(text)) {
        QPointer<QWidget> alive(target);
        if (!alive)
            return;
        // The stroke is passed as text because the key loses the case: "A" without Shift would
        // otherwise arrive as "a".
        keyDown(target, keyOf(stroke[0]), Qt::NoModifier, stroke);
        if (alive)
            keyUp(target, keyOf(stroke[0]), Qt::NoModifier);
    }
}

void pressKey(TForm &form, int key, Qt::KeyboardModifiers mods)
{
    pressKey(focused(form), key, mods);
}

void typeText(TForm &form, const QString &text)
{
    for (const QString &stroke : keystrokes(text))
        typeText(focused(form), stroke);
}

void typeIntoGridCell(TDBGrid &grid, int column, const QString &text, bool commit)
{
    grid.setFocus(Qt::OtherFocusReason);
    grid.SetSelectedIndex(column);
    QWidget *target = &grid;
    for (const QString &stroke : keystrokes(text)) {
        typeText(target, stroke);
        // After the first key the cell editor has the focus.
        QWidget *f = grid.window()->focusWidget();
        // Focus that goes outside the grid is not followed; the keys stay with the last target.
        if (f && grid.isAncestorOf(f))
            target = f;
    }
    // Goes to the editor if one took the focus, otherwise to the grid.
    if (commit)
        pressKey(target, Qt::Key_Return);
}

bool showActive(TForm &form)
{
    form.Show();
    return QTest::qWaitForWindowActive(&form, 2000);
}

void processEvents()
{
    // As the program's loop turns once a handler returned: posted work, then what the handler
    // deleted later.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Deferred deletes are delivered explicitly, since processEvents() alone can leave them
        // waiting. Further rounds pick up work posted by the earlier ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace zev::ui::testing
