#pragma once
// Checks a window at its designed size as a user would see it: every visible label, radio or
// check box shows all of its text; they and every edit stay inside their parent and the window
// and overlap no other visible control of the same parent.
#include <QStringList>
#include <QWidget>

namespace zev::ui::testing {

// One line per fault, naming the control (object name or text) and what is wrong.
QStringList layoutFaults(QWidget *window);

} // namespace zev::ui::testing
