#pragma once
// The whole run of the program once the application object exists, and its exit status.
#include <QString>

namespace zev::app {

enum ExitStatus : int { kExitOk = 0, kExitStartFailed = 1 };

// The single-instance guard under guardName, the splash, the long-lived objects, the menu and
// the message loop. kExitStartFailed when the start failed (no menu settings file) or was
// refused (the start-up password); kExitOk for a normal end and for a second copy that brought
// the running one to the front.
// startProblem: what the start found wrong before it (the data folder given), shown once the
// long-lived objects are there.
int runProgram(const QString &guardName, const QString &startProblem = QString());

} // namespace zev::app
