#pragma once
// Checks a window at its designed size as a user would see it: every visible label and button
// (push, speed, radio, check box) shows all of its text; they and every edit stay inside their
// parent and the window and overlap no other visible control of the same parent.
#include <QStringList>
#include <QWidget>

class QLineEdit;

namespace zev::ui::testing {

// One line per fault, naming the control (object name or text) and what is wrong.
QStringList layoutFaults(QWidget *window);

// Whether a caption, button or group title of the window reads exactly so; `shown`: one that
// is visible now (else one the settings may show).
bool captionShown(QWidget *window, const QString &caption, bool shown = true);

// The text an edit cannot show whole without scrolling it, or "" (layoutFaults leaves edits'
// texts alone: most hold what the user types; a few must show their value at a glance).
QString editCutText(const QLineEdit *edit);

} // namespace zev::ui::testing
