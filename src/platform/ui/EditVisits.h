#pragma once
// Whether the user changed an edit's text in the current visit: from the moment the edit took
// the focus (a move inside the window, not a window regaining the activation) to the moment it
// is left. Text set by the program (a record shown, a pick written) is no change of the user's.
//
// Range exits use it: leaving the from-code of a range copies it to the to-code only when the
// from-code was changed in that visit, so that a range typed whole and revisited stays as typed.
#include <QLineEdit>

#include <functional>

namespace zev::ui {

// Starts watching the edit's visits (once per edit; further calls do nothing).
void watchEditVisits(QLineEdit *edit);

// True when, in the visit being left (or under way), the user typed into the edit and its text
// now differs from the text it had when the visit began. False for an edit not watched.
bool editedInVisit(const QLineEdit *edit);
// True when the user typed into the edit in the visit, whatever the text is now.
bool typedInVisit(const QLineEdit *edit);

class TEdit;

// Binds the exit of the from-code edit of a range: `copy` (what the screen does with the
// from-code: copy it into the to-code, widen the to-code …) runs only when the user changed
// the from-code's text in the visit being left; `always`, when given, runs first on every exit.
void bindRangeFromExit(TEdit *from, std::function<void()> copy, std::function<void()> always = {});

} // namespace zev::ui
