#pragma once
// Key presses and releases with modifiers, sent as the keyboard would send them.
#include <QString>
#include <QWidget>

namespace zev::ui {
class TForm;
class TDBGrid;
}

namespace zev::ui::testing {

// The control that has the focus in the form (the form itself when none has).
QWidget *focused(TForm &form);

void keyDown(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {});
void keyUp(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Down and up.
void pressKey(QWidget *target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
// Types each character (any script, beyond 16 bits included) as one key press with its text.
void typeText(QWidget *target, const QString &text);

// The same into whatever has the focus in the form.
void pressKey(TForm &form, int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
void typeText(TForm &form, const QString &text);

// Types text into a cell of a data-aware grid: selects the column of the current row, types
// (which opens the cell editor) and, with commit, presses Enter (the grid moves on as Enter does).
void typeIntoGridCell(zev::ui::TDBGrid &grid, int column, const QString &text, bool commit = true);

// Shows a form without a modal run and waits until it is the active window (so focus and
// focus events work as for a user). Returns false when it did not become active.
bool showActive(TForm &form);
// Runs the event loop until queued work (modal closes, timers of 0 ms) and the widgets deleted
// later are done.
void processEvents();

} // namespace zev::ui::testing
