#pragma once
// A modal dialog (a message box, a file dialog, a modal form) takes the activation from the
// window the clerk works in. The window has it back when the dialog closes, before the program
// goes on, as the dialog's owner always had on the original platform: without a window manager
// to give it back (or with one that gives it late) keys typed after the dialog would reach the
// window's focused control while moves of the focus inside the window went unseen, with no
// exit, no check and no write of what was typed.
#include <QPointer>
#include <QWidget>

namespace zev::ui {

// Activates the window and waits until it has the activation, user input held back meanwhile;
// nothing for a window that is hidden, active already or blocked by another modal window.
void activateAndWait(QWidget *window);

class ActivationReturn {
public:
    // Remembers the window that is active now.
    ActivationReturn();
    // Gives the activation back to that window (activateAndWait).
    ~ActivationReturn() { activateAndWait(window_); }
    ActivationReturn(const ActivationReturn &) = delete;
    ActivationReturn &operator=(const ActivationReturn &) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace zev::ui
