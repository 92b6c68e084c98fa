#pragma once
// Starting an outside program and waiting for it without blocking the user interface: the
// wait runs an event loop, so windows keep painting and answering, and a program started
// from inside the wait is waited for in turn (nested). No shell is involved: the program
// gets its arguments as a list.
#include <QString>
#include <QStringList>

namespace zev::sys {

// A command line split into words at blanks and tabs; double quotes group words with
// blanks and are removed ("C:\Program Files\a.exe" x gives two words). Backslashes are
// ordinary characters.
QStringList splitCommandLine(QStringView commandLine);

struct ProgramRun {
    bool started = false; // false: the program could not be started at all
    int exitCode = 0;     // its exit code once it has ended (-1 when it crashed)
};

// Starts program (a path: relative ones are taken from the current folder, never searched
// for) with the arguments in the current folder and environment, then waits for its end.
// Its input is empty; its output goes where this program's goes.
ProgramRun runProgramAndWait(const QString &program, const QStringList &arguments);

} // namespace zev::sys
