#pragma once
// Event handlers as std::function members, and the one place where they run: an exception a
// handler raises is shown as a message there and never crosses the Qt event loop.
#include <QChar>
#include <QObject>
#include <QStringList>
#include <exception>
#include <functional>
#include <utility>

namespace zev::ui {

using TShiftState = Qt::KeyboardModifiers;
using TNotifyEvent = std::function<void(QObject *Sender)>;
// Key codes are Qt::Key values (Enter of the keypad arrives as Qt::Key_Return); setting Key to 0
// swallows the key.
using TKeyEvent = std::function<void(QObject *Sender, int &Key, TShiftState Shift)>;
// The character typed ('\r' for Enter, '\x1b' for Escape); setting it to QChar() swallows it.
using TKeyPressEvent = std::function<void(QObject *Sender, QChar &Key)>;

// A silent exception: ends the action that raised it without a message.
class EAbort : public std::exception {
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};
[[noreturn]] void Abort();

// Shows the exception through the message service (an EAbort is dropped without a word).
void reportException(std::exception_ptr error) noexcept;

// While one lives (on this thread), reportException keeps the messages here instead of showing
// them: for a step that holds a write transaction, which must end before any message box
// opens; the step says them afterwards (in its own report).
class CollectReports {
public:
    CollectReports();
    ~CollectReports();
    CollectReports(const CollectReports &) = delete;
    CollectReports &operator=(const CollectReports &) = delete;
    const QStringList &texts() const { return texts_; }

private:
    friend void reportException(std::exception_ptr error) noexcept;
    QStringList texts_;
    CollectReports *outer_;
};

// Lets windows repaint and progress bars move during a long step, taking no user input meanwhile.
void ProcessMessages();

// An exit handler that failed (its error shown) ends the input that moved the focus: a click
// that took the focus from the control acts no further, as when the control had kept it.
// noteFailedExit marks the input being handled; inputEndedByFailedExit tells it.
void noteFailedExit();
bool inputEndedByFailedExit();

// Whether the last failure reported was a connection to the data store lost (db::
// EConnectionLost): it drops what the clerk was typing and lets the clerk leave the field, the
// page and the window all the same.
bool lastFailureLostConnection();

// Runs `store`, what a page or window stores before the clerk leaves it: a connection to the
// data store lost meanwhile is told (once per action) and the clerk leaves all the same, what
// was not stored dropped; any other failure passes on and stops the leaving.
void storeBeforeLeaving(const std::function<void()> &store);

// Runs f; an exception it raises is reported and swallowed. Returns whether f completed.
template <class F>
bool guarded(F &&f) noexcept
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

// Runs f, a control following its data set (reading what it shows): a store out of reach
// leaves the control as it was, silently, since the step that changed the data set meets the
// same loss and tells it; any other failure passes on. Returns whether f completed.
bool following(const std::function<void()> &f);

// Runs an event handler when one is set; returns false when it raised an exception.
template <class... P, class... A>
bool fire(const std::function<void(P...)> &handler, A &&...args) noexcept
{
    if (!handler)
        return true;
    return guarded([&] { handler(std::forward<A>(args)...); });
}

} // namespace zev::ui
